#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ledger/BankDeposit.h"
#include "ledger/RegisterRules.h"
#include "platform/basic/NumberText.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "reports/DateWindowQueries.h"
#include "reports/FaceSheet.h"
#include "reports/TaxYearTables.h"
#include "reports/TrialBalanceRun.h"
#include "support/TempDir.h"

namespace qv::reports {
namespace {

using qv::db::Value;

double value(qv::db::Database& db, const std::string& sql, const std::vector<Value>& params = {}) {
  auto rs = db.openRecordset(sql, params);
  return rs->EOF() ? 0 : rs->field(0).toDouble();
}

// The shipped sample books, opened on a copy.
class SampleBooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    books = qv::db::Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB"));
  }
  double number(const std::string& sql, const std::vector<Value>& params = {}) {
    return value(*books, sql, params);
  }
  // The signed effect on one account key, header rows and lines together.
  double balance(const char* entity, const char* account, const char* group) {
    const std::vector<Value> key{entity, account, group};
    const char* where = " where Entity = ? and Account = ? and [Group] = ?";
    return number(std::string("Select Sum(Adjustment + AmountAdjustment) from Details") + where,
                  key) +
           number(std::string("Select Sum(Adjustment + AmountAdjustment) from Records") + where,
                  key);
  }
  qv::test::TempDir dir;
  std::shared_ptr<qv::db::Database> books;
};

// Every transaction's debits are matched by its credits, each posting counted on its side at
// the size of its signed effect, as the statements count it.
TEST_F(SampleBooksTest, EveryTransactionBalances) {
  auto rs = books->openRecordset("Select [Transaction], Type from Details order by [Transaction]");
  long transactions = 0;
  for (; !rs->EOF(); rs->MoveNext(), ++transactions) {
    const Value t = rs->field("Transaction");
    const double side =
        number(
            "Select Sum(IIf(DRorCR = 'DB', abs(Adjustment + AmountAdjustment), 0) - "
            "IIf(DRorCR = 'CR', abs(Adjustment + AmountAdjustment), 0)) from Details where "
            "[Transaction] = ?",
            {t}) +
        number(
            "Select Sum(IIf(DBorCR = 'DB', abs(Adjustment + AmountAdjustment), 0) - "
            "IIf(DBorCR = 'CR', abs(Adjustment + AmountAdjustment), 0)) from Records where "
            "[Transaction] = ?",
            {t});
    EXPECT_NEAR(side, 0, 0.005) << "transaction " << t.toString() << " "
                                << rs->field("Type").toString();
    // Every line names an account of the chart.
    EXPECT_EQ(number("Select Count(*) from Records as R where R.[Transaction] = ? and not "
                     "exists (select * from Accounts as A where A.Entity = R.Entity and "
                     "A.Account = R.Account)",
                     {t}),
              0)
        << "transaction " << t.toString();
  }
  EXPECT_EQ(transactions, 31);
}

// No check number is written on two checks.
TEST_F(SampleBooksTest, EveryCheckNumberIsUsedOnce) {
  EXPECT_EQ(number("Select Count(*) from (Select Reference from Details where Entity = 'Cash' "
                   "and DRorCR = 'CR' and Amount <> 0 and Trim(Reference) <> '' group by "
                   "Reference having Count(*) > 1)"),
            0);
  EXPECT_GE(number("Select Count(*) from Details where DRorCR = 'CR' and Entity = 'Cash' and "
                   "Reference like '10*'"),
            10);
}

// Every receipt into Undistributed Cash was deposited: the deposit screen offers none again,
// and each deposit's records add up to its total.
TEST_F(SampleBooksTest, EveryReceiptIsDepositedOnce) {
  EXPECT_TRUE(qv::ledger::UndepositedItems(*books).empty());
  auto rs = books->openRecordset("Select [Transaction], TotalDeposit from DepositMain");
  int deposits = 0;
  for (; !rs->EOF(); rs->MoveNext(), ++deposits) {
    const Value t = rs->field("Transaction");
    EXPECT_NEAR(number("Select Sum(Amount) from DepositSecondary where [Transaction] = ?", {t}),
                rs->field("TotalDeposit").toDouble(), 0.005);
    EXPECT_NEAR(number("Select Adjustment from Details where [Transaction] = ? and Type = "
                       "'Banking'",
                       {t}),
                rs->field("TotalDeposit").toDouble(), 0.005);
  }
  EXPECT_EQ(deposits, 4);
}

