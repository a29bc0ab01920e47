/*
 * Prints a report whose rows come from a saved query in the payroll data file. The dates and
 * employee reach the report only through that query's text, so it is rewritten before each print.
 */
#include "payroll/reports/DeductionReport.h"

#include "platform/db/Database.h"
#include "platform/report/ReportControl.h"

namespace qv::payroll {

QString DeductionReport::dateLiteral(const qv::basic::Date& date) {
  // The time of day is dropped, and year-first order keeps day and month from being confused: 5
  // March 2024 gives #2024-03-05#.
  return u'#' + QString::fromStdString(date.dateOnly().isoText()) + u'#';
}

QString DeductionReport::queryText(const qv::basic::Date& begin, const qv::basic::Date& end,
                                   long long employee) {
  // Both end dates are included; a begin date after the end date matches no rows. Date is
  // bracketed because it is also a built-in function name in Access SQL.
  QString text = QStringLiteral("Select * from PayRecord where [Date] >= ") + dateLiteral(begin) +
                 QStringLiteral(" And [Date] <= ") + dateLiteral(end);
  if (employee > 0) text += QStringLiteral(" And EmployeeID = ") + QString::number(employee);
  return text;
}

void DeductionReport::recreateQuery(qv::db::Database& payroll, const qv::basic::Date& begin,
                                    const qv::basic::Date& end, long long employee) {
  payroll.replaceQueryDef(Query, queryText(begin, end, employee).toStdString());
}

void DeductionReport::print(qv::report::ReportControl& control, const DetailReportContext& context,
                            const qv::basic::Date& begin, const qv::basic::Date& end,
                            const QString& beginText, const QString& endText, long long employee) {
  auto payroll = qv::db::Database::open(context.payrollDataFile.toStdString());
  recreateQuery(*payroll, begin, end, employee);
  // The heading shows the caller's range texts, while the rows follow begin and end, so the two
  // pairs must agree.
  const QString formulas[5] = {
      textFormula(QStringLiteral("Title"),
                  QStringLiteral("Details of Deductions By Employee for ") + context.company),
      textFormula(QStringLiteral("DateRange"), QStringLiteral("For Pay Periods ") + beginText +
                                                   QStringLiteral(" Through ") + endText),
      context.timeStampFormula, QString(), QString()};
  printDetailReport(control, context.templatePath(QString::fromLatin1(Template)), formulas,
                    context.payrollDataFile);
}

}  // namespace qv::payroll
