/*
 * These tests drive the banking screens through their own widgets and then read the books back
 * with SQL. Transactions is the entry point: its tabs 4 and 5 open the deposits and the journal,
 * and leaving those returns to it, while reconciliation is opened directly. Message boxes go
 * through prompter_, so an answer or an input text has to be queued before the click that asks for
 * it. The screens share the company's last transaction number, which is why several tests follow
 * it from one screen to the next.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>

#include "support/qt/Keys.h"

#include "ledger/JournalEntry.h"
#include "ledger/screens/BankDeposits.h"
#include "ledger/screens/CheckRegister.h"
#include "ledger/screens/DBandCR.h"
#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/Reconciliation.h"
#include "ledger/screens/Transactions.h"
#include "ledger_screens/BankingScreensTest.h"
#include "platform/db/Database.h"
#include "platform/db/FileChecks.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/Desktop.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "platform/print/PrinterDialog.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"
#include "support/FullDisk.h"
#include "support/WriteLock.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::ledger::banking_test {
namespace {

// Initialised at namespace scope, so the install runs at program start, before gtest runs a test.
// The full-disk test checks the result before relying on it.
const bool kFullDiskReady = qv::test::FullDisk::install();

TEST_F(BankingScreensTest, TransactionsOpensTheJournalAndTheDepositsFromItsTabs) {
  auto& t = Screens::get<Transactions>();
  t.showForm();
  EXPECT_TRUE(t.tabStrip->isTabEnabled(4));
  EXPECT_TRUE(t.tabStrip->isTabEnabled(5));
  // Choosing the tab opens another window and hides this one; there is no page inside Transactions
  // to look at.
  t.tabStrip->setTab(5);
  auto* journal = Screens::find<DBandCR>();
  // find only looks up a screen that is already loaded and gives null otherwise, so this shows
  // that the tab did the loading.
  ASSERT_NE(journal, nullptr);
  EXPECT_TRUE(journal->isVisible());
  EXPECT_FALSE(t.isVisible());
  EXPECT_EQ(journal->windowTitle(), QStringLiteral("Debits and Credits For - Sample Farm"));
  // 0 stands for no entry loaded, which is also why Edit is off.
  EXPECT_EQ(journal->transactionBox->text(), QStringLiteral("0"));
  EXPECT_FALSE(journal->editButton->isEnabled());
  journal->exitButton->click();
  EXPECT_TRUE(t.isVisible());
  // On return the strip is back on Purchases. If it stayed on tab 5, the strip would name a screen
  // that has just been closed.
  EXPECT_EQ(t.tabStrip->Tab(), tabIndex(Tab::Purchases));

  t.tabStrip->setTab(4);
  auto* deposits = Screens::find<BankDeposits>();
  ASSERT_NE(deposits, nullptr);
  EXPECT_TRUE(deposits->isVisible());
  EXPECT_TRUE(messages().contains(QStringLiteral("There are No Outstanding Items to Deposit")));
  deposits->exitButton->click();
  EXPECT_TRUE(t.isVisible());
}

TEST_F(BankingScreensTest, AJournalEntryTypedAndSaved) {
  Screens::get<Transactions>().showForm();
  Screens::get<Transactions>().tabStrip->setTab(5);
  DBandCR& j = *Screens::find<DBandCR>();
  j.addButton->click();
  EXPECT_EQ(j.transactionBox->text(), QStringLiteral("1"));
  // The number is taken when Add is pressed, not when the entry is saved.
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 1);
  // Fills a grid line the way a user does: clicking a cell opens its list or editor, and the
  // choice is written to the cell. Columns 0, 1 and 6 are entity, account and amount; 7 marks a
  // debit and 8 a credit. The ASSERT lines only leave the lambda, not the test.
  auto line = [&](int row, const char* account, const char* amount, int sideCol) {
    j.linesGrid->setCell(row, 0);
    j.Grid1_Click();
    ASSERT_TRUE(j.entityList->isVisible());
    j.entityList->setListIndex(indexOf(j.entityList, QStringLiteral("Farm")));
    EXPECT_FALSE(j.entityList->isVisible());
    j.linesGrid->setCell(row, 1);
    j.Grid1_Click();
    ASSERT_TRUE(j.accountList->isVisible());
    j.accountList->setListIndex(indexOf(j.accountList, QString::fromUtf8(account)));
    EXPECT_EQ(j.linesGrid->TextMatrix(row, 1), QString::fromUtf8(account));
    j.linesGrid->setCell(row, 6);
    j.Grid1_Click();
    ASSERT_TRUE(j.amountEditor->isVisible());
    j.amountEditor->setText(QString::fromUtf8(amount));
    // Clicking another cell is what closes the amount editor and brings its text into the grid, so
    // "100" is found as 100.00 afterwards. The same click sets the X for the side.
    j.linesGrid->setCell(row, sideCol);
    j.Grid1_Click();
  };
  line(1, "Chemicals", "100", 7);
  EXPECT_EQ(j.linesGrid->TextMatrix(1, 6), QStringLiteral("100.00"));
  EXPECT_EQ(j.linesGrid->TextMatrix(1, 7), QStringLiteral("X"));
  EXPECT_EQ(j.debitTotalBox->text(), QStringLiteral("100.00"));
  // Only a debit of 100.00 has been entered, so the totals differ and nothing may be written.
  j.updateButton->click();
  EXPECT_EQ(prompter_.last().text, QStringLiteral("Debits and Credits Must Balance"));
  EXPECT_EQ(count("SELECT * FROM Details"), 0);
  // A heading row of the account list is no choice.
  j.linesGrid->setCell(3, 1);
  j.Grid1_Click();
  j.accountList->setListIndex(indexOf(j.accountList, QStringLiteral("*******Income*******")));
  EXPECT_TRUE(j.accountList->isVisible());
  // The refused choice leaves the list open, so it is hidden by hand before the next line is
  // filled.
  j.accountList->hide();
  line(3, "Sales Crops and Grain", "100", 8);
  EXPECT_EQ(j.creditTotalBox->text(), QStringLiteral("100.00"));
  // The box carries a "balanced" property that turns true once debits and credits agree, here at
  // 100.00 on both sides.
  EXPECT_TRUE(j.debitTotalBox->property("balanced").toBool());
  j.nameBox->setText(QStringLiteral("Crop to feed"));
  j.updateButton->click();
  EXPECT_EQ(count("SELECT * FROM Details WHERE [Transaction] = 1 AND Type = 'DBorCR'"), 1);
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 1"), 2);
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 1 AND Line = 2 AND Account = "
                  "'Sales Crops and Grain' AND AmountAdjustment = 100"),
            1);
  EXPECT_FALSE(j.updateButton->isEnabled());
  EXPECT_TRUE(j.editButton->isEnabled());
  EXPECT_EQ(j.journalGrid->rowCount(), 1);
  // The saved entry comes back from the browse list.
  j.JournalEntryLoader();
  EXPECT_EQ(j.nameBox->text(), QStringLiteral("Crop to feed"));
  // For the same reason the credit comes back in row 2, with its X in column 8.
  EXPECT_EQ(j.linesGrid->TextMatrix(2, 1), QStringLiteral("Sales Crops and Grain"));
  EXPECT_EQ(j.linesGrid->TextMatrix(2, 8), QStringLiteral("X"));
  // Edit keeps the number and replaces the lines.
  j.editButton->click();
  EXPECT_TRUE(j.updateButton->isEnabled());
  j.linesGrid->setCell(1, 6);
  j.Grid1_Click();
  j.amountEditor->setText(QStringLiteral("75"));
  j.linesGrid->setCell(2, 6);
  // Moving to row 2 brings the 75 of row 1 into the grid.
  j.Grid1_Click();
  j.amountEditor->setText(QStringLiteral("75"));
  // The editor of row 2 is still open here. Update has to take its text as well; otherwise one
  // line would keep the old 100 and the entry would not balance.
  j.updateButton->click();
  EXPECT_EQ(count("SELECT * FROM Details"), 1);
  // Two records and one Details row show that the old lines were replaced and not added to.
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 1 AND Amount = 75"), 2);
  j.JournalEntryLoader();
  // Search for a number that is no journal entry.
  prompter_.queueText(QStringLiteral("7"));
  j.searchButton->click();
  EXPECT_EQ(prompter_.last().text,
            QStringLiteral("No Match Found.  Either the transaction does not exist, or it is of "
                           "a different type."));
  // Delete answered Yes.
  prompter_.queueAnswer(Answer::Yes);
  j.deleteButton->click();
  EXPECT_EQ(count("SELECT * FROM Details"), 0);
  // Back to the state without an entry, as when the screen was first opened.
  EXPECT_EQ(j.transactionBox->text(), QStringLiteral("0"));
}

TEST_F(BankingScreensTest, TheJournalDateTakesSixDigits) {
  Screens::get<Transactions>().showForm();
  Screens::get<Transactions>().tabStrip->setTab(5);
  DBandCR& j = *Screens::find<DBandCR>();
  j.dateBox->clear();
  // The sixth digit completes the date without leaving the box. The digits are month, day and
  // two-digit year: 010524 becomes 01, 05, 2024.
  QTest::keyClicks(j.dateBox, QStringLiteral("010524"));
  EXPECT_EQ(j.dateBox->text(), QStringLiteral("01, 05, 2024"));
  j.dateBox->clear();
  QTest::keyClicks(j.dateBox, QStringLiteral("999999"));
  EXPECT_TRUE(messages().contains(QStringLiteral("You entered an invalid date.")));
}

// A date typed with its slashes, as the Transactions date takes it, is read when the box is
// left: the name typed next goes into the name box.
TEST_F(BankingScreensTest, TheJournalDateTakesSlashesByTheKeys) {
  Screens::get<Transactions>().showForm();
  Screens::get<Transactions>().tabStrip->setTab(5);
  DBandCR& j = *Screens::find<DBandCR>();
  j.activateWindow();
  // Keys sent to the window's focus only arrive in an active window, so the test waits for that
  // before pressing any.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&j, qv::test::kWaitLimitMs));
  // Alt+A is the shortcut that puts the focus in the date box, as the next line confirms.
  qv::test::pressKey(Qt::Key_A, Qt::AltModifier);
  ASSERT_TRUE(j.dateBox->hasFocus());
  qv::test::typeKeys("03/31/2026");
  qv::test::pressKey(Qt::Key_Tab);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(j.dateBox->text(), QStringLiteral("03, 31, 2026"));
  ASSERT_TRUE(j.nameBox->hasFocus());
  qv::test::typeKeys("Feed");
  EXPECT_EQ(j.nameBox->text(), QStringLiteral("Feed"));
  // Read again after the name was typed, to show that none of those letters went into the date.
  EXPECT_EQ(j.dateBox->text(), QStringLiteral("03, 31, 2026"));
}

// Six digits that are no date are told at once; the box takes back the date it held, selected
// to be typed over, and leaving it says nothing again.
TEST_F(BankingScreensTest, AnInvalidJournalDateIsToldOnceAndTheBoxTakesBackItsDate) {
  Screens::get<Transactions>().showForm();
  Screens::get<Transactions>().tabStrip->setTab(5);
  DBandCR& j = *Screens::find<DBandCR>();
  // A valid date is put in first, so there is something to go back to when the typed digits are
  // refused.
  j.dateBox->setText(QStringLiteral("03, 31, 2026"));
  j.dateBox->setFocus();
  j.dateBox->selectAll();
  QTest::keyClicks(j.dateBox, QStringLiteral("999999"));
  // Compares the complete list of messages, so a second telling would fail here, not only a
  // missing one.
  EXPECT_EQ(messages(), QStringList{QStringLiteral("You entered an invalid date.")});
  EXPECT_EQ(j.dateBox->text(), QStringLiteral("03, 31, 2026"));
  EXPECT_EQ(j.dateBox->selectedText(), QStringLiteral("03, 31, 2026"));
  // Leaving the box runs its date check again. The restored date passes, so the count stays at
  // one.
  QTest::keyClick(j.dateBox, Qt::Key_Tab);
  EXPECT_EQ(messages().size(), 1);
  EXPECT_EQ(j.dateBox->text(), QStringLiteral("03, 31, 2026"));
}

TEST_F(BankingScreensTest, TheJournalsCalculatorIsTheDesktops) {
  QStringList started;
  // Replaces the call that would start a real program. The lambda notes the name and reports
  // success, so the screen has no failure to tell.
  qv::forms::setProgramStarter([&](const QString& program) {
    started << program;
    return true;
  });
  Screens::get<Transactions>().showForm();
  Screens::get<Transactions>().tabStrip->setTab(5);
  DBandCR& j = *Screens::find<DBandCR>();
  j.calculatorButton->click();
  // The starter holds a reference to the local list, so it is taken out before the test ends and
  // the list is gone.
  qv::forms::setProgramStarter({});
  EXPECT_EQ(started, QStringList{QStringLiteral("gnome-calculator")});
  EXPECT_TRUE(messages().isEmpty());
}

// Every journal button meets a locked file as Update does: a message, the screen and the
// books as they were, and the program goes on.
TEST_F(BankingScreensTest, JournalButtonsTellALockedFileAndGoOn) {
  // The entry is written straight to the tables, a Details row and one record, since only its
  // loading and deletion matter here.
  books()->execute(
      "INSERT INTO Details ([Transaction], Type, [Date], Name, Entity, Account, Enterprise, "
      "[Group], Adjustment) VALUES (7, 'DBorCR', #3/2/2026#, 'Crop to feed', 'Cash', 'Cash', "
      "' ', 'Checking', 0)");
  books()->execute(
      "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Amount, "
      "AmountAdjustment, AccountType, [Date]) VALUES (7, 1, 'Farm', 'Sales Crops and Grain', ' ', "
      "' ', 75, 75, 'CR', #3/2/2026#)");
  Screens::get<Transactions>().showForm();
  Screens::get<Transactions>().tabStrip->setTab(5);
  DBandCR& j = *Screens::find<DBandCR>();
  j.JournalEntryLoader();
  ASSERT_EQ(j.transactionBox->text(), QStringLiteral("7"));
  // The lock is taken after the entry has been loaded, so that the delete is the first thing to
  // meet it.
  qv::test::WriteLock lock(file("Sample Farm/CompanyDefault.MDB"));
  ASSERT_TRUE(lock.held());
  // Clears what earlier steps may have told, because the prompts are counted below.
  prompter_.clear();
  prompter_.queueAnswer(Answer::Yes);
  j.deleteButton->click();
  EXPECT_FALSE(ended());
  // Two prompts: the question answered with Yes, then the message about the refused write.
  ASSERT_EQ(prompter_.prompts().size(), 2u);
  // The hold in the layer's words, as every refused save tells it, then what was not done.
  EXPECT_TRUE(prompter_.last().text.startsWith(
      QStringLiteral("Another program is still using the company's files (CompanyDefault.MDB of "
                     "Sample Farm)")))
      << prompter_.last().text.toStdString();
  EXPECT_TRUE(prompter_.last().text.endsWith(QStringLiteral("\rThe entry could not be deleted.")));
  EXPECT_TRUE(j.isVisible());
  // Released before the counts, so that the books are read without the lock. Both the Details row
  // and its record must still be there; a half-done delete would leave just one of them.
  lock.release();
  EXPECT_EQ(count("SELECT * FROM Details WHERE [Transaction] = 7"), 1);
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 7"), 1);
  // Once the lock is gone the same button works.
  prompter_.queueAnswer(Answer::Yes);
  j.deleteButton->click();
  EXPECT_EQ(count("SELECT * FROM Details WHERE [Transaction] = 7"), 0);
}

// The journal's pick lists from the keyboard: typing searches, the arrows move, neither
// chooses nor closes the list; Enter chooses; the typing never reaches the date box.
TEST_F(BankingScreensTest, JournalPickListsSearchAsTyped) {
  Screens::get<Transactions>().showForm();
  Screens::get<Transactions>().tabStrip->setTab(5);
  DBandCR& j = *Screens::find<DBandCR>();
  j.addButton->click();
  // Kept for comparison, because typing in a list must not end up in the date box.
  const QString date = j.dateBox->text();
  j.linesGrid->setCell(1, 0);
  j.Grid1_Click();
  ASSERT_TRUE(j.entityList->isVisible());
  j.entityList->setFocus();
  QTest::keyClicks(j.entityList, QStringLiteral("Far"));
  EXPECT_TRUE(j.entityList->isVisible());
  // currentItem is null when the search has found nothing, so it is checked before its text is
  // read.
  ASSERT_NE(j.entityList->currentItem(), nullptr);
  EXPECT_EQ(j.entityList->currentItem()->text(), QStringLiteral("Farm"));
  // The search only moves the highlight. The cell stays blank until Enter is pressed.
  EXPECT_TRUE(j.linesGrid->TextMatrix(1, 0).trimmed().isEmpty());
  // Down and then Up ends on Farm again, so Enter below chooses the same item and the test needs
  // no knowledge of its neighbour.
  QTest::keyClick(j.entityList, Qt::Key_Down);
  QTest::keyClick(j.entityList, Qt::Key_Up);
  EXPECT_TRUE(j.entityList->isVisible());
  QTest::keyClick(j.entityList, Qt::Key_Return);
  EXPECT_FALSE(j.entityList->isVisible());
  EXPECT_EQ(j.linesGrid->TextMatrix(1, 0), QStringLiteral("Farm"));
  EXPECT_EQ(j.dateBox->text(), date);

  // The account list: a few letters find the account, Escape leaves the cell as it was.
  j.linesGrid->setCell(1, 1);
  j.Grid1_Click();
  ASSERT_TRUE(j.accountList->isVisible());
  QTest::keyClicks(j.accountList, QStringLiteral("Sales C"));
  ASSERT_NE(j.accountList->currentItem(), nullptr);
  EXPECT_TRUE(j.accountList->currentItem()->text().startsWith(QStringLiteral("Sales C")));
  QTest::keyClick(j.accountList, Qt::Key_Escape);
  EXPECT_FALSE(j.accountList->isVisible());
  EXPECT_TRUE(j.linesGrid->TextMatrix(1, 1).trimmed().isEmpty());
  EXPECT_EQ(j.dateBox->text(), date);
}

TEST_F(BankingScreensTest, NewGroupFromAJournalLine) {
  Screens::get<Transactions>().showForm();
  Screens::get<Transactions>().tabStrip->setTab(5);
  DBandCR& j = *Screens::find<DBandCR>();
  j.addButton->click();
  // Entity and account are written straight into the grid. The group list depends on both, so they
  // have to stand in the line before column 3 is clicked.
  j.linesGrid->setTextMatrix(1, 0, QStringLiteral("Farm"));
  j.linesGrid->setTextMatrix(1, 1, QStringLiteral("Sales Crops and Grain"));
  j.linesGrid->setCell(1, 3);
  j.Grid1_Click();
  // Choosing the first-time entry asks twice, for the name and then for the unit. The queued texts
  // are used in that order.
  prompter_.queueText(QStringLiteral("  O'Hara Corn"));
  prompter_.queueText(QStringLiteral("Bu"));
  j.groupList->setListIndex(indexOf(j.groupList, QStringLiteral(" ADD NEW GROUP")));
  // The leading blanks and the apostrophe are dropped before the name is stored, and the cell
  // shows the same text as the table: "  O'Hara Corn" becomes "OHara Corn".
  EXPECT_EQ(j.linesGrid->TextMatrix(1, 3), QStringLiteral("OHara Corn"));
  EXPECT_EQ(count("SELECT * FROM [Group] WHERE Entity = 'Farm' AND Account = 'Sales Crops and "
                  "Grain' AND [Group] = 'OHara Corn' AND Unit = 'Bu'"),
            1);
  EXPECT_EQ(prompter_.prompts()[0].title,
            QStringLiteral("Click Cancel and no group will be added."));
}

TEST_F(BankingScreensTest, TheDepositOfTheWorkedExample) {
  receipt(41, 100.0, "Smith");
  receipt(42, 25.5, "Jones");
  // Set by hand above the two receipt numbers, so that the deposit is expected to take 58.
  qv::shell::CompanyContext::current().LastTransactionNumber = 57;
  auto& d = Screens::get<BankDeposits>();
  d.showForm();
  EXPECT_EQ(d.itemList->ListCount(), 2);
  d.addButton->click();
  EXPECT_EQ(d.referenceBox->text(), QStringLiteral("58"));
  EXPECT_TRUE(d.itemList->isVisible());
  d.itemList->item(0)->setSelected(true);
  d.itemList->item(1)->setSelected(true);
  d.cashDepositedBox->setText(QStringLiteral("40"));
  d.cashReceivedBox->setText(QStringLiteral("10"));
  EXPECT_EQ(d.subtotalBox->text(), QStringLiteral("125.50"));
  // The items give 100.00 + 25.50 = 125.50. Cash deposited is added and cash received taken off:
  // 125.50 + 40 - 10 = 155.50.
  EXPECT_EQ(d.totalDepositBox->text(), QStringLiteral("155.50"));
  d.itemList->item(0)->setSelected(false);
  // The totals follow the selection at once: without Smith, 25.50 + 40 - 10 = 55.50.
  EXPECT_EQ(d.totalDepositBox->text(), QStringLiteral("55.50"));
  d.itemList->item(0)->setSelected(true);
  d.accountCombo->setText(QStringLiteral("Checking"));
  d.dateBox->setText(QStringLiteral("03, 05, 2026"));
  d.updateButton->click();
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 58);
  EXPECT_EQ(count("SELECT * FROM DepositMain WHERE [Transaction] = 58 AND TotalDeposit = 155.5"),
            1);
  EXPECT_EQ(count("SELECT * FROM Details WHERE [Transaction] = 58 AND Type = 'Banking' AND "
                  "Enterprise = ' '"),
            1);
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 58"), 3);
  EXPECT_TRUE(d.addButton->isEnabled());
  // One blank, not an empty text, marks the box as having no deposit number.
  EXPECT_EQ(d.referenceBox->text(), QStringLiteral(" "));
  // The saved deposit's figures do not linger in the boxes.
  for (const auto* box : {d.cashDepositedBox, d.subtotalBox, d.cashReceivedBox, d.totalDepositBox})
    EXPECT_EQ(box->text(), QStringLiteral("0.00")) << box->objectName().toStdString();

  d.printButton->click();
  ASSERT_EQ(reports_.kept.size(), 1u);
  // Refers to the kept report itself, so it is only valid while the list of kept reports is left
  // alone; the size was asserted just before.
  const auto& r = reports_.kept[0];
  EXPECT_TRUE(r.request.reportFileName.endsWith(QStringLiteral("/Deposits.rpt")));
  EXPECT_EQ(r.request.dataFile.toStdString(), file("Sample Farm/CompanyDefault.MDB"));
  // The slip names the company it belongs to.
  EXPECT_EQ(r.request.formulas.at(0), QStringLiteral("CompanyName= 'Sample Farm'"));
  EXPECT_TRUE(r.text.contains(QStringLiteral("Sample Farm"))) << r.text.toStdString();
  // The report is narrowed to the deposit just saved, although the reference box is already blank
  // by now.
  EXPECT_EQ(r.request.selectionFormula, QStringLiteral("{DepositMain.Transaction} = 58"));
  ASSERT_EQ(r.rows.size(), 2u);  // one per item
  EXPECT_EQ(r.rows[0].at("Group"), "Checking");
  EXPECT_EQ(r.rows[0].at("ItemName"), "Smith");
  EXPECT_EQ(r.rows[1].at("ItemAmount"), "25.5");
  EXPECT_TRUE(r.text.contains(QStringLiteral("Jones"))) << r.text.toStdString();
  EXPECT_TRUE(r.text.contains(QStringLiteral("125.50"))) << r.text.toStdString();
  EXPECT_GT(r.request.windowWidth, 0);
  EXPECT_TRUE(r.text.contains(QStringLiteral("155.50"))) << r.text.toStdString();
  EXPECT_TRUE(r.text.contains(QStringLiteral("Checking"))) << r.text.toStdString();

  // The deposit is deleted on Yes; its number goes back.
  prompter_.queueAnswer(Answer::Yes);
  d.deleteButton->click();
  // 58 was the last number given out, so deleting it can step the counter back to 57.
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 57);
  EXPECT_EQ(count("SELECT * FROM DepositMain"), 0);
  d.addButton->click();
  // Both receipts are offered again: the deletion has also released the items, not just removed
  // the deposit.
  EXPECT_EQ(d.itemList->ListCount(), 2);
  EXPECT_EQ(d.referenceBox->text(), QStringLiteral("58"));
}

// The cash boxes read amounts as typed ("12,345.67" is twelve thousand, not 12) and refuse what
// cannot be kept to the cent or is below zero, saving nothing.
TEST_F(BankingScreensTest, DepositCashBoxesReadWholeAmountsAndRefuseTheRest) {
  auto& d = Screens::get<BankDeposits>();
  d.showForm();
  d.addButton->click();
  d.accountCombo->setText(QStringLiteral("Checking"));
  d.dateBox->setText(QStringLiteral("03, 05, 2026"));
  // The two texts put into the cash boxes, and the message Update must give for them.
  struct Refused {
    const char* deposited;
    const char* received;
    const char* message;
  };
  const Refused refused[] = {
      {"100000000000000000000", "0",
       "Cash Deposited: The number you entered is too large to be kept to the cent.\rNothing "
       "was saved."},
      {"0", "100000000000000000000",
       "Cash Received: The number you entered is too large to be kept to the cent.\rNothing "
       "was saved."},
      {"abc", "0", "Cash Deposited: \"abc\" is not an amount.\rNothing was saved."},
      {"NaN", "0", "Cash Deposited: \"NaN\" is not an amount.\rNothing was saved."},
      {"-40", "0", "The cash amounts of a deposit must not be less than zero.\rNothing was saved."},
      {"100", "-5",
       "The cash amounts of a deposit must not be less than zero.\rNothing was saved."},
  };
  for (const Refused& r : refused) {
    // Both boxes are set in every round, so that a refused text from the round before cannot cause
    // the message.
    d.cashDepositedBox->setText(QString::fromLatin1(r.deposited));
    d.cashReceivedBox->setText(QString::fromLatin1(r.received));
    d.updateButton->click();
    EXPECT_EQ(prompter_.last().text, QString::fromLatin1(r.message)) << r.deposited;
    EXPECT_EQ(count("SELECT * FROM DepositMain"), 0) << r.deposited;
    // Update still being enabled shows that the entry is open after a refusal and can be
    // corrected.
    EXPECT_TRUE(d.updateButton->isEnabled()) << r.deposited;
  }
  // "-0" is nothing; a half cent typed goes up.
  d.cashDepositedBox->setText(QStringLiteral("-0"));
  d.cashReceivedBox->setText(QStringLiteral("0.005"));
  // No item is selected, so the total is cash alone: 0 less 0.005, which is read as 0.01, gives
  // -0.01.
  EXPECT_EQ(d.totalDepositBox->text(), QStringLiteral("-0.01"));
  d.cashDepositedBox->setText(QStringLiteral("12,345.67"));
  d.cashReceivedBox->setText(QStringLiteral("$5"));
  // 12345.67 - 5 = 12340.67, which shows that neither the comma nor the dollar sign cuts the
  // figure short.
  EXPECT_EQ(d.totalDepositBox->text(), QStringLiteral("12340.67"));
  d.updateButton->click();
  EXPECT_EQ(count("SELECT * FROM DepositMain WHERE CashDeposited = 12345.67 AND CashReceived = 5 "
                  "AND TotalDeposit = 12340.67"),
            1);
}

// A cash box left with what the amount rule refuses tells it once, naming the box, and takes
// back what it held, so passing it again says nothing; a refused text the box holds (set so by
// the program) is refused by Update. A figure is taken without a word.
TEST_F(BankingScreensTest, ACashBoxNamesWhatIsNoAmountWhenItIsLeft) {
  auto& d = Screens::get<BankDeposits>();
  d.showForm();
  d.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d, qv::test::kWaitLimitMs));
  d.addButton->click();
  d.accountCombo->setText(QStringLiteral("Checking"));
  d.dateBox->setText(QStringLiteral("03, 05, 2026"));
  // The cases share one open entry. The two accepted figures come last, so that both are still in
  // their boxes for the save at the end.
  const struct {
    bool received;
    const char* typed;
    const char* shown;  // nullptr: what the box held
    const char* told;   // nullptr: nothing told
  } cases[] = {
      {false, "abc", nullptr, "Cash Deposited: \"abc\" is not an amount."},
      {true, "12abc", nullptr, "Cash Received: \"12abc\" is not an amount."},
      {false, "100000000000000000000", nullptr,
       "Cash Deposited: The number you entered is too large to be kept to the cent."},
      {false, "12,345.67", "12345.67", nullptr},
      {true, "$5", "5.00", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    qv::forms::TextBox* box = c.received ? d.cashReceivedBox : d.cashDepositedBox;
    box->setFocus();
    box->selectAll();
    // Taken before typing, since a refused text must give way to exactly this.
    const QString held = box->text();
    // Messages pile up over the cases, so only those after this point belong to the case at hand.
    const qsizetype before = messages().size();
    QTest::keyClicks(box, QString::fromLatin1(c.typed));
    // The click moves the focus away, and that is when the box reads its text.
    QTest::mouseClick(d.referenceBox, Qt::LeftButton);
    // Goes in and out three more times without typing. A box still holding the refused text would
    // tell it again on every pass.
    for (int pass = 0; pass < 3; ++pass) {
      box->setFocus();
      QTest::mouseClick(d.referenceBox, Qt::LeftButton);
    }
    EXPECT_EQ(box->text(), c.shown ? QString::fromLatin1(c.shown) : held);
    expectTold(before, QString::fromLatin1(c.told));
    // An accepted figure is left in its box; the steps below are for refused texts only.
    if (!c.told) continue;
    // Setting the text from the program goes round the check made on leaving, so Update is the one
    // that has to refuse it.
    box->setText(QString::fromLatin1(c.typed));
    d.updateButton->click();
    EXPECT_EQ(messages().last(),
              QString::fromLatin1(c.told) + QStringLiteral("\rNothing was saved."));
    EXPECT_EQ(count("SELECT * FROM DepositMain"), 0);
    // Puts a valid figure back, or the next case would be refused for this box and not for its
    // own.
    box->setText(QStringLiteral("0"));
  }
  d.updateButton->click();
  EXPECT_EQ(count("SELECT * FROM DepositMain WHERE CashDeposited = 12345.67 AND CashReceived = 5"),
            1);
}

// Journal figures are read whole, and a figure too large to be kept to the cent is named by
// Update instead of being saved as some other number.
TEST_F(BankingScreensTest, JournalFiguresAreReadWholeOrRefused) {
  Screens::get<Transactions>().showForm();
  Screens::get<Transactions>().tabStrip->setTab(5);
  DBandCR& j = *Screens::find<DBandCR>();
  j.addButton->click();
  auto line = [&](int row, const char* account, int sideCol) {
    j.linesGrid->setCell(row, 0);
    j.Grid1_Click();
    j.entityList->setListIndex(indexOf(j.entityList, QStringLiteral("Farm")));
    j.linesGrid->setCell(row, 1);
    j.Grid1_Click();
    j.accountList->setListIndex(indexOf(j.accountList, QString::fromUtf8(account)));
    j.linesGrid->setCell(row, sideCol);
    j.Grid1_Click();
  };
  // Leaves the editor open after typing. The text reaches the grid with the next cell click or
  // with Update, so Update has to read an open editor too.
  auto amount = [&](int row, const char* typed) {
    j.linesGrid->setCell(row, 6);
    j.Grid1_Click();
    ASSERT_TRUE(j.amountEditor->isVisible());
    j.amountEditor->setText(QString::fromUtf8(typed));
  };
  line(1, "Chemicals", 7);
  line(2, "Sales Crops and Grain", 8);
  for (const char* tooLarge :
       {"1,000,000,000,000,000", "12345678901234567890", "99999999999999.99"}) {
    amount(1, tooLarge);
    amount(2, tooLarge);
    j.updateButton->click();
    EXPECT_EQ(prompter_.last().text,
              QStringLiteral("Line 1 Amount: The number you entered is too large to be kept to "
                             "the cent.\rNothing was saved."))
        << tooLarge;
    EXPECT_EQ(count("SELECT * FROM Details"), 0) << tooLarge;
  }
  amount(1, "12,345.67");
  // Once the next amount is opened the comma is gone from the cell and the value is whole.
  EXPECT_EQ(j.linesGrid->TextMatrix(1, 6), QStringLiteral("12345.67"));
  amount(2, "12345.67");
  j.updateButton->click();
  EXPECT_EQ(count("SELECT * FROM Records WHERE Amount = 12345.67"), 2);
  j.JournalEntryLoader();
  // The same entry is edited, not a second one added, so afterwards both of its records hold 5.
  j.editButton->click();
  amount(1, "$5");
  amount(2, "5");
  j.updateButton->click();
  EXPECT_EQ(count("SELECT * FROM Records WHERE Amount = 5"), 2);
}

// A journal line's figure cells read by the typed-amount rule, as a user meets them: what it
// refuses is told once, when the cell is left, naming the line and the column, and stays as
// typed; Update refuses it and saves nothing. A figure is read whole.
TEST_F(BankingScreensTest, AJournalCellNamesWhatIsNoAmountWhenItIsLeft) {
  auto& t = Screens::get<Transactions>();
  t.showForm();
  t.tabStrip->setTab(5);
  DBandCR& j = *Screens::find<DBandCR>();
  j.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&j, qv::test::kWaitLimitMs));
  auto open = [&](int row, int col) {
    j.linesGrid->setCell(row, col);
    j.Grid1_Click();
  };
  auto line = [&](int row, const char* account, int sideCol) {
    open(row, 0);
    j.entityList->setListIndex(indexOf(j.entityList, QStringLiteral("Farm")));
    open(row, 1);
    j.accountList->setListIndex(indexOf(j.accountList, QString::fromUtf8(account)));
    open(row, sideCol);
  };
  const QString notAnAmount = QStringLiteral("\" is not an amount.");
  const QString tooLarge =
      QStringLiteral("The number you entered is too large to be kept to the cent.");
  // The cells tried are 4 for units, 5 for weight and 6 for the amount. Both ways of leaving a
  // cell, by Tab and by a click elsewhere, are covered over the cases.
  const struct {
    int col;
    const char* typed;
    bool byClick;  // left by a click on the name box, else by Tab
    const char* shown;
    QString told;         // empty: nothing told, and the entry is saved
    const char* balance;  // line 2's amount
  } cases[] = {
      {4, "abc", false, "abc", QStringLiteral("Line 1 Units: \"abc") + notAnAmount, "10"},
      {5, "12abc", true, "12abc", QStringLiteral("Line 1 Weight: \"12abc") + notAnAmount, "10"},
      {6, "100000000000000000000", false, "100000000000000000000",
       QStringLiteral("Line 1 Amount: ") + tooLarge, "10"},
      {6, "abc", true, "abc", QStringLiteral("Line 1 Amount: \"abc") + notAnAmount, "10"},
      {6, "12,345.67", false, "12345.67", {}, "12345.67"},
      {4, "$5", true, "5.00", {}, "10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Accepted cases add an entry, so the count is compared with its value before the case, not
    // with zero.
    const long saved = count("SELECT * FROM Details");
    j.addButton->click();
    line(1, "Chemicals", 7);
    line(2, "Sales Crops and Grain", 8);
    for (auto [row, amount] : {std::pair{1, "10"}, std::pair{2, c.balance}}) {
      open(row, 6);
      j.amountEditor->setText(QString::fromLatin1(amount));
    }
    open(1, c.col);
    qv::forms::TextBox* editor = c.col == 4   ? j.unitsEditor
                                 : c.col == 5 ? j.weightEditor
                                              : j.amountEditor;
    // The keys below are sent to this editor, and the leaving that is tested needs it to hold the
    // focus first.
    ASSERT_TRUE(editor->hasFocus());
    const qsizetype before = messages().size();
    editor->selectAll();
    QTest::keyClicks(editor, QString::fromLatin1(c.typed));
    EXPECT_EQ(messages().size(), before);  // nothing is told while the cell is typed
    if (c.byClick)
      QTest::mouseClick(j.nameBox, Qt::LeftButton);
    else
      QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_TRUE(editor->isHidden());
    // Unlike a deposit's cash box, the cell keeps the refused text; an accepted figure is
    // rewritten, "$5" as 5.00.
    EXPECT_EQ(j.linesGrid->TextMatrix(1, c.col), QString::fromLatin1(c.shown));
    expectTold(before, c.told);
    j.updateButton->click();
    if (c.told.isEmpty()) {
      EXPECT_EQ(count("SELECT * FROM Details"), saved + 1) << messages().join(u'|').toStdString();
    } else {
      EXPECT_EQ(messages().last(), c.told + QStringLiteral("\rNothing was saved."));
      EXPECT_EQ(count("SELECT * FROM Details"), saved);
      // Drops the refused entry, so that the next round can press Add from a clean state.
      j.cancelButton->click();
    }
  }
  // Two records, because the debit and the credit of that entry both carry the figure.
  EXPECT_EQ(count("SELECT * FROM Records WHERE Amount = 12345.67"), 2);
  EXPECT_EQ(count("SELECT * FROM Records WHERE Units = 5 AND Amount = 10"), 1);
}

// Each item line, its amount at the right end, fits the item list beside its scroll bar;
// Cancel leaves no totals of the items it dropped.
TEST_F(BankingScreensTest, DepositItemsShowTheirAmountsAndCancelClearsTheTotals) {
  // A long name together with a wide amount makes the line as full as it is likely to get.
  receipt(41, 123456.78, "A long customer name that fills the line");
  auto& d = Screens::get<BankDeposits>();
  d.showForm();
  d.addButton->click();
  ASSERT_EQ(d.itemList->ListCount(), 1);
  // The amount is looked for at the end of the line, with or without a thousands comma. A name
  // that was not shortened enough would push it out of view.
  const QString line = d.itemList->List(0);
  EXPECT_TRUE(line.endsWith(QStringLiteral("123,456.78")) ||
              line.endsWith(QStringLiteral("123456.78")))
      << line.toStdString();
  // The scroll bar's width is taken off even if none is showing, so the amount stays readable once
  // the list is long enough to need one.
  const int room = d.itemList->viewport()->width() -
                   d.itemList->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  EXPECT_LE(QFontMetrics(d.itemList->font()).horizontalAdvance(line), room);
  d.itemList->item(0)->setSelected(true);
  // Makes sure there is a total to clear; otherwise the check after Cancel would prove nothing.
  EXPECT_NE(d.subtotalBox->text(), QStringLiteral("0.00"));
  d.cancelButton->click();
  for (const auto* box : {d.cashDepositedBox, d.subtotalBox, d.cashReceivedBox, d.totalDepositBox})
    EXPECT_EQ(box->text(), QStringLiteral("0.00")) << box->objectName().toStdString();
}

// Follows one receipt of 250.00 through three screens. Every step depends on what the one before
// stored: the deposit offers the saved receipt, and the statement lists the saved deposit.
TEST_F(BankingScreensTest, AReceiptDepositedAndReconciledFromEndToEnd) {
  auto& t = Screens::get<Transactions>();
  t.showForm();
  t.tabStrip->setTab(Tab::Receipts);
  t.addButton->click();
  t.dateBox->setText(QStringLiteral("3/4/2026"));
  t.amountBox->setText(QStringLiteral("250.00"));
  t.nameBox->setText(QStringLiteral("Grain Elevator"));
  // The distribution is written into row 1 directly. Its amount in column 6 equals the receipt's
  // amount, so nothing is left to balance.
  t.distributionGrid->setTextMatrix(1, 0, QStringLiteral("Partnership"));
  t.distributionGrid->setTextMatrix(1, 1, QStringLiteral("Shares"));
  t.distributionGrid->setTextMatrix(1, 2, QStringLiteral(" "));
  t.distributionGrid->setTextMatrix(1, 3, QStringLiteral(" "));
  t.distributionGrid->setTextMatrix(1, 6, QStringLiteral("250.00"));
  t.updateButton->click();
  ASSERT_EQ(count("SELECT * FROM Details WHERE Type = 'Receipts'"), 1);
  // The save starts the next receipt; the user leaves it before choosing another tab.
  if (t.cancelButton->isEnabled()) t.cancelButton->click();
  // Read from the books instead of assumed, as the deposit and the next purchase are numbered from
  // it.
  const long receiptNumber = static_cast<long>(value("SELECT [Transaction] FROM Details").toInt());

  t.tabStrip->setTab(4);
  BankDeposits& d = *Screens::find<BankDeposits>();
  d.addButton->click();
  ASSERT_EQ(d.itemList->ListCount(), 1);
  EXPECT_TRUE(d.itemList->List(0).contains(QStringLiteral("Grain Elevator")));
  d.itemList->item(0)->setSelected(true);
  d.accountCombo->setText(QStringLiteral("Checking"));
  d.dateBox->setText(QStringLiteral("03, 06, 2026"));
  d.updateButton->click();
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, receiptNumber + 1);
  // The deposit marks the receipt itself, which keeps it from being offered for another one.
  EXPECT_TRUE(value("SELECT Deposited FROM Details WHERE Type = 'Receipts'").toBool());
  d.exitButton->click();
  ASSERT_TRUE(t.isVisible());
  // The next transaction of the entry screen takes the number after the deposit's.
  t.tabStrip->setTab(Tab::Purchases);
  t.addButton->click();
  // The receipt and the deposit have used two numbers, so Transactions must read the shared
  // counter again and not go on from the number it last gave out.
  EXPECT_EQ(t.transactionNumberBox->text(), QString::number(receiptNumber + 2));
  t.cancelButton->click();

  Reconciliation& rec = clearNewStatement(QStringLiteral("03/31/2026"));
  // The heading and one line, the deposit.
  ASSERT_EQ(rec.unclearedGrid->Rows(), 2);
  EXPECT_EQ(rec.unclearedGrid->TextMatrix(1, 1), QStringLiteral("D(DB)"));
  rec.unclearedGrid->setCell(1, 0);
  // Clicking the first column marks the line as cleared, which brings its 250.00 into the ending
  // balance that started from nothing.
  rec.Grid1_Click();
  EXPECT_EQ(rec.endingBalanceBox->text(), QStringLiteral("250.00"));
  rec.updateButton->click();
  // Update writes the mark to the deposit's own Details row. The refusal below depends on it.
  EXPECT_TRUE(value("SELECT Reconciled FROM Details WHERE Type = 'Banking'").toBool());
  // A reconciled deposit is not deleted.
  BankDeposits& again = Screens::get<BankDeposits>();
  again.showForm();
  // Yes is queued in case the question comes, so what stops the deletion is the reconciled mark
  // and not the answer.
  prompter_.queueAnswer(Answer::Yes);
  again.deleteButton->click();
  EXPECT_TRUE(prompter_.last().text.startsWith(
      QStringLiteral("This transaction has been reconciled for account Checking")));
  EXPECT_EQ(count("SELECT * FROM DepositMain"), 1);
}

TEST_F(BankingScreensTest, ClosingAnUnsavedEntryIsAsked) {
  Screens::get<Transactions>().showForm();
  Screens::get<Transactions>().tabStrip->setTab(5);
  DBandCR& j = *Screens::find<DBandCR>();
  j.addButton->click();
  prompter_.queueAnswer(Answer::No);
  j.close();
  // After No the screen must still be loaded, with the entry in it.
  EXPECT_TRUE(j.isLoaded());
  // The second button is the default, so pressing Enter without reading does not throw the entry
  // away.
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  prompter_.queueAnswer(Answer::Yes);
  j.close();
  // Closing unloads the screen, so the reference j is not to be used from here on.
  EXPECT_EQ(Screens::find<DBandCR>(), nullptr);
}

TEST_F(BankingScreensTest, BooksWithoutTheDepositQueryEndWithTheErrorReport) {
  // The deposits screen draws on this stored query. Without it the opening cannot go on, and the
  // error ends the program.
  books()->deleteQueryDef("UndepositedFunds");
  auto& t = Screens::get<Transactions>();
  t.showForm();
  // The end of the program reaches the test as an exception, which lets it look at the last
  // message afterwards.
  EXPECT_THROW(t.tabStrip->setTab(4), qv::forms::ProgramEnded);
  EXPECT_TRUE(ended());
  EXPECT_TRUE(prompter_.last().text.startsWith(QStringLiteral("Run-time error")));
}

// Every control of the screen is there by its name as soon as the screen opens, the hidden
// panels' included, in the state the opening leaves it.
TEST_F(BankingScreensTest, EveryControlIsThereByItsNameAtOpening) {
  auto& rec = Screens::get<Reconciliation>();
  rec.showForm();
  for (const char* name : {"Combo1", "Combo2", "Text1", "Text2", "Text3", "Text4", "Text5"}) {
    // The lookup is by object name and not by member, so renaming a control fails here even if the
    // code still compiles.
    QWidget* w = rec.findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(w, nullptr) << name;
    EXPECT_FALSE(w->isVisible()) << name;
  }
  auto* grid = rec.findChild<qv::forms::FlexGrid*>(QStringLiteral("Grid1"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->TextMatrix(0, 0), QStringLiteral("Cleared"));
  // Read through the text property, so the check does not depend on the widget's class.
  EXPECT_EQ(rec.findChild<QWidget*>(QStringLiteral("Text2"))->property("text").toString(),
            QStringLiteral("0.00"));
}

// The account and statement lists are choice-only lists from the start, with nothing a user
// could tell from a list made editable first and then choice-only.
TEST_F(BankingScreensTest, TheStatementListsAreChoiceListsAsAnyOther) {
  auto& rec = Screens::get<Reconciliation>();
  rec.showForm();
  QWidget parent;
  // Size hints depend on the font, so the reference list has to use the screen's.
  parent.setFont(rec.font());
  // A list made choice-only in the usual way, to compare with. It gets the same items and the same
  // selection, since these bear on its size too.
  auto* reference = qv::forms::makeControl<qv::forms::ComboBox>(&parent, QStringLiteral("Ref"));
  reference->setComboStyle(qv::forms::ComboBox::Style::DropDownList);
  for (qv::forms::ComboBox* list : {rec.accountCombo, rec.statementCombo, reference}) {
    // Forty items are enough to make a drop-down scroll, so the scroll bar policy matters.
    for (int i = 0; i < 40; ++i) list->AddItem(QStringLiteral("Account %1").arg(i));
    list->setListIndex(30);
  }
  // Shown, as a list first is in a mode: its size is taken from its items then.
  rec.statementFrame->show();
  parent.show();
  for (qv::forms::ComboBox* list : {rec.accountCombo, rec.statementCombo}) {
    EXPECT_FALSE(list->isEditable());
    // A combo box has a line edit only while it is editable, so null confirms the choice-only
    // style.
    EXPECT_EQ(list->lineEdit(), nullptr);
    EXPECT_EQ(list->view()->verticalScrollBarPolicy(),
              reference->view()->verticalScrollBarPolicy());
    EXPECT_EQ(list->sizeHint(), reference->sizeHint());
    EXPECT_EQ(list->focusPolicy(), reference->focusPolicy());
    EXPECT_EQ(list->Text(), QStringLiteral("Account 30"));
  }
}

TEST_F(BankingScreensTest, TheStatementPanelsShowAsTheLoadLeftThem) {
  auto& rec = Screens::get<Reconciliation>();
  rec.showForm();
  EXPECT_FALSE(rec.statementFrame->isVisible());
  EXPECT_FALSE(rec.unclearedFrame->isVisible());
  EXPECT_TRUE(rec.buttonsHelpFrame->isVisible());
  // Go before any mode: the account list is empty, as the refusal says.
  rec.goButton->click();
  EXPECT_TRUE(
      prompter_.last().text.startsWith(QStringLiteral("You must choose an Account to Reconcile")));
  EXPECT_FALSE(rec.accountCombo->isEnabled());
  EXPECT_FALSE(rec.statementCombo->isEnabled());
  EXPECT_FALSE(rec.statementDateBox->isEnabled());

  rec.newStatementButton->click();
  EXPECT_TRUE(rec.statementFrame->isVisible());
  EXPECT_TRUE(rec.unclearedFrame->isVisible());
  // Labels 1 and 3 hold the counts beside the deposits and the withdrawals, both 0 before a
  // statement is read.
  EXPECT_EQ(rec.statementLabels[1]->text(), QStringLiteral("Plus 0 Deposits"));
  EXPECT_EQ(rec.statementLabels[3]->text(), QStringLiteral("Minus 0 Withdrawals"));
  for (auto* box :
       {rec.startingBalanceBox, rec.depositsBox, rec.withdrawalsBox, rec.endingBalanceBox}) {
    EXPECT_EQ(box->text(), QStringLiteral("0.00")) << box->objectName().toStdString();
    EXPECT_FALSE(box->isEnabled());
  }
  qv::forms::FlexGrid& grid = *rec.unclearedGrid;
  const QStringList headings{QStringLiteral("Cleared"),    QStringLiteral("Type"),
                             QStringLiteral("Date"),       QStringLiteral("Reference"),
                             QStringLiteral("Name"),       QStringLiteral("Amount"),
                             QStringLiteral("Transaction")};
  for (int c = 0; c < headings.size(); ++c) EXPECT_EQ(grid.TextMatrix(0, c), headings[c]);
  // The last column, Transaction, is 1 wide: it keeps the number with the line while showing
  // practically nothing of it.
  const int widths[] = {1080, 810, 1440, 1440, 2340, 1350, 1};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(grid.ColWidth(c), widths[c]) << c;
  EXPECT_EQ(grid.ColAlignment(5), qv::forms::FlexGrid::Alignment::Right);
  EXPECT_EQ(grid.font().pointSize(), 12);
  EXPECT_EQ(rec.clearedMarksGrid->font().pointSize(), 12);
  EXPECT_FALSE(rec.clearedMarksGrid->isVisible());
  // The marks grid stays hidden and runs parallel to the visible one, row for row, so the two must
  // have the same number of rows.
  EXPECT_EQ(rec.clearedMarksGrid->Rows(), grid.Rows());

  // Tab goes from the window through the panels, then the help texts and the buttons.
  QStringList order;
  // The focus chain is a ring, so the walk starts behind the window and ends when it comes round
  // to it again.
  for (QWidget* w = rec.nextInFocusChain(); w != &rec; w = w->nextInFocusChain()) {
    if (w->focusPolicy() == Qt::NoFocus) continue;
    QWidget* named = w;
    // Inner parts of a control have no name or one beginning with qt_. They are counted under the
    // nearest named parent, which is the control a user would know.
    while (named->objectName().isEmpty() || named->objectName().startsWith(QLatin1String("qt_")))
      named = named->parentWidget();
    // Several parts of one control in a row give a single entry.
    if (order.isEmpty() || order.last() != named->objectName()) order << named->objectName();
  }
  QStringList expected{QStringLiteral("Combo1"), QStringLiteral("Text1"), QStringLiteral("Combo2"),
                       QStringLiteral("Text2"),  QStringLiteral("Text3"), QStringLiteral("Text4"),
                       QStringLiteral("Text5"),  QStringLiteral("Grid1"), QStringLiteral("Grid2")};
  for (int i = 0; i < 9; ++i) expected << QStringLiteral("Text6(%1)").arg(i);
  expected << QStringLiteral("Text7") << QStringLiteral("cNew") << QStringLiteral("cOld")
           << QStringLiteral("cClear") << QStringLiteral("cReport") << QStringLiteral("cCancel")
           << QStringLiteral("cUpdate") << QStringLiteral("cGO") << QStringLiteral("cExit");
  EXPECT_EQ(order, expected);
}

TEST_F(BankingScreensTest, TabAfterClearGoesToTheItemGridFirst) {
  // One withdrawal of 10.00 gives the item grid a line to show.
  check(1, 10.0, "2026-03-01", "101");
  Reconciliation& rec = clearNewStatement(QStringLiteral("03/31/2026"));
  rec.activateWindow();
  QApplication::setActiveWindow(&rec);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&rec, qv::test::kWaitLimitMs));
  // Clear leaves the focus on the window itself: Tab goes on from there.
  rec.setFocus();
  // Checked first, because the result of a Tab depends on where it starts.
  ASSERT_EQ(QApplication::focusWidget(), &rec);
  qv::forms::sendTab(&rec);
  // The grid's inner table takes the focus, not the FlexGrid around it, so that is what has to be
  // compared.
  EXPECT_EQ(QApplication::focusWidget(), rec.unclearedGrid->table());
  rec.setFocus();
  // The second argument turns the direction round. The focus is put back on the window before it,
  // so both moves start from the same place.
  qv::forms::sendTab(&rec, true);
  EXPECT_EQ(QApplication::focusWidget(), rec.goButton)
      << QApplication::focusWidget()->objectName().toStdString();
}

// On a full disk the work table's failure is told in the full disk's own words for an opening
// the screen makes without it, not as an error number around them.
TEST_F(BankingScreensTest, AWorkTableAFullDiskRefusesIsToldInTheFullDisksWords) {
  ASSERT_TRUE(kFullDiskReady);
  // Opened once with room, the books' marks are mended: the next opening writes only its tables.
  Screens::get<Reconciliation>().showForm();
  // Unloaded so that the next get makes the screen anew and goes through its opening again.
  Screens::unload<Reconciliation>();
  prompter_.clear();
  {
    // The disk counts as full only while this object lives. The braces end that before the message
    // is compared.
    qv::test::FullDisk full;
    Screens::get<Reconciliation>().showForm();
    // Proves that a write was really refused; without it the test could pass on an opening that
    // wrote nothing.
    EXPECT_GT(qv::test::FullDisk::refusedWrites(), 0);
  }
  // The expected text is built by the database layer's own function, with the case for an opening
  // that goes on without the write, followed by the screen's line about its table.
  EXPECT_EQ(prompter_.last().text.toStdString(),
            qv::db::FileChecks::diskFullMessage(file("Sample Farm/CompanyDefault.MDB"),
                                                qv::db::FileChecks::Refused::OpeningWithout) +
                "\rThe work table ReconStuff could not be made.");
  EXPECT_FALSE(ended());
}

TEST_F(BankingScreensTest, AWorkTableThatCannotBeMadeIsTold) {
  // A stored query of this name takes the place the work table needs, so making the table fails
  // for a reason other than a full disk, and the message starts with an error number.
  books()->createQueryDef("ReconStuff", "SELECT * FROM Details");
  Screens::get<Reconciliation>().showForm();
  EXPECT_TRUE(prompter_.last().text.startsWith(QStringLiteral("Error Number ")))
      << prompter_.last().text.toStdString();
  EXPECT_TRUE(prompter_.last().text.endsWith(
      QStringLiteral("\rThe work table ReconStuff could not be made.")))
      << prompter_.last().text.toStdString();
  // The failure is told and the program goes on.
  EXPECT_FALSE(ended());
}

}  // namespace
}  // namespace qv::ledger::banking_test
