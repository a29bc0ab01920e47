#include "reports/CashFlowCalculation.h"

#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "reports/CashFlowBooks.h"
#include "support/FaultLoop.h"
#include "support/TempDir.h"

namespace qv::reports {
namespace {

using testing::TestBooks;

class CashFlowCalculationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calc.RebuildCashFlowTables();
    // Opening cash: 1,000 before the window (a beginning balance and an older receipt).
    int t = b.header("Beginning", "2023-12-31", " ", "Cash", "Cash", "Checking", 900);
    t = b.header("Receipts", "2024-03-31", " ", "Cash", "Cash", "Checking", 100);
    b.line(t, "Farm", "Grain Sales", 100);
    // The window starts in April 2024.
    t = b.header("Receipts", "2024-04-01", " ", "Cash", "Cash", "Checking", 500);
    b.line(t, "Farm", "Grain Sales", 500);
    t = b.header("Purchases", "2024-05-10", " ", "Cash", "Cash", "Checking", -80);
    b.line(t, "Farm", "Seed", 80);
    b.line(t, "Farm", "Fuel", 5, false);  // a hidden companion line
    b.line(t, "Cash", "Cash", 3);         // a line on the cash entity itself
    t = b.header("Purchases", "2024-06-15", " ", "Cash", "Cash", "Checking", -500);
    b.line(t, "Liabilities", "Bank Loan", -500);
    t = b.header("Receipts", "2024-07-02", " ", "Cash", "Cash", "Checking", 2500);
    b.line(t, "Partnership", "Shares", 2500);  // capital paid in
    t = b.header("Charge It", "2024-08-20", " ", "Liabilities", "Visa", " ", 0);
    b.line(t, "Cash", "Cash", 300, false);
    b.line(t, "Cash", "Cash", 20, true);
    b.line(t, "Farm", "Fuel", 7);
    t = b.header("Banking", "2024-09-01", " ", "Cash", "Cash", "Checking", 0);
    b.line(t, "Cash", "Cash", 50);
    t = b.header("Purchases", "2025-03-31", " ", "Cash", "Cash", "Checking", -60);
    b.line(t, "Farm", "Fuel", 60);
    t = b.header("Purchases", "2025-04-01", " ", "Cash", "Cash", "Checking", -999);
    b.line(t, "Farm", "Fuel", 999);  // the first day after the window
    t = b.header("Purchases", "2024-10-01", " ", "Cash", "Cash", "Checking", -1);
    b.line(t, "Farm", "Not In Chart", 1);
  }

  double cell(const std::string& sql) { return b.number(sql); }

  TestBooks b;
  CashFlowCalculation calc{b.db()};
};

TEST_F(CashFlowCalculationTest, SelectsEachCashMoveOnceOnTheOtherSide) {
  calc.Calculate(CashFlowWindow(4, 2024));
  EXPECT_EQ(cell("Select Count(*) from CFlow where Header = False"), 6);
  EXPECT_EQ(cell("Select Count(*) from CFlow where Header = True"), 48);
  EXPECT_EQ(cell("Select Count(*) from CFlow where Entity = 'Cash'"), 0);
  // The two cash lines of the credit draw, on the liability of the header, as one row of their
  // month.
  EXPECT_EQ(cell("Select Count(*) from CFlow where Account = 'Visa' and Type = 'Charge It'"), 1);
  EXPECT_EQ(cell("Select Sum(Amount) from CFlow where Account = 'Visa'"), 320);
  EXPECT_EQ(cell("Select TypeCode from CFlow where Account = 'Visa'"), 4);
  EXPECT_EQ(cell("Select Count(*) from CFlow where Account = 'Fuel'"), 1);
}

TEST_F(CashFlowCalculationTest, SpreadsIntoWindowMonthsAndQuarters) {
  calc.Calculate(CashFlowWindow(4, 2024));
  // May is position 2 (quarter 1); March of the next year is position 12 (quarter 4).
  EXPECT_EQ(cell("Select MoIndex from CFlow where Account = 'Seed'"), 2);
  EXPECT_EQ(cell("Select M2 from CFlow where Account = 'Seed'"), 80);
  EXPECT_EQ(cell("Select M1 + M3 + M4 + M5 + M6 + M7 + M8 + M9 + M10 + M11 + M12 from CFlow "
                 "where Account = 'Seed'"),
            0);
  EXPECT_EQ(cell("Select Q1 from CFlow where Account = 'Seed'"), 80);
  EXPECT_EQ(cell("Select MoIndex from CFlow where Account = 'Fuel'"), 12);
  EXPECT_EQ(cell("Select QIndex from CFlow where Account = 'Fuel'"), 4);
  EXPECT_EQ(cell("Select TypeCode from CFlow where Account = 'Bank Loan'"), 16);
  EXPECT_EQ(cell("Select M3 from CFlow where Account = 'Bank Loan'"), 500);
  EXPECT_EQ(cell("Select TypeCode from CFlow where Account = 'Shares'"), 12);
  EXPECT_EQ(cell("Select Amount from CFlow where Account = 'Shares'"), 2500);
}

