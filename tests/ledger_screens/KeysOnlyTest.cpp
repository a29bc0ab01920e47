// Whole tasks done by the keys alone, as a bookkeeper who works without the mouse does them:
// only key events, each sent to whatever has the focus, from the screen's opening to the stored
// rows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "ledger/screens/BankDeposits.h"
#include "ledger/screens/CapitalPurchases.h"
#include "ledger/screens/DBandCR.h"
#include "ledger_screens/LineKeys.h"
#include "ledger_screens/TransactionsScreenTest.h"
#include "support/qt/GridWalk.h"
#include "support/qt/Keys.h"

namespace qv::ledger {
namespace {

using qv::test::pressKey;
using qv::test::pressKeys;
using qv::test::tabTo;
using qv::test::typeKeys;

class KeysOnlyTest : public TransactionsScreenTest {
 protected:
  // The screen as the menu leaves it, its window the active one.
  void openTransactions() {
    screen().showForm();
    ASSERT_TRUE(qv::test::activate(&screen()));
  }
  // The journal from the Transactions tab by its access key, Add pressed: a new entry.
  DBandCR* newJournalEntry() {
    openTransactions();
    pressKey(Qt::Key_B, Qt::AltModifier);  // the DB / CR Screen tab
    DBandCR* journal = qv::forms::Screens::find<DBandCR>();
    if (!journal || !qv::test::activate(journal)) return nullptr;
    pressKey(Qt::Key_A, Qt::AltModifier);
    return journal;
  }
  // The rows of a query, each its fields joined by one blank, the rows by "|".
  std::string rows(const char* sql) { return line_keys::joinedRows(*books(), sql); }
  // Entity and account typed into their lists: the focus is then in the amount.
  static void typeEntityAndAccount(const QString& entity, const QString& account) {
    line_keys::typeEntityAndAccount(entity, account);
  }
  // A whole line from its first cell, on to the next line.
  void typeLine(const QString& entity, const QString& account, const QString& amount) {
    line_keys::typeTransactionsLine(screen(), entity, account, amount);
  }
  // Alt+A on the tab shown: the Add begins in the date box, where the date is typed.
  void beginAdd(const char* date) {
    pressKey(Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), screen().dateBox);
    typeKeys(date);
  }
  // On from the header's last box to the grid's first line, its first cell.
  void toFirstLine() {
    ASSERT_TRUE(tabTo(screen().distributionGrid));
    pressKey(Qt::Key_Home);
  }
  // Alt+U: the transaction is saved with nothing told.
  void updateTellingNothing() {
    pressKey(Qt::Key_U, Qt::AltModifier);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
  }
};

TEST_F(KeysOnlyTest, APurchaseOfTwoLinesPickedByTyping) {
  openTransactions();
  ASSERT_EQ(screen().currentTab(), Tab::Purchases);
  ASSERT_NO_FATAL_FAILURE(beginAdd("030526"));
  pressKey(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), screen().groupCombo);  // the bank account paid from
  typeKeys("Checking");
  ASSERT_TRUE(tabTo(screen().amountBox));
  typeKeys("100");
  pressKey(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), screen().referenceBox);
  typeKeys("1001");
  ASSERT_TRUE(tabTo(screen().nameBox));
  typeKeys("Eaton Feed");
  ASSERT_NO_FATAL_FAILURE(toFirstLine());
  typeLine("Far", "Feed", "60");
  EXPECT_EQ(screen().distributionGrid->Row(), 2);
  ASSERT_EQ(QApplication::focusWidget(), screen().entityList);
  typeLine("Far", "Gas", "");
  updateTellingNothing();
  EXPECT_EQ(
      rows("Select Type, Reference, Name, Amount, DRorCR from Details where [Transaction] = 1"),
      "Purchases 1001 Eaton Feed 100 CR");
  EXPECT_EQ(rows("Select Entity, Account, AmountAdjustment, DBorCR from Records where "
                 "[Transaction] = 1 and ShowMe = True Order By Account"),
            "Farm Feed Purchased 60 DB|Farm Gasoline Fuel and Oil 40 DB");
}

