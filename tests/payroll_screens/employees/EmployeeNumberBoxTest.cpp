// The number box of a new employee: a number another employee holds is changed at once, and
// one that slips through is refused by the save with the stored employee untouched.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "books/screens/ChangeCompany.h"
#include "books/screens/QvPrinterSetUp.h"
#include "payroll/employees/screens/Setups.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "payroll_screens/PayrollScreensFolder.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "shell/screens/QvMenu.h"

namespace {

using qv::forms::Screens;
using qv::forms::TextBox;
using qv::payroll::QvPayrollMenu;
using qv::payroll::Setups;
using qv::test::processDeletes;

// Drives the employee setup screen through its own boxes and buttons, then reads the payroll
// database to see what was stored. A failed assertion in SetUp keeps the test body from running,
// so tests use s without a null check.
class EmployeeNumberBoxTest : public qv::test::PayrollScreensFolder {
 protected:
  void SetUp() override {
    PayrollScreensFolder::SetUp();
    openSetupMenu(SamplePayroll::Shipped);
    s = pressPayrollMenu<Setups>("Command3");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(shownActive(s));
  }
  // Selecting everything first makes the keys replace the old text. Moving the focus to the
  // first-name box is what leaves the box; when that box is itself the target, it is left only
  // when the next call focuses another.
  void type(TextBox* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    s->firstNameBox->setFocus();
  }
  std::string employee(long id, const char* field) {
    auto rs = ShellProgramFolder::open("Sample Farm/CompanyPayroll.MDB")
                  ->openRecordset("Select * from Employees where ID = ?", {id});
    return rs->EOF() ? "<none>" : rs->field(field).toString();
  }
  Setups* s = nullptr;
};

TEST_F(EmployeeNumberBoxTest, ANumberInUseIsChangedOnLeavingTheBox) {
  s->addButton->click();
  ASSERT_EQ(s->numberBoxes[0]->text(), QStringLiteral("5"));
  type(s->numberBoxes[0], QStringLiteral("2"));
  EXPECT_EQ(
      messages().last(),
      QStringLiteral("This ID is already used.  I am changing the ID to the next unused ID."));
  // 2 is taken, so the box returns to 5; 12 is free and stays, though it skips numbers.
  EXPECT_EQ(s->numberBoxes[0]->text(), QStringLiteral("5"));
  type(s->numberBoxes[0], QStringLiteral("12"));
  EXPECT_EQ(s->numberBoxes[0]->text(), QStringLiteral("12"));
  type(s->firstNameBox, QStringLiteral("ida"));
  type(s->lastNameBox, QStringLiteral("voss"));
  s->updateButton->click();
  // The names typed in lower case are stored in capitals.
  EXPECT_EQ(employee(12, "FirstLast"), "IDA VOSS");
  EXPECT_EQ(employee(2, "FirstLast"), "KAREN HOLT");
}

}  // namespace
