#pragma once

#include <QString>
#include <optional>

#include "platform/basic/Date.h"

// The rules of the opening-balance screen's value boxes when the user leaves them, and the
// texts the stored values are shown in.
namespace qv::books {

// The date a purchase-date text stands for: six digits that are no date yet are read as
// mmddyy; the box's own form "mm, dd, yyyy" reads back. Nothing when the text is no date.
std::optional<qv::basic::Date> ReadPurchaseDate(const QString& text);
// The date as the box shows it, "mm, dd, yyyy".
QString PurchaseDateText(const qv::basic::Date& date);

// A model year is kept when it has at most four characters and its number lies from 1900 to
// 2050; otherwise "1980" takes its place and the user is told (ModelYearMessage).
bool ModelYearAccepted(const QString& text);
QString ModelYearMessage();

// Accumulated depreciation as the box shows it after leaving: the magnitude in "#0.00", or
// "0.00" for a text that is no number.
QString DepreciationText(const QString& text);

// The numeric value of a box: the number its text begins with, 0 when none.
double BoxValue(const QString& text);
// The number a value box holds when it is stored: an empty or blank box is 0; thousands
// commas and a dollar sign are read as the user meant them ("12,345.67" is 12345.67).
// Nothing when the text is no number, so that a typing slip is not stored as 0 or as the
// digits it begins with.
std::optional<double> ReadOpeningNumber(const QString& text);
// A stored number as the boxes show it: a leading blank in place of the sign when it is not
// negative.
QString NumberText(double value);

}  // namespace qv::books
