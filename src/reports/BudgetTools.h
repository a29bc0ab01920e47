#pragma once

#include <QString>
#include <array>
#include <optional>

namespace qv::reports {

using TwelveMonths = std::array<double, 12>;

// "Change % from Year": a year's total changed by the percent typed (a text that is not a
// number is 0 %), rounded to cents.
double ChangedTotal(double sourceTotal, const QString& percentText);

// "Each Mo Same": months 1 to 11 a twelfth each, month 12 what is left.
TwelveMonths EachMonthSame(double total);

// "Like ... Yr Prior": the total spread in the pattern of a year of actuals; the last month
// with a positive share takes what is left and later months get 0. Nothing when the source
// year's total is 0.
std::optional<TwelveMonths> LikeYear(const TwelveMonths& source, double sourceTotal, double total);

// The budget's 12-month total less its twelve months.
double ToBalance(double total, const TwelveMonths& months);

}  // namespace qv::reports
