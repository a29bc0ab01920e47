/*
 * Checks the tax data of the default databases against itself, working on copies in a temporary
 * directory. For each year that TaxYearList gives, the form rows and schedule names are loaded
 * into sets, and the accounts of the chart tables are then looked up in them. Years, forms and
 * names come from the defaults database alone, while the charts come from both.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "reports/TaxYearTables.h"
#include "support/TempDir.h"

namespace qv::reports {
namespace {

using qv::db::Value;

// Strips trailing blanks only: the leading ones belong to a code such as "   F", and both sides of
// a lookup keep them.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Every account of every chart template, and of the books template's fixed entities, that is
// reported on a tax form (Schedules F, C, E, Forms 1120, 4562, 4797) or on the face sheet (the
// balance-sheet accounts) finds its tax-form row under its schedule code in every tax year
// offered, and every schedule code in use has a schedule name.
TEST(TaxFormsDataTest, EveryChartAccountFindsItsTaxFormRowInEveryYear) {
  qv::test::TempDir dir;
  auto defaults = qv::db::Database::open(dir.copyFromProgram("1QvDefault.MDB"));
  auto books = qv::db::Database::open(dir.copyFromProgram("CompanyDefault.MDB"));
  const QStringList years = TaxYearList(*defaults);
  ASSERT_FALSE(years.isEmpty());
  struct Chart {
    qv::db::Database* db;
    std::string table;
  };
  std::vector<Chart> charts = {{books.get(), "Accounts"}};
  for (const char* t : {"Default Farm", "Default Home", "Default Small Business",
                        "Default Corporation", "Default Rent & Suplmntl Income", "Default Core"})
    charts.push_back({defaults.get(), std::string("[") + t + "]"});
  for (const QString& year : years) {
    std::set<std::pair<std::string, std::string>> forms;
    std::set<std::string> schedules;
    auto f = defaults->openRecordset("select * from [Tax Forms] where Year = ?",
                                     {Value(year.toStdString())});
    for (; !f->EOF(); f->MoveNext()) {
      // Descriptions are case-folded here and at the lookup, so a difference in case alone does
      // not count as a missing row.
      forms.insert(
          {QString::fromStdString(f->field("Description").toString()).toCaseFolded().toStdString(),
           trimmed(f->field("FormNumber").toString())});
      EXPECT_EQ(f->field("Line").toString().size(), 4u) << year.toStdString();
    }
    auto n = defaults->openRecordset("select * from [Tax Schedule Names] where Year = ?",
                                     {Value(year.toStdString())});
    for (; !n->EOF(); n->MoveNext()) schedules.insert(trimmed(n->field("FormNumber").toString()));
    long accounts = 0;
    for (const Chart& c : charts) {
      auto rs = c.db->openRecordset("Select * from " + c.table);
      for (; !rs->EOF(); rs->MoveNext(), ++accounts) {
        const std::string account = rs->field("Account").toString();
        const std::string code = trimmed(rs->field("Tax Schedule").toString());
        if (code.empty()) continue;
        const std::string type = trimmed(rs->field("Type").toString());
        static const std::set<std::string> taxForms = {"F", "C", "E", "1120", "4562", "4797"};
        std::string form = code;
        // The code is not empty and does not end in a blank, so a first non-blank exists. "   F"
        // becomes "F" for taxForms, while code keeps its blanks for the lookups.
        form.erase(0, form.find_first_not_of(' '));
        const bool reported =
            taxForms.count(form) || type == "Asset" || type == "Liability" || type == "NetWorth";
        // Checked ahead of the filter below, so a code that is on no listed form still needs a
        // schedule name.
        EXPECT_TRUE(schedules.count(code)) << year.toStdString() << " " << c.table << " " << code;
        if (!reported) continue;
        EXPECT_TRUE(
            forms.count({QString::fromStdString(account).toCaseFolded().toStdString(), code}))
            << year.toStdString() << " " << c.table << ": " << account << " under '" << code << "'";
      }
    }
    // Keeps the test from passing on empty charts. Accounts without a code count too, since
    // continue still runs the loop's increment.
    EXPECT_GT(accounts, 300);
  }
}

}  // namespace
}  // namespace qv::reports
