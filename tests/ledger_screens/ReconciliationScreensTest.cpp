// The bank reconciliation and the monthly registers as a user meets them: a statement cleared,
// saved and printed, and the registers of a month.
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
#include "ledger/JournalEntry.h"
#include "ledger/screens/BankDeposits.h"
#include "ledger/screens/CheckRegister.h"
#include "ledger/screens/DBandCR.h"
#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/Reconciliation.h"
#include "ledger/screens/Transactions.h"
#include "ledger_screens/BankingScreensTest.h"
#include "platform/db/Database.h"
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
#include "support/WriteLock.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::ledger::banking_test {
namespace {

// Update stores the mark made in the grid, and the two reports then read it back, so the steps
// build on each other. Reports gather in reports_.kept in the order they are printed: the plain
// one is at 0, the one with outstanding items at 1.
TEST_F(BankingScreensTest, ReconcileAStatementAndPrintIt) {
  // Reports are meant for another printer than the current one.
  open("Sample Farm/CompanyDefault2.MDB")
      ->execute("Update PrinterStuff Set ReportPrinter = 'Office Laser'");
  // Checks 1 and 2 are dated within the statement of 03/31/2026 and check 3 two days after it.
  // Only the first two may be offered for clearing.
  check(1, 10.0, "2026-03-01", "101");
  check(2, 20.0, "2026-03-05", "102");
  check(3, 30.0, "2026-04-02", "103");
  auto& menu = Screens::get<qv::shell::QvMenu>();
  menu.showForm();
  ASSERT_TRUE(menu.button(QStringLiteral("Command11"))->isEnabled());
  menu.button(QStringLiteral("Command11"))->click();
  auto* rec = Screens::find<Reconciliation>();
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->windowTitle(), QStringLiteral("Sample Farm - Reconciliation"));
  rec->newStatementButton->click();
  rec->accountCombo->setText(QStringLiteral("Checking"));
  // Setting the text moves no focus, so the handler that runs when the box is left is called by
  // hand. It reads the six digits 033126 as month, day and year and writes them back as
  // 03/31/2026.
  rec->statementDateBox->setText(QStringLiteral("033126"));
  rec->Text1_LostFocus();
  EXPECT_EQ(rec->statementDateBox->text(), QStringLiteral("03/31/2026"));
  rec->clearButton->click();
  // Row 0 holds the headings, so three rows mean two items, checks 1 and 2.
  ASSERT_EQ(rec->unclearedGrid->Rows(), 3);
  EXPECT_EQ(rec->unclearedGrid->TextMatrix(1, 0), QStringLiteral("Uncleared"));
  EXPECT_EQ(rec->unclearedGrid->TextMatrix(1, 1), QStringLiteral("W(CR)"));
  EXPECT_EQ(rec->unclearedGrid->TextMatrix(1, 5), QStringLiteral("10.00"));
  rec->unclearedGrid->setCell(1, 3);
  // The click handler takes no arguments and works on the grid's current cell, so setCell has to
  // come first. Here the cell is in column 3 and further down in column 0: the mark belongs to the
  // row, whichever column is clicked.
  rec->Grid1_Click();
  EXPECT_EQ(rec->unclearedGrid->TextMatrix(1, 0), QStringLiteral("Cleared"));
  EXPECT_EQ(rec->statementLabels[3]->text(), QStringLiteral("Minus 1 Withdrawals"));
  // Nothing was reconciled before, so the statement starts from 0.00, and one withdrawal of 10.00
  // leaves -10.00.
  EXPECT_EQ(rec->endingBalanceBox->text(), QStringLiteral("-10.00"));
  // Clicked twice: back as listed, not written.
  rec->unclearedGrid->setCell(2, 0);
  rec->Grid1_Click();
  rec->Grid1_Click();
  // Update writes the statement date into RecDate for the item left cleared. Check 2 was marked
  // and unmarked, so its RecDate has to stay null and not merely its Reconciled flag false: the
  // reports select by that date.
  rec->updateButton->click();
  EXPECT_TRUE(value("SELECT Reconciled FROM Details WHERE [Transaction] = 1").toBool());
  EXPECT_EQ(value("SELECT RecDate FROM Details WHERE [Transaction] = 1").toString(), "2026-03-31");
  EXPECT_FALSE(value("SELECT Reconciled FROM Details WHERE [Transaction] = 2").toBool());
  EXPECT_TRUE(value("SELECT RecDate FROM Details WHERE [Transaction] = 2").isNull());
  EXPECT_TRUE(rec->newStatementButton->isEnabled());

