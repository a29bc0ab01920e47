#pragma once

#include <QString>
#include <optional>

#include "payroll/reports/DetailReportContext.h"
#include "platform/basic/Date.h"

namespace qv::db {
class Database;
}

namespace qv::payroll {

// The choices of the time-sheet report frame; " " means nothing chosen.
struct TimeSheetChoice {
  QString employee = QStringLiteral(" ");    // an employee number
  QString dateText = QStringLiteral(" ");    // the check date as the list shows it
  std::optional<qv::basic::Date> date;       // that date, when it is one
  QString bankGroup = QStringLiteral(" ");   // the pay-from group
  QString startCheck = QStringLiteral(" ");  // check numbers
  QString endCheck = QStringLiteral(" ");
  bool orderById = false;
};

// The employee time sheet report: the chosen stored checks with every pay and deduction line,
// under the employer heading. It rebuilds the saved query EmployeePayReport and the work table
// EmployeeDetailsforReport, and in H-2A mode the H-2A report database.
class EmployeeTimeSheetReport {
 public:
  static constexpr const char* Query = "EmployeePayReport";

  // The saved query's text; a chosen value that is not of its field's type gives a refusal
  // (the message) instead, and nothing is built from it.
  struct QueryText {
    QString sql;
    QString refusal;
  };
  static QueryText queryText(const TimeSheetChoice& choice);

  // Empties and refills EmployeeDetailsforReport from the checks of the saved query, in one
  // transaction.
  static void FillCheckDetailLines(qv::db::Database& payroll);

  // The H-2A report database: the work table's rows with the hours offered on each check's
  // first time-sheet line, the selected checks and their employees (without their social
  // security numbers, which the report does not show), and the saved query. One transaction.
  static void copyToH2A(qv::db::Database& payroll, qv::db::Database& h2aHours,
                        qv::db::Database& h2aReport, const QString& sql);

  // The employer heading formulas L1 to L5 in slots 0 to 4, from the first EmployerInfo row.
  // Without employer data the heading names the company and says so.
  static void EmployerLinesFormulas(QString (&formulas)[5], qv::db::Database& payroll,
                                    const QString& company);

  // The whole report; the refusal message when the choices cannot select, else empty.
  static QString print(qv::report::ReportControl& control, const DetailReportContext& context,
                       const TimeSheetChoice& choice);
};

}  // namespace qv::payroll