// Checks 2101 to 2104 written on Checking, then a deposit into it (its Reference the number of
// its slip, as Bank Deposits proposes it): an Add on Purchases offers 2105, and stores it.
TEST_F(KeysOnlyTest, ADepositDoesNotDecideTheNextCheckNumber) {
  for (long t = 10; t <= 14; ++t)
    books()->execute(
        "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, "
        "Account, Enterprise, [Group], Adjustment) VALUES (?, ?, #3/2/2026#, ?, 'Payee', 10, "
        "'Cash', 'Cash', ' ', 'Checking', ?)",
        {qv::db::Value(t), qv::db::Value(t == 14 ? "Banking" : "Purchases"),
         qv::db::Value(t == 14 ? std::string("14") : std::to_string(2091 + t)),
         qv::db::Value(t == 14 ? 40.0 : -10.0)});
  openTransactions();
  ASSERT_EQ(screen().currentTab(), Tab::Purchases);
  ASSERT_NO_FATAL_FAILURE(beginAdd("030526"));
  pressKey(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), screen().groupCombo);
  typeKeys("Checking");
  ASSERT_TRUE(tabTo(screen().amountBox));
  typeKeys("60");
  pressKey(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), screen().referenceBox);
  EXPECT_EQ(screen().referenceBox->text(), QStringLiteral("2105"));
  ASSERT_TRUE(tabTo(screen().nameBox));
  typeKeys("Eaton Feed");
  ASSERT_NO_FATAL_FAILURE(toFirstLine());
  typeLine("Far", "Feed", "60");
  updateTellingNothing();
  EXPECT_EQ(rows("Select Reference, Name from Details where Name = 'Eaton Feed'"),
            "2105 Eaton Feed");
}

TEST_F(KeysOnlyTest, AReceiptOnItsOwnTab) {
  openTransactions();
  pressKey(Qt::Key_R, Qt::AltModifier);  // the Receipts tab
  ASSERT_EQ(screen().currentTab(), Tab::Receipts);
  ASSERT_NO_FATAL_FAILURE(beginAdd("030426"));
  ASSERT_TRUE(tabTo(screen().nameBox));
  typeKeys("Grain Coop");
  ASSERT_TRUE(tabTo(screen().amountBox));
  typeKeys("250.50");
  ASSERT_NO_FATAL_FAILURE(toFirstLine());
  typeLine("Far", "Ag", "");
  updateTellingNothing();
  EXPECT_EQ(rows("Select Type, Name, Amount, DRorCR from Details where [Transaction] = 1"),
            "Receipts Grain Coop 250.5 DB");
  EXPECT_EQ(rows("Select Entity, Account, AmountAdjustment, DBorCR from Records where "
                 "[Transaction] = 1 and ShowMe = True"),
            "Farm Ag Program Payments 250.5 CR");
}

