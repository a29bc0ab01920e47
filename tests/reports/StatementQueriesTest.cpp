#include <map>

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

}  // namespace
}  // namespace qv::reports::test
