#pragma once

#include <QString>

#include "platform/basic/Money.h"
#include "shell/TypedAmount.h"

// A pay line's cells and a paycheck's boxes hold typed texts; these read them as figures and
// write figures back in their formats, the same way wherever a pay line is read: the employee
// screen's rates and amounts, the paycheck's and the batch sheet's grids, the printed check.

namespace qv::payroll {

// A text that reads wholly as a number (an optional sign, digits, one point).
bool IsNumberText(const QString& text);
// "0.00" of an amount, hours or units; "0.0000" of a rate.
QString FormatAmount(qv::basic::Money value);
QString FormatRate(qv::basic::FourPlaces value);

// A pay-line cell's or a paycheck box's figure, by the typed-amount rule: a number typed whole
// with thousands commas or a dollar sign is read whole ("12,345.67"), any other text by the
// number it begins with (nothing reads 0). To the cent, or to four places (LineRate). A number
// too large to be kept fails with Overflow (DbError 6): no cell or box is given one.
qv::basic::Money LineFigure(const QString& text);
qv::basic::FourPlaces LineRate(const QString& text);

// The H-2A "Hrs Offered" box left: its hours by the amount rule, to the cent (an empty box is
// 0); a text the rule refuses ("abc", "12abc", "1e308") gives the refusal naming the box, and
// the hours offered stay as they were.
qv::shell::AmountReading HoursOffered(const QString& text);

}  // namespace qv::payroll
