// The rest of a month's entries by the keys alone: the deposit of the month's receipts, a
// purchase charged to a liability account and a barter, each from the Transactions screen's
// opening to the stored rows, only key events, each sent to whatever has the focus.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTest>

#include "ledger_screens/BankingScreensTest.h"
#include "ledger_screens/LineKeys.h"
#include "support/qt/Keys.h"

namespace qv::ledger::banking_test {
namespace {

using qv::test::pressKey;
using qv::test::pressKeys;
using qv::test::tabTo;
using qv::test::typeKeys;

class MonthKeysTest : public BankingScreensTest {
 protected:
  Transactions& openTransactions() {
    auto& t = Screens::get<Transactions>();
    t.showForm();
    EXPECT_TRUE(qv::test::activate(&t));
    return t;
  }
  std::string rows(const char* sql) { return line_keys::joinedRows(*books(), sql); }
  static void typeLine(const Transactions& t, const QString& entity, const QString& account,
                       const QString& amount) {
    line_keys::typeTransactionsLine(t, entity, account, amount);
  }
};

// Two receipts of the month deposited together into Checking: the Banking tab opens the
// deposit, its items chosen by the arrows and space.
TEST_F(MonthKeysTest, TheMonthsReceiptsDeposited) {
  receipt(1, 250, "Grain Elevator");
  receipt(2, 100.5, "Neighbor");
  qv::shell::CompanyContext::current().LastTransactionNumber = 2;
  openTransactions();
  pressKey(Qt::Key_K, Qt::AltModifier);  // the Banking tab
  BankDeposits* d = Screens::find<BankDeposits>();
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(qv::test::activate(d));
  pressKey(Qt::Key_A, Qt::AltModifier);
  ASSERT_EQ(d->itemList->ListCount(), 2);
  ASSERT_EQ(QApplication::focusWidget(), d->dateBox);
  typeKeys("030626");
  ASSERT_TRUE(tabTo(d->accountCombo));
  typeKeys("Checking");
  ASSERT_TRUE(tabTo(d->itemList));
  pressKey(Qt::Key_Home);
  pressKey(Qt::Key_Space);
  pressKey(Qt::Key_Down);
  pressKey(Qt::Key_Space);
  EXPECT_EQ(d->subtotalBox->text(), QStringLiteral("350.50"));
  pressKey(Qt::Key_U, Qt::AltModifier);
  EXPECT_EQ(rows("Select Name, Deposited from Details where Type = 'Receipts' Order By Name"),
            "Grain Elevator -1|Neighbor -1");
  EXPECT_EQ(rows("Select Type, Amount, [Group] from Details where Type = 'Banking'"),
            "Banking 350.5 Checking");
  pressKey(Qt::Key_X, Qt::AltModifier);
  EXPECT_EQ(Screens::find<BankDeposits>(), nullptr);
  EXPECT_TRUE(Screens::get<Transactions>().isVisible());
}

// Feed bought on the account of a liability: the Charge It tab by its access key, the
// liability account and its group chosen by typing into their lists.
TEST_F(MonthKeysTest, APurchaseChargedToALiabilityAccount) {
  Transactions& t = openTransactions();
  pressKey(Qt::Key_G, Qt::AltModifier);  // the Charge It tab
  ASSERT_EQ(t.currentTab(), Tab::ChargeIt);
  pressKey(Qt::Key_A, Qt::AltModifier);
  ASSERT_EQ(QApplication::focusWidget(), t.dateBox);
  typeKeys("031226");
  ASSERT_TRUE(tabTo(t.nameBox));
  typeKeys("Feed Store");
  ASSERT_TRUE(tabTo(t.amountBox));
  typeKeys("80");
  ASSERT_TRUE(tabTo(t.accountCombo));
  typeKeys("Principle Payable - ST");
  ASSERT_TRUE(tabTo(t.groupCombo));  // past the enterprise
  ASSERT_GE(t.groupCombo->findText(QStringLiteral("ADD NEW GROUP")), 0)
      << "the group list is the typed account's";
  prompter_.queueText(QStringLiteral("Feed Store"));  // its new group
  typeKeys("ADD");
  pressKey(Qt::Key_Return);
  EXPECT_EQ(t.groupCombo->currentText(), QStringLiteral("Feed Store"));
  ASSERT_TRUE(tabTo(t.distributionGrid));
  pressKey(Qt::Key_Home);
  typeLine(t, "Far", "Feed", "");
  pressKey(Qt::Key_U, Qt::AltModifier);
  ASSERT_EQ(messages().size(), 1) << messages().join(u'|').toStdString();  // the new group's
  EXPECT_TRUE(messages()[0].startsWith("Enter a new group for Entity"));
  EXPECT_EQ(rows("Select Type, Name, Amount, Entity, Account, [Group], DRorCR from Details "
                 "where [Transaction] = 1"),
            "Charge It Feed Store 80 Liabilities Principle Payable - ST Feed Store CR");
  EXPECT_EQ(rows("Select Entity, Account, AmountAdjustment, DBorCR from Records where "
                 "[Transaction] = 1 and ShowMe = True"),
            "Farm Feed Purchased 80 DB");
}

// The liability account's new group chosen from its opened list: asked once, and the box shows
// the group stored; another Type of Liability then leaves no group of the old account behind.
TEST_F(MonthKeysTest, ANewLiabilityGroupChosenFromTheListIsAskedOnce) {
  Transactions& t = openTransactions();
  pressKey(Qt::Key_G, Qt::AltModifier);  // the Charge It tab
  pressKey(Qt::Key_A, Qt::AltModifier);
  ASSERT_TRUE(tabTo(t.accountCombo));
  typeKeys("Principle Payable - ST");
  ASSERT_TRUE(tabTo(t.groupCombo));
  prompter_.queueText(QStringLiteral("Feed Store"));
  prompter_.queueText(QString());  // a second question, were there one, cancelled
  // The question's window takes the focus from the box while it is open, as a real one does.
  QPointer<QWidget> dialog = new QWidget(&t);
  dialog->setFocusPolicy(Qt::StrongFocus);
  dialog->show();
  prompter_.setHook([&](const qv::forms::ScriptedPrompter::Prompt& p) {
    if (p.kind == qv::forms::ScriptedPrompter::Kind::Input && dialog) dialog->setFocus();
  });
  pressKey(Qt::Key_Down, Qt::AltModifier);
  const int add = t.groupCombo->findText(QStringLiteral("ADD NEW GROUP"));
  ASSERT_GE(add, 0);
  while (t.groupCombo->view()->currentIndex().row() < add) pressKey(Qt::Key_Down);
  while (t.groupCombo->view()->currentIndex().row() > add) pressKey(Qt::Key_Up);
  pressKey(Qt::Key_Return);
  prompter_.setHook({});
  delete dialog;
  t.groupCombo->setFocus();
  pressKey(Qt::Key_Tab);
  ASSERT_EQ(messages().size(), 1) << messages().join(u'|').toStdString();
  EXPECT_TRUE(messages()[0].startsWith("Enter a new group for Entity"));
  EXPECT_EQ(t.groupCombo->currentText(), QStringLiteral("Feed Store"));
  EXPECT_EQ(rows("Select Entity, Account, [Group] from [Group] where [Group] = 'Feed Store'"),
            "Liabilities Principle Payable - ST Feed Store");
  // Another liability: its own groups, and none chosen yet.
  ASSERT_TRUE(tabTo(t.accountCombo));
  typeKeys("Principle Payable - LT");
  pressKey(Qt::Key_Tab);
  EXPECT_EQ(t.groupCombo->currentText().trimmed(), QString());
  EXPECT_LT(t.groupCombo->findText(QStringLiteral("Feed Store")), 0);
}

// Feed traded for seed: the Barter tab reached on the strip from Depreciation (it has no access
// key), two lines that carry the whole transaction.
TEST_F(MonthKeysTest, ABarterOfTwoLines) {
  Transactions& t = openTransactions();
  pressKey(Qt::Key_T, Qt::AltModifier);  // Depreciation, then on the strip past Cap Pur/Sale
  ASSERT_EQ(t.currentTab(), Tab::Depreciation);
  ASSERT_TRUE(tabTo(t.tabStrip->tabBar(), true));
  pressKeys(Qt::Key_Right, 2);
  pressKey(Qt::Key_Return);
  ASSERT_EQ(t.currentTab(), Tab::Barter);
  pressKey(Qt::Key_A, Qt::AltModifier);
  ASSERT_EQ(QApplication::focusWidget(), t.dateBox);
  typeKeys("032026");
  ASSERT_TRUE(tabTo(t.nameBox));
  typeKeys("Neighbor");
  ASSERT_TRUE(tabTo(t.distributionGrid));
  pressKey(Qt::Key_Home);
  typeLine(t, "Far", "Seed", "40");
  typeLine(t, "Far", "Feed", "-40");
  pressKey(Qt::Key_U, Qt::AltModifier);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
  EXPECT_EQ(rows("Select Type, Name, Amount, Reconciled from Details where [Transaction] = 1"),
            "Barter Neighbor 0 -1");
  EXPECT_EQ(rows("Select Account, DBorCR from Records where [Transaction] = 1 and ShowMe = True "
                 "Order By Account"),
            "Feed Purchased CR|Seeds and Plants DB");
}

}  // namespace
}  // namespace qv::ledger::banking_test
