#pragma once

#include <QString>
#include <QStringList>

namespace qv::payroll {

// The two searches of stored paychecks: by check number and by the time-sheet reference of a
// pay line. Each gives one list line per paycheck; typed text reaches SQL only as a value.
class PaycheckSearch {
 public:
  // "m/d/yyyy  <paying group>  <employee>  $<net pay>". A text that is not a number finds
  // nothing.
  static QStringList byCheckNumber(const QString& payrollDbPath, const QString& typed);
  // "m/d/yyyy  <paying group>  <check number>  <employee>  $<net pay>"; empty when no line
  // carries the reference.
  static QStringList byReference(const QString& payrollDbPath, const QString& typed);

  // Earnings less withholding and deductions, in this order.
  static double netPay(double regular, double other, double eic, double fed, double state,
                       double fica, double medicare, double local1, double local2,
                       double deductions);
};

}  // namespace qv::payroll
