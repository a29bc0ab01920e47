/*
 * Prints the employee reports that need no choices beyond their kind. The kind decides twice:
 * which texts go into the formula slots, and which template name is joined to the program folder.
 * The shared print routine then runs that template on the payroll database with no selection
 * formula.
 */
#include "payroll/reports/EmployeeListReports.h"

#include "payroll/reports/EmployeeTimeSheetReport.h"
#include "platform/db/Database.h"
#include "platform/report/ReportControl.h"

namespace qv::payroll {

const char* EmployeeListReports::templateName(Kind kind) {
  switch (kind) {
    case Kind::Numerical:
      return "EmployeeSimpleNumeric.rpt";
    case Kind::Alphabetical:
      return "EmployeeSimpleAlpha.rpt";
    case Kind::Details:
      return "EmployeeDetails.rpt";
    case Kind::DuplicateReferences:
      break;
  }
  // DuplicateReferences breaks out of the switch to reach this return, which leaves the function
  // with a result on every path.
  return "Duplicate References.rpt";
}

void EmployeeListReports::print(qv::report::ReportControl& control,
                                const DetailReportContext& context, Kind kind) {
  // The list kinds fill slots 0 to 2 and leave 3 and 4 as empty strings; printDetailReport still
  // sends all five.
  QString formulas[5];
  switch (kind) {
    case Kind::Numerical:
    case Kind::Alphabetical:
      formulas[0] = textFormula(
          QStringLiteral("Title"),
          (kind == Kind::Numerical ? QStringLiteral("Numerical Listing of Employees for ")
                                   : QStringLiteral("Alphabetical Listing of Employees for ")) +
              context.company);
      formulas[1] = QStringLiteral("DateRange = ' '");
      formulas[2] = context.timeStampFormula;
      break;
    case Kind::DuplicateReferences:
      formulas[0] =
          textFormula(QStringLiteral("Title"),
                      QStringLiteral("Duplicate Timesheet References for ") + context.company);
      formulas[1] = QStringLiteral("DateRange= '  '");
      formulas[2] = context.timeStampFormula;
      break;
    // The employer heading takes all five slots, so this kind passes neither a title nor the time
    // stamp.
    case Kind::Details: {
      auto payroll = qv::db::Database::open(context.payrollDataFile.toStdString());
      EmployeeTimeSheetReport::EmployerLinesFormulas(formulas, *payroll, context.company);
      break;
    }
  }
  printDetailReport(control, context.templatePath(QString::fromLatin1(templateName(kind))),
                    formulas, context.payrollDataFile);
}

}  // namespace qv::payroll