  // The plain report.
  rec->reportButton->click();
  chooseStatement(*rec, QStringLiteral("03/31/2026"));
  ASSERT_EQ(rec->statementCombo->ListCount(), 1);
  // The question is asked while click() runs, so its answer must be queued beforehand. No picks
  // the plain report, without outstanding items.
  prompter_.queueAnswer(Answer::No);
  rec->goButton->click();
  ASSERT_EQ(reports_.kept.size(), 1u);
  const auto& plain = reports_.kept[0];
  EXPECT_TRUE(plain.request.reportFileName.endsWith(QStringLiteral("/Reconciliation.rpt")));
  EXPECT_EQ(plain.request.formulas.at(0), QStringLiteral("PreStartCatcher= '0.00'"));
  // Slot 1 carries the cut-off date of the outstanding items. The plain report has no such date
  // and leaves the slot out altogether, while the second report below fills it.
  EXPECT_EQ(plain.request.formulas.count(1), 0u);
  EXPECT_EQ(plain.request.formulas.at(2), QStringLiteral("CompanyName= 'Sample Farm'"));
  EXPECT_TRUE(plain.text.indexOf(QStringLiteral("Sample Farm")) >= 0 &&
              plain.text.indexOf(QStringLiteral("Sample Farm")) <
                  plain.text.indexOf(QStringLiteral("Bank Reconciliation")))
      << plain.text.toStdString();
  // Rows are picked by account and statement date. Check 2 has no RecDate and cannot match, which
  // leaves check 1 as the single row.
  EXPECT_EQ(plain.request.selectionFormula,
            QStringLiteral("{Reconciled1.Group} = 'Checking' And {Reconciled1.RecDate} = Date "
                           "(2026, 03, 31)"));
  ASSERT_EQ(plain.rows.size(), 1u);
  EXPECT_EQ(plain.rows[0].at("Transaction"), "1");
  EXPECT_TRUE(plain.text.contains(QStringLiteral("Ending Balance"))) << plain.text.toStdString();
  EXPECT_TRUE(plain.text.contains(QStringLiteral("-10.00"))) << plain.text.toStdString();
  EXPECT_EQ(dialog_.openings().size(), 1u);  // the report printer is not the current one

  // With the outstanding items up to a cut-off date; a cancelled date box prints nothing.
  rec->reportButton->click();
  chooseStatement(*rec, QStringLiteral("03/31/2026"));
  prompter_.queueAnswer(Answer::Yes);
  // A null string stands for the cancelled date box. The Yes before it is used up as well, so the
  // next run has to queue its own.
  prompter_.queueText(QString());
  rec->goButton->click();
  EXPECT_EQ(reports_.kept.size(), 1u);
  prompter_.queueAnswer(Answer::Yes);
  // Two texts serve one run: 13 is refused with a message and the date is asked for again, then
  // 040126 is taken as 04/01/2026.
  prompter_.queueText(QStringLiteral("13"));
  prompter_.queueText(QStringLiteral("040126"));
  rec->goButton->click();
  EXPECT_TRUE(messages().contains(QStringLiteral("You entered an invalid date.  Try again.")));
  ASSERT_EQ(reports_.kept.size(), 2u);
  const auto& full = reports_.kept[1];
  EXPECT_TRUE(full.request.reportFileName.endsWith(QStringLiteral("/ReconciliationCleared.rpt")));
  EXPECT_EQ(full.request.formulas.at(1), QStringLiteral("OutstandingDate= '04/01/2026'"));
  // No selection narrows this report, so the two rows are everything its data holds. Check 3 is
  // dated 04/02/2026, one day past the cut-off, and has to be missing already from that data.
  EXPECT_TRUE(full.request.selectionFormula.isEmpty());
  ASSERT_EQ(full.rows.size(), 2u);  // check 1 cleared on it, check 2 outstanding; not check 3
  EXPECT_EQ(full.rows[0].at("Indexer"), "1");
  EXPECT_EQ(full.rows[1].at("Transaction"), "2");
  EXPECT_TRUE(full.text.contains(QStringLiteral("Outstanding on this statement")))
      << full.text.toStdString();
  EXPECT_TRUE(full.text.contains(QStringLiteral("04/01/2026"))) << full.text.toStdString();
  EXPECT_TRUE(full.text.indexOf(QStringLiteral("Sample Farm")) >= 0 &&
              full.text.indexOf(QStringLiteral("Sample Farm")) <
                  full.text.indexOf(QStringLiteral("Bank Reconciliation")))
      << full.text.toStdString();
  // The book balance the statement comes to once the outstanding items clear: -10.00 less the
  // outstanding 20.00.
  EXPECT_TRUE(
      full.text.contains(QRegularExpression(QStringLiteral("Adjusted Balance\\s+-30\\.00"))))
      << full.text.toStdString();