// Each opening balance is one Beginning transaction whose lines carry what its BegBalStuff
// row (and, for an asset, its AssetStuff row) records, under the same number.
TEST_F(SampleBooksTest, OpeningBalancesAgreeWithTheirRecordedDetails) {
  auto rs = books->openRecordset(
      "Select [Transaction], Entity, Account, Enterprise, [Group], Indicator, Amount, Adjustment "
      "from Details where Type = 'Beginning' order by [Transaction]");
  long openings = 0;
  for (; !rs->EOF(); rs->MoveNext(), ++openings) {
    const Value t = rs->field("Transaction");
    const std::vector<Value> key{rs->field("Entity"), rs->field("Account"), rs->field("Enterprise"),
                                 rs->field("Group")};
    const std::string k = " where Entity = ? and Account = ? and Enterprise = ? and [Group] = ?";
    EXPECT_EQ(rs->field("Amount").toDouble(), 0);
    EXPECT_EQ(rs->field("Adjustment").toDouble(), 0);
    ASSERT_EQ(number("Select Count(*) from BegBalStuff" + k, key), 1) << t.toString();
    EXPECT_EQ(number("Select [Transaction] from BegBalStuff" + k, key), t.toDouble());
    const double price = number("Select PurchasePrice from BegBalStuff" + k, key);
    const double depreciation =
        number("Select DepreciationBeginningBalance from BegBalStuff" + k, key);
    const bool asset = rs->field("Indicator").toString() == "DB";
    auto line = [&](int n, const char* column) {
      return number(
          std::string("Select ") + column + " from Records where [Transaction] = ? and Line = ?",
          {t, n});
    };
    EXPECT_EQ(line(1, "AmountAdjustment"), price) << t.toString();
    EXPECT_EQ(line(2, "Amount"), -price);
    EXPECT_EQ(number("Select Count(*) from Records where [Transaction] = ? and Line = 2 and "
                     "Account = 'Year To Date Income' and Entity = ? and [Group] = ?",
                     {t, key[0], key[3]}),
              1);
    EXPECT_EQ(number("Select Count(*) from Records where [Transaction] = ? and ShowMe = True", {t}),
              0);
    EXPECT_EQ(number("Select Count(*) from Records where [Transaction] = ?", {t}),
              asset && depreciation > 0 ? 4 : 2);
    if (asset && depreciation > 0) {
      EXPECT_EQ(line(3, "AmountAdjustment"), -depreciation);
      EXPECT_EQ(line(4, "AmountAdjustment"), depreciation);
    }
    // The key's balance from its opening: the price less the depreciation.
    EXPECT_NEAR(number("Select Sum(AmountAdjustment) from Records where [Transaction] = ?" +
                           std::string(" and Entity = ? and Account = ? and Enterprise = ? and "
                                       "[Group] = ?"),
                       {t, key[0], key[1], key[2], key[3]}),
                price - depreciation, 0.005);
    EXPECT_EQ(number("Select Count(*) from AssetStuff" + k + " and [Transaction] = ?",
                     {key[0], key[1], key[2], key[3], t}),
              asset ? 1 : 0);
  }
  EXPECT_EQ(openings, 6);
}

