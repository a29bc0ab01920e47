#pragma once

#include <QString>
#include <QStringList>

#include "payroll/reports/DetailReportContext.h"
#include "platform/basic/Date.h"

namespace qv::payroll {

// The workers' compensation data: the payroll summary over any range of check dates, which
// may span years (policy anniversaries seldom fall on January 1st), by employee or by state
// code and employee.
class WorkersCompReport {
 public:
  enum class Kind { General, ByStateCode };
  static constexpr const char* GeneralTemplate = "PayrollSummary.rpt";
  static constexpr const char* CodeTemplate = "PayrollCodeSummary.rpt";

  static QString selection(const qv::basic::Date& begin, const qv::basic::Date& end);
  // "Title2 = 'Created for the Date Range Jan., 1, 2008 To Dec., 31, 2008'".
  static QString subtitle(const qv::basic::Date& begin, const qv::basic::Date& end);
  // The range in order: a beginning later than the end is exchanged with it.
  static void order(qv::basic::Date& begin, qv::basic::Date& end);
  static void print(qv::report::ReportControl& control, const DetailReportContext& context,
                    Kind kind, const qv::basic::Date& begin, const qv::basic::Date& end);
};

}  // namespace qv::payroll
