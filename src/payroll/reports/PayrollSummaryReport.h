#pragma once

#include <QString>
#include <optional>

#include "payroll/reports/DetailReportContext.h"
#include "platform/basic/Date.h"

namespace qv::payroll {

// The choices of the payroll summary frame.
struct SummaryChoice {
  long year = 0;                        // the year of the year list
  std::optional<qv::basic::Date> date;  // one check date, when chosen
  QString dateText;                     // as the date list shows it ("m/d/yy")
  int quarter = 0;                      // 1 to 4 when chosen (a date wins when both come)
  long long employee = 0;               // above 0 when chosen
};

// The payroll summary: the checks paid in a calendar year, narrowed to a date or a quarter and to
// one employee, summed by employee.
class PayrollSummaryReport {
 public:
  static constexpr const char* Template = "PayrollSummary.rpt";

  // The year piece selects by the calendar year of the check date: a check of one payroll year
  // paid early the next calendar year is summed in the year it was paid.
  static QString selection(const SummaryChoice& choice);
  // Formula 3, "Title2 = '...'"; empty when nothing narrows the report.
  static QString subtitle(const SummaryChoice& choice);
  static void print(qv::report::ReportControl& control, const DetailReportContext& context,
                    const SummaryChoice& choice, const QString& dateRangeFormula);

  // "Date (yyyy, mm, dd)" of the selection language.
  static QString selectionDate(const qv::basic::Date& date);
};

}  // namespace qv::payroll
