// A paycheck entered by the keys alone, from the screen's opening to the stored check: its dates,
// the employee by number, a second pay line picked from the grid's lists by typing, the check's
// bank account and number, Update.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <functional>
#include <memory>

#include "payroll/paychecks/PaycheckController.h"
#include "payroll/paychecks/PaycheckControllerLines.h"
#include "payroll/paychecks/screens/PayLineGrid.h"
#include "payroll/paychecks/screens/TimeSheet.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "payroll_screens/PayrollScreensFolder.h"
#include "platform/basic/Strings.h"
#include "platform/db/HoldWait.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/HoldWaitWindow.h"
#include "platform/forms/MsgForm.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/TypedAmount.h"
#include "support/qt/GridWalk.h"
#include "support/qt/HeldUntilTheWaitShows.h"
#include "support/qt/Keys.h"

namespace {

using qv::payroll::PayLineGrid;
using qv::payroll::TimeSheet;
using qv::test::pressKey;
using qv::test::pressKeys;
using qv::test::tabTo;
using qv::test::typeKeys;

class TimeSheetKeysTest : public qv::test::JoFieldsPayrollMenu {
 protected:
  std::string rows(const char* sql) {
    std::string out;
    auto payroll = open("Sample Farm/CompanyPayroll.MDB");
    for (auto rs = payroll->openRecordset(sql); !rs->EOF(); rs->MoveNext()) {
      if (!out.empty()) out += '|';
      for (int i = 0; i < rs->fieldCount(); ++i) out += (i ? " " : "") + rs->field(i).toString();
    }
    return out;
  }
  // A second active employee, hourly at 10.00: number 4, Sam Hand.
  void addSamHand() {
    open("Sample Farm/CompanyPayroll.MDB")
        ->execute(
            "Insert Into Employees (ID, FirstLast, LastFirst, address1, Phone, SSN, INS, Active, "
            "StateTaxTable, Local1TaxTable, Local2TaxTable, PayCycle, HourlyRate, OT1) Values (4, "
            "'Sam Hand', 'Hand Sam', '2 Lane', '556', '123-45-6780', ' ', True, ' ', ' ', ' ', 52, "
            "10, 1.5)");
  }
  // Alt+A, the check date and the period's end typed, the employee typed by number: a new check
  // of 03/13/2026 on the Employee tab.
  TimeSheet& newCheckFor(const char* id) {
    TimeSheet& s = qv::forms::Screens::get<TimeSheet>();
    EXPECT_TRUE(qv::test::activate(&s));
    pressKey(Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(tabTo(s.checkDateBox));
    typeKeys("031326");
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), s.periodEndBox);
    typeKeys("031326");
    employeeTyped(s, id);
    return s;
  }
  static void employeeTyped(TimeSheet& s, const char* id) {
    EXPECT_TRUE(tabTo(s.typedIdBox));
    typeKeys(QString::fromLatin1(id));
    pressKey(Qt::Key_Return);
  }
  // Presses Ctrl+Tab until the tab given is shown; false when a round of the tabs does not
  // reach it.
  static bool ctrlTabTo(TimeSheet& s, int tab) {
    for (int i = 0; i < s.tabs->Tabs() && s.tabs->Tab() != tab; ++i)
      pressKey(Qt::Key_Tab, Qt::ControlModifier);
    return s.tabs->Tab() == tab;
  }
  // Presses `key` until `reached` holds; false when the grid's columns or lines give out first.
  template <class Reached>
  static bool pressUntil(int key, Reached reached, int most = 40) {
    for (int i = 0; i < most && !reached(); ++i) pressKey(key);
    return reached();
  }
  // The Time Sheet tab by Ctrl+Tab, the focus on its grid's first line in the column given.
  static void toRegularCell(TimeSheet& s, int col) {
    ASSERT_TRUE(ctrlTabTo(s, 1));
    auto* grid = s.regularGrid->grid();
    ASSERT_TRUE(tabTo(grid));
    pressKey(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_TRUE(pressUntil(Qt::Key_Right, [&] { return grid->Col() >= col; }));
  }
  // Alt+U; the wait window it shows while it stores gives the window back.
  static void update(TimeSheet& s) {
    pressKey(Qt::Key_U, Qt::AltModifier);
    EXPECT_TRUE(qv::test::activate(&s));
  }
  // The check tab by Ctrl+Tab, paid from the bank account Checking, in the check number's box.
  static void toCheckNumber(TimeSheet& s) {
    ASSERT_TRUE(ctrlTabTo(s, 4));
    ASSERT_TRUE(tabTo(s.accountTypeBox));
    typeKeys("C");
    ASSERT_TRUE(tabTo(s.payFromGroupBox));
    typeKeys("Check");
    ASSERT_TRUE(tabTo(s.checkNumberBox));
  }
  // The same, as check 2001.
  static void toCheckTab(TimeSheet& s) {
    ASSERT_NO_FATAL_FAILURE(toCheckNumber(s));
    typeKeys("2001");
  }
};

// The paycheck's three grids keep the keys of every grid (support/qt/GridWalk.h): a Tab into
// one lands on its first line's first cell, Tab walks the cells a click opens and leaves the
// grid after the units (the deductions: the amount) of the empty line below the lines in use:
// the employee's standing pay line and deduction.
TEST_F(TimeSheetKeysTest, ThePayGridsAreWalkedByTheKeysOfEveryGrid) {
  TimeSheet& s = newCheckFor("3");
  const struct {
    int tab;
    PayLineGrid* grid;
    const char* name;
    int lastRow;
    int lastCol;
  } cases[] = {{1, s.regularGrid, "regular pay", 2, qv::payroll::PayUnits},
               {2, s.otherGrid, "other pay", 1, qv::payroll::PayUnits},
               {3, s.deductionGrid, "deductions", 2, qv::payroll::DeductionAmount}};
  for (const auto& c : cases) {
    ASSERT_TRUE(ctrlTabTo(s, c.tab));
    auto* grid = c.grid->grid();
    ASSERT_GT(grid->Rows(), c.lastRow + 1);  // empty lines below that Tab passes
    qv::test::walkGrid(qv::test::keyed(grid), {c.name, {1, 0}, {c.lastRow, c.lastCol}});
  }
}

TEST_F(TimeSheetKeysTest, APaycheckOfTwoPayLines) {
  TimeSheet& s = newCheckFor("3");
  ASSERT_EQ(s.employeeBoxes[1]->text(), "Jo Field");
  // The regular pay: Jo's standing line, and two hours of overtime typed on the next line.
  pressKey(Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_EQ(s.tabs->Tab(), 1);
  auto* grid = s.regularGrid->grid();
  ASSERT_TRUE(tabTo(grid));
  pressKey(Qt::Key_Home);
  ASSERT_TRUE(pressUntil(Qt::Key_Down, [&] { return grid->Row() >= 2; }));
  pressKey(Qt::Key_Right);  // the pay type
  pressKey(Qt::Key_Return);
  typeKeys("Over");
  pressKey(Qt::Key_Return);
  typeKeys("Fie");
  pressKey(Qt::Key_Return);  // on to the rate, as the code gives it
  pressKey(Qt::Key_Return);
  typeKeys("4");
  pressKey(Qt::Key_Tab);
  pressKey(Qt::Key_Escape);
  EXPECT_EQ(grid->TextMatrix(2, 1), "Overtime 1");
  EXPECT_EQ(grid->TextMatrix(2, 6), "75.00");
  EXPECT_EQ(s.totalRegularPayBox->text(), "575.00");
  // The check: paid from the bank account, its number typed.
  pressKeys(Qt::Key_Tab, 3, Qt::ControlModifier);
  ASSERT_EQ(s.tabs->Tab(), 4);
  toCheckTab(s);
  prompter_.clear();
  pressKey(Qt::Key_U, Qt::AltModifier);
  EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
  EXPECT_EQ(rows("Select Reference from PayRecord"), "2001");
  EXPECT_EQ(rows("Select typeofpay, LaborCode, Rate, Hours, Amount from RegularPay where "
                 "Sequence = (Select Sequence from PayRecord) Order By LineNum"),
            "Hourly Field Work 12.5 40 500|Overtime 1 Field Work 18.75 4 75");
}

// A figure the line cannot keep, or a rate below zero, is refused as its cell is left, naming
// the column: the cell takes back what it held and the line its pay; Update then stores the
// check as it was.
TEST_F(TimeSheetKeysTest, AFigureIsRefusedOnLeavingItsCellNamingItsColumn) {
  const struct {
    int col;
    const char* typed;
    QString told;
  } cases[] = {
      {4, "1000000000000", QStringLiteral("Hours: ") + qv::shell::TooLargeAmountMessage()},
      {3, "-5", qv::payroll::NegativeRateMessage()},
      {3, "abc", QStringLiteral("Rate: ") + qv::shell::NotAnAmountMessage("abc")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TimeSheet& s = newCheckFor("3");
    ASSERT_NO_FATAL_FAILURE(toRegularCell(s, c.col));
    auto* grid = s.regularGrid->grid();
    const QString held = grid->TextMatrix(1, c.col);
    prompter_.clear();
    pressKey(Qt::Key_Return);
    typeKeys(QString::fromLatin1(c.typed));
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(prompter_.texts(), QStringList{c.told});
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(grid->TextMatrix(1, c.col), held);
    EXPECT_EQ(grid->TextMatrix(1, 6), "500.00");
    EXPECT_EQ(s.totalRegularPayBox->text(), "500.00");
    EXPECT_EQ(rows("Select Count(*) from PayRecord"), "0");
    toCheckTab(s);
    prompter_.clear();
    update(s);
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
    EXPECT_EQ(rows("Select Rate, Hours, Amount from RegularPay where Sequence = (Select "
                   "Sequence from PayRecord)"),
              "12.5 40 500");
    pressKey(Qt::Key_C, Qt::AltModifier);
    auto payroll = open("Sample Farm/CompanyPayroll.MDB");
    payroll->execute("Delete From RegularPay where Sequence = (Select Sequence from PayRecord)");
    payroll->execute("Delete From PayRecord");
  }
}

// The check tab's "Change Date Here" box is a second way to the check date: passed by Tab
// without a date, or left empty for Update or Cancel, it says nothing.
TEST_F(TimeSheetKeysTest, AnEmptyChangeDateBoxSaysNothing) {
  TimeSheet& s = newCheckFor("3");
  toCheckTab(s);
  ASSERT_TRUE(tabTo(s.changeDateBox));
  prompter_.clear();
  pressKey(Qt::Key_Tab);
  ASSERT_TRUE(tabTo(s.changeDateBox, true));
  update(s);
  EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
  EXPECT_EQ(rows("Select Count(*) from PayRecord"), "1");
  employeeTyped(s, "3");
  toCheckTab(s);
  ASSERT_TRUE(tabTo(s.changeDateBox));
  prompter_.clear();
  pressKey(Qt::Key_C, Qt::AltModifier);
  EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
  EXPECT_EQ(rows("Select Count(*) from PayRecord"), "1");
}

// A text that is no date, typed into "Change Date Here" and left, is told once, as the box is
// left (six digits as they are typed): the box takes back what it held, so that the focus
// passing it again says nothing, and the check date stays.
TEST_F(TimeSheetKeysTest, AChangeDateThatIsNoDateGoesBackToWhatTheBoxHeld) {
  const struct {
    const char* held;  // typed and taken first; "" for none
    const char* shown;
    const char* typed;
    int told;
  } cases[] = {
      {"", "", "abc", 1}, {"010226", "01/02/26", "abc", 1}, {"010226", "01/02/26", "023026", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.held) + " " + c.typed);
    TimeSheet& s = newCheckFor("3");
    toCheckTab(s);
    ASSERT_TRUE(tabTo(s.changeDateBox));
    if (*c.held) typeKeys(QString::fromLatin1(c.held));
    const QString checkDate = s.checkDateBox->text();
    pressKey(Qt::Key_Tab);
    ASSERT_TRUE(tabTo(s.changeDateBox, true));
    const QString held = s.changeDateBox->text();
    prompter_.clear();
    typeKeys(QString::fromLatin1(c.typed));
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(prompter_.texts(),
              QStringList(c.told, QStringLiteral("You entered an invalid date.")));
    EXPECT_EQ(s.changeDateBox->text(), held);
    EXPECT_EQ(s.changeDateBox->text().trimmed(), QString::fromLatin1(c.shown));
    EXPECT_EQ(s.checkDateBox->text(), checkDate);
    ASSERT_TRUE(tabTo(s.changeDateBox, true));
    pressKey(Qt::Key_Tab);
    ASSERT_TRUE(tabTo(s.changeDateBox, true));
    pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(prompter_.texts().size(), c.told) << prompter_.texts().join('|').toStdString();
    pressKey(Qt::Key_C, Qt::AltModifier);
  }
}

// The check number is shown as a number, without a leading blank: as proposed, as left, and
// as offered for the next check after Update.
TEST_F(TimeSheetKeysTest, TheCheckNumberIsShownWithoutALeadingBlank) {
  TimeSheet& s = newCheckFor("3");
  ASSERT_NO_FATAL_FAILURE(toCheckNumber(s));
  const QString proposed = s.checkNumberBox->text();
  EXPECT_FALSE(proposed.startsWith(u' ')) << proposed.toStdString();
  EXPECT_GT(qv::basic::Val(proposed.toStdString()), 1);
  pressKey(Qt::Key_Tab);
  EXPECT_EQ(s.checkNumberBox->text(), proposed);
  update(s);
  EXPECT_EQ(rows("Select Reference from PayRecord"), proposed.toStdString());
  const QString next = s.checkNumberBox->text();
  EXPECT_FALSE(next.startsWith(u' ')) << next.toStdString();
  EXPECT_EQ(qv::basic::Val(next.toStdString()), qv::basic::Val(proposed.toStdString()) + 1);
}

// The next employee's check after a stored one: the Time Sheet tab shows no totals of the check
// before, and its grid opens on its first line, where the page keys and Enter work.
TEST_F(TimeSheetKeysTest, TheNextEmployeesCheckStartsFromItsOwnFirstLine) {
  addSamHand();
  TimeSheet& s = newCheckFor("3");
  ASSERT_NO_FATAL_FAILURE(toRegularCell(s, 0));
  ASSERT_EQ(s.totalRegularPayBox->text(), "500.00");
  ASSERT_EQ(s.ratePerHourBox->text(), "12.5000");
  toCheckTab(s);
  update(s);
  ASSERT_EQ(rows("Select Count(*) from PayRecord"), "1");
  employeeTyped(s, "4");
  ASSERT_EQ(s.employeeBoxes[1]->text(), "Sam Hand");
  ASSERT_TRUE(ctrlTabTo(s, 1));
  EXPECT_EQ(s.totalRegularPayBox->text(), "");
  EXPECT_EQ(s.ratePerHourBox->text(), "");
  auto* grid = s.regularGrid->grid();
  ASSERT_TRUE(tabTo(grid));
  EXPECT_EQ(grid->Row(), 1);
  pressKey(Qt::Key_PageDown);
  EXPECT_GT(grid->Row(), 1);
  pressKey(Qt::Key_PageUp);
  EXPECT_EQ(grid->Row(), 1);
  pressKey(Qt::Key_Return);
  EXPECT_EQ(s.regularGrid->editRow(), 1);
  EXPECT_TRUE(s.regularGrid->typeList()->isVisible() || s.regularGrid->editor()->isVisible());
}

// Alt+U and, straight after it, another command's access key, as a fast typist or a loaded
// machine presses them: the second button's click comes while Update stores the check with its
// wait window up (here a slow save, whose window blinks until that click has come). The command
// runs once Update has returned: the check is stored whole, then the command does its work (a
// Delete finds the check stored and no longer chosen, and deletes nothing).
TEST_F(TimeSheetKeysTest, ACommandPressedWhileUpdateStoresRunsAfterIt) {
  const QString noRecord =
      QStringLiteral("You can not delete because there is no record selected.");
  const struct {
    const char* command;
    bool stored;  // the check stored before, chosen again; or a new check
    Qt::Key key;
    std::function<bool(TimeSheet&)> ran;
    QStringList told;
  } cases[] = {
      {"Cancel of a new check", false, Qt::Key_C,
       [](TimeSheet& s) { return s.addButton->isVisible(); }},
      {"Delete of a stored check", true, Qt::Key_D,
       [this](TimeSheet&) { return !prompter_.texts().isEmpty(); }, QStringList{noRecord}},
      {"Exit of a stored check", true, Qt::Key_X,
       [](TimeSheet&) {
         return !qv::forms::Screens::isLoaded<TimeSheet>() &&
                qv::forms::Screens::isLoaded<qv::payroll::QvPayrollMenu>();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    TimeSheet& s = newCheckFor("3");
    ASSERT_NO_FATAL_FAILURE(toCheckTab(s));
    if (c.stored) {
      // Stored, then chosen again from the employee's stored checks.
      update(s);
      ASSERT_EQ(rows("Select Reference from PayRecord"), "2001");
      pressKey(Qt::Key_C, Qt::AltModifier);
      employeeTyped(s, "3");
      ASSERT_TRUE(tabTo(s.storedCheckPicker));
      typeKeys("O");
      ASSERT_EQ(s.regularGrid->grid()->TextMatrix(1, 6), "500.00");
      ASSERT_TRUE(ctrlTabTo(s, 4));
    }
    s.paycheck().setWaitWindow([](const QString& text) -> std::shared_ptr<void> {
      auto wait = std::make_shared<qv::forms::WaitWindow>(text);
      QElapsedTimer waited;
      waited.start();
      while (!qv::test::buttonsDown().isEmpty() && waited.elapsed() < qv::test::kWaitLimitMs) {
        qv::forms::MsgForm::pumpEvents();
        QThread::msleep(1);
      }
      return wait;
    });
    prompter_.clear();
    // A Delete run inside the Update would be agreed to.
    prompter_.queueAnswer(qv::forms::Answer::Yes);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
    ASSERT_EQ(qv::test::buttonsDown().size(), 2);
    ASSERT_TRUE(qv::test::waitFor([&] { return c.ran(s); }));
    EXPECT_EQ(prompter_.texts(), c.told);
    EXPECT_EQ(rows("Select Reference from PayRecord"), "2001");
    EXPECT_EQ(rows("Select typeofpay, LaborCode, Rate, Hours, Amount from RegularPay where "
                   "Sequence = (Select Sequence from PayRecord)"),
              "Hourly Field Work 12.5 40 500");
    auto payroll = open("Sample Farm/CompanyPayroll.MDB");
    payroll->execute("Delete From RegularPay");
    payroll->execute("Delete From PayRecord");
  }
  qv::test::processDeletes();
}

// Another program holds the company's payroll file (no connection may even read it) as the
// user presses Alt+U and Alt+C straight after it: Update waits for the file with the wait window
// up, running nothing of the program meanwhile, though the Cancel's click is due; the hold let
// go, Update stores the check whole with its own wait window up, and the Cancel runs after it.
TEST_F(TimeSheetKeysTest, ACancelPressedWhileUpdateWaitsForAHeldFileRunsAfterTheCheckIsStored) {
  TimeSheet& s = newCheckFor("3");
  ASSERT_NO_FATAL_FAILURE(toCheckTab(s));
  bool cancelledDuringTheWait = false;
  qv::test::HeldUntilTheWaitShows other(file("Sample Farm/CompanyPayroll.MDB"), [&] {
    cancelledDuringTheWait = cancelledDuringTheWait || s.addButton->isVisible();
  });
  ASSERT_TRUE(other.held());
  prompter_.clear();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::AltModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
  ASSERT_EQ(qv::test::buttonsDown().size(), 2);
  ASSERT_TRUE(qv::test::waitFor([&] { return s.addButton->isVisible(); }));
  EXPECT_TRUE(other.waitShown());
  EXPECT_FALSE(cancelledDuringTheWait);
  EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
  EXPECT_EQ(rows("Select Reference from PayRecord"), "2001");
  EXPECT_EQ(rows("Select typeofpay, LaborCode, Rate, Hours, Amount from RegularPay where "
                 "Sequence = (Select Sequence from PayRecord)"),
            "Hourly Field Work 12.5 40 500");
}

}  // namespace

// The next paycheck after one whose date was changed on Check/Update: "Change Date Here" is
// empty, so passing it by Tab leaves the new check's own date; the title names no employee
// until one is chosen. The check tab is tabbed as it reads: the account, the check number, the
// date box (the balance only shows a figure and takes no Tab stop).
TEST_F(TimeSheetKeysTest, TheNextCheckKeepsItsOwnDateWhenChangeDateIsPassed) {
  addSamHand();
  TimeSheet& s = newCheckFor("3");
  ASSERT_NO_FATAL_FAILURE(toCheckTab(s));
  ASSERT_TRUE(tabTo(s.changeDateBox));
  typeKeys("031326");
  pressKey(Qt::Key_Tab);
  ASSERT_EQ(s.checkDateBox->text(), "03, 13, 2026");
  update(s);
  ASSERT_EQ(rows("Select Count(*) from PayRecord"), "1");
  EXPECT_EQ(s.windowTitle(), "Time Sheet Input for Sample Farm");

  // The next check: its own date, another employee.
  ASSERT_TRUE(tabTo(s.checkDateBox));
  typeKeys("033126");
  pressKey(Qt::Key_Tab);
  employeeTyped(s, "4");
  ASSERT_EQ(s.employeeBoxes[1]->text(), "Sam Hand");
  ASSERT_TRUE(ctrlTabTo(s, 4));
  EXPECT_EQ(s.changeDateBox->text(), "");
  ASSERT_TRUE(tabTo(s.accountTypeBox));
  QStringList order;
  for (int i = 0; i < 8 && QApplication::focusWidget() != s.changeDateBox; ++i) {
    pressKey(Qt::Key_Tab);
    order << QApplication::focusWidget()->objectName();
  }
  EXPECT_EQ(order.join(u' ').toStdString(), "ComboGroup Text17 Text11");
  pressKey(Qt::Key_Tab);
  EXPECT_EQ(s.checkDateBox->text(), "03, 31, 2026");
  EXPECT_EQ(prompter_.texts().count("You entered an invalid date."), 0);
}
