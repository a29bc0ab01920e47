/*
 * Prints the payroll summary by handing the report a selection formula instead of preparing a
 * table or query. The same choices are read twice, once for the selection and once for the
 * subtitle, and both must apply the same precedence or the heading would not match the figures.
 */
#include "payroll/reports/PayrollSummaryReport.h"

#include "platform/report/ReportControl.h"

namespace qv::payroll {

// Month and day are padded to two digits: March 5, 2024 gives "Date (2024, 03, 05)".
QString PayrollSummaryReport::selectionDate(const qv::basic::Date& date) {
  return QStringLiteral("Date (%1, %2, %3)")
      .arg(date.year)
      .arg(date.month, 2, 10, QLatin1Char('0'))
      .arg(date.day, 2, 10, QLatin1Char('0'));
}

QString PayrollSummaryReport::selection(const SummaryChoice& choice) {
  // The calendar year of the check date, as the heading "For Calendar Year ..." says: a check
  // is summed in the year it was paid.
  QString text = QStringLiteral("Year ({PayRecord.Date}) = ") + QString::number(choice.year);
  // The year condition stays in force beside a date, so a date outside that year selects nothing.
  // A quarter outside 1 to 4 adds no condition.
  if (choice.date)
    text += QStringLiteral(" and {PayRecord.Date} = ") + selectionDate(*choice.date);
  else if (choice.quarter >= 1 && choice.quarter <= 4)
    text += QStringLiteral(" and {@Quarter} = ") + QString::number(choice.quarter);
  if (choice.employee > 0)
    text += QStringLiteral(" and {PayRecord.EmployeeID} = ") + QString::number(choice.employee);
  return text;
}

QString PayrollSummaryReport::subtitle(const SummaryChoice& choice) {
  const bool employee = choice.employee > 0;
  QString text;
  if (choice.date)
    text = QStringLiteral("Created for all paychecks issued on ") + choice.dateText;
  else if (choice.quarter >= 1 && choice.quarter <= 4)
    text = QStringLiteral("Created for all paychecks issued in Quarter ") +
           QString::number(choice.quarter);
  // An employee alone gets a sentence of its own; with a date or quarter the employee is added to
  // its end.
  if (text.isEmpty()) {
    if (!employee) return QString();
    text = QStringLiteral("Created for the selected Employee");
  } else if (employee) {
    text += QStringLiteral(" to the selected employee");
  }
  // The name ends in a blank because textFormula adds "= " directly after it.
  return textFormula(QStringLiteral("Title2 "), text);
}

void PayrollSummaryReport::print(qv::report::ReportControl& control,
                                 const DetailReportContext& context, const SummaryChoice& choice,
                                 const QString& dateRangeFormula) {
  const QString formulas[5] = {
      textFormula(QStringLiteral("Title"),
                  QStringLiteral("Payroll Summary for ") + context.company),
      dateRangeFormula, context.timeStampFormula, subtitle(choice), QString()};
  printDetailReport(control, context.templatePath(QString::fromLatin1(Template)), formulas,
                    context.payrollDataFile, selection(choice));
}

}  // namespace qv::payroll
