#pragma once

#include <QString>

#include "payroll/reports/DetailReportContext.h"
#include "platform/basic/Date.h"

namespace qv::db {
class Database;
}

namespace qv::payroll {

// The hours-and-units reports: one row per regular pay line of a payroll year in the work
// table HoursAndUnits, printed by pay date, month, quarter or labor code, and by employee over
// a range of pay dates, in H-2A mode also with the hours offered to the workers.
class HoursUnitsReports {
 public:
  static constexpr const char* Table = "HoursAndUnits";
  static constexpr const char* Query = "HrandUnitByEmployee";
  static constexpr const char* ExtractQuestion =
      "Did you choose the year you want to use for hour and unit totals?  It will take some "
      "time to process.";
  static constexpr const char* QuestionTitle = "This will take some time to process.";
  static constexpr const char* UnitsQuestion =
      "Did you want unit totals?  Choose Yes To Include Units Or No For Hours Offered.";
  static constexpr const char* WaitText = "Extracting Hours and Units";

  enum class Period { PayDate, Month, Quarter, Year };
  enum class ByEmployee { Summary, Details };

  // Drops and creates HoursAndUnits and fills it from the regular pay lines of the year's
  // checks, check by check in ascending sequence, in one transaction. The rows written.
  static long extract(qv::db::Database& payroll, long year);

  // A period report over the whole extraction; yearText is the year list's text.
  static void printPeriod(qv::report::ReportControl& control, const DetailReportContext& context,
                          Period period, const QString& yearText);

  // The by-employee query's text; employeeName empty: all employees.
  static QString queryText(const qv::basic::Date& begin, const qv::basic::Date& end,
                           const QString& employeeName);
  // Empties HoursAndUnitsFinal and refills it from the by-employee query, each check's hours
  // offered on its first row (its H2Final hours, or the row's own hours without one) and 0 on
  // the others. One transaction.
  static void fillHoursOffered(qv::db::Database& payroll, qv::db::Database& h2aHours);
  // Recreates the by-employee query and prints; hoursOffered (H-2A mode only) prints the
  // H-2A templates from HoursAndUnitsFinal.
  static void printByEmployee(qv::report::ReportControl& control,
                              const DetailReportContext& context, ByEmployee kind,
                              const qv::basic::Date& begin, const qv::basic::Date& end,
                              const QString& beginText, const QString& endText,
                              const QString& employeeName, bool hoursOffered);

  static int quarterOf(int month) { return (month - 1) / 3 + 1; }
};

}  // namespace qv::payroll
