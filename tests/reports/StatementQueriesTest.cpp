#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "StatementBooks.h"
#include "platform/db/Recordset.h"
#include "reports/DateWindowQueries.h"
#include "reports/FaceSheet.h"
#include "reports/TaxYearTables.h"

namespace qv::reports::test {
namespace {

using qv::db::Value;

// A small year of books: an opening receipt before the period, sales, feed, an inventory
// gain, a journal entry moving cash to retained earnings, and a posting after the period.
class StatementQueriesTest : public StatementBooks {
 protected:
  void SetUp() override {
    StatementBooks::SetUp();
    receipt(1, day(2025, 12, 15), 2000);
    receipt(2, day(2026, 1, 10), 1500, "Sales Crops and Grain");
    purchase(3, day(2026, 2, 5), 400.10, "Feed Purchased");
    purchase(4, day(2026, 6, 30), 99.90, "Feed Purchased");
    post(5, "Inv", day(2026, 7, 1), {"Farm", "Raised Crops Inventory", "DB", 250},
         {{"Farm", "Sales Crops and Grain", "CR", 250}});
    post(6, "DBorCR", day(2026, 8, 1), {"Cash", "Cash", "", 0, " ", "Checking"},
         {{"Cash", "Cash", "CR", 300, " ", "Checking"}, {"Farm", "Retained Earnings", "DB", 300}});
    receipt(7, day(2027, 1, 2), 777);
    CopyTaxYear(books(), defaults(), "1999");
    DateWindowQueries(books(), day(2026, 1, 1), day(2026, 12, 31));
  }