  rec->exitButton->click();
  EXPECT_TRUE(menu.isVisible());
}

// The grid lists the items in the order of the work table's sorted read, also where the table
// is read back for it (a date the books hold as a number).
TEST_F(BankingScreensTest, TheItemGridFollowsTheWorkTablesSortedRead) {
  // The references are chosen to tell number order from text order: as text, 12 would come before
  // 7. Two checks share the reference 7, so that the date has to decide between them.
  check(1, 10.0, "2026-03-05", "7");
  check(2, 20.0, "2026-03-01", "7");
  check(3, 30.0, "2026-03-02", "ATM");
  check(4, 40.0, "2026-03-03", "12");
  auto* rec = openFromMenu<Reconciliation>("Command11");
  ASSERT_NE(rec, nullptr);
  // Starts a new statement and lists its items. The date is given in its finished form, so no
  // lost-focus call is needed. A statement still open has to be cancelled before this is run
  // again.
  auto clear = [&] {
    rec->newStatementButton->click();
    rec->accountCombo->setText(QStringLiteral("Checking"));
    rec->statementDateBox->setText(QStringLiteral("03/31/2026"));
    rec->clearButton->click();
  };
  // Reads the transaction numbers from column 6 in the order shown, leaving out heading row 0.
  auto listed = [&] {
    std::vector<long> order;
    for (int r = 1; r < rec->unclearedGrid->Rows(); ++r)
      order.push_back(rec->unclearedGrid->TextMatrix(r, 6).toLong());
    return order;
  };
  // Reads the work table as the last Clear left it, so it is compared with the grid only after
  // clear() has run.
  auto sorted = [&] {
    std::vector<long> order;
    auto rs = books()->openRecordset("Select * from ReconStuff Order By Indexer, RefValue, [Date]");
    for (; !rs->EOF(); rs->MoveNext())
      order.push_back(static_cast<long>(rs->field("Transaction").toInt()));
    return order;
  };
  clear();
  // ATM comes before the numbers, then the two checks numbered 7 by date (check 2 of March 1,
  // check 1 of March 5), then 12: transactions 3, 2, 1, 4.
  EXPECT_EQ(listed(), (std::vector<long>{3, 2, 1, 4}));
  EXPECT_EQ(listed(), sorted());
  EXPECT_EQ(rec->unclearedGrid->TextMatrix(2, 2), QStringLiteral("03/01/2026"));
  rec->cancelButton->click();
  // Only check 1 changes its date, so only the tie between the two checks numbered 7 can turn: 3,
  // 2, 1, 4 becomes 3, 1, 2, 4.
  books()->execute("UPDATE Details SET [Date] = 46000 WHERE [Transaction] = 1");
  clear();
  EXPECT_EQ(listed(), (std::vector<long>{3, 1, 2, 4}));
  EXPECT_EQ(listed(), sorted());
}

