/*
 * Drives the cash flow screen through its own widgets, from the menu button to Exit, against a
 * small set of books. The fixture posts one receipt and one purchase and installs four report
 * templates, and each test then enters through openFromMenu. Control follows the user's order:
 * month and year, Calculate, Reports, then an option that prints at once. Results are read back
 * from the widgets, the collected messages, the books and the print requests kept by the sink.
 */
#include "reports/screens/CFlow.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "reports_screens/ReportsScreensFixture.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "support/qt/Wait.h"

namespace qv::test {
namespace {

using qv::forms::Screens;
using qv::reports::CFlow;

class CFlowTest : public ReportsScreensFixture {
 protected:
  void SetUp() override {
    ReportsScreensFixture::SetUp();
    // Both postings lie in 2024, which is why the year box is expected to open on 2024.
    post("Receipts", "2024-04-03", " ", "Test Sales", 500);
    post("Purchases", "2024-05-03", " ", "Test Seed", 80);
    for (const char* t : {"MGenCF.rpt", "MFullCF.rpt", "QGenCF.rpt", "QFullCF.rpt"})
      installTemplate(t);
  }
  // The menu has to be shown before its button is clicked. The returned reference is good only
  // while the screen is loaded: after Exit, Screens::find gives nullptr, so a test that goes on
  // must call this again.
  CFlow& openFromMenu() {
    auto& menu = Screens::get<qv::shell::QvMenu>();
    menu.showForm();
    menu.button(QStringLiteral("Command20"))->click();
    return Screens::get<CFlow>();
  }
};

TEST_F(CFlowTest, MenuOpensTheScreenWithTheYearsOfTheBooks) {
  auto& menu = Screens::get<qv::shell::QvMenu>();
  menu.showForm();
  ASSERT_TRUE(menu.button(QStringLiteral("Command20"))->isEnabled());
  auto& screen = openFromMenu();
  EXPECT_EQ(screen.windowTitle(), QStringLiteral("Cashflow for Sample Farm"));
  EXPECT_EQ(screen.monthCombo->ListCount(), 12);
  EXPECT_EQ(screen.monthCombo->Text(), QStringLiteral("1"));
  EXPECT_EQ(screen.yearCombo->Text(), QStringLiteral("2024"));
  // Reports stays hidden until a calculation has succeeded, so no option can be reached without
  // figures.
  EXPECT_TRUE(screen.reportsButton->isHidden());
  EXPECT_FALSE(menu.isVisible());
  EXPECT_TRUE(books->hasTable("CFlow"));
}

TEST_F(CFlowTest, CalculateAndPrintTheMonthlyAndQuarterlyReports) {
  auto& screen = openFromMenu();
  qv::shell::CompanyContext::current().Printers.ReportPrinterName = QStringLiteral("Office Laser");
  // Starting in April 2024, the twelve months run to March 2025 and take in both postings, 3 April
  // and 3 May, hence the two rows that are not headers.
  screen.monthCombo->setText(QStringLiteral("4"));
  screen.calculateButton->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(screen.reportsButton->isHidden());
  EXPECT_EQ(number("Select Count(*) from CFlow where Header = False"), 2);
  screen.reportsButton->click();
  EXPECT_FALSE(screen.reportsFrame->isHidden());
  EXPECT_EQ(screen.DateRange(), QStringLiteral("DateRange= 'Beginning  Monday,  Apr. 1, 2024'"));
  // The company's chosen report printer stays as it was.
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.ReportPrinterName,
            QStringLiteral("Office Laser"));

  // A click prints straight away, without a separate Print button. Index 1 is the detailed monthly
  // report, 2 the general quarterly and 3 the detailed quarterly.
  screen.reportOptions[1]->click();
  ASSERT_EQ(sink.requests.size(), 1u);
  const auto& monthly = sink.requests[0];
  EXPECT_TRUE(monthly.reportFileName.endsWith(QStringLiteral("/MFullCF.rpt")));
  EXPECT_EQ(monthly.dataFile.toStdString(), file("Sample Farm/CompanyDefault.MDB"));
  EXPECT_EQ(monthly.formulas.at(0),
            QStringLiteral("Title= 'Detailed Monthly Cashflow for Sample Farm'"));
  EXPECT_EQ(monthly.formulas.at(1), screen.DateRange());
  EXPECT_TRUE(monthly.formulas.at(2).startsWith(QStringLiteral("TimeStamp= 'Created on ")));
  // Month headings follow title, date range and time stamp, so MHn sits at index n + 2. With April
  // as MH1 at 3, MH12 is eleven months later, March, at 14.
  EXPECT_EQ(monthly.formulas.at(3), QStringLiteral("MH1= 'Apr'"));
  EXPECT_EQ(monthly.formulas.at(14), QStringLiteral("MH12= 'Mar'"));
  // The option clears itself after printing, so that the same report can be chosen again.
  EXPECT_FALSE(screen.reportOptions[1]->isChecked());
  const QString detailed = sink.text(0);
  EXPECT_TRUE(detailed.contains(QStringLiteral("Detailed Monthly Cashflow for Sample Farm")))
      << detailed.toStdString();
  EXPECT_TRUE(detailed.contains(QStringLiteral("Farm * Test Sales")));
  EXPECT_TRUE(detailed.contains(QStringLiteral("Cash at End of Month")));
  EXPECT_TRUE(detailed.contains(QStringLiteral("500.00")));

