#pragma once

#include <QString>

#include "payroll/reports/DetailReportContext.h"
#include "platform/basic/Date.h"

namespace qv::db {
class Database;
}

namespace qv::payroll {

// The deduction details: the deduction lines of the checks of a range of check dates,
// optionally of one employee, through the saved query DeductionsByEmployee.
class DeductionReport {
 public:
  static constexpr const char* Template = "DeductionsByEmployee.rpt";
  static constexpr const char* Query = "DeductionsByEmployee";
  static constexpr const char* RangeMessage =
      "Before You Can Create This Report, The Ending Date Must Be Greater Or Equal Than The "
      "Beginning Date.";

  // The query's text: checked dates as ISO date literals, the employee as a whole number.
  static QString queryText(const qv::basic::Date& begin, const qv::basic::Date& end,
                           long long employee);
  // Replaces the saved query (a missing one is simply created).
  static void recreateQuery(qv::db::Database& payroll, const qv::basic::Date& begin,
                            const qv::basic::Date& end, long long employee);
  // The range texts are the date lists' as shown. employee 0: all employees.
  static void print(qv::report::ReportControl& control, const DetailReportContext& context,
                    const qv::basic::Date& begin, const qv::basic::Date& end,
                    const QString& beginText, const QString& endText, long long employee);

  // "#yyyy-mm-dd#".
  static QString dateLiteral(const qv::basic::Date& date);
};

}  // namespace qv::payroll
