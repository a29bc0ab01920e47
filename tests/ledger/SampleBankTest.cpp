#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ledger/ReconciliationRules.h"
#include "ledger/RegisterRules.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/TempDir.h"

namespace qv::ledger {
namespace {

using qv::basic::Date;
using qv::basic::Money;
using qv::db::Database;

// Sample Farm's bank account as it ships, its business year included.
class SampleBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    books_ = Database::open(dir_.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB"));
  }
  Money opening(int year, int month) {
    return RegisterOpeningBalance(*books_, RegisterKind::Check, QStringLiteral("Checking"),
                                  RegisterMonthWindow(Date{year, month, 1}).Start);
  }
  // The signed effect of the rows the register lists for the month.
  Money movements(int month) {
    const RegisterSource rows = RegisterRows(RegisterKind::Check, QStringLiteral("Checking"),
                                             RegisterMonthWindow(Date{2026, month, 1}));
    auto rs = books_->openRecordset(rows.Sql.toStdString(), rows.Params);
    Money sum;
    for (; !rs->EOF(); rs->MoveNext())
      sum += rs->field("Adjustment").toMoney() + rs->field("AmountAdjustment").toMoney();
    return sum;
  }
  // The bank account's balance on its own key, header rows and lines together, to the date.
  Money ledgerBalance(const char* through) {
    Money sum;
    for (const char* table : {"Details", "Records"}) {
      auto rs = books_->openRecordset(
          std::string("Select Sum(Adjustment + AmountAdjustment) from ") + table +
              " where Entity = 'Cash' and Account = 'Cash' and [Group] = 'Checking' and [Date] "
              "<= ?",
          {qv::db::Value(through)});
      sum += rs->field(0).toMoney();
    }
    return sum;
  }
  // Clears every listed item on the statement and returns the ending balance the screen shows.
  Money reconcile(const Date& statement, std::vector<ReconItem>* listed = nullptr) {
    const QString account = QStringLiteral("Checking");
    const auto items =
        LoadReconciliationItems(*books_, ReconciliationMode::NewStatement, account, statement);
    Money ending = StartingBalance(*books_, account, statement);
    std::vector<ReconChange> changes;
    for (const ReconItem& i : items) {
      ending += i.Indexer == 0 ? i.Amount : -i.Amount;
      changes.push_back({i.Transaction, true, i.Line});
    }
    SaveReconciliation(*books_, changes, statement);
    if (listed) *listed = items;
    return ending;
  }
  qv::test::TempDir dir_;
  std::shared_ptr<Database> books_;
};

// Each month opens where the one before closed, the year opens at the account's opening balance
// (not at twice it: the other side of the opening entry is no bank movement) and closes at the
// ledger's balance of the account.
TEST_F(SampleBankTest, EveryMonthOpensWhereThePreviousClosed) {
  EXPECT_EQ(opening(2026, 1), Money::ofDouble(18500.00));
  for (int month = 1; month < 12; ++month)
    EXPECT_EQ(opening(2026, month) + movements(month), opening(2026, month + 1)) << month;
  EXPECT_EQ(opening(2026, 11), Money::ofDouble(13176.40));
  const Money yearEnd = opening(2026, 12) + movements(12);
  EXPECT_EQ(yearEnd, opening(2027, 1));
  EXPECT_EQ(yearEnd, ledgerBalance("2026-12-31"));
}

// The operating loan's register of draws and payments: it opens at the loan's balance and lists
// December's payment.
TEST_F(SampleBankTest, TheLoanRegisterHasRows) {
  const QString loan = QStringLiteral("Operating Loan");
  EXPECT_TRUE(RegisterAccountList(*books_, RegisterKind::Liability).contains(loan));
  const MonthWindow december = RegisterMonthWindow(Date{2026, 12, 1});
  EXPECT_EQ(RegisterOpeningBalance(*books_, RegisterKind::Liability, loan, december.Start),
            Money::ofDouble(15000.00));
  const RegisterSource rows = RegisterRows(RegisterKind::Liability, loan, december);
  auto rs = books_->openRecordset(rows.Sql.toStdString(), rows.Params);
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("Reference").toString(), "1011");
  EXPECT_EQ(rs->field("AmountAdjustment").toMoney(), Money::whole(-5000));
  EXPECT_EQ(RegisterOpeningBalance(*books_, RegisterKind::Liability, loan, Date{2027, 1, 1}),
            Money::ofDouble(10000.00));
}

// The account reconciled month by month against statements that hold every item of the month,
// as the bank's would: each ends at the bank balance, December with the 45.00 bank charge
// entered in the journal.
TEST_F(SampleBankTest, EveryMonthReconcilesToTheBankBalance) {
  ASSERT_TRUE(PrepareReconStuff(*books_, nullptr));
  for (int month = 1; month <= 11; ++month) {
    const Date end{2026, month, qv::basic::daysInMonth(2026, month)};
    const std::string through = QString::asprintf("2026-%02d-%02d", month, end.day).toStdString();
    EXPECT_EQ(reconcile(end), ledgerBalance(through.c_str())) << month;
  }
  // December holds the 45.00 bank charge entered in the journal.
  std::vector<ReconItem> december;
  EXPECT_EQ(reconcile(Date{2026, 12, 31}, &december), ledgerBalance("2026-12-31"));
  bool charge = false;
  for (const ReconItem& i : december)
    if (i.Line != 0 && i.DRorCR == QLatin1String("CR") && i.Amount == Money::whole(45))
      charge = true;
  EXPECT_TRUE(charge);
  // The next statement opens at the year's bank balance, nothing left outstanding.
  EXPECT_EQ(StartingBalance(*books_, QStringLiteral("Checking"), Date{2027, 1, 31}),
            ledgerBalance("2026-12-31"));
  EXPECT_TRUE(LoadReconciliationItems(*books_, ReconciliationMode::NewStatement,
                                      QStringLiteral("Checking"), Date{2027, 1, 31})
                  .empty());
}

}  // namespace
}  // namespace qv::ledger