// Each tab is reached on the strip by its arrows, passing the tabs between unopened, and opened
// by Enter; the screens a tab opens are left by their own keys, back to the tab they came from.
TEST_F(KeysOnlyTest, EachTransactionsTabIsReachedAndOpened) {
  openTransactions();
  auto* bar = screen().tabStrip->tabBar();
  struct Visit {
    Tab tab;
    QWidget* (*opened)();  // the screen the tab opens, or none
    int leaveKey;          // its access key back
  };
  const std::vector<Visit> visits = {
      {Tab::Receipts, nullptr, 0},
      {Tab::Purchases, nullptr, 0},
      {Tab::CreditOnAccount, nullptr, 0},
      {Tab::ChargeIt, nullptr, 0},
      {Tab::AccountTransfers,
       [] { return static_cast<QWidget*>(qv::forms::Screens::find<BankDeposits>()); }, Qt::Key_X},
      {Tab::DebitsAndCredits,
       [] { return static_cast<QWidget*>(qv::forms::Screens::find<DBandCR>()); }, Qt::Key_X},
      {Tab::InventoryAdjustments, nullptr, 0},
      {Tab::Depreciation, nullptr, 0},
      {Tab::CapitalPurchase,
       [] { return static_cast<QWidget*>(qv::forms::Screens::find<CapitalPurchases>()); },
       Qt::Key_X},
      {Tab::Barter, nullptr, 0},
      {Tab::Setup, [] { return static_cast<QWidget*>(qv::forms::Screens::find<TranSetups>()); },
       Qt::Key_R},
  };
  for (const Visit& v : visits) {
    SCOPED_TRACE(tabIndex(v.tab));
    ASSERT_TRUE(tabTo(bar, true));
    const Tab before = screen().currentTab();
    pressKey(Qt::Key_Home);
    // The tabs before it, Tab 10 out of sight.
    const int steps = tabIndex(v.tab) - (tabIndex(v.tab) > tabIndex(Tab::NotInstalled) ? 1 : 0);
    pressKeys(Qt::Key_Right, steps);
    EXPECT_EQ(screen().tabStrip->markedTab(), tabIndex(v.tab));
    EXPECT_EQ(screen().currentTab(), before);  // nothing opened on the way
    pressKey(Qt::Key_Return);
    if (!v.opened) {
      EXPECT_EQ(screen().currentTab(), v.tab);
      EXPECT_TRUE(screen().windowTitle().endsWith(TabTitle(v.tab)))
          << screen().windowTitle().toStdString();
      continue;
    }
    // The screen it opened unloads itself when it is left.
    QPointer<QWidget> other = v.opened();
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->isVisible());
    EXPECT_FALSE(screen().isVisible());
    ASSERT_TRUE(qv::test::activate(other->window()));
    pressKey(v.leaveKey, Qt::AltModifier);
    EXPECT_TRUE(!other || !other->isVisible());
    ASSERT_TRUE(screen().isVisible());
    ASSERT_TRUE(qv::test::activate(&screen()));
  }
  // Ctrl+Tab and Ctrl+PgUp from anywhere in the window.
  ASSERT_TRUE(tabTo(bar, true));
  pressKey(Qt::Key_Home);
  pressKey(Qt::Key_Return);
  ASSERT_EQ(screen().currentTab(), Tab::Receipts);
  pressKey(Qt::Key_Tab);
  pressKey(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(screen().currentTab(), Tab::Purchases);
  pressKey(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(screen().currentTab(), Tab::Receipts);
}

// A journal entry of three lines, one debit and two credits, entered from the date box on.
// The lines of a transaction and of a journal entry keep the keys of every grid (see
// support/qt/GridWalk.h): entered on line 1's entity, left by Tab after the comment (the
// journal: the C mark) of the empty line after the lines in use (a new entry: line 1), by
// Shift+Tab before the first cell.
TEST_F(KeysOnlyTest, TheTransactionLinesAreWalkedByTheKeysOfEveryGrid) {
  openTransactions();
  pressKey(Qt::Key_A, Qt::AltModifier);
  qv::test::walkGrid(qv::test::keyed(screen().distributionGrid),
                     {"purchase lines", {1, 0}, {1, 10}});
}

// The list of transactions only lists: one Tab passes it, the transaction shown kept.
TEST_F(KeysOnlyTest, TheTransactionsListIsPassedByOneTabAsEveryListingGrid) {
  openTransactions();
  enterReceipt(QStringLiteral("30.00"));
  enterReceipt(QStringLiteral("40.00"));
  // The save opened the next Add: its Cancel shows the list again.
  click("RCancel");
  ASSERT_TRUE(screen().browseGrid->isVisible());
  ASSERT_GE(screen().browseGrid->model()->rowCount(), 2);
  screen().browseGrid->setCurrentIndex(screen().browseGrid->model()->index(1, 0));
  qv::test::passListing(qv::test::keyed(screen().browseGrid), "transactions");
}

TEST_F(KeysOnlyTest, TheJournalLinesAreWalkedByTheKeysOfEveryGrid) {
  DBandCR* journal = newJournalEntry();
  ASSERT_NE(journal, nullptr);
  ASSERT_GT(journal->linesGrid->Rows(), 2);  // empty lines below that Tab passes
  qv::test::walkGrid(qv::test::keyed(journal->linesGrid), {"journal lines", {1, 0}, {1, 8}});
}

TEST_F(KeysOnlyTest, AJournalEntryOfThreeLines) {
  DBandCR* journal = newJournalEntry();
  ASSERT_NE(journal, nullptr);
  ASSERT_TRUE(tabTo(journal->dateBox));
  typeKeys("031026");
  pressKey(Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), journal->nameBox);
  typeKeys("Year end");
  pressKey(Qt::Key_Return);  // the entity list of line 1
  auto line = [&](const QString& entity, const QString& account, const QString& amount,
                  bool credit) {
    ASSERT_EQ(QApplication::focusWidget(), journal->entityList);
    typeEntityAndAccount(entity, account);
    typeKeys(amount);
    pressKey(Qt::Key_Tab);  // on to the D mark
    EXPECT_EQ(journal->linesGrid->Col(), 7);
    if (credit) pressKey(Qt::Key_Right);
    pressKey(Qt::Key_Space);
    pressKey(Qt::Key_Down);  // the next line's entity, opened by Enter
    pressKey(Qt::Key_Home);
    pressKey(Qt::Key_Return);
  };
  line("Far", "Feed", "100", false);
  line("Far", "Gas", "60", true);
  line("Far", "See", "40", true);
  EXPECT_EQ(journal->linesGrid->TextMatrix(1, 7), QStringLiteral("X"));
  EXPECT_EQ(journal->linesGrid->TextMatrix(2, 8), QStringLiteral("X"));
  pressKey(Qt::Key_Escape);
  updateTellingNothing();
  EXPECT_EQ(rows("Select Type, Name from Details where [Type] = 'DBorCR'"), "DBorCR Year end");
  EXPECT_EQ(rows("Select r.Account, r.AmountAdjustment, r.DBorCR from Records r, Details d "
                 "where r.[Transaction] = d.[Transaction] and d.[Type] = 'DBorCR' "
                 "Order By r.Account"),
            "Feed Purchased 100 DB|Gasoline Fuel and Oil -60 CR|Seeds and Plants -40 CR");
}

