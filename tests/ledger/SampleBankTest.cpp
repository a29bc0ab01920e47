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
using qv::db::Database;

// Sample Farm's bank account as it ships, its business year included.
class SampleBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    books_ = Database::open(dir_.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB"));
  }
  double opening(int year, int month) {
    return RegisterOpeningBalance(*books_, RegisterKind::Check, QStringLiteral("Checking"),
                                  RegisterMonthWindow(Date{year, month, 1}).Start);
  }
  // The signed effect of the rows the register lists for the month.
  double movements(int month) {
    const RegisterSource rows = RegisterRows(RegisterKind::Check, QStringLiteral("Checking"),
                                             RegisterMonthWindow(Date{2026, month, 1}));
    auto rs = books_->openRecordset(rows.Sql.toStdString(), rows.Params);
    double sum = 0;
    for (; !rs->EOF(); rs->MoveNext())
      sum += rs->field("Adjustment").toDouble() + rs->field("AmountAdjustment").toDouble();
    return sum;
  }
  // The bank account's balance on its own key, header rows and lines together, to the date.
  double ledgerBalance(const char* through) {
    double sum = 0;
    for (const char* table : {"Details", "Records"}) {
      auto rs = books_->openRecordset(
          std::string("Select Sum(Adjustment + AmountAdjustment) from ") + table +
              " where Entity = 'Cash' and Account = 'Cash' and [Group] = 'Checking' and [Date] "
              "<= ?",
          {qv::db::Value(through)});
      sum += rs->field(0).toDouble();
    }
    return sum;
  }
  // Clears every listed item on the statement and returns the ending balance the screen shows.
  double reconcile(const Date& statement, std::vector<ReconItem>* listed = nullptr) {
    const QString account = QStringLiteral("Checking");
    const auto items =
        LoadReconciliationItems(*books_, ReconciliationMode::NewStatement, account, statement);
    double ending = StartingBalance(*books_, account, statement);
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
  EXPECT_NEAR(opening(2026, 1), 18500.00, 0.005);
  for (int month = 1; month < 12; ++month)
    EXPECT_NEAR(opening(2026, month) + movements(month), opening(2026, month + 1), 0.005) << month;
  EXPECT_NEAR(opening(2026, 11), 13176.40, 0.005);
  const double yearEnd = opening(2026, 12) + movements(12);
  EXPECT_NEAR(yearEnd, opening(2027, 1), 0.005);
  EXPECT_NEAR(yearEnd, ledgerBalance("2026-12-31"), 0.005);
}

// The operating loan's register of draws and payments: it opens at the loan's balance and lists
// December's payment.
TEST_F(SampleBankTest, TheLoanRegisterHasRows) {
  const QString loan = QStringLiteral("Operating Loan");
  EXPECT_TRUE(RegisterAccountList(*books_, RegisterKind::Liability).contains(loan));
  const MonthWindow december = RegisterMonthWindow(Date{2026, 12, 1});
  EXPECT_NEAR(RegisterOpeningBalance(*books_, RegisterKind::Liability, loan, december.Start),
              15000.00, 0.005);
  const RegisterSource rows = RegisterRows(RegisterKind::Liability, loan, december);
  auto rs = books_->openRecordset(rows.Sql.toStdString(), rows.Params);
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("Reference").toString(), "1011");
  EXPECT_NEAR(rs->field("AmountAdjustment").toDouble(), -5000.00, 0.005);
  EXPECT_NEAR(RegisterOpeningBalance(*books_, RegisterKind::Liability, loan, Date{2027, 1, 1}),
              10000.00, 0.005);
}

// The account reconciled month by month against statements that hold every item of the month,
// as the bank's would: each ends at the bank balance, December with the 45.00 bank charge
// entered in the journal.
TEST_F(SampleBankTest, EveryMonthReconcilesToTheBankBalance) {
  ASSERT_TRUE(PrepareReconStuff(*books_, nullptr));
  for (int month = 1; month <= 11; ++month) {
    const Date end{2026, month, qv::basic::daysInMonth(2026, month)};
    const std::string through = QString::asprintf("2026-%02d-%02d", month, end.day).toStdString();
    EXPECT_NEAR(reconcile(end), ledgerBalance(through.c_str()), 0.005) << month;
  }
  // December holds the 45.00 bank charge entered in the journal.
  std::vector<ReconItem> december;
  EXPECT_NEAR(reconcile(Date{2026, 12, 31}, &december), ledgerBalance("2026-12-31"), 0.005);
  bool charge = false;
  for (const ReconItem& i : december)
    if (i.Line != 0 && i.DRorCR == QLatin1String("CR") && i.Amount == 45.0) charge = true;
  EXPECT_TRUE(charge);
  // The next statement opens at the year's bank balance, nothing left outstanding.
  EXPECT_NEAR(StartingBalance(*books_, QStringLiteral("Checking"), Date{2027, 1, 31}),
              ledgerBalance("2026-12-31"), 0.005);
  EXPECT_TRUE(LoadReconciliationItems(*books_, ReconciliationMode::NewStatement,
                                      QStringLiteral("Checking"), Date{2027, 1, 31})
                  .empty());
}

}  // namespace
}  // namespace qv::ledger
