/*
 * Points the caller's report control at a template in the program folder and at the payroll
 * database, then prints; the settings come first because PrintReport is given nothing itself.
 */
#include "payroll/employees/NewHireReport.h"

#include "platform/files/ProgramFolder.h"
#include "platform/report/ReportControl.h"

namespace qv::payroll {

void NewHireReport::print(qv::report::ReportControl& control, const QString& payrollDbPath,
                          const char* templateName) {
  control.setReportFileName(qv::files::ProgramFolder::path() + u'/' +
                            QString::fromLatin1(templateName));
  control.setDataFiles(0, payrollDbPath);
  control.setSelectionFormula(QString());
  control.setRecordSource(QString());
  control.PrintReport();
}

}  // namespace qv::payroll