// The capital screen by the keys: a purchase of a tractor, partly on a loan, then its sale.
class CapitalKeysTest : public KeysOnlyTest {
 protected:
  void SetUp() override {
    KeysOnlyTest::SetUp();
    books()->execute(
        "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, [Tax Schedule], Visible) "
        "VALUES ('Liabilities', 'Note Payable', 'Non-Taxable', 'Liability', 'CR', 'Liab', True)");
  }
  CapitalPurchases* openCapital() {
    openTransactions();
    pressKey(Qt::Key_P, Qt::AltModifier);  // the Cap Pur/Sale tab
    auto* cap = qv::forms::Screens::find<CapitalPurchases>();
    EXPECT_NE(cap, nullptr);
    if (cap) {
      EXPECT_TRUE(qv::test::activate(cap));
    }
    return cap;
  }
  // The page chosen on the strip by its arrows.
  void choosePage(CapitalPurchases* cap, int page) {
    ASSERT_TRUE(tabTo(cap->tabStrip->tabBar(), true));
    pressKey(Qt::Key_Home);
    while (cap->tabStrip->Tab() < page) {
      const int before = cap->tabStrip->Tab();
      pressKey(Qt::Key_Right);
      ASSERT_NE(cap->tabStrip->Tab(), before);
    }
    ASSERT_EQ(cap->tabStrip->Tab(), page);
  }
  // A line of the page shown: the lists typed into (the group a new one, or passed), the
  // units and the amount typed.
  void typeCapitalLine(CapitalPurchases* cap, const QString& entity, const QString& account,
                       bool newGroup, const QString& units, const QString& amount) {
    ASSERT_TRUE(tabTo(cap->linesGrid));
    pressKey(Qt::Key_Home);
    typeKeys(entity);
    pressKey(Qt::Key_Return);
    typeKeys(account);
    pressKey(Qt::Key_Return);
    pressKey(Qt::Key_Return);  // enterprise
    if (newGroup) typeKeys("ADD");
    pressKey(Qt::Key_Return);  // group
    typeKeys(units);
    pressKey(Qt::Key_Tab);
    pressKey(Qt::Key_Tab);  // weight
    typeKeys(amount);
    pressKey(Qt::Key_Return);
    pressKey(Qt::Key_Escape);  // the next line's entity list closed
  }
};

// The capital page's line grid keeps the keys of every grid (support/qt/GridWalk.h): entered
// on line 1's entity, left by Tab after the last line's amount.
TEST_F(CapitalKeysTest, TheCapitalLinesAreWalkedByTheKeysOfEveryGrid) {
  CapitalPurchases* cap = openCapital();
  ASSERT_NE(cap, nullptr);
  pressKey(Qt::Key_A, Qt::AltModifier);
  ASSERT_TRUE(tabTo(cap->purchaseOption));
  pressKey(Qt::Key_Space);
  choosePage(cap, static_cast<int>(CapitalTab::AssetsPurchased));
  qv::test::walkGrid(qv::test::keyed(cap->linesGrid),
                     {"assets purchased", {1, 0}, {cap->linesGrid->Rows() - 1, 6}});
}

