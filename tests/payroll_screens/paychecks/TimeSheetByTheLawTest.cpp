// The paycheck screen's check tab as a user meets it for an employee exempt from social
// security and Medicare, and for one whose year passes 200,000.00 of Medicare wages: Sample
// Farm's codes, Jo Field's standing week (40 hours at 12.50 = 500.00, less 25.00 of health
// insurance taken before every tax: 475.00 of wages for each base).
//
// Worked by hand from IRS Publication 15 (2019): social security 6.2 %, Medicare 1.45 %, and
// the Additional Medicare Tax 0.9 % of the wages over 200,000.00 of the calendar year.

#include <gtest/gtest.h>

#include <QLabel>

#include "payroll/paychecks/screens/TimeSheet.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll_screens/PayrollScreensFolder.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"

namespace {

using qv::payroll::TimeSheet;

class TimeSheetByTheLawTest : public qv::test::JoFieldsPayrollMenu {
 protected:
  // A new check of 03/13/2026 for Jo Field, on the check tab.
  TimeSheet* openNewCheck() {
    TimeSheet* s = pressPayrollMenu<TimeSheet>("Command18");
    if (!s) return s;
    s->addButton->click();
    s->checkDateBox->setText("03, 13, 2026");
    s->periodEndBox->setText("03, 13, 2026");
    s->idPicker->setListIndex(0);
    s->tabs->setTab(4);
    return s;
  }
  std::string label(TimeSheet* s, const char* name) {
    auto* l = s->findChild<QLabel*>(QString::fromLatin1(name));
    EXPECT_NE(l, nullptr) << name;
    return l ? l->text().toStdString() : std::string();
  }
};

// Exempt: "FICA Taxable" 0.00 and no tax; the federal and state wages 475.00 as for anyone.
TEST_F(TimeSheetByTheLawTest, AnExemptEmployeeHasNoFicaTaxableWages) {
  open("Sample Farm/CompanyPayroll.MDB")
      ->execute("Update Employees Set ExemptFICA = True Where ID = 3");
  TimeSheet* s = openNewCheck();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(label(s, "Label6"), "475.00");
  EXPECT_EQ(label(s, "Label7"), "475.00");
  EXPECT_EQ(label(s, "Label8"), "0.00");
  EXPECT_EQ(label(s, "Label29"), "0.00");
  EXPECT_EQ(label(s, "Label12"), "0.00");
  EXPECT_EQ(label(s, "Label11"), "0.00");
}

// 199,800.00 of Medicare wages earlier in the year (the social security base reached): the
// check's 475.00 take the year 275.00 past 200,000.00. Medicare 1.45 % x 475.00 = 6.8875 ->
// 6.89, and 0.9 % x 275.00 = 2.475 -> 2.48: 9.37; the year's 2,897.10 + 9.37.
TEST_F(TimeSheetByTheLawTest, TheCheckThatPassesTwoHundredThousandWithholdsTheAdditional) {
  open("Sample Farm/CompanyPayroll.MDB")
      ->execute(
          "Insert Into PayRecord (Sequence, Reference, [Date], EmployeeID, TheYear, "
          "RegularEarnings, FederalTaxable, StateTaxable, FICATaxable, MedicareTaxable, FICA, "
          "Medicare) Values (1, 900, #3/6/2026#, 3, 2026, 199800, 199800, 199800, 132900, "
          "199800, 8239.8, 2897.1)");
  TimeSheet* s = openNewCheck();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(label(s, "Label8"), "0.00");  // no social security wages left under the base
  EXPECT_EQ(label(s, "Label12"), "0.00");
  EXPECT_EQ(label(s, "Label11"), "9.37");
  EXPECT_EQ(label(s, "Label24"), "2906.47");
}

}  // namespace
