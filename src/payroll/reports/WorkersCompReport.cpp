/*
 * Prints the workers' compensation data for a range of check dates. The record selection and the
 * subtitle are built from the same two dates, and print hands them, with title and time stamp, to
 * printDetailReport. The kind decides both the title and the template.
 */
#include "payroll/reports/WorkersCompReport.h"

#include <utility>

#include "payroll/reports/PayrollSummaryReport.h"
#include "platform/basic/Format.h"
#include "platform/report/ReportControl.h"

namespace qv::payroll {

namespace {
QString longDate(const qv::basic::Date& date) {
  return QString::fromStdString(qv::basic::Format(date, "mmm., d, yyyy"));
}
}  // namespace

QString WorkersCompReport::selection(const qv::basic::Date& begin, const qv::basic::Date& end) {
  // Both ends belong to the range, so begin and end on the same day select that day's checks.
  return QStringLiteral("{PayRecord.Date} >= ") + PayrollSummaryReport::selectionDate(begin) +
         QStringLiteral(" and {PayRecord.Date} <= ") + PayrollSummaryReport::selectionDate(end);
}

QString WorkersCompReport::subtitle(const qv::basic::Date& begin, const qv::basic::Date& end) {
  return textFormula(QStringLiteral("Title2 "), QStringLiteral("Created for the Date Range ") +
                                                    longDate(begin) + QStringLiteral(" To ") +
                                                    longDate(end));
}

void WorkersCompReport::order(qv::basic::Date& begin, qv::basic::Date& end) {
  if (end < begin) std::swap(begin, end);
}

// The range is used as it is given: a beginning later than the end makes a selection no record can
// meet, so order has to run first.
void WorkersCompReport::print(qv::report::ReportControl& control,
                              const DetailReportContext& context, Kind kind,
                              const qv::basic::Date& begin, const qv::basic::Date& end) {
  const bool general = kind == Kind::General;
  const QString title = general ? QStringLiteral("Workers Comp Data for ")
                                : QStringLiteral("Workers Comp Data Sorted by State Code for ");
  // The date range formula is set to a blank because the subtitle in the fourth slot already names
  // the dates. The last slot stays empty.
  const QString formulas[5] = {textFormula(QStringLiteral("Title"), title + context.company),
                               QStringLiteral("DateRange = ' '"), context.timeStampFormula,
                               subtitle(begin, end), QString()};
  printDetailReport(
      control, context.templatePath(QString::fromLatin1(general ? GeneralTemplate : CodeTemplate)),
      formulas, context.payrollDataFile, selection(begin, end));
}

}  // namespace qv::payroll