// A bank charge entered in the journal is cleared on its statement like a check; the mark
// is there when the screen opens again, and the reports count it.
TEST_F(BankingScreensTest, AJournalLineOnTheBankIsReconciledAndPrinted) {
  // The check lies inside the month and the charge below on the statement date itself, so the last
  // day must count as part of the statement.
  check(1, 100.0, "2026-12-10", "101");
  JournalEntry charge;
  charge.Date = qv::basic::Date{2026, 12, 31};
  charge.Name = QStringLiteral("Bank charge");
  charge.Rows = EmptyJournalRows();
  const QString b = QStringLiteral(" "), x = QStringLiteral("X"), amount = QStringLiteral("45.00");
  // Both lines carry 45.00, and the X stands in the eighth column here but in the ninth on the
  // cash line, which puts them on opposite sides and balances the entry. A single space fills a
  // column left blank.
  charge.Rows[0] = {
      QStringLiteral("Farm"), QStringLiteral("Supplies Purchased"), b, b, b, b, amount, x, b};
  charge.Rows[1] = {QStringLiteral("Cash"),
                    QStringLiteral("Cash"),
                    b,
                    QStringLiteral("Checking"),
                    b,
                    b,
                    amount,
                    b,
                    x};
  const JournalSaveResult saved = SaveJournalEntry(*books(), charge, true);
  ASSERT_EQ(saved.Outcome, JournalSaveOutcome::Saved) << saved.Message.toStdString();

  Reconciliation& rec = clearNewStatement(QStringLiteral("12/31/2026"));
  ASSERT_EQ(rec.unclearedGrid->Rows(), 3);
  // The check and the journal line must both show as withdrawals, so the loop holds them to the
  // same text and clears them the same way.
  for (int r = 1; r <= 2; ++r) {
    EXPECT_EQ(rec.unclearedGrid->TextMatrix(r, 1), QStringLiteral("W(CR)"));
    rec.unclearedGrid->setCell(r, 0);
    rec.Grid1_Click();
  }
  EXPECT_EQ(rec.statementLabels[3]->text(), QStringLiteral("Minus 2 Withdrawals"));
  // From 0.00, less the check of 100.00 and the charge of 45.00, comes -145.00.
  EXPECT_EQ(rec.endingBalanceBox->text(), QStringLiteral("-145.00"));
  rec.updateButton->click();
  // The mark of a journal line is looked up in Records, where those of the checks above were in
  // Details. The entry's lines share one transaction number, so the entity Cash singles out the
  // bank's side.
  EXPECT_EQ(value(("SELECT RecDate FROM Records WHERE Entity = 'Cash' AND [Transaction] = " +
                   std::to_string(saved.Transaction))
                      .c_str())
                .toString(),
            "2026-12-31");
  rec.exitButton->click();

  // The screen is fetched again instead of being reached through rec, so nothing depends on the
  // old object outliving Exit.
  Screens::get<Reconciliation>().showForm();
  auto& again = Screens::get<Reconciliation>();
  again.oldStatementButton->click();
  chooseStatement(again, QStringLiteral("12/31/2026"));
  // For an old statement Clear lists the items that were marked on it, already shown as Cleared,
  // and the balance is worked out from those stored marks without a click in the grid.
  again.clearButton->click();
  ASSERT_EQ(again.unclearedGrid->Rows(), 3);
  EXPECT_EQ(again.unclearedGrid->TextMatrix(1, 0), QStringLiteral("Cleared"));
  EXPECT_EQ(again.unclearedGrid->TextMatrix(2, 0), QStringLiteral("Cleared"));
  EXPECT_EQ(again.endingBalanceBox->text(), QStringLiteral("-145.00"));
  again.cancelButton->click();

  again.reportButton->click();
  chooseStatement(again, QStringLiteral("12/31/2026"));
  prompter_.queueAnswer(Answer::No);
  again.goButton->click();
  ASSERT_EQ(reports_.kept.size(), 1u);
  EXPECT_EQ(reports_.kept[0].rows.size(), 2u);
  EXPECT_TRUE(reports_.kept[0].text.contains(QStringLiteral("-145.00")))
      << reports_.kept[0].text.toStdString();
  EXPECT_TRUE(reports_.kept[0].text.contains(QStringLiteral("45.00")));
}

