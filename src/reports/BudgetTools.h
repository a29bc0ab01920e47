#pragma once

#include <QString>
#include <array>
#include <optional>

#include "platform/basic/Money.h"

namespace qv::reports {

using TwelveMonths = std::array<qv::basic::Money, 12>;

// "Change % from Year": a year's total changed by the percent (-100 for nothing left), rounded
// once to the cent, half away from zero; nothing when the result is beyond what a figure holds.
std::optional<qv::basic::Money> ChangedTotal(qv::basic::Money sourceTotal,
                                             qv::basic::FourPlaces percent);

// "Each Mo Same": months 1 to 11 a twelfth each, to the cent, month 12 what is left, so that the
// twelve add up to the total.
TwelveMonths EachMonthSame(qv::basic::Money total);

// "Like ... Yr Prior": the total spread in the pattern of a year of actuals, each month its
// share of the total rounded once to the cent; the last month with a positive share takes what
// is left and later months get 0. Nothing when the source year's total is 0, no month has a
// positive share, or a month's part is beyond what a figure holds (months of mixed signs).
std::optional<TwelveMonths> LikeYear(const TwelveMonths& source, qv::basic::Money sourceTotal,
                                     qv::basic::Money total);

// The twelve months added up, and the budget's 12-month total less them; nothing when the sum
// is beyond what a figure holds.
std::optional<qv::basic::Money> MonthsTotal(const TwelveMonths& months);
std::optional<qv::basic::Money> ToBalance(qv::basic::Money total, const TwelveMonths& months);

}  // namespace qv::reports
