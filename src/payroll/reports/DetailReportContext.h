#pragma once

#include <QString>

namespace qv::report {
class ReportControl;
}

namespace qv::payroll {

// What the payroll detail reports take from the payroll reports screen: where the templates
// and the company's databases are, the company name of the titles, the creation stamp and the
// H-2A setting.
struct DetailReportContext {
  QString programFolder;     // the templates
  QString company;           // the company folder name, shown in the titles
  QString payrollDataFile;   // the company's CompanyPayroll.MDB
  QString timeStampFormula;  // "TimeStamp= '...'", built when the screen loads
  bool h2aMode = false;
  QString h2aHoursFile;   // the company's H2AHours.MDB (H-2A mode)
  QString h2aReportFile;  // the company's H2EmployeePayReport.MDB (H-2A mode)

  QString templatePath(const QString& name) const { return programFolder + u'/' + name; }
};

// A text formula as the templates receive it: the name, "= " and the value quoted, so that a
// company or employer name holding an apostrophe stays inside its quotes.
QString textFormula(const QString& name, const QString& value);

// Sets the report file, the five formulas (slot order) and data file 0, prints, and empties
// the selection formula again so that the next report of the screen does not inherit it.
void printDetailReport(qv::report::ReportControl& control, const QString& templatePath,
                       const QString (&formulas)[5], const QString& dataFile,
                       const QString& selection = {});

}  // namespace qv::payroll