// The four checks lie around February 2024, a leap month: January 31 may count only in the opening
// balance, February 1 and 29 are the edges that belong to the register, and March 1 must not
// appear at all.
TEST_F(BankingScreensTest, AMonthsCheckRegister) {
  check(1, 10.0, "2024-01-31", "101");
  check(2, 20.0, "2024-02-01", "102");
  check(3, 30.0, "2024-02-29", "103");
  check(4, 40.0, "2024-03-01", "104");
  auto& menu = Screens::get<qv::shell::QvMenu>();
  menu.showForm();
  menu.button(QStringLiteral("Command12"))->click();
  auto* reg = Screens::find<CheckRegister>();
  ASSERT_NE(reg, nullptr);
  EXPECT_EQ(reg->windowTitle(), QStringLiteral("Sample Farm - Check Register"));
  // The date reads MM/DD/YYYY, so the two characters from position 3 are the day. The screen opens
  // on the first of a month.
  EXPECT_TRUE(reg->dateBox->text().mid(3, 2) == QStringLiteral("01"));
  QStringList accounts;
  for (int i = 0; i < reg->accountCombo->ListCount(); ++i) accounts << reg->accountCombo->List(i);
  EXPECT_FALSE(accounts.contains(QStringLiteral("Undistributed Cash")));
  EXPECT_TRUE(accounts.contains(QStringLiteral("Checking")));
  // No account has been chosen yet, so the button has to answer with a message and print nothing.
  reg->reportButton->click();
  EXPECT_EQ(prompter_.last().text,
            QStringLiteral("You must select an account before creating a check register."));
  EXPECT_TRUE(reports_.kept.empty());

  reg->accountCombo->setText(QStringLiteral("Checking"));
  // A day inside the month is enough: leaving the box moves February 15 back to the first and sets
  // the end date to the month's last day, the 29th in 2024.
  reg->dateBox->setText(QStringLiteral("021524"));
  reg->Text1_LostFocus();
  EXPECT_EQ(reg->dateBox->text(), QStringLiteral("02/01/2024"));
  EXPECT_EQ(reg->endDateBox->text(), QStringLiteral("02/29/2024"));
  reg->reportButton->click();
  ASSERT_EQ(reports_.kept.size(), 1u);
  const auto& r = reports_.kept[0];
  EXPECT_TRUE(r.request.reportFileName.endsWith(QStringLiteral("/CheckRegister.Rpt")));
  // The check of 10.00 from January 31 comes before the range and is carried in as -10.
  EXPECT_EQ(r.request.formulas.at(3), QStringLiteral("BeginningBalanceCatcher= '-10'"));
  EXPECT_EQ(r.request.formulas.at(0), QStringLiteral("Title= 'Check Register for Checking'"));
  EXPECT_EQ(r.request.formulas.at(1),
            QStringLiteral("DateRange= 'Thursday,  Feb. 1, 2024 To Thursday,  Feb. 29, 2024'"));
  EXPECT_TRUE(r.request.formulas.at(2).startsWith(QStringLiteral("TimeStamp= 'Created on ")));
  // Both bounds are inclusive, which keeps the checks dated on the first and on the last day.
  EXPECT_EQ(r.request.selectionFormula,
            QStringLiteral("{Details.Group} = 'Checking' And {Details.Date} >= Date (2024, 02, "
                           "01) And {Details.Date} <= Date (2024, 02, 29)"));
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0].at("Transaction"), "2");
  EXPECT_EQ(r.rows[1].at("Transaction"), "3");
  // Opening -10.00, checks of 20.00 and 30.00: the month closes at -60.00.
  EXPECT_TRUE(r.text.contains(QStringLiteral("Check Register for Checking")))
      << r.text.toStdString();
  EXPECT_TRUE(r.text.contains(QStringLiteral("-60.00"))) << r.text.toStdString();
  reg->exitButton->click();
  EXPECT_TRUE(menu.isVisible());
}

