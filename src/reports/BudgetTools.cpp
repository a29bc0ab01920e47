#include "reports/BudgetTools.h"

#include "platform/basic/RunTimeError.h"

namespace qv::reports {

using qv::basic::FourPlaces;
using qv::basic::Money;

std::optional<Money> ChangedTotal(Money sourceTotal, FourPlaces percent) {
  // total x (1 + percent / 100), the percent in ten-thousandths of a percent.
  constexpr std::int64_t hundred = 100 * FourPlaces::Scale;
  try {
    return qv::basic::mulDiv<2>(sourceTotal, hundred + percent.units(), hundred);
  } catch (const qv::basic::RunTimeError&) {
    return std::nullopt;
  }
}

TwelveMonths EachMonthSame(Money total) {
  TwelveMonths months{};
  Money spread;
  for (int m = 0; m < 11; ++m) {
    months[m] = qv::basic::mulDiv<2>(total, 1, 12);
    spread += months[m];
  }
  months[11] = total - spread;
  return months;
}

std::optional<TwelveMonths> LikeYear(const TwelveMonths& source, Money sourceTotal, Money total) {
  if (sourceTotal.isZero()) return std::nullopt;
  // A month's share is positive when its cash went the way of the year's.
  int last = -1;
  for (int m = 0; m < 12; ++m)
    if (source[m].sign() * sourceTotal.sign() > 0) last = m;
  if (last < 0) return std::nullopt;
  TwelveMonths months{};
  try {
    Money spread;
    for (int m = 0; m < last; ++m) {
      months[m] = qv::basic::mulDiv<2>(total, source[m].units(), sourceTotal.units());
      spread += months[m];
    }
    months[last] = total - spread;
  } catch (const qv::basic::RunTimeError&) {
    return std::nullopt;  // a month of mixed signs past what a figure holds
  }
  return months;
}

std::optional<Money> MonthsTotal(const TwelveMonths& months) {
  try {
    Money total;
    for (Money m : months) total += m;
    return total;
  } catch (const qv::basic::RunTimeError&) {
    return std::nullopt;
  }
}

std::optional<Money> ToBalance(Money total, const TwelveMonths& months) {
  try {
    for (Money m : months) total -= m;
    return total;
  } catch (const qv::basic::RunTimeError&) {
    return std::nullopt;
  }
}

}  // namespace qv::reports
