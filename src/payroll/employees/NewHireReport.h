#pragma once

#include <QString>

namespace qv::report {
class ReportControl;
}

namespace qv::payroll {

// The state new-hire forms of one employee. The saved query NewHireReport of the company's
// payroll database holds the employee (EmployeeCommands::NewHireReportQuery makes it); the two
// templates read it, with the employer's own data from EmployerInfo beside it.
class NewHireReport {
 public:
  static constexpr const char* QueryName = "NewHireReport";
  static constexpr const char* MichiganTemplate = "NewHireMiW4.rpt";
  static constexpr const char* OhioTemplate = "NewHireOhio7048.rpt";

  // Prints a template from the prepared query through the report control.
  static void print(qv::report::ReportControl& control, const QString& payrollDbPath,
                    const char* templateName);
};

}  // namespace qv::payroll