TEST_F(CashFlowCalculationTest, CashBalancesAndTotals) {
  calc.Calculate(CashFlowWindow(4, 2024));
  const auto& c = calc.cash();
  EXPECT_EQ(c[0].toString(), "1000.00");
  // Apr +500, May -80, Jun -500, Jul +2500, Aug +320 (borrowed), Mar -60.
  const double expected[13] = {1000, 1500, 1420, 920,  3420, 3740, 3740,
                               3740, 3740, 3740, 3740, 3740, 3680};
  for (int m = 0; m <= 12; ++m)
    EXPECT_EQ(c[static_cast<size_t>(m)], qv::basic::Money::ofDouble(expected[m])) << m;

  auto line = [&](const char* query, const char* account, const char* column) {
    return cell(std::string("Select ") + column + " from " + query + " where Account = '" +
                account + "'");
  };
  EXPECT_EQ(line("MAbrCF", "Cash at Beginning of Month", "Mo1"), 1000);
  EXPECT_EQ(line("MAbrCF", "Cash at Beginning of Month", "Mo4"), 920);
  EXPECT_EQ(line("MAbrCF", "Cash at End of Month", "Mo12"), 3680);
  EXPECT_EQ(line("MAbrCF", "TOTAL INFLOWS", "Mo4"), 2500);
  EXPECT_EQ(line("MAbrCF", "TOTAL OUTFLOWS", "Mo3"), 500);
  EXPECT_EQ(line("QAbrCF", "Cash at Beginning of Month", "Qr2"), 920);
  EXPECT_EQ(line("QAbrCF", "Cash at End of Month", "Qr1"), 920);
  EXPECT_EQ(line("QAbrCF", "TOTAL INFLOWS", "Qr1"), 500);
  EXPECT_EQ(line("QAbrCF", "TOTAL OUTFLOWS", "Qr1"), 580);
  EXPECT_EQ(line("QFullCF", "Cash at End of Month", "Qr4"), 3680);
  for (const char* q : {"MFullCF", "QFullCF", "MAbrCF", "QAbrCF"})
    EXPECT_EQ(cell(std::string("Select Count(*) from ") + q + " where Header = True"), 4) << q;
  EXPECT_EQ(cell("Select Count(*) from MonthHeaders"), 12);
  EXPECT_EQ(cell("Select Count(*) from MonthHeaders where MoIndex = 12 and TheMonth = 'Mar'"), 1);
}

// The month totals and the balances are exact sums: receipts of 81.11, 83.64, 364.07, 2.29 and
// 68.89 are 600.00 in, and the month ends 600.00 up (a sum of doubles gives 599.9999999999999),
// whether the cents are split over lines or over transactions.
TEST(CashFlowExactSums, CentsSplitOverLinesAddUp) {
  TestBooks b;
  CashFlowCalculation calc{b.db()};
  calc.RebuildCashFlowTables();
  int t = b.header("Receipts", "2024-01-05", " ", "Cash", "Cash", "Checking", 600);
  for (double cents : {81.11, 83.64, 364.07}) b.line(t, "Farm", "Grain Sales", cents);
  t = b.header("Receipts", "2024-01-06", " ", "Cash", "Cash", "Checking", 71.18);
  for (double cents : {2.29, 68.89}) b.line(t, "Farm", "Grain Sales", cents);
  t = b.header("Purchases", "2024-02-05", " ", "Cash", "Cash", "Checking", -0.3);
  for (double cents : {0.1, 0.2}) b.line(t, "Farm", "Seed", cents);
  calc.Calculate(CashFlowWindow(1, 2024));
  EXPECT_EQ(calc.cash()[1].toString(), "600.00");
  EXPECT_EQ(calc.cash()[2].toString(), "599.70");
  auto stored = [&](const char* account, const char* column) {
    return b.number(std::string("Select ") + column + " from CFlow where Account = '" + account +
                    "' and " + column + " <> 0");
  };
  EXPECT_EQ(stored("TOTAL INFLOWS", "M1"), 600.0);  // the very double of 600.00
  EXPECT_EQ(stored("TOTAL OUTFLOWS", "M2"), 0.3);
  EXPECT_EQ(stored("Cash at End of Month", "M1"), 600.0);
  EXPECT_EQ(stored("Cash at End of Month", "M2"), 599.7);
  EXPECT_EQ(stored("TOTAL INFLOWS", "Q1"), 600.0);
}

