/*
 * Takes the Transactions screen through its life on an empty ledger: opening from the menu, entry
 * on its tabs, save, edit, delete and exit, along with the posting calls that other code makes
 * without typing. A test acts on the controls or calls post(), repost() and deletePosted(), then
 * compares the screen, the messages told, the rows of Details (one header per transaction) and
 * Records (its lines), and LastTransactionNumber. That counter runs through many tests: Add takes
 * the next number at once, Cancel gives it back, and a save opens another Add. This is why
 * enterReceipt() is followed by RCancel wherever the idle screen is needed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <chrono>
#include <tuple>

#include "ledger/GridLayout.h"
#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/TranSetups.h"
#include "ledger/screens/Transactions.h"
#include "ledger_screens/TransactionsScreenTest.h"
#include "platform/basic/Date.h"
#include "platform/db/Database.h"
#include "platform/db/FileChecks.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Desktop.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"
#include "support/DatabaseTestSupport.h"
#include "support/FaultLoop.h"
#include "support/HeldCheck.h"
#include "support/qt/Keys.h"
#include "support/qt/Wait.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::ledger {
namespace {

using qv::forms::Answer;
using qv::shell::state;

// Goes in by the menu's own button, so that the load is tested with what it brings along: the tab
// and title, the counter of an empty ledger, the locked entry controls and the hidden second
// screen.
TEST_F(TransactionsScreenTest, MenuButtonOpensTheScreenOnPurchases) {
  auto& menu = qv::forms::Screens::get<qv::shell::QvMenu>();
  menu.showForm();
  ASSERT_NE(menu.button(QStringLiteral("Command5")), nullptr);
  menu.button(QStringLiteral("Command5"))->click();
  auto* t = qv::forms::Screens::find<Transactions>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->tabStrip->Tab(), tabIndex(Tab::Purchases));
  EXPECT_EQ(t->windowTitle(), QStringLiteral("Sample Farm - Purchases"));
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 0);
  EXPECT_EQ(state().TransactionsReturnTab, 1);
  // Banking, the journal and capital purchases open their screens.
  EXPECT_TRUE(t->tabStrip->isTabEnabled(4));
  EXPECT_TRUE(t->tabStrip->isTabEnabled(5));
  EXPECT_TRUE(t->tabStrip->isTabEnabled(8));
  EXPECT_TRUE(t->tabStrip->isTabEnabled(11));
  // The vendors and groups screen is loaded with it, hidden.
  ASSERT_NE(qv::forms::Screens::find<TranSetups>(), nullptr);
  EXPECT_FALSE(qv::forms::Screens::find<TranSetups>()->isVisible());
  EXPECT_FALSE(t->dateBox->isEnabled());
  EXPECT_FALSE(t->distributionGrid->isEnabled());
  EXPECT_TRUE(t->addButton->isEnabled());
  EXPECT_FALSE(t->updateButton->isEnabled());
  // Both open-ended ledger queries are there again.
  EXPECT_TRUE(books()->hasQuery("DetailDBorCRT"));
  EXPECT_TRUE(books()->hasQuery("RecordDBorCRT"));
}

// The load's two open-ended ledger queries are made again together: a failure at any step
// leaves both as they were.
TEST_F(TransactionsScreenTest, TheOpenEndedQueriesAreMadeAgainWholeOrNotAtAll) {
  auto db = books();
  // The older text does not contain DBorCR, so finding that name afterwards proves that the query
  // was made again and not merely left in place.
  db->replaceQueryDef("RecordDBorCRT", "SELECT * FROM Records");  // an older text
  EXPECT_GE(
      qv::test::runFaultLoop({db.get()}, [&] { Transactions::RecreateYearWindowQueries(*db); }), 2);
  EXPECT_NE(db->querySql("RecordDBorCRT").find("DBorCR"), std::string::npos);
  EXPECT_TRUE(db->hasQuery("DetailDBorCRT"));
}

// Opened a moment after the start on large books, the screen does not wait for the opening's
// check of the books (which goes on beside the menu): its load writes nothing when the books
// hold what an earlier opening made (the open-ended queries, the vendors' keys mended). A
// vendor whose name needs mending is still mended at the next opening, after the check.
TEST_F(TransactionsScreenTest, TheScreenOpensWhileTheOpeningsCheckOfTheBooksGoesOn) {
  auto& menu = qv::forms::Screens::get<qv::shell::QvMenu>();
  menu.showForm();
  // The first opening does whatever writing the load needs, and the exit leaves it in the books.
  // Only then can the second opening, under the held check, be expected to write nothing.
  menu.button(QStringLiteral("Command5"))->click();
  ASSERT_NE(qv::forms::Screens::find<Transactions>(), nullptr);
  click("cExit");
  ASSERT_EQ(qv::forms::Screens::find<Transactions>(), nullptr);
  const std::string path = qv::shell::CompanyContext::current().booksPath().toStdString();
  {
    qv::test::HeldCheck held(path);
    ASSERT_TRUE(qv::db::FileChecks::running(path));
    // The clock starts just before the click, so that the time measured is that of the opening
    // alone and not of starting the held check.
    const auto started = std::chrono::steady_clock::now();
    menu.button(QStringLiteral("Command5"))->click();
    ASSERT_NE(qv::forms::Screens::find<Transactions>(), nullptr);
    // A screen that waited for the check would have waited for its whole minute held.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_TRUE(qv::db::FileChecks::running(path)) << "the screen waited for the check";
    EXPECT_EQ(screen().tabStrip->Tab(), tabIndex(Tab::Purchases));
    held.letGo();  // the exit writes, and so waits for the check
    click("cExit");
  }
  // Put in behind the closed screen and after the check has ended, so that the next load finds a
  // name to mend. The # becomes / in the key and in the name alike: 'Co#op' is then found as
  // 'Co/op' in both columns.
  books()->execute(
      "INSERT INTO VendorDescription (VName, vIndex, vType) VALUES ('Co#op', 'Co#op', 'Seed')");
  menu.button(QStringLiteral("Command5"))->click();
  ASSERT_NE(qv::forms::Screens::find<Transactions>(), nullptr);
  EXPECT_EQ(count("SELECT * FROM VendorDescription WHERE vIndex = 'Co/op' AND VName = 'Co/op'"), 1);
}

// The tab is changed on the bar itself, as a click would do it, and it is the first change after
// the load. Title, line side and name label must all follow; a set-up made only for the opening
// tab would leave those of Purchases.
TEST_F(TransactionsScreenTest, ReceiptsChosenFirstAfterTheLoadIsSetUp) {
  ASSERT_EQ(screen().tabStrip->Tab(), tabIndex(Tab::Purchases));
  screen().tabStrip->tabBar()->setCurrentIndex(tabIndex(Tab::Receipts));
  EXPECT_EQ(screen().windowTitle(), QStringLiteral("Sample Farm - Receipts"));
  // The lines take the side opposite the header: a receipt's header is stored as DB, so its lines
  // are CR.
  EXPECT_EQ(screen().LineSide, QStringLiteral("CR"));
  EXPECT_EQ(screen().nameLabel->text(), QStringLiteral("Recieved From:"));
}

TEST_F(TransactionsScreenTest, ExitShowsTheMenuAndUnloads) {
  screen().showForm();
  // A row with an empty Comment is planted for the exit to find. The exit turns the empty text
  // into one space, and as the ledger was empty before, the count at the end must be exactly 1.
  books()->execute("INSERT INTO Details ([Transaction], Type, Comment) VALUES (9, 'Receipts', '')");
  ASSERT_NE(qv::forms::Screens::find<TranSetups>(), nullptr);
  click("cExit");
  EXPECT_EQ(qv::forms::Screens::find<TranSetups>(), nullptr);
  EXPECT_NE(qv::forms::Screens::find<qv::shell::QvMenu>(), nullptr);
  EXPECT_EQ(qv::forms::Screens::find<Transactions>(), nullptr);
  EXPECT_EQ(count("SELECT * FROM Details WHERE Comment = ' '"), 1);
}

// Follows the signs of both kinds of entry. A receipt of 100 raises its cash group: header DB,
// adjustment 100. A purchase of 40 lowers its group: header CR, adjustment -40, while its line is
// DB with 40.
TEST_F(TransactionsScreenTest, ReceiptAndPurchaseAreSavedWithTheirSignedAdjustments) {
  enterReceipt(QStringLiteral("100.00"));
  // The save opened the next Add.
  EXPECT_TRUE(state().TransactionAddMode);
  // The receipt took number 1 and the Add opened by the save already holds 2. Cancel gives the 2
  // back, so the purchase entered further down gets it and no number is skipped.
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 2);
  click("RCancel");
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 1);
  {
    auto rs = books()->openRecordset("SELECT * FROM Details WHERE [Transaction] = 1");
    ASSERT_FALSE(rs->EOF());
    EXPECT_EQ(rs->field("Type").toString(), "Receipts");
    EXPECT_EQ(rs->field("DRorCR").toString(), "DB");
    EXPECT_DOUBLE_EQ(rs->field("Adjustment").toDouble(), 100.0);
    EXPECT_EQ(rs->field("Group").toString(), "Undistributed Cash");
  }
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 1 AND ShowMe = True"), 1);

  screen().tabStrip->setTab(Tab::Purchases);
  click("RAdd");
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 2);
  screen().groupCombo->setEditText(QStringLiteral("Checking"));
  type("Text1", QStringLiteral("3/5/2026"));
  type("TextpAmount", QStringLiteral("40.00"));
  // The line says 40 where the header says 40.00: the balance is struck on the amounts and not on
  // their text.
  setLine(1, QStringLiteral("Assets"), QStringLiteral("Inventory Adjustments"),
          QStringLiteral("40"));
  click("RUpdate");
  click("RCancel");
  auto rs = books()->openRecordset("SELECT * FROM Details WHERE [Transaction] = 2");
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("Type").toString(), "Purchases");
  EXPECT_EQ(rs->field("DRorCR").toString(), "CR");
  EXPECT_DOUBLE_EQ(rs->field("Adjustment").toDouble(), -40.0);
  auto lines = books()->openRecordset("SELECT * FROM Records WHERE [Transaction] = 2");
  ASSERT_FALSE(lines->EOF());
  EXPECT_EQ(lines->field("DBorCR").toString(), "DB");
  EXPECT_DOUBLE_EQ(lines->field("AmountAdjustment").toDouble(), 40.0);
  // The browse list of Purchases shows it, the group's balance follows.
  EXPECT_EQ(screen().browsedNumbers(), std::vector<long>{2});
  EXPECT_EQ(screen().accountBalanceBox->text(), QStringLiteral("-40.00"));
}

// The newest transaction comes first, so row r holds number 1199 - 2r: row 0 is 1199, row 550 is
// 99 and row 599 is 1. The row numbers and amounts expected below all come from this.
TEST_F(TransactionsScreenTest, LongBrowseListShowsEveryTransactionOfTheTabInOrder) {
  // 1,200 transactions, purchases and receipts in turn: 600 purchases, more than two pages of
  // the list's reading.
  {
    auto db = books();
    // All 1,200 inserts go into one database transaction, which saves a commit for each row.
    // Without the commit() at the end the guard would not keep them, and the list would be empty.
    qv::db::TransactionGuard guard(*db);
    // Odd numbers are purchases with a negative adjustment, even ones receipts with a positive
    // one. The amount is 1.5 times the number, so a row can be checked by itself: 99 gives 148.50.
    for (int t = 1; t <= 1200; ++t)
      db->execute(
          "Insert Into Details ([Transaction], Type, [Date], Name, Amount, Entity, Account, "
          "Enterprise, [Group], Adjustment) Values (?, ?, #6/1/2026#, ?, ?, 'Cash', 'Cash', ' ', "
          "'Checking', ?)",
          {t, t % 2 ? "Purchases" : "Receipts", "Vendor " + std::to_string(t), t * 1.5,
           t % 2 ? -t * 1.5 : t * 1.5});
    guard.commit();
  }
  auto* list = screen().browseGrid;
  ASSERT_EQ(list->rowCount(), 600);
  // A row far down is read first, before the rows above it.
  EXPECT_EQ(list->list()->text(550, 0), QStringLiteral("99"));
  EXPECT_EQ(list->list()->text(550, 1), QStringLiteral("Purchases"));
  EXPECT_EQ(list->list()->text(550, 4), QStringLiteral("Vendor 99"));
  EXPECT_EQ(list->list()->text(550, 5), QStringLiteral("148.50"));
  std::vector<long> expected;
  for (long t = 1199; t >= 1; t -= 2) expected.push_back(t);
  EXPECT_EQ(screen().browsedNumbers(), expected);
  EXPECT_EQ(list->list()->text(0, 0), QStringLiteral("1199"));
  EXPECT_EQ(list->list()->text(599, 0), QStringLiteral("1"));
  // Row 600 is one past the last row, and reading it gives an empty text.
  EXPECT_EQ(list->list()->text(600, 0), QString());

  // (1199 - 301) / 2 = 449, the row that must become current. The header boxes have to follow the
  // move, not just the list's marker.
  ASSERT_TRUE(screen().browseTo(301));
  EXPECT_EQ(list->currentRow(), 449);
  EXPECT_EQ(screen().transactionNumberBox->text(), QStringLiteral("301"));
  EXPECT_EQ(screen().nameBox->text(), QStringLiteral("Vendor 301"));
  // A receipt is not on the purchases' list.
  EXPECT_FALSE(screen().browseTo(300));
  // Choosing a row shows its transaction.
  list->setCurrentIndex(list->list()->index(2, 0));
  EXPECT_EQ(screen().transactionNumberBox->text(), QStringLiteral("1195"));
  // The group's balance is the sum of the group's rows of both types.
  EXPECT_EQ(screen().accountBalanceBox->text(), QStringLiteral("900.00"));
}

TEST_F(TransactionsScreenTest, RefusedSaveKeepsTheAddOpenAndWritesNothing) {
  screen().tabStrip->setTab(Tab::Receipts);
  click("RAdd");
  // While an Add is open the tab bar is disabled, so an entry cannot be carried over to a tab with
  // other rules. Cancel enables it again.
  EXPECT_FALSE(screen().tabStrip->tabBar()->isEnabled());
  EXPECT_EQ(screen().tabStrip->Tab(), tabIndex(Tab::Receipts));
  type("Text1", QStringLiteral("3/4/2026"));
  type("TextpAmount", QStringLiteral("100.00"));
  setLine(1, QStringLiteral("Partnership"), QStringLiteral("Shares"), QStringLiteral("90"));
  click("RUpdate");
  EXPECT_TRUE(messages().contains(QStringLiteral("You must be in balance before you save.")));
  EXPECT_TRUE(state().TransactionAddMode);
  EXPECT_EQ(screen().toBalanceBox->text(), QStringLiteral("10.00"));
  EXPECT_EQ(count("SELECT * FROM Details"), 0);
  click("RCancel");
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 0);
  EXPECT_FALSE(state().TransactionAddMode);
  EXPECT_TRUE(screen().tabStrip->tabBar()->isEnabled());
}

// The amount is read by the typed-amount rule: thousands commas and a dollar sign are read
// whole, not up to the comma.
TEST_F(TransactionsScreenTest, TheAmountTakesThousandsCommas) {
  screen().tabStrip->setTab(Tab::Receipts);
  click("RAdd");
  // The shown text ends in one blank, which belongs to the box's format. 12.345 goes to 12.35:
  // half a cent is rounded up.
  for (auto [typed, shown] : {std::pair{"12,345.67", "12345.67 "}, std::pair{"$5", "5.00 "},
                              std::pair{"12.345", "12.35 "}}) {
    type("TextpAmount", QString::fromLatin1(typed));
    // Setting the text moves no focus, so the signal that starts the reading and formatting is
    // sent by hand.
    emit screen().amountBox->lostFocus();
    EXPECT_EQ(screen().amountBox->text(), QString::fromLatin1(shown)) << typed;
  }
  click("RCancel");
}

// The amount box reads by the typed-amount rule, as a user meets it on Purchases: what is no
// amount, or too large to be kept to the cent, is named once when the box is left, which takes
// back the amount it held; an amount the box holds by the program's hand that is none, Update
// refuses and posts nothing.
TEST_F(TransactionsScreenTest, TheAmountBoxNamesWhatIsNoAmountWhenItIsLeft) {
  screen().showForm();
  // The cases below work with real focus and real keys, and the box is left by Tab. Qt gives
  // keyboard focus only in an active window, hence the wait before anything is typed.
  screen().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&screen(), qv::test::kWaitLimitMs));
  screen().tabStrip->setTab(Tab::Purchases);
  click("RAdd");
  screen().groupCombo->setEditText(QStringLiteral("Checking"));
  type("Text1", QStringLiteral("3/5/2026"));
  auto* box = control<qv::forms::TextBox>("TextpAmount");
  const QString tooLarge =
      QStringLiteral("Amount: The number you entered is too large to be kept to the cent.");
  // The cases run in this order in one box, and each starts from the amount the one before it
  // left. The first refusals fall back to 0.00; after 12,345.67 is taken, the refused 12x0 falls
  // back to 12345.67. Moving a case changes what the next refusal must show.
  const struct {
    const char* typed;
    const char* shown;
    QString told;  // empty: nothing told
  } cases[] = {
      {"abc", "0.00 ", QStringLiteral("Amount: \"abc\" is not an amount.")},
      {"12abc", "0.00 ", QStringLiteral("Amount: \"12abc\" is not an amount.")},
      {"1,5", "0.00 ", QStringLiteral("Amount: \"1,5\" is not an amount.")},
      {"1e3", "0.00 ", QStringLiteral("Amount: \"1e3\" is not an amount.")},
      {"100000000000000000000", "0.00 ", tooLarge},
      {"12,345.67", "12345.67 ", QString()},
      {"12x0", "12345.67 ", QStringLiteral("Amount: \"12x0\" is not an amount.")},
      {"40", "40.00 ", QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Messages pile up over the whole test, so the count taken here marks where those of this case
    // begin.
    const qsizetype before = messages().size();
    box->setFocus();
    // With everything selected the first key replaces the old text; otherwise the typed characters
    // would be joined to the amount already shown.
    box->selectAll();
    QTest::keyClicks(box, QString::fromLatin1(c.typed));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_FALSE(box->hasFocus());
    EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
    expectTold(before, c.told);
  }
  setLine(1, QStringLiteral("Assets"), QStringLiteral("Inventory Adjustments"),
          QStringLiteral("40"));
  // Here the text is set without the box being entered or left, so the check made on leaving has
  // no part in it and Update must do the refusing. The line is already filled with 40, which
  // leaves the header's amount as the one thing wrong.
  for (const char* typed : {"abc", "12abc", "1,5", "1e3"}) {
    box->setText(QString::fromLatin1(typed));
    click("RUpdate");
    EXPECT_EQ(messages().last(), QStringLiteral("Amount: \"") + QString::fromLatin1(typed) +
                                     QStringLiteral("\" is not an amount.\rNothing was posted."));
    EXPECT_EQ(count("SELECT * FROM Details"), 0);
    EXPECT_TRUE(state().TransactionAddMode);
  }
  // The Add has outlived four refusals, and with a proper amount the same entry is saved. One row
  // in Details shows that none of the refused tries left anything behind.
  box->setText(QStringLiteral("40.00 "));
  click("RUpdate");
  EXPECT_EQ(count("SELECT * FROM Details WHERE Amount = 40"), 1)
      << messages().join(u'|').toStdString();
  click("RCancel");
}

// A line's group list reads as the vendor list does: an accented letter beside its plain one.
TEST_F(TransactionsScreenTest, TheGroupListReadsAsNamesAreRead) {
  // The names are chosen so that plain byte order would fail: by bytes it is Zeller, east, Étang,
  // since capitals come before small letters and accented ones after both. Read as names, the
  // order is east, Étang, Zeller.
  for (const char* group : {"Zeller Field", "\xC3\x89tang Field", "east field"})
    books()->execute(
        "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Partnership', 'Shares', ?, "
        "' ')",
        {qv::db::Value(std::string(group))});
  screen().tabStrip->setTab(Tab::Receipts);
  click("RAdd");
  // The list offers the groups of the line's own entity and account, so both must be in the row
  // before its group cell is clicked.
  setLine(1, QStringLiteral("Partnership"), QStringLiteral("Shares"), QStringLiteral("0"));
  clickCell(1, 3);
  EXPECT_EQ(entries(control<QListWidget>("List4")),
            (QStringList{" ", " ADD NEW GROUP", "east field", QString::fromUtf8("Étang Field"),
                         "Zeller Field"}));
  click("RCancel");
}

// The Calculator button starts the desktop's calculator, as the journal and budget screens
// do, and says so when the computer has none.
TEST_F(TransactionsScreenTest, TheCalculatorIsTheDesktops) {
  QStringList started;
  bool found = true;
  // The starter stands in for the desktop and answers whether the program could be started. It
  // reads found by reference, so one starter serves both halves: first a computer that has a
  // calculator, then one that has none.
  qv::forms::setProgramStarter([&](const QString& program) {
    started << program;
    return found;
  });
  screen().showForm();
  click("cCalculator");
  // When the first program starts, no other is tried. When each one fails, the whole list is gone
  // through in its order before the message is told.
  EXPECT_EQ(started, QStringList{qv::forms::calculatorPrograms().first()});
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
  started.clear();
  found = false;
  click("cCalculator");
  // The starter holds references to this test's local variables, so it must be taken out before
  // they go out of scope.
  qv::forms::setProgramStarter({});
  EXPECT_EQ(started, qv::forms::calculatorPrograms());
  ASSERT_FALSE(messages().isEmpty());
  EXPECT_EQ(messages().last(), qv::forms::noCalculatorMessage());
  EXPECT_TRUE(messages().last().contains(QStringLiteral("galculator")));
}

// Return held on the Calculator button (or let go late on a busy machine) reaches the button
// as one press and the window system's repeats of it: one calculator starts. A second press
// is a second start.
TEST_F(TransactionsScreenTest, OneReturnOnTheCalculatorStartsOneCalculator) {
  int started = 0;
  qv::forms::setProgramStarter([&](const QString&) {
    ++started;
    return true;
  });
  screen().showForm();
  ASSERT_TRUE(qv::test::activate(&screen()));
  auto* calculator = control<QPushButton>("cCalculator");
  calculator->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return calculator->hasFocus(); }));
  // Sends one true press, then the given number of repeats, then one release: holdReturn(8) makes
  // nine KeyPress events of which only the first is not marked as a repeat. The button must act on
  // that one alone.
  const auto holdReturn = [&](int repeats) {
    for (int i = 0; i <= repeats; ++i) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), i > 0);
      // The focus is looked up for each event, as the window system does it. Had a press moved the
      // focus, the following repeats would go to the new widget.
      QApplication::sendEvent(QApplication::focusWidget(), &press);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
    // Lets anything the press has queued run before the starts are counted, so that a late second
    // start would be seen.
    QCoreApplication::processEvents();
  };
  holdReturn(8);
  EXPECT_EQ(started, 1);
  holdReturn(0);
  qv::forms::setProgramStarter({});
  EXPECT_EQ(started, 2);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

// A new company's books hold only its opening balances, dated before its business year: the
// first Purchases Add proposes a date the year holds (the last one used in it, else today when
// the year holds today, else the year's first day), not the opening balances' date.
TEST_F(TransactionsScreenTest, TheFirstAddOfANewCompanyIsDatedInItsBusinessYear) {
  // Read once, so that the business years, the dates planted and the dates expected in all three
  // cases rest on the same day.
  const qv::basic::Date today = qv::basic::Date::today();
  // One business year with what its books hold. With yearFromToday 1 the year lies wholly ahead,
  // so today cannot be proposed: the first day is expected, or 14 February where a transaction of
  // that date exists.
  struct Case {
    const char* what;
    int yearFromToday;                          // the business year: today's, or the next one
    std::optional<qv::basic::Date> usedInYear;  // a transaction already dated in the year
    qv::basic::Date expected;
  };
  const Case cases[] = {
      {"the year holds today", 0, std::nullopt, today},
      {"the year is still to come", 1, std::nullopt, qv::basic::Date{today.year + 1, 1, 1}},
      {"a date already used in the year", 1, qv::basic::Date{today.year + 1, 2, 14},
       qv::basic::Date{today.year + 1, 2, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int year = today.year + c.yearFromToday;
    // The business year is kept in the company's own file and not in the books, and it must be set
    // before the screen is opened on it.
    open("Sample Farm/CompanyDefault2.MDB")
        ->execute("Update BusinessYear Set BeginDate = ?, EndDate = ?",
                  {qv::db::Value(qv::basic::Date{year, 1, 1}.isoText()),
                   qv::db::Value(qv::basic::Date{year, 12, 31}.isoText())});
    auto db = books();
    // The rows of the case before are still there, and a date used in one case must not be found
    // in the next.
    db->execute("Delete * From Details");
    // The tractor's opening balance, bought the year before.
    db->execute(
        "Insert Into Details ([Transaction], Type, [Date], Entity, Account, Enterprise, [Group], "
        "Amount, DRorCR, Reconciled) Values (1, 'Beginning', ?, 'Farm', 'Business Mach & Equip', "
        "' ', 'Tractor', 25000, 'DB', True)",
        {qv::db::Value(qv::basic::Date{year - 1, 6, 30}.isoText())});
    if (c.usedInYear)
      db->execute(
          "Insert Into Details ([Transaction], Type, [Date], Entity, Account, Enterprise, "
          "[Group], Amount, DRorCR, Reconciled) Values (2, 'Receipts', ?, 'Cash', 'Cash', ' ', "
          "'Undistributed Cash', 10, 'DB', True)",
          {qv::db::Value(c.usedInYear->isoText())});
    // The test lets go of its own hold on the books before the screen is opened on them.
    db.reset();
    auto& menu = qv::forms::Screens::get<qv::shell::QvMenu>();
    menu.showForm();
    menu.button(QStringLiteral("Command5"))->click();
    ASSERT_EQ(screen().tabStrip->Tab(), tabIndex(Tab::Purchases));
    click("RAdd");
    // The box shows a date in its own form, such as 03, 04, 2026, so the text is read back into a
    // date before it is compared.
    EXPECT_EQ(qv::basic::parseDate(screen().dateBox->text().toStdString()), c.expected)
        << screen().dateBox->text().toStdString();
    click("RCancel");
    // The screens are unloaded here, so that the next case starts from a fresh load on its own
    // year and books.
    qv::forms::Screens::reset();
  }
}

// Two receipts are entered so that the one edited is not the newest. While number 1 is being
// edited the counter stands at 1, and it must be back at 2 after the save, or the next Add would
// take a number already in use.
TEST_F(TransactionsScreenTest, EditChangesTheStoredTransactionAndRestoresTheCounter) {
  enterReceipt(QStringLiteral("100.00"));
  click("RCancel");
  enterReceipt(QStringLiteral("50.00"));
  click("RCancel");
  ASSERT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 2);
  ASSERT_TRUE(screen().browseTo(1));
  EXPECT_EQ(screen().amountBox->text(), QStringLiteral("100.00 "));
  EXPECT_EQ(screen().dateBox->text(), QStringLiteral("03, 04, 2026"));
  click("REdit");
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 1);
  // Header and line are changed together, since a change to one alone would put the transaction
  // out of balance and the save would be refused.
  type("TextpAmount", QStringLiteral("120"));
  screen().distributionGrid->setTextMatrix(1, 6, QStringLiteral("120"));
  click("RUpdate");
  // Unlike a new entry, a saved edit does not open another one: the screen goes back to idle.
  EXPECT_FALSE(state().TransactionEditMode);
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 2);
  auto rs = books()->openRecordset("SELECT Adjustment FROM Details WHERE [Transaction] = 1");
  EXPECT_DOUBLE_EQ(rs->field("Adjustment").toDouble(), 120.0);
  // Still one line: the save puts the new line in place of the stored one and does not add a
  // second.
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 1"), 1);
}

TEST_F(TransactionsScreenTest, DeleteAsksAndGivesBackTheNewestNumber) {
  enterReceipt(QStringLiteral("100.00"));
  click("RCancel");
  ASSERT_TRUE(screen().browseTo(1));
  // No answer is queued for this first click, so the prompter gives the default button's, which is
  // the second one. The transaction and the counter must both be untouched.
  click("RDelete");  // Enter gives No
  EXPECT_EQ(prompter_.last().text, QStringLiteral("Do you want to delete this transaction ?"));
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_EQ(count("SELECT * FROM Details"), 1);
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 1);
  prompter_.queueAnswer(Answer::Yes);
  click("RDelete");
  EXPECT_TRUE(messages().contains(QStringLiteral("Do you want to delete this transaction ?")));
  EXPECT_EQ(count("SELECT * FROM Details"), 0);
  // The lines go with the header. Number 1 was the newest, so the counter falls back to 0 and the
  // next Add would take 1 again.
  EXPECT_EQ(count("SELECT * FROM Records"), 0);
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 0);
}

TEST_F(TransactionsScreenTest, TransactionWithoutVisibleLinesShowsItsOwnHeaderAndAnEmptyGrid) {
  enterReceipt(QStringLiteral("100.00"));
  click("RCancel");
  // Written straight into the books with no row in Records, which gives a transaction that has a
  // header and no lines.
  books()->execute(
      "INSERT INTO Details ([Transaction], Type, Amount, Name, [Date]) VALUES (7, 'Receipts', 5, "
      "'Lone', #3/1/2026#)");
  // The row was added behind the screen, so the tab is left and chosen again to have the list read
  // anew.
  screen().tabStrip->setTab(Tab::Purchases);
  screen().tabStrip->setTab(Tab::Receipts);
  // Number 1 is shown first to fill the grid. If its lines were not cleared on the way to number
  // 7, Partnership would still stand in row 1.
  ASSERT_TRUE(screen().browseTo(1));
  EXPECT_EQ(screen().distributionGrid->TextMatrix(1, 0), QStringLiteral("Partnership"));
  ASSERT_TRUE(screen().browseTo(7));
  EXPECT_EQ(screen().transactionNumberBox->text(), QStringLiteral("7"));
  EXPECT_EQ(screen().nameBox->text(), QStringLiteral("Lone"));
  for (int r = 1; r < screen().distributionGrid->Rows(); ++r)
    EXPECT_TRUE(screen().distributionGrid->TextMatrix(r, 0).isEmpty()) << r;
}

TEST_F(TransactionsScreenTest, ControlStatesFollowTheTab) {
  // What UnlockEntryControls() must leave enabled on each tab. On the tabs without a typed amount
  // the box is disabled and set to 0.00, so an amount from the tab before cannot stay in it.
  struct Case {
    Tab tab;
    bool amountEnabled, vendorEnabled;
  };
  const Case cases[] = {{Tab::Receipts, true, true},
                        {Tab::InventoryAdjustments, false, false},
                        {Tab::Depreciation, false, false},
                        {Tab::Barter, false, true}};
  for (const Case& c : cases) {
    screen().tabStrip->setTab(c.tab);
    screen().UnlockEntryControls();
    EXPECT_EQ(screen().amountBox->isEnabled(), c.amountEnabled) << tabIndex(c.tab);
    EXPECT_EQ(screen().vendorCombo->isEnabled(), c.vendorEnabled) << tabIndex(c.tab);
    if (!c.amountEnabled) {
      EXPECT_EQ(screen().amountBox->text(), QStringLiteral("0.00"));
    }
    screen().LockEntryControls();
    EXPECT_FALSE(screen().distributionGrid->isEnabled());
  }
  screen().tabStrip->setTab(Tab::ChargeIt);
  screen().UnlockEntryControls();
  // isVisible() is false for a child of a window that is not shown, so the combo's own state
  // counts only when the screen is visible.
  EXPECT_TRUE(screen().accountCombo->isVisible() || !screen().isVisible());
  EXPECT_FALSE(screen().accountCombo->isEnabled());
  EXPECT_TRUE(screen().groupCombo->isEnabled());
  EXPECT_EQ(screen().groupLabel->text(), QStringLiteral("Liability Account"));
  // Tab 10 answers and goes back.
  screen().tabStrip->setTab(10);
  // The refused tab must leave no trace: both the strip and the tab remembered for the return
  // still say Charge It.
  EXPECT_TRUE(messages().contains(QStringLiteral("This option is not installed.")));
  EXPECT_EQ(screen().tabStrip->Tab(), tabIndex(Tab::ChargeIt));
  EXPECT_EQ(state().TransactionsReturnTab, tabIndex(Tab::ChargeIt));
}

// Goes through the posting calls with payroll mode on. The same posting sent twice makes two
// transactions, 1 and 2: nothing looks for doubles, so a caller must not send one again after it
// was done.
TEST_F(TransactionsScreenTest, PostingContractPostsTwiceAndReportsARefusal) {
  Posting p;
  p.Tab = Tab::Purchases;
  p.Date = QStringLiteral("6/1/2026");
  p.Amount = QStringLiteral("25.00");
  p.Name = QStringLiteral("Worker");
  p.Entity = QStringLiteral("Cash");
  p.Account = QStringLiteral("Cash");
  p.Enterprise = QStringLiteral(" ");
  p.Group = QStringLiteral("Checking");
  DistributionLine line;
  line.Entity = QStringLiteral("Assets");
  line.Account = QStringLiteral("Inventory Adjustments");
  line.Enterprise = QStringLiteral(" ");
  line.Group = QStringLiteral(" ");
  line.Amount = QStringLiteral("25");
  p.Lines = {line};
  // Set before the first call because it decides the type stored: the posting names Purchases as
  // its tab, yet both rows are found under Payroll.
  qv::shell::CompanyContext::current().PayrollMode = true;
  const PostingResult first = screen().post(p);
  const PostingResult second = screen().post(p);
  EXPECT_TRUE(first.Done);
  EXPECT_EQ(first.Transaction, 1);
  EXPECT_TRUE(second.Done);
  EXPECT_EQ(second.Transaction, 2);
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 2);
  EXPECT_EQ(count("SELECT * FROM Details WHERE Type = 'Payroll'"), 2);

  Posting bad = p;
  // The header is raised to 30.00 while the line stays at 25. The refusal gives back Done false
  // and number 0, closes the Add it had opened and leaves the counter at 2, so the caller has
  // nothing to undo.
  bad.Amount = QStringLiteral("30.00");
  const PostingResult refused = screen().post(bad);
  EXPECT_FALSE(refused.Done);
  EXPECT_EQ(refused.Transaction, 0);
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 2);
  EXPECT_FALSE(state().TransactionAddMode);
  EXPECT_EQ(count("SELECT * FROM Details"), 2);

  // Re-posting keeps the number; a delete in payroll mode asks nothing.
  Posting more = p;
  // Both amounts are raised to 35, since a re-posting has to balance as well.
  more.Amount = QStringLiteral("35.00");
  more.Lines[0].Amount = QStringLiteral("35");
  const PostingResult again = screen().repost(1, more);
  EXPECT_TRUE(again.Done);
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 2);
  auto rs = books()->openRecordset("SELECT Amount FROM Details WHERE [Transaction] = 1");
  EXPECT_DOUBLE_EQ(rs->field("Amount").toDouble(), 35.0);
  // Number 2 is the newest, so its delete brings the counter down to 1. A number that is not in
  // the books, like 99, is answered with Done false.
  EXPECT_TRUE(screen().deletePosted(2, Tab::Purchases).Done);
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 1);
  EXPECT_FALSE(screen().deletePosted(99, Tab::Purchases).Done);
}

TEST_F(TransactionsScreenTest, PostingContractShapesAndRefusesAmountsAsTypingDoes) {
  Posting p;
  p.Tab = Tab::Purchases;
  p.Date = QStringLiteral("6/1/2026");
  p.Name = QStringLiteral("Worker");
  p.Entity = QStringLiteral("Cash");
  p.Account = QStringLiteral("Cash");
  p.Enterprise = QStringLiteral(" ");
  p.Group = QStringLiteral("Checking");
  DistributionLine line;
  line.Entity = QStringLiteral("Assets");
  line.Account = QStringLiteral("Inventory Adjustments");
  line.Enterprise = QStringLiteral(" ");
  line.Group = QStringLiteral(" ");
  qv::shell::CompanyContext::current().PayrollMode = true;
  struct Refused {
    const char* amount;
    // No amount at all, or an amount of nothing in its several spellings, on the header, the line
    // or both. Some of these pairs agree with each other, so being in balance is not enough for a
    // posting to be taken.
    const char* lineAmount;
  } refused[] = {{"abc", "abc"}, {"abc", ""}, {"0", "0"}, {"-0", ""}, {"0", "-0"}, {"", ""}};
  for (const Refused& c : refused) {
    const auto shown = messages().size();
    Posting bad = p;
    bad.Amount = QString::fromLatin1(c.amount);
    bad.Lines = {line};
    bad.Lines[0].Amount = QString::fromLatin1(c.lineAmount);
    EXPECT_FALSE(screen().post(bad).Done) << c.amount;
    // Exactly one message for each refusal: none would leave the user in the dark, and two would
    // mean that header and line were both reported.
    EXPECT_EQ(messages().size(), shown + 1) << c.amount;
    EXPECT_FALSE(state().TransactionAddMode);
    EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 0);
  }
  EXPECT_EQ(count("SELECT * FROM Details"), 0);

  // "1.005" is rounded as the amount box rounds it when left: half a cent goes up.
  Posting odd = p;
  // The double nearest to 1.005 lies slightly below it, so rounding the bare binary value would
  // give 1.00. The header must come to 1.01, which is also what the line needs to balance.
  odd.Amount = QStringLiteral("1.005");
  odd.Lines = {line};
  odd.Lines[0].Amount = QStringLiteral("1.01");
  const PostingResult posted = screen().post(odd);
  ASSERT_TRUE(posted.Done);
  auto rs = books()->openRecordset("SELECT Amount FROM Details WHERE [Transaction] = ?",
                                   {qv::db::Value(posted.Transaction)});
  // Compared exactly and not within a tolerance: the stored value must be the very number that
  // 1.01 reads as, with no rest of the 1.005 in it.
  EXPECT_EQ(rs->field("Amount").toDouble(), 1.01);
  auto lines = books()->openRecordset("SELECT Amount FROM Records WHERE [Transaction] = ?",
                                      {qv::db::Value(posted.Transaction)});
  EXPECT_EQ(lines->field("Amount").toDouble(), 1.01);

  // A re-posting is held to the same rules and leaves the stored transaction as it was.
  const auto shown = messages().size();
  Posting zero = odd;
  zero.Amount = QStringLiteral("-0");
  zero.Lines[0].Amount = QStringLiteral("0");
  EXPECT_FALSE(screen().repost(posted.Transaction, zero).Done);
  EXPECT_EQ(messages().size(), shown + 1);
  EXPECT_FALSE(state().TransactionEditMode);
  // The recordset was opened before the refused re-posting, so the row is fetched again; otherwise
  // the check would only see the value read earlier.
  rs->Requery();
  EXPECT_EQ(rs->field("Amount").toDouble(), 1.01);
}

TEST_F(TransactionsScreenTest, HeaderFieldsArePutInShapeOnLeaving) {
  screen().tabStrip->setTab(Tab::Receipts);
  click("RAdd");
  // Sends the box a FocusOut event without moving any focus, so the screen need not be shown or
  // active. The text returned is the one after the box has put it in shape.
  auto leave = [this](const char* name, const QString& text) {
    auto* box = control<qv::forms::TextBox>(name);
    box->setText(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
    return box->text();
  };
  struct Case {
    const char* box;
    const char* typed;
    const char* shown;
  };
  // Six digits are read as month, day and year, and a two-digit year as 20xx. The name loses its
  // leading blanks and its apostrophe, an empty address becomes one space, and the 33 characters
  // of the last case are cut to 30. The second date is the one still held when the refused dates
  // are tried below.
  const Case cases[] = {
      {"Text1", "030426", "03, 04, 2026"},
      {"Text1", "1/5/25", "01, 05, 2025"},
      {"TextpAmount", "12.5", "12.50 "},
      {"TextpName", "  O'Brien", "OBrien"},
      {"TextpAddress1", "", " "},
      {"TextpCSZ", "123456789012345678901234567890XYZ", "123456789012345678901234567890"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(leave(c.box, QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown)) << c.box;
  // Typed, a text that is no date is told once, and the box takes back the date it held. A sign
  // before the date, or a year outside the days a business year holds, is no date either (they
  // were read as 01/03/2026 and as the year 100).
  auto* date = control<qv::forms::TextBox>("Text1");
  for (const char* typed : {"13x", "-1/3/2026", "+1/3/2026", "1/1/100", "1/1/1899"}) {
    SCOPED_TRACE(typed);
    const qsizetype before = messages().size();
    date->setFocus();
    date->selectAll();
    QTest::keyClicks(date, QString::fromLatin1(typed));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(date, &out);
    EXPECT_EQ(date->text(), QStringLiteral("01, 05, 2025"));
    // mid(before) keeps only what this text has caused, and comparing the whole list proves that
    // the message was told once and nothing else with it.
    EXPECT_EQ(messages().mid(before), QStringList{QStringLiteral("You entered an invalid date.")});
  }
  click("RCancel");
}

TEST_F(TransactionsScreenTest, DepositedTransactionIsNotDeleted) {
  enterReceipt(QStringLiteral("100.00"));
  click("RCancel");
  // The deposit is transaction 2 and names receipt 1 in TransactionChanged. That link alone must
  // stop the delete, before the question is put.
  books()->execute(
      "INSERT INTO DepositSecondary ([Transaction], Line, Name, TransactionChanged, LineChanged) "
      "VALUES (2, 1, 'Smith', 1, 0)");
  ASSERT_TRUE(screen().browseTo(1));
  click("RDelete");
  ASSERT_FALSE(messages().isEmpty());
  EXPECT_TRUE(messages().last().startsWith(
      QStringLiteral("The delete is cancelled because this transaction is used in a banking")));
  EXPECT_FALSE(messages().contains(QStringLiteral("Do you want to delete this transaction ?")));
  EXPECT_EQ(count("SELECT * FROM Details"), 1);
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 1);
}

TEST_F(TransactionsScreenTest, LiabilityAccountChoiceFillsTheGroupList) {
  screen().tabStrip->setTab(Tab::ChargeIt);
  click("RAdd");
  // The choice of account fills the group list and is remembered in LastLiabilityAccount, so it
  // has to come before either is looked at.
  chooseLiabilityAccount(QStringLiteral("Principle Payable - ST"));
  EXPECT_EQ(screen().LastLiabilityAccount, QStringLiteral("Principle Payable - ST"));
  EXPECT_EQ(screen().groupCombo->itemText(0), QStringLiteral("ADD NEW GROUP"));
  click("RUpdate");
  EXPECT_TRUE(messages().contains(QStringLiteral(
      "You must select a Liability Account for the purchase before you can update.")));
  click("RCancel");
}

// Type of Liability keeps only an account of its list: one typed in other letters is taken as the
// list spells it; a text that names none ("ADD NEW GROUP" typed where the group was meant) is
// told once and goes back to the account chosen before, which the next Add offers after Cancel.
TEST_F(TransactionsScreenTest, TheTypeOfLiabilityKeepsOnlyAnAccount) {
  using qv::test::pressKey;
  auto& s = screen();
  s.showForm();
  ASSERT_TRUE(qv::test::activate(&s));
  s.tabStrip->setTab(Tab::ChargeIt);
  pressKey(Qt::Key_A, Qt::AltModifier);
  ASSERT_TRUE(qv::test::tabTo(s.accountCombo));
  pressKey(Qt::Key_A, Qt::ControlModifier);
  qv::test::typeKeys(QStringLiteral("principle payable - st"));
  pressKey(Qt::Key_Tab);
  EXPECT_EQ(s.accountCombo->currentText().toStdString(), "Principle Payable - ST");
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();

  ASSERT_TRUE(qv::test::tabTo(s.accountCombo, true));
  pressKey(Qt::Key_A, Qt::ControlModifier);
  qv::test::typeKeys(QStringLiteral("ADD NEW GROUP"));
  pressKey(Qt::Key_Tab);
  // All messages so far are joined and compared as one text, so a second telling of the same
  // message would fail here too.
  EXPECT_EQ(messages().join(u'|').toStdString(),
            "\"ADD NEW GROUP\" is not a Liability Account.  Choose one from the list.");
  EXPECT_EQ(s.accountCombo->currentText().toStdString(), "Principle Payable - ST");

  // Left by Cancel with the text still in the box: the next Add offers the account.
  ASSERT_TRUE(qv::test::tabTo(s.accountCombo, true));
  pressKey(Qt::Key_A, Qt::ControlModifier);
  qv::test::typeKeys(QStringLiteral("ADD NEW GROUP"));
  pressKey(Qt::Key_C, Qt::AltModifier);
  ASSERT_FALSE(state().TransactionAddMode);
  pressKey(Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(s.accountCombo->currentText().toStdString(), "Principle Payable - ST");
  // Still the one message from before: leaving by Cancel puts the account back without telling
  // anything.
  EXPECT_EQ(messages().size(), 1) << messages().join(u'|').toStdString();
  click("RCancel");
}

// A charge that prints a check is offered the next check number of the liability charged when
// its reference is entered blank; a charge that prints none is offered nothing.
TEST_F(TransactionsScreenTest, AChargeItCheckIsOfferedTheLiabilitysNextNumber) {
  // Two checks on the loan charged, 700 and 701, and one on Checking with a higher number. The
  // offer must be 702; a search over all the transactions would come to 901.
  for (const auto& [t, type, account, group, reference] :
       {std::tuple{1, "Charge It", "Principle Payable - ST", "Operating Loan", "700"},
        std::tuple{2, "Charge It", "Principle Payable - ST", "Operating Loan", "701"},
        std::tuple{3, "Purchases", "Cash", "Checking", "900"}})
    books()->execute(
        "INSERT INTO Details ([Transaction], Type, [Date], Reference, Entity, Account, "
        "Enterprise, [Group]) VALUES (?, ?, #3/2/2026#, ?, ?, ?, ' ', ?)",
        {qv::db::Value(t), qv::db::Value(type), qv::db::Value(reference),
         qv::db::Value(std::string(type) == "Purchases" ? "Cash" : "Liabilities"),
         qv::db::Value(account), qv::db::Value(group)});
  screen().tabStrip->setTab(Tab::ChargeIt);
  click("RAdd");
  chooseLiabilityAccount(QStringLiteral("Principle Payable - ST"));
  screen().groupCombo->setEditText(QStringLiteral("Operating Loan"));
  screen().referenceBox->setText(QStringLiteral(" "));
  // The offer is made when the box is entered, and the signal is sent by hand as no focus moves
  // here. It is sent three times: with no check to print, with one, and with a reference already
  // typed.
  emit screen().referenceBox->gotFocus();
  EXPECT_EQ(screen().referenceBox->text().trimmed(), QString());  // no check printed
  screen().printChecksCheck->setChecked(true);
  emit screen().referenceBox->gotFocus();
  EXPECT_EQ(screen().referenceBox->text(), QStringLiteral("702"));
  screen().referenceBox->setText(QStringLiteral("C-17"));  // typed: kept
  emit screen().referenceBox->gotFocus();
  EXPECT_EQ(screen().referenceBox->text(), QStringLiteral("C-17"));
  click("RCancel");
}

// Puts counters in place of the two hooks, so that the calls themselves are seen: tab 11 calls the
// opener once, and the exit calls the unloader once. The tab to return to stays Purchases, since
// 11 only leads to another screen.
TEST_F(TransactionsScreenTest, SetupTabOpensTheConnectedScreenAndExitUnloadsIt) {
  int opened = 0, unloaded = 0;
  Transactions::setupOpener() = [&opened] { ++opened; };
  Transactions::companionsUnloader() = [&unloaded] { ++unloaded; };
  screen().showForm();
  EXPECT_TRUE(screen().tabStrip->isTabEnabled(11));
  screen().tabStrip->setTab(11);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(state().TransactionsReturnTab, tabIndex(Tab::Purchases));
  click("cExit");
  EXPECT_EQ(unloaded, 1);
  // The hooks are static and outlive this test, while the counters they refer to do not. They are
  // emptied so that later tests do not call into variables that are gone.
  Transactions::setupOpener() = {};
  Transactions::companionsUnloader() = {};
}

// Here the way is gone in full: tab 11 hides this screen and shows the setups, and their return
// shows it again. Charge It is used because it is not the opening tab, so a return to the default
// would be noticed.
TEST_F(TransactionsScreenTest, SetupsReturnToTheTabTheScreenWasLeftOn) {
  screen().showForm();
  screen().tabStrip->setTab(Tab::ChargeIt);
  screen().tabStrip->setTab(11);
  auto* setups = qv::forms::Screens::find<TranSetups>();
  ASSERT_NE(setups, nullptr);
  EXPECT_TRUE(setups->isVisible());
  EXPECT_FALSE(screen().isVisible());
  setups->cvReturn_Click();
  EXPECT_TRUE(screen().isVisible());
  EXPECT_EQ(screen().tabStrip->Tab(), tabIndex(Tab::ChargeIt));
}

TEST_F(TransactionsScreenTest, EditOfADepositedReceiptLocksItsAmount) {
  enterReceipt(QStringLiteral("100.00"));
  click("RCancel");
  books()->execute(
      "INSERT INTO Details ([Transaction], Type, Reference, [Date]) VALUES (2, 'Banking', "
      "'Dep 1', #3/9/2026#)");
  books()->execute(
      "INSERT INTO DepositSecondary ([Transaction], Line, Name, TransactionChanged, LineChanged) "
      "VALUES (2, 1, 'Smith', 1, 0)");
  // The deposit was written straight into the books, so the counter is moved to 2 by hand to agree
  // with them. Cancel must later restore this 2 after the edit of number 1 has changed it.
  qv::shell::CompanyContext::current().LastTransactionNumber = 2;
  ASSERT_TRUE(screen().browseTo(1));
  const auto before = messages().size();
  // The edit does open, but with a message and with the amount closed to change. This is milder
  // than a delete, which a deposited receipt refuses altogether.
  click("REdit");
  EXPECT_TRUE(state().TransactionEditMode);
  EXPECT_FALSE(screen().amountBox->isEnabled());
  EXPECT_GT(messages().size(), before);
  click("RCancel");
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 2);
  EXPECT_FALSE(screen().amountBox->isEnabled());  // locked again, as every idle screen
}

TEST_F(TransactionsScreenTest, InventoryAdjustmentMirrorsItsFirstLine) {
  screen().tabStrip->setTab(Tab::InventoryAdjustments);
  click("RAdd");
  EXPECT_EQ(screen().typeBox->text(), QStringLiteral("Inv"));
  EXPECT_FALSE(screen().amountBox->isEnabled());
  type("Text1", QStringLiteral("3/6/2026"));
  clickCell(2, 0);  // every click works on line 1
  EXPECT_EQ(screen().distributionGrid->Row(), 1);
  // Entity, account and amount are filled in this order, each from the list or editor opened by a
  // click on its cell.
  pick("List1", QStringLiteral("Liabilities"));
  clickCell(1, 1);
  pick("List2", QStringLiteral("Principle Payable - ST"));
  EXPECT_EQ(screen().distributionGrid->TextMatrix(2, 0), QStringLiteral("Liabilities"));
  EXPECT_EQ(screen().distributionGrid->TextMatrix(2, 1),
            QStringLiteral("Simple Liability Adjustments"));
  EXPECT_EQ(screen().distributionGrid->TextMatrix(2, 9), QStringLiteral("CR"));
  clickCell(1, 6);
  screen().amountEditor->setText(QStringLiteral("50"));
  EXPECT_EQ(screen().distributionGrid->TextMatrix(2, 6), QStringLiteral("-50.00"));
  click("RUpdate");
  EXPECT_EQ(count("SELECT * FROM Details WHERE Type = 'Inv' AND Reconciled = True"), 1);
  // Both lines are stored, the mirrored one included, under the one header of type Inv, which is
  // marked reconciled at once.
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 1"), 2);
  click("RCancel");
}

TEST_F(TransactionsScreenTest, NewHeaderGroupOnPurchases) {
  screen().tabStrip->setTab(Tab::Purchases);
  click("RAdd");
  auto* group = screen().groupCombo;
  ASSERT_EQ(group->itemText(0), QStringLiteral("ADD NEW GROUP"));
  EXPECT_EQ(group->findText(QStringLiteral("Undistributed Cash")), -1);
  // The name is queued before the entry is activated, because the prompt is answered from the
  // queue while activated() is being handled.
  prompter_.queueText(QStringLiteral("Savings"));
  group->setCurrentIndex(0);
  // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by the user, so
  // it is emitted here.
  emit group->activated(0);
  EXPECT_EQ(group->currentText(), QStringLiteral("Savings"));
  EXPECT_EQ(screen().LastCashGroup, QStringLiteral("Savings"));
  // The new group is in the books before the purchase is saved: the row is found while the Add is
  // still open.
  EXPECT_EQ(count("SELECT * FROM [Group] WHERE Entity = 'Cash' AND [Group] = 'Savings'"), 1);
  click("RCancel");
}

}  // namespace
}  // namespace qv::ledger
