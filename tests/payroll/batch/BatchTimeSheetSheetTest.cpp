// The batch sheet on the batch screen without the screen: choosing the employee, a new sheet
// from the standing lines, a stored sheet loaded back, the totals of the lines on screen, the
// save's checks, save, cancel and delete.

#include "payroll/batch/TimeSheetBatchSheet.h"

#include <gtest/gtest.h>

#include "payroll/Figures.h"
#include "payroll/PayrollFolder.h"
#include "platform/db/Recordset.h"

namespace {

using namespace qv::test::figures;

using qv::basic::Date;
using qv::payroll::PayGrid;
using qv::payroll::TimeSheetBatchSheet;
namespace col = qv::payroll;

// Drives a batch time sheet through its public calls against a company's database files, and
// checks the texts, totals and stored rows that come out. A check date and an employee are set
// first; choosing the employee opens the stored sheet of that date or a new one filled from the
// employee's standing lines. Cells are then typed, and save, cancel or remove follows. The fixture
// lays down two employees, labor codes and standing lines, and the expected figures follow from
// those rows: 8 hours at 10 times 1.5 give 120.00.
const Date jan15{2026, 1, 15};

// Employee 12 carries the standing pay line and the standing deduction, while employee 1 has rates
// but no standing lines, so tests that need an empty grid choose 1 and tests that need ready-made
// lines choose 12. Changing either set moves the expected figures below.
class BatchTimeSheetSheetTest : public qv::test::PayrollFolder {
 protected:
  void SetUp() override {
    PayrollFolder::SetUp();
    provideCompanyPayroll();
    dir_.copyFromProgram("H2AHours.MDB", "Farm/H2AHours.MDB");
    addEmployee(1, "Ann Lee", " ");
    addEmployee(12, "Bo Tran", " ");
    auto p = open("Farm/CompanyPayroll.MDB");
    // An Overtime 1 line is paid at HourlyRate times OT1, here 10 x 1.5 = 15. This update also
    // makes employee 12 inactive, which the notice test depends on.
    p->execute(
        "Update Employees Set HourlyRate = 10, OT1 = 1.5, OT2 = 2, Active = False where ID = 12");
    p->execute("Update Employees Set HourlyRate = 10, OT1 = 1.5, OT2 = 2 where ID = 1");
    // Excluding the code from FICA comes out inverted in the grid: ExcludeFICA True here is the
    // flag text "0" in the pay line. Group stands in brackets because it is a reserved word in
    // SQL.
    p->execute(
        "Insert Into LaborCodes (LaborCode, typeofpay, PmtType, Entity, Account, Enterprise, "
        "[Group], ExcludeFICA) Values ('Hand', 'Regular Labor Code', 'Hourly', 'Farm', 'Labor', "
        "' ', ' ', True)");
    p->execute(
        "Insert Into LaborCodes (LaborCode, typeofpay, PmtType, Entity, Account, Enterprise, "
        "[Group]) Values ('Gift', 'A Box 13', 'Bonus', 'Farm', 'Labor', ' ', ' ')");
    p->execute(
        "Insert Into DefaultDeductions (DeductionName, Entity, Account, Enterprise, [Group], "
        "ExemptState) Values ('Dues', 'Liabilities', 'Dues', ' ', ' ', True)");
    // The stored rate is 0, yet the sheet shows 15.0000, so the rate of a new sheet's line comes
    // from the employee's figures and not from this row.
    p->execute(
        "Insert Into EmployeeTS (ID, LineNum, typeofpay, Type, LaborCode, Rate, Hours, Units) "
        "Values (12, 0, 'Regular Labor Code', 'Overtime 1', 'Hand', 0, 8, 0)");
    p->execute(
        "Insert Into EmployeeDeductions (ID, Type, Units, Weight, Amount, LineNum) Values (12, "
        "'Dues', 0, 0, 5, 0)");
  }
  // The hours file is named only when a test asks for it; the other tests run on the payroll and
  // time-sheet files alone.
  TimeSheetBatchSheet sheet(bool h2a = false) const {
    return TimeSheetBatchSheet({qfile("Farm/CompanyPayroll.MDB"),
                                qfile("Farm/CompanyTimeSheet.MDB"),
                                h2a ? qfile("Farm/H2AHours.MDB") : QString()});
  }
};

TEST_F(BatchTimeSheetSheetTest, ANewSheetTakesTheStandingLinesAndTheNextNumber) {
  auto s = sheet();
  s.setCheckDate(jan15);
  EXPECT_TRUE(s.chooseEmployee(QStringLiteral("1")));
  EXPECT_EQ(s.employeeName(), QStringLiteral("Ann Lee"));
  EXPECT_TRUE(s.chooseEmployee(QStringLiteral("12")));  // inactive employees load too
  EXPECT_TRUE(s.sheetOpen());
  EXPECT_TRUE(s.newSheet());
  // The batch database holds no sheet yet, so numbering starts at 1.
  EXPECT_EQ(s.sequence(), 1);
  EXPECT_EQ(s.captionSuffix(), QStringLiteral("      Adding New TimeSheet"));
  const auto& reg = s.lines(PayGrid::Regular);
  EXPECT_EQ(reg.cell(1, col::PayType), QStringLiteral("Overtime 1"));
  EXPECT_EQ(reg.cell(1, col::PayRate), QStringLiteral("15.0000"));
  EXPECT_EQ(reg.cell(1, col::PayAmount), QStringLiteral("120.00"));
  EXPECT_EQ(reg.cell(1, col::PayFicaFlag), QStringLiteral("0"));
  // After the standing lines are laid in, the cursor waits in the hours of the first line, the
  // cell a user most often changes.
  EXPECT_EQ(reg.currentRow(), 1);
  EXPECT_EQ(reg.currentCol(), int(col::PayHours));
  EXPECT_EQ(s.lines(PayGrid::Deductions).cell(1, col::DeductionName), QStringLiteral("Dues"));
  EXPECT_EQ(s.lines(PayGrid::Deductions).cell(1, col::DeductionStateFlag), QStringLiteral("1"));
  EXPECT_EQ(s.totalRegularPay(), QStringLiteral("120.00"));
  // An unknown number closes the sheet that was open for employee 12 and leaves the name as one
  // blank, so nothing of the former employee can be saved under the new choice.
  EXPECT_FALSE(s.chooseEmployee(QStringLiteral("99")));
  EXPECT_EQ(s.employeeName(), QStringLiteral(" "));
  EXPECT_FALSE(s.sheetOpen());
  // The number must be read whole: "1x" is refused and not taken as employee 1.
  EXPECT_FALSE(s.chooseEmployee(QStringLiteral("1x")));
}

// An in-active employee's sheet loads and is kept like any other, and what the user is told of
// it names the employee; an active employee, or nobody, brings no word.
TEST_F(BatchTimeSheetSheetTest, AnInactiveEmployeesSheetIsToldOf) {
  auto s = sheet();
  s.setCheckDate(jan15);
  EXPECT_FALSE(s.inactiveEmployeeNotice().has_value());
  s.chooseEmployee(QStringLiteral("1"));
  EXPECT_FALSE(s.inactiveEmployeeNotice().has_value());
  s.chooseEmployee(QStringLiteral("12"));
  EXPECT_EQ(s.inactiveEmployeeNotice(),
            QStringLiteral("Employee 12 Bo Tran is an In-Active Employee.  This timesheet is "
                           "kept, but Process Group Timesheets will not make a check from it "
                           "until the employee is made active in Setup Employees."));
  s.chooseEmployee(QStringLiteral("99"));
  EXPECT_FALSE(s.inactiveEmployeeNotice().has_value());
}

TEST_F(BatchTimeSheetSheetTest, ASavedSheetLoadsBackAsStoredAndItsTotalsFollowTheEdits) {
  auto s = sheet();
  s.setCheckDate(jan15);
  s.chooseEmployee(QStringLiteral("12"));
  // Saving closes the sheet. The employee has to be chosen again to go on, and that second choice
  // finds the stored sheet for the same date, which is why newSheet() then turns false while the
  // number stays 1.
  s.save();
  EXPECT_FALSE(s.sheetOpen());
  EXPECT_EQ(s.store().datesUsed(), (std::vector<Date>{jan15}));

  s.chooseEmployee(QStringLiteral("12"));
  EXPECT_FALSE(s.newSheet());
  EXPECT_EQ(s.sequence(), 1);
  EXPECT_EQ(s.captionSuffix(), QStringLiteral("     Changing Existing TimeSheet"));
  EXPECT_EQ(s.lines(PayGrid::Regular).cell(1, col::PayReference), QStringLiteral(" "));
  EXPECT_EQ(s.lines(PayGrid::Regular).cell(1, col::PayFicaFlag), QStringLiteral("0"));
  EXPECT_EQ(s.lines(PayGrid::Deductions).cell(1, col::DeductionAmount), QStringLiteral("5.00"));
  // The totals count the hours typed now, not those stored.
  s.typeIntoCell(PayGrid::Regular, 1, col::PayHours, QStringLiteral("10"));
  EXPECT_EQ(s.totalRegularPay(), QStringLiteral("150.00"));
  // Cancel drops the 10 hours typed above: loaded again, the line is back at 8 x 15 = 120.00.
  s.cancel();
  s.chooseEmployee(QStringLiteral("12"));
  EXPECT_EQ(s.lines(PayGrid::Regular).cell(1, col::PayAmount), QStringLiteral("120.00"));
  // A line whose amount is cleared goes at the next save.
  s.typeIntoCell(PayGrid::Regular, 1, col::PayHours, QStringLiteral("0"));
  s.save();
  // Zero hours make the amount zero and the line is not stored, but the sheet itself stays, with
  // its deduction.
  EXPECT_TRUE(s.store().regularLines(1).empty());
  EXPECT_EQ(s.store().load(1)->deductions.size(), 1u);
}

TEST_F(BatchTimeSheetSheetTest, TheSavesChecksComeInOrder) {
  auto s = sheet();
  // With nobody chosen the check stops at once, before any question about dates, lines or wages.
  EXPECT_EQ(s.checkSave({}, {}).stop, TimeSheetBatchSheet::SaveCheck::Stop::NoEmployee);
  s.setCheckDate(Date{2025, 12, 31});
  s.chooseEmployee(QStringLiteral("1"));
  s.setMinimumWageText(QStringLiteral("7.2500"));
  // Row 3 is worth 4 x 5 = 20. Row 7 gets no typed rate and takes the employee's 10, so one hour
  // is worth 10. Neither row is given a labor code, and rows 1 and 2 stay empty between them.
  s.pickPayType(PayGrid::Regular, 3, QStringLiteral("Hourly"));
  s.typeIntoCell(PayGrid::Regular, 3, col::PayRate, QStringLiteral("5"));
  s.typeIntoCell(PayGrid::Regular, 3, col::PayHours, QStringLiteral("4"));
  s.pickPayType(PayGrid::Regular, 7, QStringLiteral("Hourly"));
  s.typeIntoCell(PayGrid::Regular, 7, col::PayHours, QStringLiteral("1"));
  EXPECT_EQ(s.lines(PayGrid::Regular).cell(7, col::PayAmount), QStringLiteral("10.00"));
  // The two dates bound the year the user works in; 12/31/2025 lies one day before the first,
  // which brings the question naming that first day.
  const auto c = s.checkSave(Date{2026, 1, 1}, Date{2026, 12, 31});
  ASSERT_TRUE(c.yearQuestion.has_value());
  EXPECT_EQ(*c.yearQuestion,
            "The Date you have entered is before 01, 01, 2026\rDo you want to save this time "
            "sheet ?");
  ASSERT_TRUE(c.incomplete.has_value());
  EXPECT_EQ(c.incompleteGrid, PayGrid::Regular);
  EXPECT_EQ(c.incompleteRow, 7);  // the last incomplete row
  // The rate is the pay of both rows over their hours, (20 + 10) / (4 + 1) = 6.0000, which is
  // under the 7.2500 set above.
  EXPECT_EQ(s.ratePerHour(), QStringLiteral("6.0000"));
  EXPECT_TRUE(c.belowMinimumWage);
}

// A sheet paid without hours (a salary) has no rate per hour to hold against the minimum wage:
// its save asks no minimum-wage question. Hours below the minimum still ask it.
TEST_F(BatchTimeSheetSheetTest, ASalariedSheetAsksNoMinimumWageQuestion) {
  open("Farm/CompanyPayroll.MDB")->execute("Update Employees Set Salary = 1500 where ID = 1");
  auto s = sheet();
  s.setCheckDate(jan15);
  s.chooseEmployee(QStringLiteral("1"));
  s.setMinimumWageText(QStringLiteral("7.2500"));
  s.pickPayType(PayGrid::Regular, 1, QStringLiteral("Salary"));
  s.typeIntoCell(PayGrid::Regular, 1, col::PayUnits, QStringLiteral("1"));
  ASSERT_EQ(s.lines(PayGrid::Regular).cell(1, col::PayAmount), QStringLiteral("1500.00"));
  // There are no hours to divide by, so the rate is the text "ERR", and the check must not take
  // that for a rate of zero.
  EXPECT_EQ(s.ratePerHour(), QStringLiteral("ERR"));
  EXPECT_FALSE(s.checkSave({}, {}).belowMinimumWage);
  s.pickPayType(PayGrid::Regular, 2, QStringLiteral("Hourly"));
  s.typeIntoCell(PayGrid::Regular, 2, col::PayRate, QStringLiteral("1"));
  s.typeIntoCell(PayGrid::Regular, 2, col::PayHours, QStringLiteral("300"));
  // The salary counts in the pay once there are hours: (1500 + 300) / 300 = 6.0000, not the 1.0000
  // of the hourly row alone.
  EXPECT_EQ(s.ratePerHour(), QStringLiteral("6.0000"));
  EXPECT_TRUE(s.checkSave({}, {}).belowMinimumWage);
}

TEST_F(BatchTimeSheetSheetTest, DeleteRemovesTheSheetWithItsHoursAndNothingElse) {
  auto s = sheet(true);
  s.setCheckDate(jan15);
  s.chooseEmployee(QStringLiteral("12"));
  s.sumWorkedHours();
  EXPECT_EQ(s.hoursWorked(), QStringLiteral("8.00"));
  // Ten hours are offered against the 8 worked; because the two differ, the sheet is marked as
  // overridden, and the mark and the 10 must come back when the sheet is loaded again.
  s.leaveHoursOffered(QStringLiteral("10"), 8_m);
  EXPECT_TRUE(s.overridden());
  s.save();
  s.chooseEmployee(QStringLiteral("1"));
  // The rate is typed before the pay type is picked. It equals the employee's own rate, so the
  // line is worth 20 whichever of the two is kept.
  s.typeIntoCell(PayGrid::Regular, 1, col::PayRate, QStringLiteral("10"));
  s.pickPayType(PayGrid::Regular, 1, QStringLiteral("Hourly"));
  s.typeIntoCell(PayGrid::Regular, 1, col::PayHours, QStringLiteral("2"));
  s.save();
  s.chooseEmployee(QStringLiteral("12"));
  EXPECT_TRUE(s.overridden());
  EXPECT_EQ(s.hoursOffered(), QStringLiteral("10.00"));
  // The sheet of employee 12 is number 1 and goes with its hours row; sheet 2, saved for employee
  // 1 on the same date, has to survive, so the removal must go by sheet number and not by date.
  s.remove();
  EXPECT_FALSE(s.store().load(1).has_value());
  EXPECT_FALSE(s.store().h2aHours(1).has_value());
  EXPECT_TRUE(s.store().load(2).has_value());
}

}  // namespace