// The work table holds one row per account key, transaction type, month and line of the
// report, with the exact sum of its moves: moves of one key and month meet in one row, a loan
// repaid and one drawn in the same month stay two lines, and the months stay apart.
TEST(CashFlowRowsTest, OneRowPerKeyMonthAndLine) {
  TestBooks b;
  CashFlowCalculation calc{b.db()};
  calc.RebuildCashFlowTables();
  for (const char* date : {"2024-01-05", "2024-01-20", "2024-02-03"}) {
    const int t = b.header("Purchases", date, " ", "Cash", "Cash", "Checking", -0.3);
    b.line(t, "Farm", "Seed", 0.1);
    b.line(t, "Farm", "Seed", 0.2);
  }
  int t = b.header("Purchases", "2024-01-06", " ", "Cash", "Cash", "Checking", -500);
  b.line(t, "Liabilities", "Bank Loan", -500);
  t = b.header("Receipts", "2024-01-07", " ", "Cash", "Cash", "Checking", 200);
  b.line(t, "Liabilities", "Bank Loan", 200);
  t = b.header("Payroll", "2024-01-08", " ", "Cash", "Cash", "Checking", -1);
  b.line(t, "Farm", "Seed", 1);
  calc.Calculate(CashFlowWindow(1, 2024));
  auto rows = [&](const std::string& where) {
    return b.number("Select Count(*) from CFlow where Header = False and " + where);
  };
  EXPECT_EQ(rows("Account = 'Seed' and MoIndex = 1 and Type = 'Purchases'"), 1);
  EXPECT_EQ(b.number("Select Amount from CFlow where Account = 'Seed' and MoIndex = 1 and Type = "
                     "'Purchases'"),
            0.6);  // the very double of 0.60
  EXPECT_EQ(b.number("Select M1 from CFlow where Account = 'Seed' and Type = 'Payroll'"), 1);
  EXPECT_EQ(rows("Account = 'Seed' and MoIndex = 2"), 1);
  EXPECT_EQ(rows("Account = 'Bank Loan'"), 2);
  EXPECT_EQ(b.number("Select M1 from CFlow where Account = 'Bank Loan' and TypeCode = 16"), 500);
  EXPECT_EQ(b.number("Select M1 from CFlow where Account = 'Bank Loan' and TypeCode = 4"), 200);
  EXPECT_EQ(b.db()
                .openRecordset("Select [Date], [Transaction] from CFlow where Account = 'Seed' "
                               "and MoIndex = 2")
                ->field("Date")
                .toString(),
            "2024-02-01");
  EXPECT_EQ(calc.cash()[1].toString(), "-301.60");
}

// The opening cash is every figure on the cash account before the window, the account named
// as the books compare names (letter case and trailing blanks aside), of any bank group.
TEST(CashFlowOpeningTest, TakesTheCashAccountAsTheBooksCompareIt) {
  TestBooks b;
  CashFlowCalculation calc{b.db()};
  calc.RebuildCashFlowTables();
  b.header("Beginning", "2023-06-30", " ", "Cash", "Cash", "Checking", 100.10);
  b.header("Beginning", "2023-06-30", " ", "CASH", "cash ", "Savings", 20.02);
  b.header("Beginning", "2023-06-30", " ", "Cash", "Cashbox", "Checking", 5000);
  b.header("Beginning", "2023-06-30", " ", "Cashier", "Cash", "Checking", 5000);
  b.header("Beginning", "2024-01-01", " ", "Cash", "Cash", "Checking", 7000);  // in the window
  const int t = b.header("Charge It", "2023-07-01", " ", "Liabilities", "Visa", " ", 0);
  b.line(t, "Cash", "Cash", 3.03);
  b.line(t, "cash", "CASH", 0.3);
  b.line(t, "Cash", "Cash ", 0.04, true, "2023-12-31");
  b.line(t, "Cash", "Cash", 900, true, "2024-01-02");
  calc.Calculate(CashFlowWindow(1, 2024));
  EXPECT_EQ(calc.cash()[0].toString(), "123.49");
}