  screen.reportOptions[2]->click();
  ASSERT_EQ(sink.requests.size(), 2u);
  const auto& quarterly = sink.requests[1];
  EXPECT_TRUE(quarterly.reportFileName.endsWith(QStringLiteral("/QGenCF.rpt")));
  EXPECT_EQ(quarterly.formulas.at(0),
            QStringLiteral("Title= 'General Quarterly Cashflow for Sample Farm'"));
  // A quarterly report has no month headings, so nothing may be stored under index 3.
  EXPECT_EQ(quarterly.formulas.count(3), 0u);
  const QString general = sink.text(1);
  EXPECT_TRUE(general.contains(QStringLiteral("Income"))) << general.toStdString();
  EXPECT_TRUE(general.contains(QStringLiteral("Quarter 4")));

  // Close hides only the panel. The calculation is kept, and Reports brings back the same date
  // range without another Calculate.
  screen.closeButton->click();
  EXPECT_TRUE(screen.reportsFrame->isHidden());
  screen.reportsButton->click();
  EXPECT_EQ(screen.DateRange(), QStringLiteral("DateRange= 'Beginning  Monday,  Apr. 1, 2024'"));
}

// After a calculation Enter goes on to the reports: the focus is on Reports, not on Exit.
TEST_F(CFlowTest, AfterCalculateTheFocusIsOnTheReports) {
  auto& screen = openFromMenu();
  screen.activateWindow();
  // QApplication::focusWidget() is null while no window of the program is active, so the focus
  // checks mean nothing before this wait succeeds.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&screen, qv::test::kWaitLimitMs));
  screen.monthCombo->setText(QStringLiteral("4"));
  screen.calculateButton->setFocus();
  // Space presses the focused button, so the calculation starts from the keyboard and no mouse
  // click moves the focus.
  QTest::keyClick(screen.calculateButton, Qt::Key_Space);
  ASSERT_FALSE(screen.reportsButton->isHidden());
  EXPECT_EQ(QApplication::focusWidget(), screen.reportsButton);
  EXPECT_NE(QApplication::focusWidget(), screen.exitButtons[0]);
  // Return goes to whichever widget now has the focus. Were that Exit, the screen would be gone at
  // the next check.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(screen.isLoaded());
}

TEST_F(CFlowTest, TypedMonthAndYearAreRefused) {
  auto& screen = openFromMenu();
  screen.monthCombo->setText(QStringLiteral("13"));
  screen.calculateButton->click();
  ASSERT_EQ(messages().size(), 1);
  // A valid month is put back so that the second refusal can come only from the year. Messages add
  // up, so the count goes from 1 to 2.
  screen.monthCombo->setText(QStringLiteral("4"));
  screen.yearCombo->setText(QStringLiteral("twenty"));
  screen.calculateButton->click();
  EXPECT_EQ(messages().size(), 2);
  EXPECT_TRUE(screen.reportsButton->isHidden());
  EXPECT_FALSE(screen.calculateButton->isHidden());
}

TEST_F(CFlowTest, BooksWithoutTransactionsHaveNoYearToCalculate) {
  // The books are emptied before the screen opens, so that it finds no year to offer. Calculate
  // must then answer with a message and leave Reports hidden.
  books->execute("Delete * from Records");
  books->execute("Delete * from Details");
  auto& screen = openFromMenu();
  EXPECT_EQ(screen.yearCombo->ListCount(), 0);
  screen.calculateButton->click();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("no transactions after 1998")));
  EXPECT_TRUE(screen.reportsButton->isHidden());
}

TEST_F(CFlowTest, MissingTemplateIsToldAndTheOptionCanBeChosenAgain) {
  // Only the template behind option 3 is removed. The single message at the end also shows that
  // Calculate and Reports raised none of their own before the option was clicked.
  std::filesystem::remove(file("QFullCF.rpt"));
  auto& screen = openFromMenu();
  screen.calculateButton->click();
  screen.reportsButton->click();
  screen.reportOptions[3]->click();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("The report could not be printed.")));
  EXPECT_FALSE(screen.reportOptions[3]->isChecked());
}

TEST_F(CFlowTest, ExitShowsTheMenuAgain) {
  auto& screen = openFromMenu();
  screen.exitButtons[0]->click();
  // Pending deletions are carried out first, so that the lookup below sees the screen really gone.
  processDeletes();
  EXPECT_TRUE(Screens::get<qv::shell::QvMenu>().isVisible());
  EXPECT_EQ(Screens::find<CFlow>(), nullptr);
}

// Alt+X is Exit on the screen and in the reports panel, beside the captions' own Alt+E.
TEST_F(CFlowTest, AltXExitsFromTheScreenAndFromThePanel) {
  // The first pass leaves by the screen itself, the second with the reports panel open. Each pass
  // ends with the screen unloaded, so the next one opens a new screen.
  for (bool panel : {false, true}) {
    SCOPED_TRACE(panel ? "panel" : "screen");
    auto& screen = openFromMenu();
    if (panel) {
      screen.calculateButton->click();
      screen.reportsButton->click();
      ASSERT_TRUE(screen.exitButtons[1]->isVisible());
    }
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen, kWaitLimitMs));
    QTest::keyClick(&screen, Qt::Key_X, Qt::AltModifier);
    // The closing may need the event loop, so the test waits for it. The screen reference must not
    // be used from here on.
    EXPECT_TRUE(waitFor([] { return Screens::find<CFlow>() == nullptr; }));
    processDeletes();
  }
}

}  // namespace
}  // namespace qv::test
