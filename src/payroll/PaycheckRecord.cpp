#include "payroll/PaycheckRecord.h"

#include <cmath>

#include "platform/basic/Strings.h"
#include "shell/Module1.h"

namespace qv::payroll {

using qv::basic::Date;
using qv::basic::DateAdd;

double PaycheckFigures::totalEarnings() const { return RegularEarnings + OtherEarnings + EICTotal; }

double PaycheckFigures::totalDeductions() const {
  return FedTax + StateTax + FICA + Medicare + Local1 + Local2 + OtherDeductions;
}

double PaycheckFigures::netCheck() const {
  const double net = totalEarnings() - totalDeductions();
  return qv::shell::RoundCents(QString::number(net, 'f', 6));
}

Date PayPeriodBeginDate(const Date& end, int payCycle) {
  const Date day = end.dateOnly();
  Date back = day;
  switch (payCycle) {
    case 52:
      back = DateAdd("ww", -1, day);
      break;
    case 26:
      back = DateAdd("ww", -2, day);
      break;
    case 24:
      // Semi-monthly periods run from the 1st to the 15th and from the 16th to the month's end.
      return Date{day.year, day.month, day.day > 15 ? 16 : 1, 0, 0, 0};
    case 12:
      back = DateAdd("m", -1, day);
      break;
    case 4:
      back = DateAdd("m", -3, day);
      break;
    case 2:
      back = DateAdd("m", -6, day);
      break;
    case 1:
      back = DateAdd("yyyy", -1, day);
      break;
    default:
      return day;
  }
  return DateAdd("d", 1, back);
}

QString CheckNumberText(double reference) {
  if (reference == 0) reference = 0;
  if (std::floor(reference) == reference && std::fabs(reference) < 1e15)
    return QString::number(static_cast<long long>(reference));
  return QString::fromStdString(qv::basic::CStr(reference));
}

}  // namespace qv::payroll
