/*
 * Drives the report screen and its trial balance by their buttons, boxes and keys over a sample
 * company, and checks what they hand to the printing layer and what they leave in the books. A
 * keeping sink stands where a preview would be, so a test reads the template name, data file,
 * formulas and selection of a print instead of a drawn page. The fixture lays out the program
 * folder, writes stub templates and posts two known transactions before a screen opens, and the
 * expected figures follow from those postings. Much of a chosen period lives as date literals
 * inside the stored queries of the books, so many tests look for dates in query text as well as in
 * tables.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <cstring>

#include "ledger/screens/Transactions.h"
#include "platform/basic/Date.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/StepFault.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "platform/print/PrinterDialog.h"
#include "platform/report/ReportControl.h"
#include "reports/FaceSheet.h"
#include "reports/ReportHeadingFormulas.h"
#include "reports/ReportPeriod.h"
#include "reports/screens/ReportForm.h"
#include "reports/screens/ReportsScreens.h"
#include "reports/screens/TrialBalance.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"
#include "support/FixedToday.h"
#include "support/qt/Keys.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::reports {
namespace {

using qv::db::Value;

// Keeps every report the screens print.
class KeepingSink : public qv::report::ReportSink {
 public:
  // Runs inside the click that prints, so a test can look at the request as soon as click()
  // returns. The model is dropped, since the tests judge the request alone.
  void deliver(const qv::report::ReportRequest& request,
               std::shared_ptr<const qv::report::ReportModel>) override {
    requests.push_back(request);
  }
  // In the order of printing, so back() is the latest one. A push may move the elements, which
  // ends any reference taken earlier.
  std::vector<qv::report::ReportRequest> requests;
};

// The company starts with an emptied ledger, a period of 2026-01-01 to 2026-12-31 and two
// postings: transaction 1, a receipt of 500 in cash, and transaction 2, a beginning balance of 10.
// Sums, marks and filters in the tests are worked from these, so a posting added here changes what
// they expect.
class ReportScreensTest : public qv::test::ShellProgramFolder {
 protected:
  // A template that takes every formula these screens pass and prints one line a row: the
  // tests read what the screens hand over, not the layouts.
  static QByteArray stubTemplate() {
    // A formula that a screen passes has to be declared by the template. A new formula on a screen
    // therefore needs its name here or among the face sheet's lines.
    QStringList names = {QStringLiteral("Title"),
                         QStringLiteral("DateRange"),
                         QStringLiteral("TimeStamp"),
                         QStringLiteral("BegYr"),
                         QStringLiteral("BeforePeriod"),
                         QStringLiteral("AfterPeriod"),
                         QStringLiteral("PPriorYr"),
                         QStringLiteral("TotCurrentAssets"),
                         QStringLiteral("TotNonCur"),
                         QStringLiteral("TotalCurLiabilities"),
                         QStringLiteral("TotalNCLiabilities"),
                         QStringLiteral("TotalEquities"),
                         QStringLiteral("TotalAssets"),
                         QStringLiteral("TotalLiabilities"),
                         QStringLiteral("NetWorth"),
                         QStringLiteral("PriorYearEarnings")};
    // The names come from the same table the reports code offers for the face sheet, so a line
    // added to that table is declared here without a second list to keep in step.
    for (const auto& line : qv::reports::FaceSheetLines()) names << QString::fromLatin1(line.name);
    QByteArray text;
    // The formulas start empty; what the tests compare is the text the screen passes for them, not
    // a value set in the template.
    for (const QString& name : names) text += "Formula " + name.toLatin1() + " = ''\n";
    text += "Section PageHeader height=240\ntext x=0 y=0 : Report\n";
    return text;
  }

  void SetUp() override {
    // The base fixture comes first, because the steps below work on the folder it makes ready. The
    // working layout is installed before the ledger is emptied and before templates are written
    // into it.
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    emptySampleLedger();
    registerReportsScreens();
    // The sink is a member of the fixture and is installed by address, so TearDown has to take it
    // out again before the fixture is destroyed.
    qv::report::ReportSink::install(&sink_);
    printerDialog_ = std::make_unique<qv::print::ScopedPrinterDialog>(dialog_);
    // The report layer's templates: every template name these screens print.
    for (const char* name : {"GeneralIncomeStatement",
                             "DetailedIncomeStatement",
                             "AbreviatedNetWorth",
                             "DetailedNetWorthStatement",
                             "GeneralTaxStatement",
                             "DetailedTaxStatement",
                             "GeneralAccountTotals",
                             "DetailedAccountTotals",
                             "AccountDetails",
                             "Entities",
                             "Groups",
                             "VendorLabels",
                             "ModelsandSerials",
                             "TransactionsBeginning",
                             "FaceSheet",
                             "GeneralJournal",
                             "TransactionsNoNotes",
                             "TranByAcct",
                             "IncomebyEnterprise",
                             "TrialBalance3",
                             "TrialBalance4"}) {
      // A failed ASSERT leaves SetUp at once, and the test framework then skips the test body. A
      // template that can't be written is thus told here and not as a puzzling print error later.
      QFile f(QString::fromStdString(file(std::string(name) + ".rpt")));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(stubTemplate());
    }
    auto b = books();
    b->execute("UPDATE DateRanges SET BeginningDate = #2026-01-01#, EndingDate = #2026-12-31#");
    // The apostrophe in O'Brien Grain is deliberate: the vendor list and the by-account filter
    // must carry it through SQL, where it is written doubled. The 500 debited to Cash is also the
    // figure the face sheet test expects on its Cash line.
    b->execute(
        "INSERT INTO Details ([Transaction], Type, [Date], Name, Amount, Entity, Account, "
        "Enterprise, [Group], Indicator, DRorCR, Adjustment, Comment) VALUES (1, 'Receipts', "
        "#2026-02-01#, 'O''Brien Grain', 500, 'Cash', 'Cash', ' ', 'Undistributed Cash', 'DB', "
        "'DB', 500, ' ')");
    // The other side of transaction 1: 500 credited to a sales account, matching the 500 debited
    // in Details.
    b->execute(
        "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Amount, "
        "AccountType, DBorCR, AmountAdjustment, [Date], Comment, ShowMe) VALUES (1, 1, 'Farm', "
        "'Sales Crops and Grain', ' ', ' ', 500, 'CR', 'CR', 500, #2026-02-01#, 'LOT*1', True)");
    // The Null enterprise is there for the opening of the report screen, which has to turn it into
    // one blank. The type 'Beginning' also gives the beginning-balances report a posting to
    // select.
    b->execute(
        "INSERT INTO Details ([Transaction], Type, [Date], Name, Amount, Entity, Account, "
        "Enterprise, [Group], Indicator, DRorCR, Adjustment, Comment) VALUES (2, 'Beginning', "
        "#2026-01-01#, 'Opening', 10, 'Farm', 'Feed Purchased', Null, ' ', 'DB', 'DB', 10, ' ')");
  }
  void TearDown() override {
    // The screens go first, while the sink and the printer dialog they may use still stand. The
    // base fixture goes last, as it was set up first.
    qv::forms::Screens::reset();
    qv::report::ReportSink::install(nullptr);
    printerDialog_.reset();
    qv::test::restoreMenuOpeners();
    ShellProgramFolder::TearDown();
  }

  // The query-counting test puts its trace on the handle got here and expects to see the screen's
  // own statement on it, so it relies on this being the connection the screen uses.
  std::shared_ptr<qv::db::Database> books() { return open("Sample Farm/CompanyDefault.MDB"); }
  ReportForm& openReports(int mode) {
    // The mode is put into the shared program state before the screen is got and shown, since the
    // screen takes its shape from it. Mode 0 gives the financial statements and mode 1 the
    // transaction listings.
    qv::shell::state().ReportMode = mode;
    auto& f = qv::forms::Screens::get<ReportForm>();
    f.showForm();
    return f;
  }
  // The reference holds good until the next print. A test that goes on to print again should be
  // done with it by then, or take a copy.
  const qv::report::ReportRequest& last() {
    EXPECT_FALSE(sink_.requests.empty());
    return sink_.requests.back();
  }
  QString programFile(const char* name) {
    return qv::files::ProgramFolder::path() + QLatin1Char('/') + QString::fromLatin1(name);
  }
  // Gives the stored SQL text, not its rows. The screens write dates and names into that text as
  // literals, so a test can search it for '#2026-01-01#' and the like.
  std::string query(const char* name) { return books()->querySql(name); }

  KeepingSink sink_;
  // Declared before the guard that refers to it: members are destroyed in reverse order, so the
  // guard is gone before the dialog even when TearDown did not reset it.
  qv::print::ScriptedPrinterDialog dialog_;
  std::unique_ptr<qv::print::ScopedPrinterDialog> printerDialog_;
};

TEST_F(ReportScreensTest, FinancialModeSetsThePeriodUp) {
  ReportForm& f = openReports(0);
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Sample Farm - Reports"));
  EXPECT_EQ(f.beginDateBox->text(), QStringLiteral("1/1/2026"));
  EXPECT_EQ(f.endDateBox->text(), QStringLiteral("12/31/2026"));
  // In this mode the dates are locked until Change Dates is clicked, whereas the listing mode
  // opens with them free.
  EXPECT_FALSE(f.beginDateBox->isEnabled());
  EXPECT_FALSE(f.reportFrames[0]->isVisibleTo(&f));
  EXPECT_TRUE(f.reportFrames[4]->isVisibleTo(&f));
  EXPECT_FALSE(f.reportOptions[20]->isEnabled());
  // Opening the screen is enough to write the period into the posting query; no button has been
  // clicked yet.
  EXPECT_NE(query("DetailDBorCR").find("#2026-01-01# and #2026-12-31#"), std::string::npos);
  auto rs = books()->openRecordset("Select * from DateRanges");
  EXPECT_EQ(rs->field("WhoAmI").toString(), "Sample Farm");
  // Null enterprises are one blank after the load.
  auto d = books()->openRecordset("Select Enterprise from Details where [Transaction] = 2");
  EXPECT_EQ(d->field("Enterprise").toString(), " ");
  auto a = books()->openRecordset("Select Count(*) as N from Accounts2");
  auto c = books()->openRecordset("Select Count(*) as N from Accounts");
  // Opening also fills Accounts2 from Accounts. The check compares row counts and not contents;
  // the tax line copied into it is checked with the date change.
  EXPECT_EQ(a->field("N").toInt(), c->field("N").toInt());
  EXPECT_EQ(f.headings().endDateRange, QStringLiteral("DateRange= 'Thursday,  Dec. 31, 2026'"));
}

TEST_F(ReportScreensTest, SavingAnEndBeforeTheBeginGivesOneDay) {
  ReportForm& f = openReports(0);
  f.changeDatesButton->click();
  EXPECT_TRUE(f.beginDateBox->isEnabled());
  EXPECT_FALSE(f.exitButton->isEnabled());
  // Six bare digits are read as month, day and two-digit year: 030126 becomes 3/1/2026. The
  // handler is called directly here, so the test needs no real focus change.
  f.beginDateBox->setText(QStringLiteral("030126"));
  f.DateBox_LostFocus(f.beginDateBox);
  EXPECT_EQ(f.beginDateBox->text(), QStringLiteral("3/1/2026"));
  // The end, 2/1/2026, now lies before the begin, 3/1/2026. The save does not refuse this but
  // moves the end up to the begin, leaving a period of one day.
  f.endDateBox->setText(QStringLiteral("2/1/2026"));
  f.taxYearCombo->setListIndex(f.taxYearCombo->findText(QStringLiteral("2026")));
  // setChecked gives no clicked signal, so this merely leaves an option on. The save has to turn
  // it off again.
  f.reportOptions[2]->setChecked(true);
  f.saveDatesButton->click();
  // The tax year just saved is the one copied.
  auto tf =
      books()->openRecordset("Select TaxLine from Accounts2 where Account = 'Feed Purchased'");
  ASSERT_FALSE(tf->EOF());
  EXPECT_EQ(tf->field("TaxLine").toString(), "  16");
  EXPECT_EQ(f.endDateBox->text(), QStringLiteral("3/1/2026"));
  EXPECT_FALSE(f.reportOptions[2]->isChecked());
  EXPECT_TRUE(f.exitButton->isEnabled());
  auto rs = books()->openRecordset("Select * from DateRanges");
  EXPECT_EQ(rs->field("BeginningDate").toString().substr(0, 10), "2026-03-01");
  EXPECT_EQ(rs->field("EndingDate").toString().substr(0, 10), "2026-03-01");
  EXPECT_EQ(rs->field("MyYear").toString(), "2026");
  // The window in the query must follow the corrected end. Had it been written before the
  // correction it would read 3/1 to 2/1 and match no posting.
  EXPECT_NE(query("DetailDBorCR").find("#2026-03-01# and #2026-03-01#"), std::string::npos);
}

// A text typed that is no date is told once as the box is left, which takes back the date it
// held.
TEST_F(ReportScreensTest, AnInvalidDateIsToldOnceAndTheBoxTakesBackItsDate) {
  ReportForm& f = openReports(0);
  f.changeDatesButton->click();
  f.beginDateBox->setFocus();
  const QString held = f.beginDateBox->text();
  f.beginDateBox->selectAll();
  // The digits make 12/34/56, which has the right shape but names no day. They are typed as keys
  // because the box must tell a typed text from the date it held.
  QTest::keyClicks(f.beginDateBox, QStringLiteral("123456"));
  // The signal is raised by hand, which stands for leaving the box without another control having
  // to take the focus.
  emit f.beginDateBox->lostFocus();
  // The whole list is compared, so a second telling of the same mistake would fail here too.
  EXPECT_EQ(messages(), QStringList{QStringLiteral("You entered an invalid date.")});
  EXPECT_EQ(f.beginDateBox->text(), held);
}

// A database step failing in Save Date Change: the failure is told, the books keep the period,
// tax tables and date windows they had, and the dates can be saved again.
TEST_F(ReportScreensTest, AFailedDateChangeIsToldAndLeavesThePeriodAsItWas) {
  ReportForm& f = openReports(0);
  const std::string window = query("DetailDBorCR");
  // Reads the row afresh at each call, so that it shows what the books hold and not what the
  // screen shows. The begin comes first, which lets the last check take it by its leading ten
  // characters.
  auto period = [&] {
    auto rs = books()->openRecordset("Select BeginningDate, EndingDate, MyYear from DateRanges");
    return rs->field(0).toString() + "|" + rs->field(1).toString() + "|" + rs->field(2).toString();
  };
  const std::string saved = period();
  f.changeDatesButton->click();
  f.beginDateBox->setText(QStringLiteral("3/1/2026"));
  f.endDateBox->setText(QStringLiteral("6/30/2026"));
  // The period's own write goes through; the tax tables' read after it fails.
  qv::db::StepFault::failStep(3);
  f.saveDatesButton->click();
  // Disarmed before the checks, because they read the books themselves and must not meet an
  // injected failure.
  qv::db::StepFault::disarm();
  // Without this check the test could pass for the wrong reason: if the save came to take fewer
  // steps, nothing would have failed and the comparisons below would prove nothing.
  ASSERT_TRUE(qv::db::StepFault::fired());
  ASSERT_FALSE(messages().isEmpty());
  EXPECT_TRUE(messages().back().startsWith(QStringLiteral("Error = 3000 - Injected failure")))
      << messages().back().toStdString();
  // The period had already been written when the failure came, so finding the old values shows
  // that the write was undone along with the rest. The query text is compared for the same reason,
  // as it is changed apart from the table.
  EXPECT_EQ(period(), saved);
  EXPECT_EQ(query("DetailDBorCR"), window);
  EXPECT_TRUE(f.changeDatesButton->isEnabled());
  EXPECT_TRUE(f.exitButton->isEnabled());

  // The same change is made again with no fault set. It goes through only if the failed try left
  // no open transaction and no locked control behind.
  f.changeDatesButton->click();
  f.beginDateBox->setText(QStringLiteral("3/1/2026"));
  f.endDateBox->setText(QStringLiteral("6/30/2026"));
  f.saveDatesButton->click();
  EXPECT_NE(query("DetailDBorCR").find("#2026-03-01# and #2026-06-30#"), std::string::npos);
  EXPECT_EQ(period().substr(0, 10), "2026-03-01");
}

// The tax year shows beside the dates and is chosen with them.
TEST_F(ReportScreensTest, TheTaxYearIsChosenWithTheDates) {
  ReportForm& f = openReports(0);
  EXPECT_TRUE(f.taxYearCombo->isVisible());
  EXPECT_FALSE(f.taxYearCombo->isEnabled());
  f.changeDatesButton->click();
  ASSERT_TRUE(f.taxYearCombo->isEnabled());
  int index = -1;
  // The entry is looked up by its text, since the place of a year in the list is not fixed by this
  // test. The index stays -1 when 2025 is not offered, which the check below turns into a plain
  // failure.
  for (int i = 0; i < f.taxYearCombo->ListCount(); ++i)
    if (f.taxYearCombo->List(i) == QLatin1String("2025")) index = i;
  ASSERT_GE(index, 0);
  f.taxYearCombo->setListIndex(index);
  f.saveDatesButton->click();
  auto rs = books()->openRecordset("Select MyYear from DateRanges");
  EXPECT_EQ(rs->field("MyYear").toString(), "2025");
  f.exitButton->click();
  // What the exit left to be deleted is cleared away first, so that the next get does not meet the
  // closed financial screen but makes one for the listing mode.
  qv::test::processDeletes();
  ReportForm& listing = openReports(1);
  EXPECT_FALSE(listing.taxYearCombo->isVisible());
}

// A company still on the template's period (2001, tax year 1999) starts at its business year.
TEST_F(ReportScreensTest, ANewCompanysPeriodIsItsBusinessYear) {
  books()->execute(
      "Update DateRanges Set BeginningDate = #1/1/2001#, EndingDate = #12/31/2001#, MyYear = "
      "'1999'");
  // The business year is kept in the company's second file, while the period it replaces is in the
  // first. The tax year is then the year in which the business year begins: 7/1/2025 to 6/30/2026
  // gives 2025.
  open("Sample Farm/CompanyDefault2.MDB")
      ->execute("Update BusinessYear Set BeginDate = #7/1/2025#, EndDate = #6/30/2026#");
  ReportForm& f = openReports(0);
  EXPECT_EQ(f.beginDateBox->text(), QStringLiteral("7/1/2025"));
  EXPECT_EQ(f.endDateBox->text(), QStringLiteral("6/30/2026"));
  EXPECT_EQ(f.taxYearCombo->Text(), QStringLiteral("2025"));
  // The boxes alone would not show that the new period was kept, so the stored row is read as
  // well.
  auto rs = books()->openRecordset("Select * from DateRanges");
  EXPECT_EQ(rs->field("BeginningDate").toString().substr(0, 10), "2025-07-01");
  EXPECT_EQ(rs->field("EndingDate").toString().substr(0, 10), "2026-06-30");
  EXPECT_EQ(rs->field("MyYear").toString(), "2025");
}

TEST_F(ReportScreensTest, StatementOptionPrintsItsTemplate) {
  ReportForm& f = openReports(0);
  f.reportOptions[2]->click();
  const auto& r = last();
  EXPECT_EQ(r.reportFileName, programFile("GeneralIncomeStatement.rpt"));
  EXPECT_EQ(r.dataFile, f.booksPath());
  EXPECT_EQ(r.recordSource, QStringLiteral("GeneralIncomeStatement"));
  // The first three formulas keep fixed places: the title, the date range and the time stamp.
  // Other tests here read them by these indexes.
  EXPECT_EQ(r.formulas.at(0), QStringLiteral("Title= 'General Income Statement for Sample Farm'"));
  EXPECT_EQ(r.formulas.at(1), f.headings().periodRange);
  EXPECT_EQ(r.formulas.at(2), f.headings().timeStamp);
  EXPECT_TRUE(r.selectionFormula.isEmpty());
  // The option is turned off after the print, so that the same statement can be chosen again.
  EXPECT_FALSE(f.reportOptions[2]->isChecked());
  f.reportOptions[4]->click();
  // A net worth statement is drawn as of one day, so it is headed by the end date, where the
  // income statement above is headed by the whole period. Option 18 below passes a blank range,
  // which keeps the formula set without showing a date.
  EXPECT_EQ(last().formulas.at(1), f.headings().endDateRange);
  EXPECT_EQ(last().recordSource, QStringLiteral("DetailedNetWorthAfter"));
  f.reportOptions[18]->click();
  EXPECT_EQ(last().formulas.at(1), QStringLiteral("DateRange= ' '"));
  EXPECT_EQ(sink_.requests.size(), 3u);
}

// The statements by the keys alone: Tab reaches the options, the arrows move among them and
// print nothing they pass, space or Enter prints the one they are on.
TEST_F(ReportScreensTest, TheStatementsPrintedByTheKeys) {
  ReportForm& f = openReports(0);
  // Key tests need an active window; without one no control has the focus and the keys go nowhere.
  ASSERT_TRUE(qv::test::activate(&f));
  // Tab reaches a frame on its first report; the arrows move within it.
  ASSERT_TRUE(qv::test::tabTo(f.reportOptions[2]));
  qv::test::pressKey(Qt::Key_Down);
  qv::test::pressKey(Qt::Key_Down);
  // The message after the check is built only when the check fails, which is when the list holds a
  // request, so back() is not reached on an empty list.
  EXPECT_TRUE(sink_.requests.empty()) << sink_.requests.back().recordSource.toStdString();
  ASSERT_EQ(QApplication::focusWidget(), f.reportOptions[19]);
  // Two steps back undo the two steps down. The focus has to end where it began, showing that the
  // arrows keep to one order both ways.
  qv::test::pressKeys(Qt::Key_Up, 2);
  ASSERT_EQ(QApplication::focusWidget(), f.reportOptions[2]);
  qv::test::pressKey(Qt::Key_Space);
  ASSERT_EQ(sink_.requests.size(), 1u);
  EXPECT_EQ(last().recordSource, QStringLiteral("GeneralIncomeStatement"));
  // Tab from the frame goes on to the next frame, Net Worth Reports.
  qv::test::pressKey(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), f.reportOptions[9]);
  qv::test::pressKey(Qt::Key_Down);
  qv::test::pressKey(Qt::Key_Return);
  ASSERT_EQ(sink_.requests.size(), 2u);
  EXPECT_EQ(last().recordSource, QStringLiteral("DetailedNetWorthAfter"));
}

// A double click on an option is one command: one preview, not two. The button meets a double
// click as the window system delivers it: press, release, press, double click, release, the
// second press within the double-click interval.
TEST_F(ReportScreensTest, ADoubleClickedOptionPrintsOnce) {
  ReportForm& f = openReports(0);
  QRadioButton* option = f.reportOptions[2];
  ASSERT_TRUE(option->isVisible());
  // Near the left edge and halfway down, which falls on the option's round mark or beside it, well
  // inside the control.
  const QPoint at(6, option->height() / 2);
  auto send = [&](QEvent::Type type, ulong time) {
    // A mouse event carries the buttons held after it happens: the left one for a press and a
    // double click, none for a release.
    const bool down = type != QEvent::MouseButtonRelease;
    QMouseEvent e(type, at, option->mapToGlobal(at), Qt::LeftButton,
                  down ? Qt::LeftButton : Qt::NoButton, {});
    // The times are set by hand so that the result does not hang on the speed of the machine. The
    // second press comes 160 ms after the first; the separate click below comes almost ten seconds
    // later.
    e.setTimestamp(time);
    QApplication::sendEvent(option, &e);
  };
  send(QEvent::MouseButtonPress, 10000);
  send(QEvent::MouseButtonRelease, 10080);
  send(QEvent::MouseButtonPress, 10160);
  send(QEvent::MouseButtonDblClick, 10160);
  send(QEvent::MouseButtonRelease, 10240);
  EXPECT_EQ(sink_.requests.size(), 1u);
  // A click of its own, later, prints again.
  send(QEvent::MouseButtonPress, 20000);
  send(QEvent::MouseButtonRelease, 20080);
  EXPECT_EQ(sink_.requests.size(), 2u);
}

// Each report is stamped with the moment it is printed, not the moment its screen opened; the
// trial balance of a period that starts the year heads its empty before-period window so.
TEST_F(ReportScreensTest, EveryReportIsStampedAsItIsPrinted) {
  // The clock is fixed before the screen opens at 9:15, so a stamp taken at the opening would
  // differ from the ones expected below, at 16:40 that day and on the next day.
  qv::test::FixedToday clock{qv::basic::Date{2026, 3, 4, 9, 15, 0}};
  ReportForm& f = openReports(0);
  clock.set({2026, 3, 4, 16, 40, 0});
  f.reportOptions[2]->click();
  EXPECT_EQ(last().formulas.at(2),
            QStringLiteral("TimeStamp= 'Created on Wednesday,  Mar. 4, 2026 At 04:40 PM'"));
  clock.set({2026, 3, 5, 8, 2, 0});
  f.reportOptions[4]->click();
  EXPECT_EQ(last().formulas.at(2),
            QStringLiteral("TimeStamp= 'Created on Thursday,  Mar. 5, 2026 At 08:02 AM'"));

  f.reportOptions[15]->click();
  auto* tb = qv::forms::Screens::find<TrialBalance>();
  ASSERT_NE(tb, nullptr);
  ASSERT_EQ(tb->startDateBox->text(), QStringLiteral("1/1/2026"));
  clock.set({2026, 3, 5, 11, 30, 0});
  tb->generalButton->click();
  EXPECT_EQ(last().formulas.at(2),
            QStringLiteral("TimeStamp= 'Created on Thursday,  Mar. 5, 2026 At 11:30 AM'"));
  // The period starts on 1/1/26, the first day of the year, so no day lies between the start of
  // the year and the start of the period. The formula says so in words where a later start would
  // give a range.
  EXPECT_EQ(last().formulas.at(4),
            QStringLiteral("BeforePeriod= 'None: the period starts 1/1/26'"));
  tb->doneButton->click();
  qv::test::processDeletes();
}

TEST_F(ReportScreensTest, FaceSheetPassesItsLinesOnceOnly) {
  ReportForm& f = openReports(0);
  f.reportOptions[9]->click();
  const auto r = last();
  EXPECT_EQ(r.reportFileName, programFile("FaceSheet.rpt"));
  EXPECT_EQ(r.formulas.at(0), QStringLiteral("Title= 'NetWorth Statement for Sample Farm'"));
  EXPECT_EQ(r.formulas.at(1), f.headings().endDateRange);
  // The face sheet's own formulas begin after the three heading ones. This first line is the 500
  // received in cash by transaction 1.
  EXPECT_EQ(r.formulas.at(3), QStringLiteral("Cash= '500.00'"));
  // The 67 are the three heading formulas and 64 of the face sheet's own. The next report must be
  // back to three: formulas left on the shared report control would be passed to a template that
  // does not know them.
  EXPECT_EQ(r.formulas.size(), 67u);
  f.reportOptions[13]->click();
  EXPECT_EQ(last().formulas.size(), 3u);
}

TEST_F(ReportScreensTest, TrialBalanceRunsAndDoneRestoresThePeriod) {
  ReportForm& f = openReports(0);
  f.reportOptions[15]->click();
  auto* tb = qv::forms::Screens::find<TrialBalance>();
  ASSERT_NE(tb, nullptr);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(tb->startDateBox->text(), QStringLiteral("1/1/2026"));
  // This box puts the date into shape as the text is set, with no need to leave it, unlike the
  // boxes of the report screen.
  tb->startDateBox->setText(QStringLiteral("020126"));
  EXPECT_EQ(tb->startDateBox->text(), QStringLiteral("2/1/2026"));
  tb->generalButton->click();
  const auto r = last();
  EXPECT_EQ(r.reportFileName, programFile("TrialBalance4.rpt"));
  EXPECT_TRUE(r.dataFile.endsWith(QStringLiteral("Sample Farm/CompanyDefault2.MDB")));
  EXPECT_EQ(r.formulas.at(0), QStringLiteral("Title= 'Trial Balance for Sample Farm'"));
  // The days before the period run from the start of its year to the day before it begins: with a
  // start of 2/1/2026 that is 1/1/26 through 1/31/26. The period itself follows in the next
  // formula.
  EXPECT_EQ(r.formulas.at(4), QStringLiteral("BeforePeriod= '1/1/26 Through 1/31/26'"));
  EXPECT_EQ(r.formulas.at(5), QStringLiteral("AfterPeriod= '2/1/2026 Through 12/31/2026'"));
  EXPECT_NE(query("DetailDBorCRT").find("Between #2026-02-01# and #2026-12-31#"),
            std::string::npos);
  tb->detailedButton->click();
  EXPECT_EQ(last().reportFileName, programFile("TrialBalance3.rpt"));
  tb->doneButton->click();
  qv::test::processDeletes();
  EXPECT_TRUE(f.isVisible());
  EXPECT_FALSE(f.reportOptions[15]->isChecked());
  // While the trial balance is open this query is narrowed to its period. Done has to widen it
  // again to everything up to the end date, and to give the other query the report screen's own
  // period, or later statements would leave postings out.
  EXPECT_NE(query("DetailDBorCRT").find("<= #2026-12-31#"), std::string::npos);
  EXPECT_NE(query("DetailDBorCR").find("Between #2026-01-01# and #2026-12-31#"), std::string::npos);
}

TEST_F(ReportScreensTest, ClosingTheTrialBalanceByItsWindowBoxRestoresThePeriod) {
  ReportForm& f = openReports(0);
  f.reportOptions[15]->click();
  auto* tb = qv::forms::Screens::find<TrialBalance>();
  ASSERT_NE(tb, nullptr);
  // A run comes first, so the queries have been touched when the window is closed. Closing has to
  // restore them just as the Done button does.
  tb->generalButton->click();
  tb->close();
  qv::test::processDeletes();
  EXPECT_NE(query("DetailDBorCRT").find("<= #2026-12-31#"), std::string::npos);
}

TEST_F(ReportScreensTest, TrialBalanceRefusesAnEndBeforeTheStart) {
  ReportForm& f = openReports(0);
  f.reportOptions[15]->click();
  auto* tb = qv::forms::Screens::find<TrialBalance>();
  // Read as 1/1/2025, a year before the start of 1/1/2026. Each date is good by itself; it is
  // their order that is refused, when a run is asked for.
  tb->endDateBox->setText(QStringLiteral("010125"));
  const size_t before = sink_.requests.size();
  tb->generalButton->click();
  EXPECT_EQ(messages().back(), QStringLiteral("The Ending Date has to be After the Starting Date"));
  EXPECT_EQ(sink_.requests.size(), before);
}

TEST_F(ReportScreensTest, TransactionListingMarksAndSelects) {
  ReportForm& f = openReports(1);
  EXPECT_TRUE(f.reportFrames[0]->isVisibleTo(&f));
  EXPECT_FALSE(f.reportFrames[1]->isVisibleTo(&f));
  EXPECT_TRUE(f.beginDateBox->isEnabled());
  // This option opens a panel of limits and prints nothing yet; the panel's buttons do the
  // printing.
  f.reportOptions[5]->click();
  EXPECT_TRUE(f.listingFrame->isVisibleTo(&f));
  f.journalButton->click();
  const auto& r = last();
  EXPECT_EQ(r.reportFileName, programFile("GeneralJournal.rpt"));
  EXPECT_EQ(r.formulas.at(0), QStringLiteral("Title= 'Journal Entries for Sample Farm'"));
  // The report is limited twice: by the dates, and by the UseMe mark that the screen sets on the
  // postings beforehand. The marks have to be in the books before the report reads them.
  EXPECT_EQ(r.selectionFormula,
            QStringLiteral("{Details.Date} >= Date (2026,01 ,01 ) And {Details.Date}  <= Date "
                           "(2026,12 ,31 ) And {Details.UseMe} = True"));
  for (int i = 1; i <= 12; ++i) EXPECT_TRUE(f.typeChecks[static_cast<size_t>(i)]->isChecked()) << i;
  auto rs = books()->openRecordset("Select [Transaction] from Details where UseMe = True");
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field(0).toInt(), 1);
  // The request kept the selection, but the control must not, since the next report would
  // otherwise be cut down by a limit that is not its own.
  EXPECT_TRUE(f.reportControl.SelectionFormula().isEmpty());
  // A limit picked from the vendor list.
  f.vendorCombo->setListIndex(f.vendorCombo->findText(QStringLiteral("O'Brien Grain")));
  EXPECT_EQ(f.vendorBox->text(), QStringLiteral("O'Brien Grain"));
  // The limit now holds an apostrophe, so reaching the template shows that marking the postings
  // coped with it.
  f.listingReportButton->click();
  EXPECT_EQ(last().reportFileName, programFile("TransactionsNoNotes.rpt"));
}

TEST_F(ReportScreensTest, BeginningBalancesSelectionIsClearedAfterwards) {
  ReportForm& f = openReports(1);
  f.reportOptions[6]->click();
  EXPECT_EQ(last().selectionFormula, QStringLiteral("{Details.Type} = 'Beginning'"));
  EXPECT_EQ(last().formulas.at(1), QStringLiteral("DateRange= ' '"));
  // The selection was set for this one print. The copy in the request still has it, which is why
  // both are checked.
  EXPECT_TRUE(f.reportControl.SelectionFormula().isEmpty());
  EXPECT_FALSE(f.reportOptions[6]->isChecked());
}

TEST_F(ReportScreensTest, TransactionsByAccountWithAFilter) {
  ReportForm& f = openReports(1);
  f.reportOptions[16]->click();
  EXPECT_TRUE(f.byAccountFrame->isVisibleTo(&f));
  f.filterCombos[0]->setText(QStringLiteral("O'Brien Grain"));
  f.byAccountCreateButton->click();
  const auto& r = last();
  EXPECT_EQ(r.reportFileName, programFile("TranByAcct.rpt"));
  EXPECT_EQ(r.recordSource, QStringLiteral("TranByAcct"));
  EXPECT_EQ(r.selectionFormula,
            QStringLiteral("{TranByAcct.Date} >= Date (2026,01 ,01 ) And {TranByAcct.Date}  <= "
                           "Date (2026,12 ,31 )"));
  // The two limits travel by different ways: the period goes in the selection formula, the name
  // into the stored query. The apostrophe is doubled there, so O'Brien Grain stands as 'O''Brien
  // Grain' and does not end the text early.
  EXPECT_EQ(query("TranByAcct"), "Select * From Both2ByAccount Where Name = 'O''Brien Grain'");
  EXPECT_FALSE(f.byAccountFrame->isVisibleTo(&f));
  EXPECT_FALSE(f.reportOptions[16]->isChecked());
}

TEST_F(ReportScreensTest, IncomeByEnterpriseForOneEntity) {
  ReportForm& f = openReports(0);
  f.reportOptions[19]->click();
  EXPECT_TRUE(f.reportFrames[7]->isVisibleTo(&f));
  // The other statements are locked while the entity is being chosen and freed once the report has
  // been made.
  EXPECT_FALSE(f.reportFrames[1]->isEnabled());
  f.incomeEntityCombo->setListIndex(f.incomeEntityCombo->findText(QStringLiteral("Farm")));
  f.incomeCreateButton->click();
  // The stored query is rewritten for the chosen entity before the print, so the report reads its
  // limit from the books and not from a selection formula.
  EXPECT_EQ(query("IncomebyEnterprise"),
            "Select * from DetailedIncomeStatement where Entity = 'Farm'");
  EXPECT_EQ(last().formulas.at(0),
            QStringLiteral("Title= 'Income Statement by Enterprise for Sample Farm'"));
  EXPECT_TRUE(f.reportFrames[1]->isEnabled());
  EXPECT_FALSE(f.reportOptions[19]->isChecked());
}

TEST_F(ReportScreensTest, MenuButtonsOpenTheReportScreen) {
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  auto& menu = qv::forms::Screens::get<qv::shell::QvMenu>();
  ASSERT_TRUE(menu.button(QStringLiteral("Command9"))->isEnabled());
  ASSERT_TRUE(menu.button(QStringLiteral("Command13"))->isEnabled());
  menu.button(QStringLiteral("Command13"))->click();
  auto* f = qv::forms::Screens::find<ReportForm>();
  ASSERT_NE(f, nullptr);
  // The first frame belongs to the listing mode, so its showing tells that Command13 set that mode
  // and did not merely open the screen.
  EXPECT_TRUE(f->reportFrames[0]->isVisibleTo(f));
  f->exitButton->click();
  qv::test::processDeletes();
  EXPECT_TRUE(menu.isVisible());
}

// A statement's query is run once, by the report: the screen only makes sure it opens (on
// large books a read beforehand was as long as the report's own).
TEST_F(ReportScreensTest, AStatementRunsItsQueryOnce) {
  ReportForm& f = openReports(0);
  int runs = 0;
  // SQLite calls back as a prepared statement starts to run, so preparing the query to see that it
  // opens is not counted. The callback captures nothing, as a C function pointer requires, and
  // reaches the counter through the context argument.
  sqlite3_trace_v2(
      books()->handle(), SQLITE_TRACE_STMT,
      [](unsigned, void* count, void* statement, void*) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql && std::strstr(sql, "Sum3DBorCR")) ++*static_cast<int*>(count);
        return 0;
      },
      &runs);
  f.reportOptions[1]->click();
  // The trace is taken off before the check, since it holds the address of a local counter that
  // ends with this test while the connection may live on.
  sqlite3_trace_v2(books()->handle(), 0, nullptr, nullptr);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(last().recordSource, QStringLiteral("DetailedIncomeStatement"));
}

// A statement whose query is missing is not printed: the engine's message tells which.
TEST_F(ReportScreensTest, AMissingStatementQueryIsToldAndNothingPrinted) {
  ReportForm& f = openReports(0);
  // The query is removed after the screen has opened, so the failure belongs to the print and not
  // to the opening.
  books()->deleteQueryDef("DetailedIncomeStatement");
  f.reportOptions[1]->click();
  ASSERT_FALSE(messages().isEmpty());
  EXPECT_TRUE(messages().back().startsWith(QStringLiteral("Error = 3011")))
      << messages().back().toStdString();
  EXPECT_TRUE(sink_.requests.empty());
  // The notice shown while a report is being made must go away on a failure too, or the screen
  // would seem to be still at work.
  EXPECT_FALSE(f.creatingLabel->isVisibleTo(&f));
}

TEST_F(ReportScreensTest, MissingTemplateIsReportedAndTheScreenGoesOn) {
  QFile::remove(programFile("Entities.rpt"));
  ReportForm& f = openReports(0);
  f.reportOptions[13]->click();
  EXPECT_TRUE(messages().back().startsWith(QStringLiteral("Error = 20504")));
  // The option is turned off after a failed print as after a good one, so the report can be tried
  // again without leaving the screen.
  EXPECT_FALSE(f.reportOptions[13]->isChecked());
  EXPECT_FALSE(f.creatingLabel->isVisibleTo(&f));
}

}  // namespace
}  // namespace qv::reports

namespace qv::reports {
namespace {

// The transaction screen's to-date pair reads every posting, whatever its year.
TEST_F(ReportScreensTest, TransactionsScreenLeavesNoPostingOutAfter2038) {
  books()->execute(
      "INSERT INTO Details ([Transaction], Type, [Date], Name, Amount, Entity, Account, "
      "Enterprise, [Group], Indicator, DRorCR, Adjustment) VALUES (3, 'Receipts', #2039-06-01#, "
      "'Late', 7, 'Cash', 'Cash', ' ', 'Undistributed Cash', 'DB', 'DB', 7)");
  qv::forms::Screens::get<qv::ledger::Transactions>().showForm();
  // A fixed last date in the query would drop the posting of 2039, so its text is searched for
  // such a year as well as its rows being summed.
  EXPECT_EQ(query("DetailDBorCRT").find("2038"), std::string::npos);
  auto rs = books()->openRecordset("Select Sum(Amount) as S from DetailDBorCRT");
  // The sum is 500 from transaction 1, 10 from the beginning balance and 7 from the late posting;
  // 510 would mean that the late one was left out.
  EXPECT_DOUBLE_EQ(rs->field("S").toDouble(), 517);
}

}  // namespace
}  // namespace qv::reports

namespace qv::reports {
namespace {

TEST_F(ReportScreensTest, ListingPanelBoxesAndNarrowingLists) {
  ReportForm& f = openReports(1);
  // Box 0 acts as a command, not as a choice: it turns boxes 1 to 13 on and itself off again. Box
  // 14 likewise turns the rest off, and itself with them.
  f.typeChecks[0]->click();
  for (int i = 1; i <= 13; ++i) EXPECT_TRUE(f.typeChecks[static_cast<size_t>(i)]->isChecked()) << i;
  EXPECT_FALSE(f.typeChecks[0]->isChecked());
  f.typeChecks[14]->click();
  for (int i = 0; i <= 14; ++i)
    EXPECT_FALSE(f.typeChecks[static_cast<size_t>(i)]->isChecked()) << i;
  f.listingEntityCombo->setListIndex(f.listingEntityCombo->findText(QStringLiteral("Cash")));
  // The narrowed lists start with a blank entry that stands for no limit, so a real match is found
  // at index 1 or later.
  EXPECT_EQ(f.listingAccountCombo->List(0), QStringLiteral(" "));
  const int cash = f.listingAccountCombo->findText(QStringLiteral("Cash"));
  EXPECT_GE(cash, 1);
  f.listingAccountCombo->setListIndex(cash);
  EXPECT_GE(f.listingGroupCombo->findText(QStringLiteral("Undistributed Cash")), 1);
  // Going back to the blank entity empties both lists that hang on it, leaving a single blank in
  // each; an account or group of the former entity must not stay to be chosen.
  f.listingEntityCombo->setListIndex(0);
  EXPECT_EQ(f.listingAccountCombo->ListCount(), 1);
  EXPECT_EQ(f.listingGroupCombo->ListCount(), 1);
}

TEST_F(ReportScreensTest, TrialBalanceDateBoxes) {
  ReportForm& f = openReports(0);
  f.reportOptions[15]->click();
  auto* tb = qv::forms::Screens::find<TrialBalance>();
  ASSERT_NE(tb, nullptr);
  // A year of one digit is taken into this century: 2 becomes 2002.
  tb->startDateBox->setText(QStringLiteral("1/15/2"));
  EXPECT_EQ(tb->startDateBox->text(), QStringLiteral("1/15/2002"));
  tb->endDateBox->setText(QStringLiteral("123456"));
  // The digits get their slashes although 34 is no day, and the text stays in the box, where the
  // report screen's box would take back its former date. The run below must therefore refuse it by
  // itself.
  EXPECT_EQ(tb->endDateBox->text(), QStringLiteral("12/34/56"));
  EXPECT_EQ(messages().back(), QStringLiteral("You entered an invalid date."));
  const size_t before = sink_.requests.size();
  tb->generalButton->click();
  EXPECT_EQ(sink_.requests.size(), before);
}

}  // namespace
}  // namespace qv::reports
