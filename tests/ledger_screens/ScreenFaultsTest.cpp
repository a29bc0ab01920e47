/*
 * Puts the transaction and vendor screens into trouble and checks that the user is told, that what
 * was typed is kept, and that the program goes on. The fixture types a receipt or builds a
 * purchase posting. A WriteLock held in an inner block plays the other program and lets go of the
 * books at the closing brace, after which the same step is tried again. Messages pile up in
 * prompter_, so it is cleared before a step whose messages are checked on their own.
 * TransactionAddMode and LastTransactionNumber show whether an Add is still open and which number
 * it holds.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <string>

#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/TranSetups.h"
#include "ledger/screens/Transactions.h"
#include "ledger_screens/EmptyLedgerTest.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"
#include "support/WriteLock.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::ledger {
namespace {

using qv::forms::Answer;
using qv::forms::TextBox;
using qv::shell::state;

// A save refused while another program holds the books, as the user is told of it.
QString locked(const char* company = "Sample Farm") {
  // The wording comes from the lock helper, so the tests compare whole messages without each
  // spelling out the text.
  return QString::fromStdString(
      qv::test::WriteLock::refusal(std::string("CompanyDefault.MDB of ") + company));
}

// Faults met using the entry screens from outside: errors in handlers, locked books, window
// boxes, boxes that take typing they drop.
class ScreenFaultsTest : public EmptyLedgerTest {
 protected:
  std::string booksPath() const { return file("Sample Farm/CompanyDefault.MDB"); }
  // Counts by walking the rows, so it takes a plain SELECT. A query without rows gives 0.
  long count(const std::string& sql) {
    auto rs = books()->openRecordset(sql);
    long n = 0;
    for (; !rs->EOF(); rs->MoveNext()) ++n;
    return n;
  }
  // Opens a receipt of the amount against Partnership / Shares, ready for Update.
  void typeReceipt(const QString& amount) {
    Transactions& t = screen();
    t.tabStrip->setTab(Tab::Receipts);
    // Add has to come after the tab is chosen and before the boxes are filled, since it is what
    // opens the entry on that tab.
    t.addButton->click();
    t.dateBox->setText(QStringLiteral("3/4/2026"));
    t.amountBox->setText(amount);
    t.nameBox->setText(QStringLiteral("Smith"));
    t.distributionGrid->setTextMatrix(1, 0, QStringLiteral("Partnership"));
    t.distributionGrid->setTextMatrix(1, 1, QStringLiteral("Shares"));
    t.distributionGrid->setTextMatrix(1, 2, QStringLiteral(" "));
    t.distributionGrid->setTextMatrix(1, 3, QStringLiteral(" "));
    // The single line takes the same amount as the header, so the receipt is fully distributed and
    // Update has no difference to object to.
    t.distributionGrid->setTextMatrix(1, 6, amount);
  }
  // Header and line carry the same amount, so the posting balances: cash leaves Checking and goes
  // to one asset line. A single space stands for a blank enterprise or group.
  static Posting purchase(const QString& amount) {
    Posting p;
    p.Tab = Tab::Purchases;
    p.Date = QStringLiteral("6/1/2026");
    p.Amount = amount;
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
    line.Amount = amount;
    p.Lines = {line};
    return p;
  }
};

// A huge amount typed is told once as the box is left, which takes back the amount it held; the
// entry stays, and is saved with that amount.
TEST_F(ScreenFaultsTest, HugeAmountLeftInTheAmountBoxIsToldAndTheEntryStays) {
  typeReceipt(QStringLiteral("100"));
  TextBox* amount = screen().amountBox;
  amount->setFocus();
  // With the old text selected, the typed digits replace it instead of being added to it.
  amount->selectAll();
  QTest::keyClicks(amount, QStringLiteral("100000000000000000000"));
  // The signal is sent by hand, so the handler runs at this point whatever window has the
  // keyboard. An exception leaving the handler would fail the test here.
  EXPECT_NO_THROW(emit amount->lostFocus());
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Amount: The number you entered is too large "
                                                   "to be kept to the cent.")});
  // The box goes back to its earlier amount in its own layout: 100 returns as 100.00 with a space
  // behind it.
  EXPECT_EQ(amount->text(), QStringLiteral("100.00 "));
  EXPECT_TRUE(state().TransactionAddMode);
  EXPECT_EQ(screen().nameBox->text(), QStringLiteral("Smith"));
  prompter_.clear();
  screen().updateButton->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(count("SELECT * FROM Details WHERE [Transaction] = 1"), 1);
}

// Update is tried twice on one entry, first under the lock and then without it. The second try
// types nothing again, so it succeeds only if the refused one left the screen and its Add as they
// were.
TEST_F(ScreenFaultsTest, UpdateWhileAnotherProgramHoldsTheBooksIsToldAndKeepsTheEntry) {
  typeReceipt(QStringLiteral("100.00"));
  {
    qv::test::WriteLock lock(booksPath());
    // If the lock were not held, Update would simply save and the checks below would say nothing
    // about a refusal.
    ASSERT_TRUE(lock.held());
    EXPECT_NO_THROW(screen().updateButton->click());
    EXPECT_EQ(messages(), QStringList{locked()});
  }
  // Nothing half-saved; the Add is open with what was typed.
  EXPECT_EQ(count("SELECT * FROM Details"), 0);
  EXPECT_EQ(count("SELECT * FROM Records"), 0);
  EXPECT_TRUE(state().TransactionAddMode);
  // The open Add goes on holding number 1 after the refusal, and the retry below saves under that
  // same number.
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 1);
  EXPECT_EQ(screen().nameBox->text(), QStringLiteral("Smith"));
  EXPECT_EQ(screen().distributionGrid->TextMatrix(1, 0), QStringLiteral("Partnership"));
  EXPECT_TRUE(screen().updateButton->isEnabled());
  // Once the books are free the same entry is saved.
  prompter_.clear();
  screen().updateButton->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(count("SELECT * FROM Details WHERE [Transaction] = 1 AND Name = 'Smith'"), 1);
}

TEST_F(ScreenFaultsTest, VendorSavedWhileTheBooksAreLockedIsToldAndKept) {
  // The call is made for its effect: with the transactions screen up, find can return the vendors
  // screen. The reference itself is not needed.
  Transactions& t = screen();
  (void)t;
  TranSetups* s = qv::forms::Screens::find<TranSetups>();
  ASSERT_NE(s, nullptr);
  s->vendorAddButton->click();
  s->vendorNameBox->setText(QStringLiteral("Acme Feed"));
  s->address1Box->setText(QStringLiteral("1 Main"));
  {
    qv::test::WriteLock lock(booksPath());
    ASSERT_TRUE(lock.held());
    EXPECT_NO_THROW(s->vendorUpdateButton->click());
    EXPECT_EQ(messages(), QStringList{locked()});
  }
  EXPECT_EQ(count("SELECT * FROM VendorDescription"), 0);
  // The vendor's Add has to stay open, because the second click on Update saves from the boxes as
  // they stand.
  EXPECT_TRUE(s->AddVendorMode);
  EXPECT_EQ(s->vendorNameBox->text(), QStringLiteral("Acme Feed"));
  prompter_.clear();
  s->vendorUpdateButton->click();
  EXPECT_EQ(count("SELECT * FROM VendorDescription WHERE vIndex = 'Acme Feed'"), 1);
}

TEST_F(ScreenFaultsTest, VendorNameOfThirtyLettersWithAnUmlautEndsNothing) {
  screen();
  TranSetups* s = qv::forms::Screens::find<TranSetups>();
  ASSERT_NE(s, nullptr);
  const QString name = QStringLiteral("M\u00fcller Feed and Seed Companies");
  // The length counts characters as Qt stores them, so the umlaut is one of the thirty. In UTF-8
  // it takes two bytes, which makes the same name 31 bytes long.
  ASSERT_EQ(name.size(), 30);
  s->vendorAddButton->click();
  s->vendorNameBox->setText(name);
  EXPECT_NO_THROW(s->vendorUpdateButton->click());
  // Saved whole, or told in the standard form with the entry kept and nothing written.
  const long stored = count("SELECT * FROM VendorDescription");
  if (stored == 0) {
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().last().startsWith(QStringLiteral("Run-time error '")));
    EXPECT_TRUE(s->AddVendorMode);
    EXPECT_EQ(s->vendorNameBox->text(), name);
  } else {
    EXPECT_EQ(stored, 1);
  }
}

TEST_F(ScreenFaultsTest, WindowBoxDuringAnAddAsksAndNoKeepsTheEntry) {
  // The screen is opened from the menu because a later Yes has to lead back there.
  auto& menu = qv::forms::Screens::get<qv::shell::QvMenu>();
  menu.showForm();
  menu.button(QStringLiteral("Command5"))->click();
  Transactions* t = qv::forms::Screens::find<Transactions>();
  ASSERT_NE(t, nullptr);
  typeReceipt(QStringLiteral("100.00"));
  prompter_.clear();
  // No answer is queued, so the question gets its default. That is the second of Yes and No, so
  // the window stays.
  t->close();  // Enter on the question
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(prompter_.last().buttons, qv::forms::Buttons::YesNo);
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_FALSE(ended());
  ASSERT_EQ(qv::forms::Screens::find<Transactions>(), t);
  EXPECT_TRUE(t->isVisible());
  EXPECT_TRUE(state().TransactionAddMode);
  EXPECT_EQ(t->nameBox->text(), QStringLiteral("Smith"));

  // Yes leaves as Exit does: the Add is cancelled and the menu comes back.
  prompter_.queueAnswer(Answer::Yes);
  t->close();
  // A closed screen may be deleted only when the event loop gets to it. The pending deletes are
  // run first, so that find can return null below.
  qv::test::processDeletes();
  EXPECT_FALSE(ended());
  EXPECT_FALSE(state().TransactionAddMode);
  // The Add had taken number 1. Cancelling gives it back, so the next entry starts at 1 again.
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 0);
  EXPECT_EQ(qv::forms::Screens::find<Transactions>(), nullptr);
  ASSERT_NE(qv::forms::Screens::find<qv::shell::QvMenu>(), nullptr);
  EXPECT_TRUE(qv::forms::Screens::find<qv::shell::QvMenu>()->isVisible());
  EXPECT_EQ(count("SELECT * FROM Details"), 0);
}

// The books damaged by another program once the program is up (the group table's first page
// overwritten): the screen's load meets the damage, which is told in plain words; nothing ends,
// and the menu stays.
TEST_F(ScreenFaultsTest, BooksDamagedAfterTheStartAreToldWhenTheScreenOpensAndNothingEnds) {
  auto& menu = qv::forms::Screens::get<qv::shell::QvMenu>();
  menu.showForm();
  ASSERT_TRUE(messages().isEmpty());
  // SQLite keeps the number of each table's root page in sqlite_master. It is read while the books
  // are still whole.
  const long long page =
      books()
          ->openRecordset("Select rootpage From sqlite_master Where name = 'Group'")
          ->field(0)
          .toInt();
  {
    // Opening for both reading and writing keeps the rest of the file; writing alone would empty
    // it. The stream closes with the block, so the bytes are in the file before the screen loads.
    std::fstream f(booksPath(), std::ios::in | std::ios::out | std::ios::binary);
    // SQLite counts pages from 1, so page 3 would begin at byte 8192. The sum holds for books with
    // pages of 4096 bytes.
    f.seekp((page - 1) * 4096);
    // The first byte of a table's page tells its kind, and 0x5a is none that SQLite knows, so
    // reading the table reports damage.
    f.write(std::string(4096, '\x5a').data(), 4096);
  }
  menu.button(QStringLiteral("Command5"))->click();
  EXPECT_FALSE(ended());
  ASSERT_EQ(messages().size(), 1) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(messages().at(0).startsWith(
      QStringLiteral("The file CompanyDefault.MDB of Sample Farm is damaged")))
      << messages().at(0).toStdString();
  EXPECT_EQ(qv::forms::Screens::find<Transactions>(), nullptr);
  ASSERT_NE(qv::forms::Screens::find<qv::shell::QvMenu>(), nullptr);
  EXPECT_TRUE(qv::forms::Screens::find<qv::shell::QvMenu>()->isVisible());
}

TEST_F(ScreenFaultsTest, WindowBoxWhileBrowsingIsTheExit) {
  Transactions& t = screen();
  t.showForm();
  // The row is written past the screen with an empty comment. Exit's clean-up turns that into a
  // single space, which the count at the end looks for.
  books()->execute("INSERT INTO Details ([Transaction], Type, Comment) VALUES (9, 'Receipts', '')");
  EXPECT_TRUE(t.close());
  qv::test::processDeletes();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_FALSE(ended());
  EXPECT_EQ(qv::forms::Screens::find<Transactions>(), nullptr);
  EXPECT_EQ(qv::forms::Screens::find<TranSetups>(), nullptr);
  ASSERT_NE(qv::forms::Screens::find<qv::shell::QvMenu>(), nullptr);
  EXPECT_TRUE(qv::forms::Screens::find<qv::shell::QvMenu>()->isVisible());
  // Exit's clean-up ran.
  EXPECT_EQ(count("SELECT * FROM Details WHERE Comment = ' '"), 1);
}

TEST_F(ScreenFaultsTest, WindowBoxOfTheVendorsScreenReturnsToTheTransactions) {
  Transactions& t = screen();
  t.showForm();
  t.tabStrip->setTab(11);
  TranSetups* s = qv::forms::Screens::find<TranSetups>();
  ASSERT_NE(s, nullptr);
  s->showForm();
  s->vendorAddButton->click();
  s->vendorNameBox->setText(QStringLiteral("Acme Feed"));
  prompter_.clear();
  // With no answer queued the default No applies, and the vendor being added stays in its boxes.
  s->close();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_TRUE(s->AddVendorMode);
  EXPECT_EQ(s->vendorNameBox->text(), QStringLiteral("Acme Feed"));
  prompter_.queueAnswer(Answer::Yes);
  s->close();
  EXPECT_FALSE(ended());
  EXPECT_FALSE(s->AddVendorMode);
  // The vendors screen is hidden, and s is still read after the close. For that reason the pending
  // deletes are not run in between.
  EXPECT_FALSE(s->isVisible());
  EXPECT_TRUE(t.isVisible());
  EXPECT_EQ(count("SELECT * FROM VendorDescription"), 0);
}

TEST_F(ScreenFaultsTest, BoxesTakeNoTypingOutsideAddAndEdit) {
  Transactions& t = screen();
  t.showForm();
  t.tabStrip->setTab(Tab::Purchases);
  ASSERT_TRUE(t.memoBox->isVisible());
  // The text is noted first, because the box need not be empty outside an Add. Typing must leave
  // it just as it was.
  const QString shown = t.memoBox->text();
  QTest::keyClicks(t.memoBox, QStringLiteral("feed for May"));
  EXPECT_EQ(t.memoBox->text(), shown);
  QTest::mouseClick(t.reconciledCheck, Qt::LeftButton);
  EXPECT_FALSE(t.reconciledCheck->isChecked());
  // During an Add the memo is typed and saved with the check.
  t.addButton->click();
  t.memoBox->setFocus();
  QTest::keyClicks(t.memoBox, QStringLiteral("feed for May"));
  EXPECT_EQ(t.memoBox->text(), QStringLiteral("feed for May"));
  t.cancelButton->click();
  // Cancel has to shut the box again, not only drop the text typed into it.
  EXPECT_FALSE(t.memoBox->isEnabled());
}

TEST_F(ScreenFaultsTest, PostingThatFailsLeavesTheScreenReadyForTheNext) {
  qv::shell::CompanyContext::current().PayrollMode = true;
  screen();
  {
    qv::test::WriteLock lock(booksPath());
    ASSERT_TRUE(lock.held());
    PostingResult failed;
    // The result is declared outside the macro, so it can be checked after the call that fills it.
    EXPECT_NO_THROW(failed = screen().post(purchase(QStringLiteral("25.00"))));
    EXPECT_FALSE(failed.Done);
    EXPECT_EQ(messages(), QStringList{locked()});
  }
  EXPECT_FALSE(state().TransactionAddMode);
  // A failed posting gives its number back and closes its Add, unlike an entry typed by hand,
  // which stays open for another try. The next posting can therefore be number 1.
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 0);
  EXPECT_EQ(count("SELECT * FROM Details"), 0);
  // The later postings are done.
  const PostingResult first = screen().post(purchase(QStringLiteral("25.00")));
  const PostingResult second = screen().post(purchase(QStringLiteral("30.00")));
  EXPECT_TRUE(first.Done);
  EXPECT_EQ(first.Transaction, 1);
  EXPECT_TRUE(second.Done);
  EXPECT_EQ(second.Transaction, 2);
  EXPECT_EQ(count("SELECT * FROM Details"), 2);
}

}  // namespace
}  // namespace qv::ledger
