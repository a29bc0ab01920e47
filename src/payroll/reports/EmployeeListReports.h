#pragma once

#include "payroll/reports/DetailReportContext.h"

namespace qv::payroll {

// The reports of the option menu that take no choice: the employee lists by number and by
// name, the employee details under the employer heading, and the time-sheet references used
// on more than one regular-pay line.
class EmployeeListReports {
 public:
  enum class Kind { Numerical, Alphabetical, Details, DuplicateReferences };
  static const char* templateName(Kind kind);
  static void print(qv::report::ReportControl& control, const DetailReportContext& context,
                    Kind kind);
};

}  // namespace qv::payroll