// The capital purchase and sale: the stored pages agree with the posted lines, the purchased
// combine has its register row at its tax basis, the traded tractor and the sold pickup leave
// their accounts, and the sale's gain is the price less the basis.
TEST_F(SampleBooksTest, CapitalRowsAgreeWithThePostings) {
  auto rs = books->openRecordset(
      "Select C.[Transaction], C.GridRow, C.Entity, C.Account, C.Enterprise, C.[Group], "
      "C.Amount, C.Column10, C.Column11, D.Type from CapitalRecords as C inner join Details as D "
      "on C.[Transaction] = D.[Transaction]");
  int purchased = 0, sold = 0;
  for (; !rs->EOF(); rs->MoveNext()) {
    const Value t = rs->field("Transaction");
    const int page = static_cast<int>(rs->field("GridRow").toInt());
    const std::string type = rs->field("Type").toString();
    EXPECT_EQ(type, page == 5 ? "CapitalS" : "CapitalP");
    const std::vector<Value> line{t, rs->field("Entity"), rs->field("Account"), rs->field("Group")};
    const double posted = number(
        "Select Sum(Amount) from Records where [Transaction] = ? and Entity = ? and Account = ? "
        "and [Group] = ? and ShowMe = True",
        line);
    const double amount = qv::basic::readDecimal(rs->field("Amount").toString()).value_or(NAN);
    if (page == 0) {
      ++purchased;
      const double basis = qv::basic::readDecimal(rs->field("Column10").toString()).value_or(NAN);
      EXPECT_EQ(posted, basis);
      const std::vector<Value> asset{rs->field("Entity"), rs->field("Column11"),
                                     rs->field("Enterprise"), rs->field("Group")};
      const std::string k = " where Entity = ? and Account = ? and Enterprise = ? and [Group] = ?";
      EXPECT_EQ(number("Select PurchasePrice from AssetStuff" + k, asset), basis);
      EXPECT_EQ(number("Select MarketValue from AssetStuff" + k, asset), amount);
      EXPECT_EQ(number("Select [Transaction] from AssetStuff" + k, asset), 0);
    } else if (page == 1 || page == 2) {
      EXPECT_EQ(posted, -amount) << page;  // traded basis and loan taken off the purchase
    } else if (page == 5) {
      ++sold;
      const double basis = qv::basic::readDecimal(rs->field("Column10").toString()).value_or(NAN);
      EXPECT_EQ(posted, basis);
      EXPECT_EQ(number("Select Amount from Records where [Transaction] = ? and Account = "
                       "'Capital Gain' and [Group] = ?",
                       {t, rs->field("Group")}),
                amount - basis);
    }
  }
  EXPECT_EQ(purchased, 1);
  EXPECT_EQ(sold, 1);
  EXPECT_NEAR(balance("Farm", "Business Mach & Equip", "Tractor"), 0, 0.005);
  EXPECT_NEAR(balance("Farm", "Business Vehicles", "Pickup"), 0, 0.005);
  EXPECT_NEAR(balance("Farm", "Business Mach & Equip", "Combine"), 156000 - 9600, 0.005);
  EXPECT_NEAR(balance("Liabilities", "Principle Payable - LT", "Equipment Loan"), 50000, 0.005);
  EXPECT_NEAR(balance("Cash", "Cash", "Undistributed Cash"), 0, 0.005);
}

