#pragma once

#include <QString>
#include <string>
#include <vector>

namespace qv::db {
class Database;
}

namespace qv::payroll {

// The 941/943 and state report family of the payroll reports screen: six groups of three
// periods, each a template and the text its title starts with.
enum class ReportPeriod { Daily, Monthly, Quarterly };

enum class Report941Group {
  Combined941And943 = 0,  // every paycheck, federal amounts
  CombinedLabor = 1,      // every paycheck, state and local amounts
  Only941 = 2,            // the 941 share of the split
  Only943 = 3,            // the 943 share of the split
  NonAgricultural = 4,    // state amounts of the 941 share
  Agricultural = 5,       // state amounts of the 943 share
};
inline constexpr int Report941GroupCount = 6;

struct Report941Entry {
  const char* templateName;  // "Day941.rpt"
  const char* titleText;     // what the title shows before the company name
};

const Report941Entry& Report941Template(Report941Group group, ReportPeriod period);
// Groups 2 and 3 print only the split; they can be chosen only while the split is made.
bool Report941GroupNeedsSplit(Report941Group group);

// The distinct payroll years of the stored paychecks, newest first.
std::vector<int> PayrollYears(qv::db::Database& payroll);

// True when labor codes of both kinds exist (941 and 943), so that a split means something.
bool HasBothLaborClasses(qv::db::Database& payroll);

// The template queries that the per-year wrappers select one year of, in build order.
const std::vector<QString>& YearQueryTemplates();
// Re-creates "P" + each template query as the rows of that payroll year.
void BuildYearQueries(qv::db::Database& payroll, int year);

// Gives a company's payroll database the tables and saved queries the tax reports read where
// it lacks them (a database made before they shipped), copied from the payroll template.
// Returns the names it added.
std::vector<std::string> EnsurePayrollReportObjects(qv::db::Database& payroll,
                                                    qv::db::Database& payrollTemplate);

// "DateRange = 'For Calendar Year 2019'".
QString DateRangeFormula(int year);

}  // namespace qv::payroll