TEST_F(CashFlowCalculationTest, CalculatingAgainHoldsOnlyTheNewWindow) {
  calc.Calculate(CashFlowWindow(4, 2024));
  calc.Calculate(CashFlowWindow(1, 2025));
  EXPECT_EQ(cell("Select Count(*) from CFlow where Header = False"), 2);  // Mar and Apr 2025
  EXPECT_EQ(cell("Select Count(*) from MonthHeaders"), 12);
  EXPECT_EQ(cell("Select Count(*) from MonthHeaders where MoIndex = 1 and TheMonth = 'Jan'"), 1);
}

TEST_F(CashFlowCalculationTest, EmptyWindowStillAddsTheBalanceRows) {
  calc.Calculate(CashFlowWindow(1, 2030));
  EXPECT_EQ(cell("Select Count(*) from CFlow"), 48);
  EXPECT_EQ(calc.cash()[12], calc.cash()[0]);
}

TEST_F(CashFlowCalculationTest, RebuildReplacesAnOlderLayout) {
  b.db().execute("Drop Table CFlow");
  b.db().execute("Create Table CFlow (Old Text(10))");
  calc.RebuildCashFlowTables();
  EXPECT_EQ(b.db().fields("CFlow").size(), 34u);
  EXPECT_EQ(b.db().fields("CFlow")[33].name, "Header");
}

TEST_F(CashFlowCalculationTest, TheCalculationLandsWholeOrNotAtAll) {
  calc.Calculate(CashFlowWindow(4, 2024));
  EXPECT_GT(qv::test::runFaultLoop({&b.db()}, [&] { calc.Calculate(CashFlowWindow(1, 2025)); }),
            10);
  EXPECT_GT(qv::test::runFaultLoop({&b.db()}, [&] { calc.RebuildCashFlowTables(); }), 2);
  // The summary queries made again with the rows, where they are missing or of another text.
  b.db().deleteQueryDef("MFullCF");
  b.db().replaceQueryDef("QAbrCF", "Select * from CFlow");
  EXPECT_GT(qv::test::runFaultLoop({&b.db()}, [&] { calc.Calculate(CashFlowWindow(1, 2025)); }),
            10);
  EXPECT_TRUE(b.db().hasQuery("MFullCF"));
  EXPECT_NE(b.db().querySql("QAbrCF"), "Select * from CFlow");
}

// A journal entry that pays through the bank account is a cash move like a check: on Sample
// Farm (a 45.00 payment of 12/31 through DB/CR) each month ends at the bank's own balance.
TEST(CashFlowSampleTest, EveryMonthEndsAtTheBankBalance) {
  qv::test::TempDir dir;
  auto books = qv::db::Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB"));
  CashFlowCalculation calc(*books);
  calc.RebuildCashFlowTables();
  calc.Calculate(CashFlowWindow(1, 2026));
  // The bank's balance line by line, in cents.
  auto cashTo = [&](const char* before) {
    qv::basic::Money sum;
    for (const char* table : {"Details", "Records"}) {
      auto rs =
          books->openRecordset(std::string("Select Adjustment, AmountAdjustment from ") + table +
                                   " where Entity = 'Cash' and Account = 'Cash' and "
                                   "[Date] < ?",
                               {qv::db::Value(before)});
      for (; !rs->EOF(); rs->MoveNext())
        sum += rs->field("Adjustment").toMoney() + rs->field("AmountAdjustment").toMoney();
    }
    return sum.toString();
  };
  const char* const monthEnds[] = {"2026-02-01", "2026-03-01", "2026-04-01", "2026-05-01",
                                   "2026-06-01", "2026-07-01", "2026-08-01", "2026-09-01",
                                   "2026-10-01", "2026-11-01", "2026-12-01", "2027-01-01"};
  EXPECT_EQ(calc.cash()[0].toString(), cashTo("2026-01-01"));
  for (size_t m = 1; m <= 12; ++m)
    EXPECT_EQ(calc.cash()[m].toString(), cashTo(monthEnds[m - 1])) << m;
  EXPECT_EQ(
      books->openRecordset("Select Count(*) from CFlow where Type = 'DBorCR'")->field(0).toInt(),
      1);
}

}  // namespace
}  // namespace qv::reports
