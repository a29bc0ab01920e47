// The batch time-sheet screen as a user meets it: from the payroll menu, a new check date, an
// employee's sheet from the standing lines, Update, the sheet loaded back, Delete, Exit.

#include "payroll/batch/screens/TimeSheetAuto.h"
#include "payroll_screens/PayrollScreensFolder.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <cstdlib>
#include <filesystem>

#include "payroll/Figures.h"
#include "payroll/batch/TimeSheetBatchDates.h"
#include "payroll/batch/TimeSheetBatchStore.h"
#include "payroll/paychecks/screens/PayLineGrid.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/db/HoldWait.h"
#include "platform/db/Recordset.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/HoldWaitWindow.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MsgForm.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "platform/print/ReportPainter.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportModel.h"
#include "shell/screens/QvMenu.h"
#include "support/qt/GridWalk.h"
#include "support/qt/HeldUntilTheWaitShows.h"
#include "support/qt/Keys.h"

namespace {

using namespace qv::test::figures;

using qv::forms::Answer;
using qv::forms::Screens;
using qv::payroll::PayGrid;
using qv::payroll::QvPayrollMenu;
using qv::payroll::TimeSheetAuto;
using qv::test::processDeletes;
namespace col = qv::payroll;

class TimeSheetAutoTest : public qv::test::PayrollScreensFolder {
 protected:
  void SetUp() override {
    PayrollScreensFolder::SetUp();
    installBatchFiles();
    auto payroll = open("Sample Farm/CompanyPayroll.MDB");
    payroll->execute("Delete * from Employees where ID = 41");
    payroll->execute(
        "Insert Into Employees (ID, [First], Middle, [Last], FirstLast, HourlyRate, OT1, OT2, "
        "Salary, PerUnit, Active, StateTaxTable, Local1TaxTable, Local2TaxTable) Values (41, "
        "'Jo', ' ', 'Field', 'Jo Field', 12.5, 1.5, 2, 0, 0, True, ' ', ' ', ' ')");
    payroll->execute(
        "Insert Into EmployeeTS (ID, LineNum, typeofpay, Type, LaborCode, Rate, Hours, Units) "
        "Values (41, 0, 'Regular Labor Code', 'Hourly', 'Field Work', 0, 40, 0)");
    qv::payroll::registerPayrollScreens();
  }
  TimeSheetAuto* openScreen() {
    qv::shell::QvMenu& menu = Screens::get<qv::shell::QvMenu>();
    menu.showForm();
    menu.button(QStringLiteral("Command18"))->click();
    processDeletes();
    Screens::find<QvPayrollMenu>()->button(QStringLiteral("Command11"))->click();
    processDeletes();
    return Screens::find<TimeSheetAuto>();
  }
  static void pickNewDate(TimeSheetAuto* screen) {
    screen->dateList->setListIndex(0);  // a selection is a click
  }
  // The screen with Jo Field's sheet of 03/15/26 stored and its date chosen in the list.
  TimeSheetAuto* screenWithJoFieldsSheetChosen() {
    auto* screen = openScreen();
    if (!screen) return nullptr;
    prompter_.queueText(QStringLiteral("031526"));
    pickNewDate(screen);
    screen->employeeIdBox->setText(QStringLiteral("41"));
    screen->updateButton->click();
    if (screen->dateList->ListCount() != 2) return nullptr;
    screen->dateList->setListIndex(1);
    return screen;
  }
};

// The group time sheet's grids keep the keys of every grid (support/qt/GridWalk.h): a Tab into
// one lands on its first line's first cell and Tab leaves it after the units of the empty line
// below the lines in use (the employee's standing line on the regular pay).
TEST_F(TimeSheetAutoTest, ThePayGridsAreWalkedByTheKeysOfEveryGrid) {
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  prompter_.queueText(QStringLiteral("031526"));
  pickNewDate(screen);
  screen->employeeIdBox->setText(QStringLiteral("41"));
  ASSERT_TRUE(qv::test::activate(screen));
  const struct {
    TimeSheetAuto::Tab tab;
    qv::payroll::PayLineGrid* grid;
    const char* name;
    int lastRow;
    int lastCol;
  } cases[] = {
      {TimeSheetAuto::Tab::TimeSheet, screen->regularGrid, "regular pay", 2, col::PayUnits},
      {TimeSheetAuto::Tab::OtherPay, screen->otherGrid, "other pay", 1, col::PayUnits},
  };
  for (const auto& c : cases) {
    screen->tabs->setTab(int(c.tab));
    ASSERT_EQ(screen->tabs->Tab(), int(c.tab));
    auto* grid = c.grid->grid();
    ASSERT_GT(grid->Rows(), c.lastRow + 1);  // empty lines below that Tab passes
    qv::test::walkGrid(qv::test::keyed(grid), {c.name, {1, 0}, {c.lastRow, c.lastCol}});
  }
}

TEST_F(TimeSheetAutoTest, ASheetIsPreparedSavedLoadedBackAndDeleted) {
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(exists("Sample Farm/CompanyTimeSheet.MDB"));
  EXPECT_EQ(screen->dateList->ListCount(), 1);  // " New Date" alone
  EXPECT_EQ(screen->tabs->Tab(), int(TimeSheetAuto::Tab::TimeSheet));
  // No sheet open: the other tabs lead back to the time sheet.
  screen->tabs->setTab(int(TimeSheetAuto::Tab::OtherPay));
  EXPECT_EQ(screen->tabs->Tab(), int(TimeSheetAuto::Tab::TimeSheet));

  prompter_.queueText(QStringLiteral("031526"));
  pickNewDate(screen);
  EXPECT_EQ(screen->checkDateBox->text(), "03, 15, 2026");
  EXPECT_EQ(screen->yearBox->text(), "2026");
  screen->employeeIdBox->setText(QStringLiteral("41"));
  EXPECT_EQ(screen->employeeNameBox->text(), "Jo Field");
  EXPECT_TRUE(screen->windowTitle().endsWith("      Adding New TimeSheet"));
  const auto& lines = screen->sheet().lines(PayGrid::Regular);
  EXPECT_EQ(lines.cell(1, col::PayLaborCode), "Field Work");
  EXPECT_EQ(lines.cell(1, col::PayAmount), "500.00");
  EXPECT_EQ(screen->regularGrid->grid()->TextMatrix(1, col::PayAmount), "500.00");
  EXPECT_EQ(screen->totalRegularPayBox->text(), "500.00");
  EXPECT_EQ(screen->ratePerHourBox->text(), "12.5000");

  // An ID with a trailing blank keeps the edits made since it was loaded.
  screen->sheet().typeIntoCell(PayGrid::Regular, 1, col::PayHours, QStringLiteral("38"));
  {
    const QSignalBlocker block(screen->employeeIdBox);
    screen->employeeIdBox->setText(QStringLiteral("41 "));
  }
  screen->updateButton->click();
  EXPECT_EQ(screen->employeeIdBox->text(), " ");
  EXPECT_EQ(screen->employeeNameBox->text(), " ");
  EXPECT_EQ(screen->checkDateBox->text(), "03, 15, 2026");
  EXPECT_EQ(screen->dateList->ListCount(), 2);
  qv::payroll::TimeSheetBatchStore store(
      QString::fromStdString(file("Sample Farm/CompanyTimeSheet.MDB")));
  const auto seq = store.findSheet(41, qv::basic::Date{2026, 3, 15});
  ASSERT_TRUE(seq.has_value());
  ASSERT_EQ(store.regularLines(*seq).size(), 1u);
  EXPECT_EQ(store.regularLines(*seq)[0].Hours, 38_m);

  screen->employeeIdBox->setText(QStringLiteral("41"));
  EXPECT_TRUE(screen->windowTitle().endsWith("     Changing Existing TimeSheet"));
  EXPECT_EQ(lines.cell(1, col::PayAmount), "475.00");

  prompter_.queueAnswer(Answer::No);
  screen->deleteButtons[1]->click();
  EXPECT_EQ(messages().last(), "Do you want to delete this timesheet ?");
  EXPECT_TRUE(store.load(*seq).has_value());
  prompter_.queueAnswer(Answer::Yes);
  screen->deleteButtons[1]->click();
  EXPECT_FALSE(store.load(*seq).has_value());
  EXPECT_EQ(screen->employeeNameBox->text(), " ");

  screen->deleteButtons[1]->click();
  EXPECT_EQ(messages().last(),
            "You can not delete because you have not selected an existing timesheet");

  // The worksheet needs a listed date.
  screen->dateList->setListIndex(-1);
  screen->worksheetButton->click();
  EXPECT_EQ(messages().last(),
            "You must select a date for the report.  The Check Date is the date used to generate "
            "the report.");

  screen->exitButtons[2]->click();
  processDeletes();
  EXPECT_NE(Screens::find<QvPayrollMenu>(), nullptr);
}

// Another program holds the payroll file (no connection may even read it) as the user presses
// Alt+U on a sheet and Alt+C straight after it: Update waits for the file with the wait window
// up, running nothing of the program meanwhile, though the Cancel's click is due; the hold let
// go, Update stores the sheet whole with its own wait window up, and the Cancel runs after it.
TEST_F(TimeSheetAutoTest, ACancelPressedWhileUpdateWaitsForAHeldFileRunsAfterTheSheetIsStored) {
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  prompter_.queueText(QStringLiteral("031526"));
  pickNewDate(screen);
  screen->employeeIdBox->setText(QStringLiteral("41"));
  ASSERT_EQ(screen->employeeNameBox->text(), "Jo Field");
  ASSERT_TRUE(qv::test::activate(screen));
  screen->regularGrid->grid()->setFocus();
  qv::test::HeldUntilTheWaitShows other(file("Sample Farm/CompanyPayroll.MDB"));
  ASSERT_TRUE(other.held());
  prompter_.clear();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::AltModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
  ASSERT_EQ(qv::test::buttonsDown().size(), 2);
  // The Cancel leaves the user in the employee's box.
  ASSERT_TRUE(qv::test::waitFor([&] {
    return qv::test::buttonsDown().isEmpty() && screen->focusWidget() == screen->employeeIdBox;
  }));
  EXPECT_TRUE(other.waitShown());
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(screen->employeeNameBox->text(), " ");
  qv::payroll::TimeSheetBatchStore store(
      QString::fromStdString(file("Sample Farm/CompanyTimeSheet.MDB")));
  const auto seq = store.findSheet(41, qv::basic::Date{2026, 3, 15});
  ASSERT_TRUE(seq.has_value());
  ASSERT_EQ(store.regularLines(*seq).size(), 1u);
  EXPECT_EQ(store.regularLines(*seq)[0].Hours, 40_m);
}

TEST_F(TimeSheetAutoTest, TheWorksheetPrintsTheDatesRegularLines) {
  qv::report::KeepingReportSink sink;
  dir_.copyFromProgram("HrandUnitUP.rpt");
  auto* screen = screenWithJoFieldsSheetChosen();
  ASSERT_NE(screen, nullptr);
  screen->worksheetButton->click();
  ASSERT_FALSE(sink.requests.empty()) << messages().join(QStringLiteral("|")).toStdString();
  EXPECT_TRUE(sink.lastRequest().templatePath.endsWith(QStringLiteral("HrandUnitUP.rpt")));
  const QString text = qv::report::renderText(sink.lastReport());
  EXPECT_TRUE(text.contains(QStringLiteral("Jo Field"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Field Work"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("500.00"))) << text.toStdString();
  const char* look = std::getenv("QV_BATCH_WORKSHEET_PDF");
  EXPECT_TRUE(qv::print::renderPdf(sink.lastReport(), look
                                                          ? QString::fromLocal8Bit(look)
                                                          : QString::fromStdString(file("w.pdf"))));
}

// A loaded machine: the program's thread busy, running no events, until the clicks of the
// buttons pressed by their access keys are due.
void busyUntilTheClicksAreDue() {
  QElapsedTimer busy;
  busy.start();
  for (QAbstractButton* button : qv::test::buttonsDown()) {
    QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(button->thread());
    for (const auto& timer : loop->registeredTimers(button))
      while (loop->remainingTime(timer.timerId) > 0 && busy.elapsed() < qv::test::kWaitLimitMs)
        QThread::msleep(1);
  }
}

// Alt+H (the worksheet) and Alt+X pressed at once, on a machine so loaded that both clicks are
// due when the program gets to them: the worksheet's comes first and prints with its wait window
// up, where the Exit's comes too. The Exit runs once the worksheet has printed.
TEST_F(TimeSheetAutoTest, AnExitPressedWhileTheWorksheetPrintsRunsAfterItHasPrinted) {
  qv::report::KeepingReportSink sink;
  dir_.copyFromProgram("HrandUnitUP.rpt");
  auto* screen = screenWithJoFieldsSheetChosen();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(qv::test::activate(screen));
  prompter_.clear();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
  ASSERT_EQ(qv::test::buttonsDown().size(), 2);
  busyUntilTheClicksAreDue();
  ASSERT_TRUE(qv::test::waitFor([] {
    return !Screens::isLoaded<TimeSheetAuto>() && Screens::find<QvPayrollMenu>() &&
           Screens::find<QvPayrollMenu>()->isVisible();
  }));
  processDeletes();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  ASSERT_EQ(sink.requests.size(), 1u);
  EXPECT_TRUE(sink.lastRequest().templatePath.endsWith(QStringLiteral("HrandUnitUP.rpt")));
  EXPECT_TRUE(qv::report::renderText(sink.lastReport()).contains(QStringLiteral("Jo Field")));
}

TEST_F(TimeSheetAutoTest, UpdateWithoutAnEmployeeStoresNothing) {
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  screen->employeeIdBox->setText(QStringLiteral("   "));
  screen->updateButton->click();
  EXPECT_EQ(messages().last(), "You Must Have A Valid Employee ID Before You Can Update");
}

// Every heading and figure of the regular-pay grid is shown whole in its column.
TEST_F(TimeSheetAutoTest, TheGridsColumnsShowTheirTextsWhole) {
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(shownActive(screen));
  prompter_.queueText(QStringLiteral("031526"));
  pickNewDate(screen);
  screen->employeeIdBox->setText(QStringLiteral("41"));
  screen->sheet().typeIntoCell(PayGrid::Regular, 1, col::PayRate, QStringLiteral("1000"));
  screen->regularGrid->refresh();
  qv::forms::FlexGrid* grid = screen->regularGrid->grid();
  ASSERT_EQ(grid->TextMatrix(1, col::PayRate), "1000.0000");
  const QFontMetrics metrics(grid->table()->font());
  for (int c = 0; c < qv::payroll::PayVisibleColumns; ++c)
    for (int r : {0, 1}) {
      const QString text = grid->TextMatrix(r, c);
      SCOPED_TRACE(text.toStdString());
      EXPECT_GE(grid->table()->columnWidth(c), metrics.horizontalAdvance(text) + 8);
    }
}

// The grids open at their first line, not scrolled down to the last line's Amount cell; so
// does each sheet chosen or cleared afterwards.
TEST_F(TimeSheetAutoTest, TheGridsOpenAtTheirFirstLine) {
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(shownActive(screen));
  auto atFirstLine = [&](const char* when) {
    SCOPED_TRACE(when);
    QApplication::processEvents();
    for (qv::payroll::PayLineGrid* g :
         {screen->regularGrid, screen->otherGrid, screen->deductionGrid}) {
      qv::forms::FlexGrid* grid = g->grid();
      SCOPED_TRACE(grid->objectName().toStdString());
      EXPECT_EQ(grid->TopRow(), 1);
      EXPECT_EQ(grid->Row(), 1);
      EXPECT_EQ(grid->table()->verticalScrollBar()->value(),
                grid->table()->verticalScrollBar()->minimum());
    }
  };
  atFirstLine("opened");
  prompter_.queueText(QStringLiteral("031526"));
  pickNewDate(screen);
  atFirstLine("a new date");
  screen->employeeIdBox->setText(QStringLiteral("41"));
  screen->updateButton->click();
  atFirstLine("after Update");
}

// The caption names the company, not where its folder lies; a sheet without regular hours
// shows no marker in its totals.
TEST_F(TimeSheetAutoTest, TheCaptionNamesTheCompanyAndAnEmptySheetShowsNoMarker) {
  open("Sample Farm/CompanyPayroll.MDB")
      ->execute(
          "Insert Into Employees (ID, [First], Middle, [Last], FirstLast, HourlyRate, OT1, OT2, "
          "Salary, PerUnit, Active, StateTaxTable, Local1TaxTable, Local2TaxTable) Values (42, "
          "'Al', ' ', 'Hand', 'Al Hand', 10, 1.5, 2, 0, 0, True, ' ', ' ', ' ')");
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->windowTitle(), QStringLiteral("Time Sheet Input for Sample Farm"));
  prompter_.queueText(QStringLiteral("031526"));
  pickNewDate(screen);
  screen->employeeIdBox->setText(QStringLiteral("42"));
  for (qv::forms::TextBox* box :
       {screen->totalRegularPayBox, screen->ratePerHourBox, screen->toMinimumWageBox}) {
    SCOPED_TRACE(box->objectName().toStdString());
    EXPECT_NE(box->text(), QStringLiteral("ERR"));
    EXPECT_TRUE(box->text().isEmpty() || box->text() == QStringLiteral("0.00"))
        << box->text().toStdString();
  }
}

// With no employee chosen the caption names the company's folder, not a person.
TEST_F(TimeSheetAutoTest, WithNoEmployeeTheCaptionNamesNobody) {
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  const QString loaded = screen->windowTitle();
  EXPECT_TRUE(loaded.startsWith("Time Sheet Input for ")) << loaded.toStdString();
  prompter_.queueText(QStringLiteral("031526"));
  pickNewDate(screen);
  screen->employeeIdBox->setText(QStringLiteral("41"));
  ASSERT_NE(screen->windowTitle(), loaded);
  screen->employeeIdBox->setText(QStringLiteral("99"));
  EXPECT_EQ(screen->windowTitle(), loaded);
  screen->employeeIdBox->setText(QStringLiteral("41"));
  screen->updateButton->click();
  EXPECT_EQ(screen->windowTitle(), loaded);
}

// A new check date typed while the employee stays in the box loads that employee's sheet of
// the new date, and Update stores it without a word about the employee.
// The H-2A hours offered read by the amount rule (expectHoursOfferedRule).
TEST_F(TimeSheetAutoTest, TheHoursOfferedNameWhatIsNoAmountWhenTheyAreLeft) {
  qv::shell::QvMenu& menu = Screens::get<qv::shell::QvMenu>();
  menu.showForm();
  menu.button(QStringLiteral("Command18"))->click();
  processDeletes();
  Screens::find<QvPayrollMenu>()->h2aModeBox->setChecked(true);  // H-2A support on
  Screens::find<QvPayrollMenu>()->button(QStringLiteral("Command11"))->click();
  processDeletes();
  auto* screen = Screens::find<TimeSheetAuto>();
  ASSERT_NE(screen, nullptr);
  prompter_.queueText(QStringLiteral("031526"));
  pickNewDate(screen);
  screen->employeeIdBox->setText(QStringLiteral("41"));
  screen->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(screen, qv::test::kWaitLimitMs));
  ASSERT_TRUE(screen->hoursOfferedBox->isVisible());
  expectHoursOfferedRule(screen->hoursOfferedBox, screen->overriddenBox);
}

// A sheet for an in-active employee is said to make no check as soon as the number is typed and
// left (once, not again at Update); the sheet is stored all the same, and the posting refuses it.
TEST_F(TimeSheetAutoTest, AnInactiveEmployeesSheetIsToldOfWhenItIsEntered) {
  open("Sample Farm/CompanyPayroll.MDB")
      ->execute("Update Employees Set Active = False where ID = 41");
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(qv::test::activate(screen));
  prompter_.queueText(QStringLiteral("031526"));
  pickNewDate(screen);
  const QString notice = QStringLiteral(
      "Employee 41 Jo Field is an In-Active Employee.  This timesheet is kept, but Process Group "
      "Timesheets will not make a check from it until the employee is made active in Setup "
      "Employees.");
  screen->employeeIdBox->setFocus();
  screen->employeeIdBox->setText(QStringLiteral("41"));
  EXPECT_FALSE(messages().contains(notice));  // not while it is typed
  screen->checkDateBox->setFocus();
  EXPECT_EQ(messages().count(notice), 1);
  screen->employeeIdBox->setFocus();
  screen->checkDateBox->setFocus();
  screen->updateButton->click();
  EXPECT_EQ(messages().count(notice), 1) << messages().join(u'|').toStdString();
  qv::payroll::TimeSheetBatchStore store(
      QString::fromStdString(file("Sample Farm/CompanyTimeSheet.MDB")));
  EXPECT_TRUE(store.findSheet(41, qv::basic::Date{2026, 3, 15}).has_value());
  // Set without leaving the box, the number is told of at Update.
  screen->employeeIdBox->setText(QStringLiteral("41"));
  screen->updateButton->click();
  EXPECT_EQ(messages().count(notice), 2) << messages().join(u'|').toStdString();
}

TEST_F(TimeSheetAutoTest, ANewDateWithTheSameEmployeeIsStoredByUpdate) {
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  prompter_.queueText(QStringLiteral("031526"));
  pickNewDate(screen);
  screen->employeeIdBox->setText(QStringLiteral("41"));
  ASSERT_EQ(screen->sheet().lines(PayGrid::Regular).cell(1, col::PayAmount), "500.00");
  screen->checkDateBox->setText(QStringLiteral("03, 20, 2026"));
  EXPECT_EQ(screen->employeeIdBox->text(), "41");
  EXPECT_EQ(screen->sheet().lines(PayGrid::Regular).cell(1, col::PayAmount), "500.00");
  const auto before = messages().size();
  screen->updateButton->click();
  EXPECT_EQ(messages().size(), before) << messages().join(u'|').toStdString();
  qv::payroll::TimeSheetBatchStore store(
      QString::fromStdString(file("Sample Farm/CompanyTimeSheet.MDB")));
  EXPECT_TRUE(store.findSheet(41, qv::basic::Date{2026, 3, 20}).has_value());
  EXPECT_FALSE(store.findSheet(41, qv::basic::Date{2026, 3, 15}).has_value());
}

}  // namespace

namespace {

// The check-date list by the keys: Enter or space chooses the date marked, also the one chosen
// before; " New Date" asks for the date's six digits.
TEST_F(TimeSheetAutoTest, EnterChoosesTheMarkedCheckDate) {
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(qv::test::activate(screen));
  for (const int key : {int(Qt::Key_Return), int(Qt::Key_Space)}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(qv::test::tabTo(screen->checkDateBox));
    ASSERT_TRUE(qv::test::tabTo(screen->dateList));
    prompter_.clear();
    prompter_.queueText(key == Qt::Key_Return ? QStringLiteral("031526")
                                              : QStringLiteral("041026"));
    qv::test::pressKey(key);
    EXPECT_EQ(screen->checkDateBox->text(),
              key == Qt::Key_Return ? "03, 15, 2026" : "04, 10, 2026");
    EXPECT_EQ(QApplication::focusWidget(), screen->employeeIdBox);
  }
  // A date used before: the arrows mark it without choosing, Enter chooses it.
  screen->dateList->AddItem(qv::payroll::BatchDates::listText(qv::basic::Date{2026, 3, 20}));
  ASSERT_TRUE(qv::test::tabTo(screen->checkDateBox));
  ASSERT_TRUE(qv::test::tabTo(screen->dateList));
  prompter_.clear();
  qv::test::pressKey(Qt::Key_Home);
  qv::test::pressKey(Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), screen->dateList);
  EXPECT_EQ(screen->checkDateBox->text(), "04, 10, 2026");
  qv::test::pressKey(Qt::Key_Return);
  EXPECT_EQ(screen->checkDateBox->text(), "03, 20, 2026");
  EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
  screen->hide();  // its boxes are left while the screen stands, as its Exit leaves them
}

}  // namespace