// Books whose printers were never set up print their register on the default printer without
// asking for a printer first.
TEST_F(BankingScreensTest, ARegisterOfUnsetPrintersAsksForNoPrinter) {
  check(1, 10.0, "2026-01-31", "101");
  auto* reg = openFromMenu<CheckRegister>("Command12");
  ASSERT_NE(reg, nullptr);
  reg->accountCombo->setText(QStringLiteral("Checking"));
  reg->dateBox->setText(QStringLiteral("011526"));
  reg->Text1_LostFocus();
  reg->reportButton->click();
  EXPECT_EQ(reports_.kept.size(), 1u);
  // In ReconcileAStatementAndPrintIt a report printer is named that is not the current one, and
  // the dialog opens once. Here none is named, so it must not open.
  EXPECT_TRUE(dialog_.openings().empty());
}

// The register reads its month in one pass and lays it out without a statement per row: a
// month of thirty checks runs the same statements on the books as a month of two.
TEST_F(BankingScreensTest, ARegisterRunsNoStatementPerRow) {
  auto* reg = openFromMenu<CheckRegister>("Command12");
  ASSERT_NE(reg, nullptr);
  reg->accountCombo->setText(QStringLiteral("Checking"));
  // Prints the register of the month typed and returns how many statements the books' connection
  // ran meanwhile. The trace passes the address of the local runs to the callback, so it has to be
  // switched off before the return; a later statement would otherwise write to a variable that is
  // gone.
  auto statementsOfAMonth = [&](const char* typed) {
    auto db = books();
    int runs = 0;
    // The lambda captures nothing, which lets it convert to the plain function pointer SQLite
    // expects. The counter reaches it through the context argument.
    auto countRun = [](unsigned, void* context, void*, void*) {
      ++*static_cast<int*>(context);
      return 0;
    };
    sqlite3_trace_v2(db->handle(), SQLITE_TRACE_STMT, countRun, &runs);
    reg->dateBox->setText(QString::fromLatin1(typed));
    reg->Text1_LostFocus();
    reg->reportButton->click();
    sqlite3_trace_v2(db->handle(), 0, nullptr, nullptr);
    return runs;
  };
  check(1, 10.0, "2026-01-05", "101");
  check(2, 20.0, "2026-01-06", "102");
  // Numbers 3 to 32 make thirty checks, all in February, so January keeps its two.
  for (long n = 3; n <= 32; ++n) check(n, 1.0 * n, "2026-02-10", "1xx");
  // Once before counting: the books' catalog, read once and kept, falls on neither month.
  statementsOfAMonth("011526");
  const int twoRows = statementsOfAMonth("011526");
  const int thirtyRows = statementsOfAMonth("021526");
  ASSERT_EQ(reports_.kept.size(), 3u);
  EXPECT_EQ(reports_.kept[1].rows.size(), 2u);
  EXPECT_EQ(reports_.kept[2].rows.size(), 30u);
  // Without this the comparison below would also hold at 0 against 0, when the trace had seen
  // nothing of the register's reading.
  EXPECT_GT(twoRows, 0);
  EXPECT_EQ(thirtyRows, twoRows);
}

// The register's end date is shown in a grey box the user cannot type in, in dark text.
TEST_F(BankingScreensTest, TheRegistersEndDateCanBeRead) {
  auto* reg = openFromMenu<CheckRegister>("Command12");
  ASSERT_NE(reg, nullptr);
  // An empty box would have no letters whose darkness could be measured.
  ASSERT_FALSE(reg->endDateBox->text().trimmed().isEmpty());
  EXPECT_FALSE(reg->endDateBox->isEnabled());
  const QImage image = reg->endDateBox->grab().toImage();
  // Starts at the lightest grey, 255, and keeps the lowest value found in the picture of the box.
  // One pixel under 60 is enough, as the strokes of dark letters cover only a small part of it.
  int darkest = 255;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
  EXPECT_LT(darkest, 60);
}

}  // namespace
}  // namespace qv::ledger::banking_test