TEST_F(CapitalKeysTest, ACapitalPurchaseAndItsSale) {
  namespace c = capital;
  CapitalPurchases* cap = openCapital();
  ASSERT_NE(cap, nullptr);
  // A tractor bought for a market value of 5000: 4000 borrowed, 1000 paid from Checking.
  pressKey(Qt::Key_A, Qt::AltModifier);
  ASSERT_EQ(cap->tabStrip->Tab(), static_cast<int>(CapitalTab::Cash));
  // Add starts the entry at its date.
  EXPECT_EQ(QApplication::focusWidget(), cap->dateBox);
  ASSERT_TRUE(tabTo(cap->dateBox));
  typeKeys("031526");
  ASSERT_TRUE(tabTo(cap->nameBox));
  typeKeys("Implement Dealer");
  ASSERT_TRUE(tabTo(cap->purchaseOption));
  pressKey(Qt::Key_Space);
  ASSERT_TRUE(cap->purchaseOption->isChecked());
  pressKey(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), cap->cashAccountCombos[0]);
  typeKeys("Check");
  pressKey(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), cap->amountBox);
  typeKeys("1000");
  // From the Cash page the arrows go on, past the sale's page a purchase does not use.
  ASSERT_TRUE(tabTo(cap->tabStrip->tabBar(), true));
  pressKey(Qt::Key_Left);
  EXPECT_EQ(cap->tabStrip->Tab(), static_cast<int>(CapitalTab::IncomeExpenseItems));
  pressKey(Qt::Key_Right);
  EXPECT_EQ(cap->tabStrip->Tab(), static_cast<int>(CapitalTab::Cash));
  choosePage(cap, static_cast<int>(CapitalTab::AssetsPurchased));
  prompter_.queueText(QStringLiteral("Tractor"));  // the new group and its unit
  prompter_.queueText(QStringLiteral("EA"));
  typeCapitalLine(cap, "Far", "Cap Pur Mach", true, "1", "5000");
  choosePage(cap, static_cast<int>(CapitalTab::LoansUsed));  // passing the traded assets
  typeCapitalLine(cap, "Liab", "Note", false, "1", "4000");
  choosePage(cap, static_cast<int>(CapitalTab::Summary));
  EXPECT_EQ(cap->taxBasisLabel->text(), "5000.00");
  pressKey(Qt::Key_U, Qt::AltModifier);
  ASSERT_FALSE(cap->assetFrame->isHidden()) << messages().join(u'|').toStdString();
  pressKey(Qt::Key_O, Qt::AltModifier);  // the asset details as proposed
  EXPECT_EQ(rows("Select Type, Name, Amount from Details where [Type] = 'CapitalP'"),
            "CapitalP Implement Dealer 1000");
  EXPECT_EQ(rows("Select r.Account, r.[Group], r.Amount from Records r, Details d where "
                 "r.[Transaction] = d.[Transaction] and d.[Type] = 'CapitalP' and "
                 "r.Account in ('Cap Pur Machinery & Equip', 'Note Payable') Order By r.Account"),
            "Cap Pur Machinery & Equip Tractor 5000|Note Payable   -4000");

  // Its sale. The new entry starts with its kind to choose: the sale chosen after the name keeps
  // it. Choosing the other kind over a typed name then asks first: No keeps the name and the
  // sale, Yes clears the entry.
  pressKey(Qt::Key_A, Qt::AltModifier);
  EXPECT_FALSE(cap->purchaseOption->isChecked());
  EXPECT_FALSE(cap->saleOption->isChecked());
  ASSERT_TRUE(tabTo(cap->nameBox));
  typeKeys("Neighbor");
  ASSERT_TRUE(tabTo(cap->purchaseOption));
  const qsizetype told = messages().size();
  pressKey(Qt::Key_Down);  // to Capital Sale, chosen by space
  pressKey(Qt::Key_Space);
  EXPECT_EQ(messages().size(), told) << messages().join(u'|').toStdString();
  ASSERT_TRUE(cap->saleOption->isChecked());
  EXPECT_EQ(cap->nameBox->text(), QStringLiteral("Neighbor"));
  pressKey(Qt::Key_Up);  // back to Capital Purchase
  ASSERT_EQ(messages().size(), told + 1);
  EXPECT_TRUE(messages().last().startsWith("Changing between Capital Purchase and Capital Sale"));
  EXPECT_EQ(cap->nameBox->text(), QStringLiteral("Neighbor"));
  EXPECT_TRUE(cap->saleOption->isChecked());
  EXPECT_EQ(QApplication::focusWidget(), cap->saleOption);
  prompter_.queueAnswer(qv::forms::Answer::Yes);
  pressKey(Qt::Key_Up);
  EXPECT_TRUE(cap->purchaseOption->isChecked());
  EXPECT_EQ(cap->nameBox->text(), QStringLiteral(" "));
  pressKey(Qt::Key_Down);  // the sale again: nothing typed is left to ask about
  EXPECT_EQ(messages().size(), told + 2) << messages().join(u'|').toStdString();
  EXPECT_TRUE(cap->saleOption->isChecked());
  ASSERT_TRUE(tabTo(cap->dateBox));
  typeKeys("060126");
  ASSERT_TRUE(tabTo(cap->nameBox));
  typeKeys("Neighbor");
  ASSERT_TRUE(tabTo(cap->receiptsBox));
  typeKeys("6000");
  choosePage(cap, static_cast<int>(CapitalTab::AssetsSold));
  typeCapitalLine(cap, "Far", "Cap Sales Mach", false, "1", "6000");
  // The group of the sold line: the tractor.
  ASSERT_TRUE(tabTo(cap->linesGrid));
  pressKey(Qt::Key_Up);
  pressKey(Qt::Key_Home);
  pressKeys(Qt::Key_Right, c::Group);
  typeKeys("Tra");
  pressKey(Qt::Key_Return);
  pressKey(Qt::Key_Escape);
  choosePage(cap, static_cast<int>(CapitalTab::Summary));
  EXPECT_EQ(cap->taxBasisLabel->text(), "5000.00");
  pressKey(Qt::Key_U, Qt::AltModifier);
  EXPECT_EQ(rows("Select Type, Name, Amount from Details where [Type] = 'CapitalS'"),
            "CapitalS Neighbor 6000");
  EXPECT_EQ(rows("Select r.Account, r.Amount from Records r, Details d where r.[Transaction] = "
                 "d.[Transaction] and d.[Type] = 'CapitalS' and r.Account = 'Capital Gain'"),
            "Capital Gain 1000");
}