// The sample farm's business year, shipped in the sample books, reads back as a bookkeeper
// expects: every window balances, the income statement and the face sheet carry its figures.
TEST(SampleYearTest, TheSampleYearBalancesAndGivesItsStatements) {
  qv::test::TempDir dir;
  auto books = qv::db::Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB"));
  auto settings = qv::db::Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault2.MDB"));
  auto defaults = qv::db::Database::open(dir.copyFromProgram("1QvDefault.MDB"));
  CopyTaxYear(*books, *defaults, "2026");
  DateWindowQueries(*books, qv::basic::Date{2026, 1, 1}, qv::basic::Date{2026, 12, 31});
  EXPECT_NEAR(value(*books,
                    "Select Sum(AccountBalance) from GeneralIncomeStatement where "
                    "MainIndexer = 2"),
              77115.40, 1e-6);
  EXPECT_NEAR(value(*books,
                    "Select Sum(AccountBalance) from GeneralIncomeStatement where "
                    "MainIndexer = 1"),
              51464.00, 1e-6);
  EXPECT_NEAR(value(*books,
                    "Select Sum(AccountBalance) from DetailedNetWorthAfter where [Group] "
                    "= 'Undistributed Cash'"),
              0, 1e-6);
  EXPECT_EQ(value(*books,
                  "Select Count(*) from Accounts2 where Account = 'Feed Purchased' and "
                  "TaxLine = '  16'"),
            1);
  const auto face = FaceSheetFormulas(ReadNetFace1(*books));
  EXPECT_EQ(face.at(17), QStringLiteral("ME= '146400.00'"));
  EXPECT_EQ(face.at(35), QStringLiteral("PrinPayableLT= '104000.00'"));
  const auto dates = ComputeTrialBalanceDates(
      qv::basic::Date{2026, 1, 1}, qv::basic::Date{2026, 7, 1}, qv::basic::Date{2026, 12, 31});
  RunTrialBalance(*books, *settings, dates);
  for (const char* w : {"0", "1", "2"}) {
    const std::string sums =
        std::string("Select Sum(DB") + w + w + ") - Sum(CR" + w + w + ") from TrialBalData";
    auto rs = settings->openRecordset(sums);
    EXPECT_NEAR(rs->field(0).toDouble(), 0, 1e-6) << w;
  }
  // The opening balances stand before the business year, the capital postings in it.
  auto tb = [&](const char* column, const char* account, const char* group) {
    auto rs = settings->openRecordset(std::string("Select Sum(") + column +
                                          ") from TrialBalData where Account = ? and [Group] = ?",
                                      {Value(account), Value(group)});
    return rs->field(0).toDouble();
  };
  EXPECT_NEAR(tb("Balance00", "Cash", "Checking"), 18500, 1e-6);
  EXPECT_NEAR(tb("Balance00", "Business Mach & Equip", "Tractor"), 96000, 1e-6);
  EXPECT_NEAR(tb("Balance00", "Business Vehicles", "Pickup"), 12000, 1e-6);
  EXPECT_NEAR(tb("Balance00", "Principle Payable - LT", "Farm Credit Loan"), 60000, 1e-6);
  // Accumulated depreciation of an opening balance stands on "Depreciation" on its own side.
  EXPECT_NEAR(tb("Balance00", "Depreciation", "Tractor"), 24000, 1e-6);
  EXPECT_NEAR(tb("DB00", "Depreciation", "Tractor"), 24000, 1e-6);
  EXPECT_NEAR(tb("Balance11", "Business Mach & Equip", "Tractor"), -96000, 1e-6);
  EXPECT_NEAR(tb("Balance11", "Principle Payable - LT", "Equipment Loan"), 50000, 1e-6);
  EXPECT_NEAR(tb("Balance22", "Capital Gain", "Pickup"), 3000, 1e-6);
  // The statements, the report period put back: the combine at the year end, the gain.
  RestoreReportWindows(*books, qv::basic::Date{2026, 1, 1}, qv::basic::Date{2026, 12, 31});
  EXPECT_NEAR(value(*books,
                    "Select Sum(AccountBalance) from DetailedNetWorthAfter where [Group] = "
                    "'Combine'"),
              146400, 1e-6);
  EXPECT_NEAR(value(*books,
                    "Select Sum(AccountBalance) from GeneralIncomeStatement where Account = "
                    "'Capital Gain'"),
              3000, 1e-6);
}

// Where the check register closes the sample year (each month opening where the one before
// closed, SampleBankTest), the trial balance of the year leaves the bank account too.
TEST(SampleYearTest, TheCheckRegisterClosesTheYearAtTheTrialBalancesBankBalance) {
  qv::test::TempDir dir;
  auto books = qv::db::Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB"));
  auto settings = qv::db::Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault2.MDB"));
  using qv::ledger::RegisterKind;
  auto opening = [&](int year, int month) {
    return qv::ledger::RegisterOpeningBalance(
        *books, RegisterKind::Check, QStringLiteral("Checking"),
        qv::ledger::RegisterMonthWindow(qv::basic::Date{year, month, 1}).Start);
  };
  const auto dates = ComputeTrialBalanceDates(
      qv::basic::Date{2026, 1, 1}, qv::basic::Date{2026, 1, 1}, qv::basic::Date{2026, 12, 31});
  RunTrialBalance(*books, *settings, dates);
  auto rs = settings->openRecordset(
      "Select Sum(Balance00) + Sum(Balance11) + Sum(Balance22) from TrialBalData where Entity = "
      "'Cash' and Account = 'Cash' and [Group] = 'Checking'");
  EXPECT_EQ(rs->field(0).toMoney(), opening(2027, 1));
  EXPECT_EQ(opening(2027, 1),
            qv::basic::Money::fromUnits(4025140));  // the net-worth statement's cash
}

}  // namespace
}  // namespace qv::reports
