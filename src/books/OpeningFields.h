#pragma once

#include <QString>
#include <optional>

#include "platform/basic/Date.h"
#include "platform/basic/Money.h"

// The rules of the opening-balance screen's value boxes when the user leaves them, and the
// texts the stored values are shown in.
namespace qv::books {

// The date a purchase-date text stands for: six digits that are no date yet are read as
// mmddyy; the box's own form "mm, dd, yyyy" reads back. Nothing when the text is no date.
std::optional<qv::basic::Date> ReadPurchaseDate(const QString& text);
// The date as the box shows it, "mm, dd, yyyy".
QString PurchaseDateText(const qv::basic::Date& date);

// A model year is kept when it has at most four characters and its number lies from 1900 to
// 2050; otherwise "1980" takes its place and the user is told (ModelYearMessage). An empty or
// blank box is no year typed and is kept as it is.
bool ModelYearAccepted(const QString& text);
QString ModelYearMessage();

// Accumulated depreciation as the box shows it after leaving: the magnitude by the amount rule
// in "#0.00"; a text the rule refuses ("lots", "12abc", "1e308") stays as typed, told when the
// box is left (OpeningAmountLeft), for the Update to refuse.
QString DepreciationText(const QString& text);

// The numeric value of a box: the number its text begins with, 0 when none (the model year).
double BoxValue(const QString& text);

// A value box's figure when it is stored: the amount rule reads amounts to the cent, the rate
// rule units and weight to four places. An empty or blank box is 0; thousands commas and a
// dollar sign are read as the user meant them ("12,345.67" is 12345.67). A text that is no
// number is refused, so that a typing slip is not stored as 0 or as the digits it begins with,
// and so is a number too large to be kept; the refusal names the box by its label.
template <int Places>
struct OpeningFigure {
  std::optional<qv::basic::Fixed<Places>> figure;
  QString refusal;  // empty when the text was taken
};
OpeningFigure<2> ReadOpeningAmount(const QString& text, const QString& label);
OpeningFigure<4> ReadOpeningUnits(const QString& text, const QString& label);
// What leaving an amount box (or a units or weight box) tells of a text the Update would refuse:
// the same refusal, without the save's words; empty when the text is taken.
QString OpeningAmountLeft(const QString& text, const QString& label);
QString OpeningUnitsLeft(const QString& text, const QString& label);
// A stored number as the boxes show it: a leading blank in place of the sign when it is not
// negative.
QString NumberText(double value);

}  // namespace qv::books
