/*
 * Works out what a stored paycheck implies but does not hold: its totals and net, the first day of
 * its pay period and the text of its check number. The net rests on the two totals, so a new kind
 * of pay or withholding belongs in one of those. Nothing here reads or writes a database.
 */
#include "payroll/paychecks/PaycheckRecord.h"

#include <cmath>

#include "platform/basic/Strings.h"

namespace qv::payroll {

using qv::basic::Date;
using qv::basic::DateAdd;

using qv::basic::Money;

Money PaycheckFigures::totalEarnings() const { return RegularEarnings + OtherEarnings + EICTotal; }

Money PaycheckFigures::totalDeductions() const {
  return FedTax + StateTax + FICA + Medicare + Local1 + Local2 + OtherDeductions;
}

Money PaycheckFigures::netCheck() const { return totalEarnings() - totalDeductions(); }

// The values are matched by position, so their order must be that of the fields in
// PaycheckFigures.
PaycheckFigures PaycheckFigures::plus(const PaycheckFigures& b) const {
  return {RegularEarnings + b.RegularEarnings,
          OtherEarnings + b.OtherEarnings,
          EICTotal + b.EICTotal,
          FedTax + b.FedTax,
          StateTax + b.StateTax,
          FICA + b.FICA,
          Medicare + b.Medicare,
          Local1 + b.Local1,
          Local2 + b.Local2,
          OtherDeductions + b.OtherDeductions,
          FederalTaxable + b.FederalTaxable,
          StateTaxable + b.StateTaxable,
          FICATaxable + b.FICATaxable,
          MedicareTaxable + b.MedicareTaxable};
}

// Steps back one period and then one day forward, since both ends belong to the period: a week
// ending on the 14th goes back to the 7th and begins on the 8th.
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
  // Below 1e15 a whole double is exact and fits a long long. Larger numbers, fractions and
  // infinities go to CStr.
  if (std::floor(reference) == reference && std::fabs(reference) < 1e15)
    return QString::number(static_cast<long long>(reference));
  return QString::fromStdString(qv::basic::CStr(reference));
}

}  // namespace qv::payroll
