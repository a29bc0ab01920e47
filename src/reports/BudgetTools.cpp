#include "reports/BudgetTools.h"

#include "platform/basic/Strings.h"
#include "reports/BudgetPeriod.h"

namespace qv::reports {

double ChangedTotal(double sourceTotal, const QString& percentText) {
  const double percent = qv::basic::Val(percentText.toStdString());
  return Cents(sourceTotal * (percent / 100 + 1));
}

TwelveMonths EachMonthSame(double total) {
  TwelveMonths months{};
  double spread = 0;
  for (int m = 0; m < 11; ++m) {
    months[m] = Cents(total / 12);
    spread += months[m];
  }
  months[11] = Cents(total - spread);
  return months;
}

std::optional<TwelveMonths> LikeYear(const TwelveMonths& source, double sourceTotal, double total) {
  if (sourceTotal == 0) return std::nullopt;
  int last = -1;
  for (int m = 0; m < 12; ++m)
    if (source[m] / sourceTotal > 0) last = m;
  if (last < 0) return std::nullopt;
  TwelveMonths months{};
  double spread = 0;
  for (int m = 0; m < last; ++m) {
    months[m] = Cents(source[m] / sourceTotal * total);
    spread += months[m];
  }
  months[last] = Cents(total - spread);
  return months;
}

double ToBalance(double total, const TwelveMonths& months) {
  for (double m : months) total -= m;
  return total;
}

}  // namespace qv::reports