  std::map<std::string, double> byAccount(const std::string& query) {
    std::map<std::string, double> out;
    auto rs = books().openRecordset("Select * from " + query);
    for (; !rs->EOF(); rs->MoveNext())
      out[rs->field("Account").toString()] += rs->field("AccountBalance").toDouble();
    return out;
  }
};

TEST_F(StatementQueriesTest, IncomeStatementsHoldThePeriodOnly) {
  const auto general = byAccount("GeneralIncomeStatement");
  EXPECT_EQ(general.size(), 2u);
  EXPECT_DOUBLE_EQ(general.at("Sales Crops and Grain"), 1750);
  EXPECT_DOUBLE_EQ(general.at("Feed Purchased"), 500);
  const auto detailed = byAccount("DetailedIncomeStatement");
  EXPECT_EQ(detailed, general);
  // Income comes before expense.
  auto rs = books().openRecordset("DetailedIncomeStatement");
  EXPECT_EQ(rs->field("Account").toString(), "Sales Crops and Grain");
  EXPECT_EQ(rs->field("Entity").toString(), "Farm");
  EXPECT_EQ(rs->field("Enterprise").toString(), " ");
}

// A period's statements read the period's headers from an index alone, never looking each one
// up in the table from the date index: a short period from the index by date (its rows alone,
// sorted before they are summed), a period that spans most of the books' days from the
// statement index in key order (every header, no sort), which reads less. Both give the
// period's figures.
TEST_F(StatementQueriesTest, APeriodsHeadersComeFromAnIndexAlone) {
  struct Case {
    qv::basic::Date begin, end;
    const char* index;  // the headers' step
    bool sorted;        // a sort of the headers before they are summed
    double feed;        // the period's Feed Purchased
  };
  // Twenty receipts of 2025 more: the books hold 27 headers, and a window of three or more of
  // them reads them in key order.
  for (int i = 0; i < 20; ++i) receipt(100 + i, day(2025, 3, 1 + i), 10);
  const Case cases[] = {
      {day(2026, 6, 1), day(2026, 6, 30), "SEARCH Details USING COVERING INDEX Details_PeriodStatement",
       true, 99.90},
      {day(2026, 1, 1), day(2026, 6, 29), "SEARCH Details USING COVERING INDEX Details_PeriodStatement",
       true, 400.10},
      {day(2026, 1, 1), day(2026, 6, 30), "SCAN Details USING COVERING INDEX Details_Statement", false,
       500},
      {day(2026, 1, 1), day(2026, 12, 31), "SCAN Details USING COVERING INDEX Details_Statement",
       false, 500},
  };
  books().createQueryDef("IncomebyEnterprise",
                         "Select * from DetailedIncomeStatement where Entity = 'Farm'");
  for (const Case& c : cases) {
    DateWindowQueries(books(), c.begin, c.end);
    for (const char* query : {"DetailedIncomeStatement", "GeneralIncomeStatement",
                              "DetailedTaxStatement", "IncomebyEnterprise"}) {
      sqlite3_stmt* plan = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(books().handle(),
                                   (std::string("EXPLAIN QUERY PLAN SELECT * FROM ") + query).c_str(),
                                   -1, &plan, nullptr),
                SQLITE_OK)
          << query;
      std::vector<std::string> steps;
      while (sqlite3_step(plan) == SQLITE_ROW)
        steps.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
      sqlite3_finalize(plan);
      std::string all;
      for (const auto& s : steps) all += s + "\n";
      const auto headers = std::find_if(steps.begin(), steps.end(), [](const std::string& s) {
        return s.find(" Details ") != std::string::npos;
      });
      ASSERT_NE(headers, steps.end()) << query << ":\n" << all;
      EXPECT_EQ(headers->rfind(c.index, 0), 0u) << query << " " << c.end.isoText() << ":\n" << all;
      const bool sorted = headers + 1 != steps.end() && headers[1].find("TEMP B-TREE") != std::string::npos;
      EXPECT_EQ(sorted, c.sorted) << query << " " << c.end.isoText() << ":\n" << all;
      EXPECT_EQ(all.find("Details_Date"), std::string::npos) << query << ":\n" << all;
    }
    EXPECT_DOUBLE_EQ(byAccount("DetailedIncomeStatement").at("Feed Purchased"), c.feed)
        << c.end.isoText();
  }
}

TEST_F(StatementQueriesTest, NetWorthStatementsHoldBalancesAtTheEndDate) {
  const auto general = byAccount("GeneralNetWorthAfter");
  EXPECT_DOUBLE_EQ(general.at("Cash"), 2000 + 1500 - 400.10 - 99.90 - 300);
  EXPECT_DOUBLE_EQ(general.at("Raised Crops Inventory"), 250);
  EXPECT_DOUBLE_EQ(general.at("Retained Earnings"), -300);
  EXPECT_EQ(general.count("Sales Crops and Grain"), 0u);
  auto rs = books().openRecordset("DetailedNetWorthAfter");
  for (const char* column : {"MainIndexer", "Indexer", "Entity", "Account", "Enterprise", "Group",
                             "Type", "AccountBalance", "Units", "Weight"})
    EXPECT_TRUE(rs->hasField(column)) << column;
  // The cash groups stay apart in the detailed statement.
  EXPECT_EQ(count("Select * from DetailedNetWorthAfter where Account = 'Cash'"), 2);
}

TEST_F(StatementQueriesTest, TaxStatementsGroupTaxableLinesBySchedule) {
  auto rs = books().openRecordset("GeneralTaxStatement");
  std::map<std::string, double> lines;
  for (; !rs->EOF(); rs->MoveNext()) {
    EXPECT_EQ(rs->field("ScheduleName").toString(), "Schedule F - Profit or Loss From Farming");
    lines[rs->field("TaxLine").toString()] += rs->field("AccountBalance").toDouble();
  }
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_DOUBLE_EQ(lines.at("   4"), 1750);
  EXPECT_DOUBLE_EQ(lines.at("  18"), 500);
  EXPECT_EQ(count("Select * from DetailedTaxStatement"), 2);
}

TEST_F(StatementQueriesTest, FaceSheetBalances) {
  const auto rows = ReadNetFace1(books());
  std::map<QString, qv::basic::Money> lines(rows.begin(), rows.end());
  EXPECT_EQ(lines.at(QStringLiteral(" 601")).toString(), "2700.00");
  EXPECT_EQ(lines.at(QStringLiteral(" 711")).toString(), "250.00");
  EXPECT_EQ(lines.at(QStringLiteral(" 940")).toString(), "-300.00");
  const auto f = FaceSheetFormulas(rows);
  EXPECT_EQ(f.at(3), QStringLiteral("Cash= '2700.00'"));
  EXPECT_EQ(f.at(63), QStringLiteral("TotalAssets= '2950.00'"));
  EXPECT_EQ(f.at(65), QStringLiteral("NetWorth= '2950.00'"));
  // Net worth less the equities: this year's earnings and what stood before.
  EXPECT_EQ(f.at(66), QStringLiteral("PriorYearEarnings= '3250.00'"));
}

TEST_F(StatementQueriesTest, AccountMissingFromTheChartKeepsItsPostings) {
  post(8, "Purchases", day(2026, 9, 1), {"Cash", "Cash", "CR", 10, " ", "Checking"},
       {{"Farm", "No Such Account", "DB", 10}});
  EXPECT_EQ(count("Select * from Sum2DBorCR where Account = 'No Such Account'"), 1);
  EXPECT_NEAR(number("Select Sum(Debits) - Sum(Credits) from Sum2DBorCR"), 0, 1e-9);
}

// The detailed net worth reads the books once: its rows, column by column and in their order,
// are those of the form that reads each key's totals twice (the balance-sheet keys, then each
// entity's income less expenses), kept here as it stood. Keys differ in letter case between the
// headers and the lines, one account is missing from the chart, a second entity has income and
// expense of its own.
TEST_F(StatementQueriesTest, TheDetailedNetWorthInOnePassGivesTheRowsOfTheTwoPassForm) {
  addAccount("Ranch", "Hay Sales", "Income", "CR", "F");
  addAccount("Ranch", "Vet", "Expense", "DB", "F");
  addAccount("Ranch", "Hay Inventory", "Asset", "DB", "F");
  CopyTaxYear(books(), defaults(), "1999");  // the report chart from the chart
  post(8, "Receipts", day(2026, 3, 1), {"Cash", "Cash", "DB", 120.25, " ", "Checking"},
       {{"Ranch", "Hay Sales", "CR", 120.25, " ", "Bale"}});
  post(9, "Purchases", day(2026, 3, 2), {"Cash", "Cash", "CR", 40.5, " ", "Checking"},
       {{"Ranch", "Vet", "DB", 40.5}});
  post(10, "Inv", day(2026, 4, 1), {"RANCH", "hay inventory", "DB", 75, "Hay", "Loft", " ", 30},
       {{"Ranch", "Hay Sales", "CR", 75}});
  post(11, "Inv", day(2026, 4, 2), {"ranch", "Hay Inventory", "DB", 5, "hay", "LOFT", " ", 2},
       {{"Ranch", "Hay Inventory", "CR", 5, "HAY", "loft", " ", 2}});
  post(12, "Purchases", day(2026, 9, 1), {"Cash", "Cash", "CR", 10, " ", "Checking"},
       {{"Farm", "No Such Account", "DB", 10, " ", "Shed"}});
  books().createQueryDef(
      "TwoPassNetWorth",
      "SELECT MainIndexer, Indexer, Entity, Account, Enterprise, [Group], Type, Indicator, Class, "
      "TaxSchedule, TaxLine, AccountBalance, SumofUnitAdjustment AS Units, SumofWeightAdjustment "
      "AS Weight FROM Sum3DBorCRT UNION ALL SELECT 5 AS MainIndexer, 3 AS Indexer, Entity, "
      "'Income less Expenses to Date' AS Account, ' ' AS Enterprise, ' ' AS [Group], 'NetWorth' "
      "AS Type, 'CR' AS Indicator, 'Non-Taxable' AS Class, ' ' AS TaxSchedule, ' ' AS TaxLine, "
      "Sum(IIf(MainIndexer = 2, AccountBalance, 0 - AccountBalance)) AS AccountBalance, 0 AS "
      "Units, 0 AS Weight FROM Sum2DBorCRT WHERE MainIndexer < 3 GROUP BY Entity ORDER BY "
      "Indexer, Entity, Account, Enterprise, [Group]");
  auto rows = [&](const char* query) {
    std::vector<std::string> out;
    auto rs = books().openRecordset(query);
    for (; !rs->EOF(); rs->MoveNext()) {
      std::string row;
      for (const char* column :
           {"MainIndexer", "Indexer", "Entity", "Account", "Enterprise", "Group", "Type",
            "Indicator", "Class", "TaxSchedule", "TaxLine", "AccountBalance", "Units", "Weight"})
        row += rs->field(column).toString() + "|";
      out.push_back(row);
    }
    return out;
  };
  const auto expected = rows("TwoPassNetWorth");
  EXPECT_EQ(expected.size(), 8u);
  EXPECT_EQ(rows("DetailedNetWorthAfter"), expected);
}

}  // namespace
}  // namespace qv::reports::test
