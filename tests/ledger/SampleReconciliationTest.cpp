#include <gtest/gtest.h>

#include <memory>

#include "ledger/ReconciliationRules.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/TempDir.h"

namespace qv::ledger {
namespace {

using qv::basic::Date;
using qv::db::Database;

// Sample Farm's checking account reconciled month by month against statements that hold every
// item of the month, as the bank's would.
class SampleReconciliationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    books_ = Database::open(dir_.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB"));
    ASSERT_TRUE(PrepareReconStuff(*books_, nullptr));
  }
  // The bank's balance: the account's own rows, headers and lines, through the date.
  double bankBalance(const std::string& through) {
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

TEST_F(SampleReconciliationTest, EveryMonthReconcilesToTheBankBalance) {
  for (int month = 1; month <= 11; ++month) {
    const Date end{2026, month, qv::basic::daysInMonth(2026, month)};
    const std::string through = QString::asprintf("2026-%02d-%02d", month, end.day).toStdString();
    EXPECT_NEAR(reconcile(end), bankBalance(through), 0.005) << month;
  }
  // December holds the 45.00 bank charge entered in the journal.
  std::vector<ReconItem> december;
  EXPECT_NEAR(reconcile(Date{2026, 12, 31}, &december), bankBalance("2026-12-31"), 0.005);
  bool charge = false;
  for (const ReconItem& i : december)
    if (i.Line != 0 && i.DRorCR == QLatin1String("CR") && i.Amount == 45.0) charge = true;
  EXPECT_TRUE(charge);
  // The next statement opens at the year's bank balance, nothing left outstanding.
  EXPECT_NEAR(StartingBalance(*books_, QStringLiteral("Checking"), Date{2027, 1, 31}),
              bankBalance("2026-12-31"), 0.005);
  EXPECT_TRUE(LoadReconciliationItems(*books_, ReconciliationMode::NewStatement,
                                      QStringLiteral("Checking"), Date{2027, 1, 31})
                  .empty());
}

}  // namespace
}  // namespace qv::ledger
