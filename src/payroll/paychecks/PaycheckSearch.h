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
};

}  // namespace qv::payroll
