/*
 * Supplies the texts, look-ups and saved queries that the 941/943 and state payroll reports need.
 * A fixed table maps group and period to a template and title, while small queries tell which
 * years and labor classes the payroll holds. EnsurePayrollReportObjects adds the base queries that
 * BuildYearQueries then wraps, so on a database lacking them it has to run first. Both writers
 * work inside a transaction guard and commit as their last change. No state is kept between calls
 * apart from constant tables.
 */
#include "payroll/reports/Report941.h"

#include <array>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

namespace qv::payroll {

namespace {

// clang-format off
const std::array<std::array<Report941Entry, 3>, Report941GroupCount> kFamily = {{
    {{{"Day941.rpt", "Daily Information for Federal 941 or 943 for "},
      {"Month941.rpt", "Monthly Information for Federal 941 or 943 for "},
      {"Quarter941.rpt", "Quarterlyly Information for Federal 941 or 943 for "}}},
    {{{"DayState941.rpt", "Daily Information for State Payroll Reporting for "},
      {"MonthState941.rpt", "Monthly Information for State Payroll Reporting for "},
      {"QuarterState941.rpt", "Quarterly Information for State Payroll Reporting for "}}},
    {{{"941SDay.rpt", "Daily Information for Federal 941 for "},
      {"941SMonth.rpt", "Monthly Information for Federal 941 for "},
      {"941SQuarter.rpt", "Quarterly Information for Federal 941 for "}}},
    {{{"943SDay.rpt", "Daily Information for Federal 943 for "},
      {"943SMonth.rpt", "Monthly Information for Federal 943 for "},
      {"943SQuarter.rpt", "Quarterly Information for Federal 943 for "}}},
    {{{"941StateDay.rpt", "Daily Information for State and Local Payroll Reporting for Non-Agricultural Labor for "},
      {"941StateMonth.rpt", "Monthly Information for State and Local Payroll Reporting for Non-Agricultural Labor for "},
      {"941StateQuarter.rpt", "Quarterly Information for State and Local Payroll Reporting for Non-Agricultural Labor for "}}},
    {{{"943StateDay.rpt", "Daily Information for State and Local Payroll Reporting for Agricultural Labor for "},
      {"943StateMonth.rpt", "Monthly Information for State and Local Payroll Reporting for Agricultural Labor for "},
      {"943StateQuarter.rpt", "Quarterly Information for State and Local Payroll Reporting for Agricultural Labor for "}}},
}};
// clang-format on

bool anyLaborCode(qv::db::Database& payroll, const char* flag) {
  // The flag becomes part of the SQL text because a column name cannot be a bound parameter. It
  // must therefore stay a fixed column name from the code, as both callers pass it.
  auto rs =
      payroll.openRecordset(std::string("Select * from LaborCodes where ") + flag + " = True");
  // Not being at the end right after opening means at least one row matched, so no row is read.
  return !rs->EOF();
}

}  // namespace

// The enum values are the table indexes, so the order of kFamily's rows and the enumerators must
// change together. Only943 (3) with Monthly (1) gives "943SMonth.rpt". A value outside the table
// makes at() throw std::out_of_range.
const Report941Entry& Report941Template(Report941Group group, ReportPeriod period) {
  return kFamily.at(static_cast<std::size_t>(group)).at(static_cast<std::size_t>(period));
}

bool Report941GroupNeedsSplit(Report941Group group) {
  return group == Report941Group::Only941 || group == Report941Group::Only943;
}

std::vector<int> PayrollYears(qv::db::Database& payroll) {
  std::vector<int> years;
  auto rs = payroll.openRecordset(
      "Select Distinct TheYear from PayRecord Where TheYear Is Not Null Order By TheYear Desc");
  // The query leaves out Null years, so each row gives a real number. Its descending order is kept
  // as the rows are appended.
  for (; !rs->EOF(); rs->MoveNext()) years.push_back(static_cast<int>(rs->field(0).toInt()));
  return years;
}

// The two flags are looked up separately, so one labor code with both flags set is enough for
// true. The second query runs only when the first finds a row.
bool HasBothLaborClasses(qv::db::Database& payroll) {
  return anyLaborCode(payroll, "C941") && anyLaborCode(payroll, "C943");
}

const std::vector<QString>& YearQueryTemplates() {
  static const std::vector<QString> names = {
      QStringLiteral("941ByDay"), QStringLiteral("941ByMonth"), QStringLiteral("941ByQuarter"),
      QStringLiteral("941ByYear"), QStringLiteral("UnEmploymentByQuarter")};
  return names;
}

void BuildYearQueries(qv::db::Database& payroll, int year) {
  // Every query of the one year: a failure leaves them all on the year they had.
  qv::db::TransactionGuard guard(payroll);
  for (const QString& name : YearQueryTemplates()) {
    // The year is a whole number from the year list, written as a plain number.
    const std::string text =
        "Select * from [" + name.toStdString() + "] Where TheYear = " + std::to_string(year);
    // For 2019, "P941ByDay" becomes "Select * from [941ByDay] Where TheYear = 2019". The year is
    // part of the saved text, so the wrappers stay on it until the next call.
    payroll.replaceQueryDef("P" + name.toStdString(), text);
  }
  guard.commit();
}

std::vector<std::string> EnsurePayrollReportObjects(qv::db::Database& payroll,
                                                    qv::db::Database& payrollTemplate) {
  std::vector<std::string> added;
  qv::db::TransactionGuard guard(payroll);
  for (const char* table : {"All940Rates", "W2PrintReport", "ImportedTaxLiabilities"}) {
    // What the payroll already has is left untouched, even if its layout differs from the
    // template's. A name the template lacks too is passed over and not reported.
    if (payroll.hasTable(table) || !payrollTemplate.hasTable(table)) continue;
    // Only the field list is taken from the template; its rows are not copied.
    payroll.createTable(table, payrollTemplate.fields(table));
    added.emplace_back(table);
  }
  // In the order they build on one another.
  for (const char* query :
       {"941ByDay", "941ByMonth", "941ByQuarter", "941ByYear", "W2Main", "W2Box13Print",
        "W2Box14Print", "UnEmploymentLines", "UnEmploymentByQuarter", "940ByQuarterPrint"}) {
    if (payroll.hasQuery(query) || !payrollTemplate.hasQuery(query)) continue;
    payroll.createQueryDef(query, payrollTemplate.querySql(query));
    added.emplace_back(query);
  }
  // The names are returned only after the commit, so the caller never gets a list of objects that
  // were not kept.
  guard.commit();
  return added;
}

QString DateRangeFormula(int year) {
  return QStringLiteral("DateRange = 'For Calendar Year %1'").arg(year);
}

}  // namespace qv::payroll