// Escape in a number editor of the pages leaves the cell as it was: typed over or not.
TEST_F(CapitalKeysTest, EscapeInTheUnitsEditorKeepsTheCell) {
  namespace c = capital;
  CapitalPurchases* cap = openCapital();
  ASSERT_NE(cap, nullptr);
  pressKey(Qt::Key_A, Qt::AltModifier);
  ASSERT_TRUE(tabTo(cap->purchaseOption));
  pressKey(Qt::Key_Space);
  choosePage(cap, static_cast<int>(CapitalTab::AssetsPurchased));
  ASSERT_TRUE(tabTo(cap->linesGrid));
  pressKey(Qt::Key_Home);
  typeKeys("Far");
  pressKey(Qt::Key_Return);
  typeKeys("Cap Pur Mach");
  pressKey(Qt::Key_Return);
  pressKey(Qt::Key_Return);  // enterprise
  pressKey(Qt::Key_Return);  // group: the units editor opens
  ASSERT_EQ(QApplication::focusWidget(), cap->unitsEditor);
  EXPECT_EQ(cap->unitsEditor->text(), QStringLiteral("1.00"));
  for (const char* typed : {"5", ""}) {
    SCOPED_TRACE(typed);
    if (cap->unitsEditor->isHidden()) {
      pressKey(Qt::Key_Return);  // the units cell opened again
      ASSERT_EQ(QApplication::focusWidget(), cap->unitsEditor);
    }
    typeKeys(typed);
    pressKey(Qt::Key_Escape);
    EXPECT_TRUE(cap->unitsEditor->isHidden());
    EXPECT_EQ(cap->linesGrid->Col(), c::Units);
    EXPECT_EQ(cap->linesGrid->TextMatrix(1, c::Units), QStringLiteral("1.00"));
    EXPECT_EQ(cap->Pages.at(c::AssetsPurchased, 1, c::Units), QStringLiteral("1.00"));
  }
}

}  // namespace
}  // namespace qv::ledger
