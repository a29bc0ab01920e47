#pragma once

#include <QString>
#include <optional>

#include "platform/basic/Money.h"

namespace qv::db {
class Database;
}

namespace qv::payroll {

// The W-2 run: W2PrintReport gets one row per form to print from the year's W2Main totals, the
// employee's box 12 (formerly 13) and box 14 entries, the employer information and the
// employee's names; more than three entries of either box give the employee further forms.

inline constexpr const char* W2NoEmployeeMessage =
    "You must select one employee for this report.  Try again.";
inline constexpr const char* W2NoEmployerMessage =
    "You must set up Employer Info before this report can be run";
inline constexpr const char* W2NoPayrollMessage = "There are no payroll entries for this year";
inline constexpr const char* W2LayoutQuestion =
    "Choose Yes if you want to print in face sheet format which means First and Middle Initial "
    "in one box and Last Name in another Box.  Choosing No prints the employees name as first, "
    "middle, last.";
inline constexpr const char* W2LayoutTitle = "Yes = John M             Doe  No = John M Doe";
inline constexpr const char* W2FallbackMessage =
    "W2 form for the selected year are not available.  They will be displayed in the 2000 "
    "format.";

struct W2Choice {
  int year = 0;
  std::optional<long> employeeId;  // nothing: every employee paid in the year
  // The social security wage base of the year, which box 3 may not pass; 0 leaves it open.
  qv::basic::Money wageBase;
};

struct W2FillResult {
  QString refusal;  // the message when nothing was written
  int forms = 0;    // rows written
  int employees = 0;
};

// Makes sure W2PrintReport has FirstMiddle and Last (texts of 30).
void AddW2PrintNameFields(qv::db::Database& payroll);
// Empties W2PrintReport and fills it for the choice, in one transaction.
W2FillResult FillW2PrintReport(qv::db::Database& payroll, const W2Choice& choice);

// "W22019Face.rpt" or "W22019Back.rpt".
QString W2TemplateName(int year, bool faceSheet);

}  // namespace qv::payroll
