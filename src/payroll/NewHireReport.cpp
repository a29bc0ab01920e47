#include "payroll/NewHireReport.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/files/ProgramFolder.h"
#include "platform/report/ReportControl.h"

namespace qv::payroll {

void NewHireReport::prepare(const QString& payrollDbPath, long long employeeId) {
  auto db = qv::db::Database::open(payrollDbPath.toStdString());
  try {
    db->deleteQueryDef(QueryName);
  } catch (const qv::db::DbError& e) {
    if (e.number() != 3265) throw;
  }
  // The number is the loaded employee's own, never typed text.
  db->createQueryDef(QueryName, "Select * from Employees where ID = " + std::to_string(employeeId));
}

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
