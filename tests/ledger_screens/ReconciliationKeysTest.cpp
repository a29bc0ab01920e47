// The banking screens worked by the keys alone: a deposit, and a new statement of the bank
// reconciliation from the main menu to the stored reconciliation marks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTableWidget>

#include "ledger_screens/BankingScreensTest.h"
#include "support/qt/AccessKeys.h"
#include "support/qt/GridWalk.h"
#include "support/qt/Keys.h"

namespace qv::ledger::banking_test {
namespace {

using qv::test::pressKey;
using qv::test::tabTo;
using qv::test::typeKeys;

// Three checks of March, and the reconciliation opened from the main menu by the keys on a new
// statement of Checking, the focus in its date box.
class ReconciliationKeysTest : public BankingScreensTest {
 protected:
  Reconciliation* newStatementByTheKeys() {
    check(1, 10.0, "2026-03-01", "101");
    check(2, 20.0, "2026-03-05", "102");
    check(3, 30.0, "2026-03-09", "103");
    auto& menu = Screens::get<qv::shell::QvMenu>();
    EXPECT_TRUE(qv::test::activate(&menu));
    pressKey(Qt::Key_B, Qt::AltModifier);
    auto* rec = Screens::find<Reconciliation>();
    if (!rec || !qv::test::activate(rec)) return nullptr;
    pressKey(Qt::Key_N, Qt::AltModifier);  // New Statement
    if (!tabTo(rec->accountCombo)) return nullptr;
    typeKeys("Checking");
    pressKey(Qt::Key_Tab);
    return rec;
  }
};

TEST_F(ReconciliationKeysTest, ItemsAreClearedByTheKeys) {
  Reconciliation* rec = newStatementByTheKeys();
  ASSERT_NE(rec, nullptr);
  ASSERT_EQ(QApplication::focusWidget(), rec->statementDateBox);
  typeKeys("033126");
  pressKey(Qt::Key_C, Qt::AltModifier);  // Clear lists the items, the focus in them
  ASSERT_EQ(rec->unclearedGrid->Rows(), 4);
  // The wait window shown meanwhile is gone: the desktop gives the screen its keyboard back.
  ASSERT_TRUE(qv::test::activate(rec));
  ASSERT_TRUE(rec->unclearedGrid->isAncestorOf(QApplication::focusWidget()));
  // Space clears the first, Enter the third; the second is cleared and uncleared again.
  pressKey(Qt::Key_Space);
  pressKey(Qt::Key_Down);
  pressKey(Qt::Key_Space);
  pressKey(Qt::Key_Return);
  pressKey(Qt::Key_Down);
  pressKey(Qt::Key_Return);
  EXPECT_EQ(rec->unclearedGrid->TextMatrix(1, 0), QStringLiteral("Cleared"));
  EXPECT_EQ(rec->unclearedGrid->TextMatrix(2, 0), QStringLiteral("Uncleared"));
  EXPECT_EQ(rec->unclearedGrid->TextMatrix(3, 0), QStringLiteral("Cleared"));
  EXPECT_EQ(rec->endingBalanceBox->text(), QStringLiteral("-40.00"));
  pressKey(Qt::Key_U, Qt::AltModifier);
  EXPECT_TRUE(value("SELECT Reconciled FROM Details WHERE [Transaction] = 1").toBool());
  EXPECT_EQ(value("SELECT RecDate FROM Details WHERE [Transaction] = 1").toString(), "2026-03-31");
  EXPECT_FALSE(value("SELECT Reconciled FROM Details WHERE [Transaction] = 2").toBool());
  EXPECT_TRUE(value("SELECT Reconciled FROM Details WHERE [Transaction] = 3").toBool());
}

// The uncleared items keep the keys of every grid (support/qt/GridWalk.h): a Tab into them lands
// on the first item, Tab goes from item to item (one mark an item) and leaves after the last.
TEST_F(ReconciliationKeysTest, TheUnclearedItemsAreWalkedByTheKeysOfEveryGrid) {
  Reconciliation* rec = newStatementByTheKeys();
  ASSERT_NE(rec, nullptr);
  typeKeys("033126");
  pressKey(Qt::Key_C, Qt::AltModifier);
  ASSERT_EQ(rec->unclearedGrid->Rows(), 4);
  ASSERT_TRUE(qv::test::activate(rec));
  qv::test::walkGrid(qv::test::keyed(rec->unclearedGrid),
                     {"uncleared items", {1, 0}, {3, 0}, false});
  // Walking marks nothing.
  for (int r = 1; r <= 3; ++r)
    EXPECT_EQ(rec->unclearedGrid->TextMatrix(r, 0), QStringLiteral("Uncleared"));
}

// A deposit of two receipts: Add, the items taken by space, the bank account typed, Update.
TEST_F(BankingScreensTest, ADepositByTheKeys) {
  receipt(41, 100.0, "Smith");
  receipt(42, 25.5, "Jones");
  auto& d = Screens::get<BankDeposits>();
  ASSERT_TRUE(qv::test::activate(&d));
  pressKey(Qt::Key_A, Qt::AltModifier);
  ASSERT_TRUE(tabTo(d.itemList));
  pressKey(Qt::Key_Home);
  pressKey(Qt::Key_Space);
  pressKey(Qt::Key_Down);
  pressKey(Qt::Key_Space);
  EXPECT_EQ(d.subtotalBox->text(), QStringLiteral("125.50"));
  ASSERT_TRUE(tabTo(d.accountCombo));
  typeKeys("Checking");
  ASSERT_TRUE(tabTo(d.dateBox));
  typeKeys("030526");
  pressKey(Qt::Key_U, Qt::AltModifier);
  EXPECT_EQ(count("SELECT * FROM DepositMain WHERE TotalDeposit = 125.5 AND [Group] = 'Checking'"),
            1)
      << messages().join(u'|').toStdString();
  // The list of deposits only lists: one Tab passes it, its current line kept.
  QTableWidget* deposits = d.depositsGrid->table();
  ASSERT_GT(deposits->rowCount(), 0);
  const qv::test::GridCell shown{deposits->currentRow(), deposits->currentColumn()};
  qv::test::walkGrid(qv::test::keyed(d.depositsGrid), {"deposits", shown, shown, false});
}

// Clear and Cancel each have an access key of their own, as every button of the screen.
TEST_F(BankingScreensTest, TheReconciliationsButtonsShareNoAccessKey) {
  auto& rec = Screens::get<Reconciliation>();
  rec.showForm();
  EXPECT_TRUE(qv::test::sharedAccessKeys(rec).isEmpty())
      << qv::test::sharedAccessKeys(rec).join(u'|').toStdString();
}

}  // namespace
}  // namespace qv::ledger::banking_test
