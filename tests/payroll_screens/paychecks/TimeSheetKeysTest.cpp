// A paycheck entered by the keys alone, from the screen's opening to the stored check: its dates,
// the employee by number, a second pay line picked from the grid's lists by typing, the check's
// bank account and number, Update.

#include <gtest/gtest.h>

#include <QApplication>

#include "payroll/paychecks/screens/PayLineGrid.h"
#include "payroll/paychecks/screens/TimeSheet.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "payroll_screens/PayrollScreensFolder.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "support/qt/Keys.h"

namespace {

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
};

TEST_F(TimeSheetKeysTest, APaycheckOfTwoPayLines) {
  TimeSheet& s = qv::forms::Screens::get<TimeSheet>();
  ASSERT_TRUE(qv::test::activate(&s));
  pressKey(Qt::Key_A, Qt::AltModifier);
  ASSERT_TRUE(tabTo(s.checkDateBox));
  typeKeys("031326");
  pressKey(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), s.periodEndBox);
  typeKeys("031326");
  ASSERT_TRUE(tabTo(s.typedIdBox));
  typeKeys("3");
  pressKey(Qt::Key_Return);
  ASSERT_EQ(s.employeeBoxes[1]->text(), "Jo Field");
  // The regular pay: Jo's standing line, and two hours of overtime typed on the next line.
  pressKey(Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_EQ(s.tabs->Tab(), 1);
  auto* grid = s.regularGrid->grid();
  ASSERT_TRUE(tabTo(grid));
  pressKey(Qt::Key_Home);
  while (grid->Row() < 2) pressKey(Qt::Key_Down);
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
  ASSERT_TRUE(tabTo(s.accountTypeBox));
  typeKeys("C");
  ASSERT_TRUE(tabTo(s.payFromGroupBox));
  typeKeys("Check");
  ASSERT_TRUE(tabTo(s.checkNumberBox));
  typeKeys("2001");
  prompter_.clear();
  pressKey(Qt::Key_U, Qt::AltModifier);
  EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
  EXPECT_EQ(rows("Select Reference from PayRecord"), "2001");
  EXPECT_EQ(rows("Select typeofpay, LaborCode, Rate, Hours, Amount from RegularPay where "
                 "Sequence = (Select Sequence from PayRecord) Order By LineNum"),
            "Hourly Field Work 12.5 40 500|Overtime 1 Field Work 18.75 4 75");
}

}  // namespace
