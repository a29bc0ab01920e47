// The paycheck controller driven with no screen, as the batch posting drives it: Sample Farm's
// books and payroll codes, employees added here.

#include "payroll/paychecks/PaycheckController.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "payroll/SampleFarmPayrollTest.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "shell/CompanyContext.h"
#include "shell/TypedAmount.h"
#include "support/FaultLoop.h"
#include "support/TempDir.h"

namespace {

using qv::forms::Answer;
using qv::payroll::ManualTax;
using qv::payroll::PaycheckController;
using qv::payroll::PaycheckTab;
using qv::payroll::PayGrid;

class PaycheckControllerTest : public qv::test::SampleFarmPayrollTest {
 protected:
  void SetUp() override {
    SampleFarmPayrollTest::SetUp();
    // Jo Field: weekly, single, 12.50 an hour, a standing week of field work and the health
    // insurance deduction (pre-tax for every base).
    addEmployee(3, "Jo Field", "Field Jo", true);
    payroll()->execute(
        "Update Employees Set HourlyRate = 12.5, OT1 = 1.5, PayCycle = 52 Where ID = 3");
    payroll()->execute(
        "Insert Into EmployeeTS (ID, LineNum, Type, LaborCode, Rate, Hours, Units, typeofpay) "
        "Values (3, 0, 'Hourly', 'Field Work', 0, 40, 0, 'Regular Labor Code')");
    payroll()->execute(
        "Insert Into EmployeeDeductions (ID, LineNum, Type, Units, Weight, Amount) Values (3, 0, "
        "'Health Insurance', 0, 0, 25)");
    addEmployee(7, "Sam Gone", "Gone Sam", false);
  }
  void addEmployee(long id, const char* firstLast, const char* lastFirst, bool active) {
    payroll()->execute(
        "Insert Into Employees (ID, FirstLast, LastFirst, address1, Phone, SSN, INS, Active, "
        "StateTaxTable, Local1TaxTable, Local2TaxTable, PayCycle) Values (?, ?, ?, '1 Lane', "
        "'555', '123-45-6789', ' ', ?, ' ', ' ', ' ', 52)",
        {static_cast<long long>(id), firstLast, lastFirst, active});
  }
  // A new check of employee 3 paid from cash for the period ending 03/13/2026.
  void startCheck(PaycheckController& p) {
    ASSERT_TRUE(p.startUp());
    p.add();
    p.setAccountType("Cash");
    p.setPayFromGroup(p.payFromGroups().value(1));
    ASSERT_TRUE(p.chooseEmployee(3));
    ASSERT_TRUE(p.setPeriodEndDate("03, 13, 2026"));
    ASSERT_TRUE(p.setCheckDate("03, 13, 2026"));
  }
  // A new check of employee 3 paid from cash for the period ending 03/13/2026, to be posted.
  void startPostedCheck(PaycheckController& p) {
    ASSERT_TRUE(p.startUp());
    p.add();
    p.setAccountType("Cash");
    p.setPayFromGroup(p.payFromGroups().value(1));
    p.setPostTransaction(true);
    ASSERT_TRUE(p.chooseEmployee(3));
    ASSERT_TRUE(p.setCheckDate("03, 13, 2026"));
    ASSERT_TRUE(p.setPeriodEndDate("03, 13, 2026"));
    p.setCheckNumber("1001");
  }
};

TEST_F(PaycheckControllerTest, StartsWithTheDefaultsOfACompanyWithoutPaychecks) {
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  EXPECT_TRUE(told_.isEmpty()) << told_.join('|').toStdString();
  EXPECT_FALSE(p.newCheckMode());
  EXPECT_EQ(p.minimumWageText(), "7.2500");
  ASSERT_EQ(p.activeEmployees().size(), 1u);  // the inactive employee is not offered
  EXPECT_EQ(p.regularCodeList().first(), " Blank");
  EXPECT_TRUE(p.regularCodeList().contains("Field Work"));
  EXPECT_TRUE(p.deductionList().contains("Health Insurance"));
  p.add();
  ASSERT_TRUE(p.checkDate());
  EXPECT_EQ(*p.checkDate(), qv::basic::Date::today());
  EXPECT_EQ(p.totalRegularPay(), "ERR");
  EXPECT_EQ(p.lines(PayGrid::Regular).cell(99, 3), "0.0000");
  EXPECT_EQ(p.lines(PayGrid::Deductions).cell(19, 0), " ");
}

// A missing first row gives a message, never a crash.
TEST_F(PaycheckControllerTest, MissingFirstRowsAreTold) {
  struct Case {
    std::string file, sql, told;
    bool starts;
  };
  const Case cases[] = {
      {"PrinterLines.MDB", "Delete From PrinterLines", "extra check lines is missing", true},
      {"QvTaxDescriptions.MDB", "Delete From MinWage", "minimum wage is missing", true},
      {"Sample Farm/CompanyDefault2.MDB", "Delete From BusinessYear", "business year is missing",
       true},
      {"QvLast.MDB", "Delete From [Last Path]", "holds no row in [Last Path]", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TearDown();
    SetUp();
    told_.clear();
    qv::db::Database::open(dir_.file(c.file))->execute(c.sql);
    PaycheckController p(recorder());
    EXPECT_EQ(p.startUp(), c.starts);
    ASSERT_EQ(told_.size(), 1);
    EXPECT_TRUE(told_[0].contains(QString::fromStdString(c.told))) << told_[0].toStdString();
  }
}

TEST_F(PaycheckControllerTest, AnIdOfNoActiveEmployeeChoosesNobodyAndSaysSo) {
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  p.add();
  ASSERT_TRUE(p.chooseEmployee(3));
  for (const QString& typed : {QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("x1")}) {
    told_.clear();
    EXPECT_FALSE(p.chooseEmployeeTyped(typed)) << typed.toStdString();
    EXPECT_FALSE(p.hasEmployee());
    EXPECT_EQ(told_.size(), 1);
    // A computation or an Update then has nobody to pay.
    EXPECT_FALSE(p.compute().Done);
  }
  EXPECT_TRUE(told_[0].contains("whole number"));
}

TEST_F(PaycheckControllerTest, ANewCheckTakesTheStandingLinesAndComputes) {
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  p.add();
  ASSERT_TRUE(p.chooseEmployee(3));
  const auto& reg = p.lines(PayGrid::Regular);
  EXPECT_EQ(reg.cell(1, 1), "Hourly");
  EXPECT_EQ(reg.cell(1, 2), "Field Work");
  EXPECT_EQ(reg.cell(1, 3), "12.5000");
  EXPECT_EQ(reg.cell(1, 4), "40.00");
  EXPECT_EQ(reg.cell(1, 6), "500.00");
  EXPECT_EQ(reg.cell(1, 7), "Farm");
  EXPECT_EQ(reg.cell(1, 8), "Labor Hired");
  EXPECT_EQ(reg.cell(1, 11) + reg.cell(1, 12) + reg.cell(1, 13), "111");
  const auto& ded = p.lines(PayGrid::Deductions);
  EXPECT_EQ(ded.cell(1, 0), "Health Insurance");
  EXPECT_EQ(ded.cell(1, 3), "25.00");
  EXPECT_EQ(ded.cell(1, 8) + ded.cell(1, 9) + ded.cell(1, 10), "111");
  EXPECT_EQ(p.totalRegularPay(), "500.00");
  EXPECT_EQ(p.ratePerHour(), "12.5000");
  EXPECT_EQ(p.toMinimumWage(), "0.00");
  EXPECT_EQ(p.employeeCaption(), "Time Sheet Entry for ID ** 3 ** Name ** Jo Field");

  const auto r = p.compute();
  ASSERT_TRUE(r.Done);
  EXPECT_EQ(p.figure("Label17"), "500.00");
  EXPECT_EQ(p.figure("Label30"), "25.00");
  EXPECT_EQ(p.figure("Label6"), "475.00");
  EXPECT_EQ(p.figure("Label7"), "475.00");
  EXPECT_EQ(p.figure("Label8"), "475.00");
  EXPECT_EQ(p.figure("Label18"), "500.00");  // the first check of the year
}

// An amount with a labor code but no pay type is refused, never dropped from the check.
TEST_F(PaycheckControllerTest, AnAmountWithoutItsPayTypeRefusesTheComputation) {
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  p.add();
  ASSERT_TRUE(p.chooseEmployee(3));
  ASSERT_TRUE(p.compute().Done);
  const QString before = p.figure("Label17");
  p.putLine(PayGrid::Regular, 4,
            {" ", " ", "Milking", "14.0000", "2.00", "0.00", "28.00", "Farm", "Labor Hired",
             "Dairy", " ", "1", "1", "1"});
  told_.clear();
  const auto r = p.compute();
  EXPECT_FALSE(r.Done);
  EXPECT_TRUE(r.Refused);
  EXPECT_EQ(r.Tab, PaycheckTab::TimeSheet);
  EXPECT_EQ(r.Row, 4);
  ASSERT_EQ(told_.size(), 1);
  EXPECT_EQ(told_[0],
            "You have at least one entry in Regular Pay with an amount, but have not completed the "
            "Type of Pay and Labor Code");
  EXPECT_EQ(p.lines(PayGrid::Regular).cell(4, 6), "28.00");  // the line is still there
  EXPECT_EQ(p.figure("Label17"), before);
}

TEST_F(PaycheckControllerTest, YearToDateCountsTheEarlierChecksOfTheYearUpToTheCheckDate) {
  for (auto [seq, date, wages] :
       {std::tuple{1, "2026-01-31", 100.0}, std::tuple{2, "2026-03-15", 200.0},
        std::tuple{3, "2026-04-30", 400.0}, std::tuple{4, "2025-12-31", 800.0}})
    payroll()->execute(
        "Insert Into PayRecord (Sequence, EmployeeID, [Date], TheYear, RegularEarnings, "
        "FedTax) Values (?, 3, ?, ?, ?, 10)",
        {seq, date, std::stoi(std::string(date).substr(0, 4)), wages});
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  p.add();
  ASSERT_TRUE(p.setCheckDate("03, 15, 2026"));
  ASSERT_TRUE(p.chooseEmployee(3));
  ASSERT_TRUE(p.compute().Done);
  EXPECT_EQ(p.figure("Label18"), "800.00");  // 100 + 200 + this check's 500
  EXPECT_EQ(p.figure("Label21"), "20.00");
}

TEST_F(PaycheckControllerTest, PicksWriteTheCodeDataAndKeepAChosenPayType) {
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  p.add();
  ASSERT_TRUE(p.chooseEmployee(3));
  p.pickPayType(PayGrid::Regular, 2, "Overtime 1");
  p.typeIntoCell(PayGrid::Regular, 2, 4, "4");
  p.pickLaborCode(PayGrid::Regular, 2, "Field Work");
  const auto& reg = p.lines(PayGrid::Regular);
  EXPECT_EQ(reg.cell(2, 1), "Overtime 1");
  EXPECT_EQ(reg.cell(2, 3), "18.7500");
  EXPECT_EQ(reg.cell(2, 6), "75.00");
  EXPECT_EQ(reg.cell(2, 7), "Farm");
  p.pickLaborCode(PayGrid::Regular, 2, " Blank");
  EXPECT_EQ(reg.cell(2, 1), " ");
  EXPECT_EQ(reg.cell(2, 2), " ");
  EXPECT_EQ(reg.cell(2, 6), "0.00");
  EXPECT_EQ(reg.cell(2, 7), "Farm");  // the account stays
  // Typing in the deduction editor rounds the cell and leaves the editor's text.
  p.pickDeduction(2, "Health Insurance");
  const auto typed = p.typeIntoCell(PayGrid::Deductions, 2, 3, "3.14159");
  EXPECT_FALSE(typed.editorText);
  EXPECT_EQ(p.lines(PayGrid::Deductions).cell(2, 3), "3.14");
  // A lone minus sign waits in the regular-pay editor; in the other-pay editor it is held as
  // typed, unpriced, and refused by its column when the editor leaves the cell (the cell
  // takes back what it held).
  EXPECT_FALSE(p.typeIntoCell(PayGrid::Regular, 1, 4, "-").written);
  const QString before = p.lines(PayGrid::Other).cell(1, 4);
  const auto minus = p.typeIntoCell(PayGrid::Other, 1, 4, "-");
  EXPECT_TRUE(minus.written);
  EXPECT_FALSE(minus.priceRow);
  EXPECT_FALSE(minus.editorText);
  EXPECT_FALSE(p.leaveCell(PayGrid::Other, 1, 4));
  EXPECT_EQ(told_.last(), QStringLiteral("Hours: \"-\" is not an amount."));
  EXPECT_EQ(p.lines(PayGrid::Other).cell(1, 4), before);
}

TEST_F(PaycheckControllerTest, TheMinimumWageQuestionOnlyWhenShown) {
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  p.add();
  ASSERT_TRUE(p.chooseEmployee(3));
  p.typeIntoCell(PayGrid::Regular, 1, 3, "7");
  EXPECT_EQ(p.totalRegularPay(), "280.00");
  EXPECT_EQ(p.ratePerHour(), "7.0000");
  EXPECT_EQ(p.toMinimumWage(), "10.00");
  told_.clear();
  EXPECT_EQ(p.enterTab(PaycheckTab::Check), PaycheckTab::Check);
  EXPECT_TRUE(told_.isEmpty());
  p.setVisible(true);
  answer_ = Answer::Yes;
  EXPECT_EQ(p.enterTab(PaycheckTab::Check), PaycheckTab::TimeSheet);
  ASSERT_EQ(titles_.size(), 1);
  EXPECT_EQ(titles_[0], "Minimum Wage Has Not Been Met");
  EXPECT_EQ(p.hoursWorked(), "40.00");
}

TEST_F(PaycheckControllerTest, AManualTaxReplacesTheComputedOne) {
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  p.add();
  ASSERT_TRUE(p.chooseEmployee(3));
  p.setManualTax(ManualTax::Federal, "19.996");
  EXPECT_EQ(p.manualTax(ManualTax::Federal), "20.00");
  EXPECT_EQ(p.figure("Label14"), "20.00");
  // Social security 6.2 % and Medicare 1.45 % of the 475.00 left after the pre-tax insurance.
  EXPECT_EQ(p.figure("Label12"), "29.45");
  EXPECT_EQ(p.figure("Label11"), "6.89");
  EXPECT_EQ(p.figure("Label36"), "418.66");  // 500 - 25 - 20 - 29.45 - 6.89
}

long long count(qv::db::Database& db, const char* sql) {
  auto rs = db.openRecordset(sql);
  return rs->EOF() ? 0 : rs->field(0).toInt();
}

// The batch posting's way: Add once, then per employee choose, date, lines, Update.
TEST_F(PaycheckControllerTest, DrivenHiddenItStoresAndPostsANewCheck) {
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  p.add();
  p.setAccountType("Cash");
  ASSERT_GT(p.payFromGroups().size(), 1);
  const QString group = p.payFromGroups()[1];
  p.setPayFromGroup(group);
  EXPECT_EQ(p.payFromGroup(), group);
  p.setPostTransaction(true);
  ASSERT_TRUE(p.chooseEmployee(3));
  ASSERT_TRUE(p.setCheckDate("03, 13, 2026"));
  ASSERT_TRUE(p.setPeriodEndDate("03, 13, 2026"));
  p.setCheckNumber("1001");
  told_.clear();
  const auto r = p.update();
  ASSERT_TRUE(r.Stored) << told_.join('|').toStdString();
  EXPECT_TRUE(told_.isEmpty()) << told_.join('|').toStdString();
  EXPECT_GT(r.Transaction, 0);
  auto db = payroll();
  auto rec = db->openRecordset("Select * from PayRecord");
  ASSERT_FALSE(rec->EOF());
  EXPECT_EQ(rec->field("Reference").toDouble(), 1001);
  EXPECT_EQ(rec->field("EmployeeID").toInt(), 3);
  EXPECT_DOUBLE_EQ(rec->field("RegularEarnings").toDouble(), 500);
  EXPECT_EQ(rec->field("CashAccount").toString(), group.toStdString());
  EXPECT_EQ(count(*db, "Select Count(*) from RegularPay"), 1);
  EXPECT_EQ(count(*db, "Select Count(*) from Deductions"), 1);
  auto books = qv::db::Database::open(dir_.file("Sample Farm/CompanyDefault.MDB"));
  auto details = books->openRecordset("Select * from Details where [Transaction] = ?",
                                      {static_cast<long long>(r.Transaction)});
  ASSERT_FALSE(details->EOF());
  EXPECT_EQ(details->field("Type").toString(), "Payroll");
  // Back to a new check: nobody chosen, the next number proposed.
  EXPECT_TRUE(p.newCheckMode());
  EXPECT_FALSE(p.hasEmployee());
  EXPECT_EQ(p.checkNumber(), "1002");
  EXPECT_EQ(p.lines(PayGrid::Regular).cell(1, 6), "0.00");
}

// A refused computation stores nothing: no figures of an earlier check or employee go out.
TEST_F(PaycheckControllerTest, ARefusedComputationBlocksTheUpdate) {
  PaycheckController p(recorder());
  ASSERT_NO_FATAL_FAILURE(startCheck(p));
  ASSERT_TRUE(p.compute().Done);  // figures of a complete check on the tab
  p.putLine(PayGrid::Other, 2,
            {" ", " ", "Field Work", "0.0000", "0.00", "1.00", "50.00", "Farm", "Labor Hired", " ",
             " ", "1", "1", "1"});
  told_.clear();
  const auto r = p.update();
  EXPECT_FALSE(r.Stored);
  EXPECT_EQ(r.Tab, PaycheckTab::OtherPay);
  ASSERT_EQ(told_.size(), 1);
  EXPECT_TRUE(told_[0].contains("Other Pay"));
  EXPECT_EQ(count(*payroll(), "Select Count(*) from PayRecord"), 0);
}

// A tax table the employee names that no longer exists is told once: the paycheck's copy of
// the name is blanked, so later computations (and Update) do not repeat it, and Update stays
// refused until the check is started again. The employee's row keeps the name.
TEST_F(PaycheckControllerTest, AMissingTaxTableIsToldOnceAndUpdateStaysRefused) {
  payroll()->execute("Update Employees Set StateTaxTable = 'Gone State' Where ID = 3");
  PaycheckController p(recorder());
  ASSERT_NO_FATAL_FAILURE(startCheck(p));
  told_.clear();
  ASSERT_TRUE(p.compute().Done);
  ASSERT_EQ(told_.size(), 1);
  EXPECT_TRUE(told_[0].startsWith("The Tax Table named Gone State no longer exists."));
  EXPECT_EQ(p.withholding().StateTaxTable, " ");
  ASSERT_TRUE(p.compute().Done);
  EXPECT_EQ(told_.size(), 1);
  EXPECT_FALSE(p.update().Stored);
  ASSERT_EQ(told_.size(), 2);
  EXPECT_TRUE(told_[1].startsWith("You can not Update this Paycheck until the Tax Table problem"));
  EXPECT_EQ(count(*payroll(), "Select Count(*) from PayRecord"), 0);
  auto row = payroll()->openRecordset("Select StateTaxTable from Employees where ID = 3");
  EXPECT_EQ(row->field("StateTaxTable").toString(), "Gone State");
}

// Update shows its wait window from the first write to the end, the delete its own; neither
// is left up.
TEST_F(PaycheckControllerTest, UpdateAndDeleteShowTheirWaitWindows) {
  PaycheckController p(recorder());
  QStringList shown;
  int up = 0;
  p.setWaitWindow([&](const QString& text) -> std::shared_ptr<void> {
    shown << text;
    ++up;
    return std::shared_ptr<void>(nullptr, [&up](void*) { --up; });
  });
  ASSERT_NO_FATAL_FAILURE(startCheck(p));
  ASSERT_TRUE(p.update().Stored);
  EXPECT_EQ(shown, QStringList{"Updating.  Please Wait"});
  EXPECT_EQ(up, 0);
  p.cancel();
  ASSERT_TRUE(p.chooseEmployee(3));
  p.listStoredChecks();
  ASSERT_TRUE(p.loadStoredCheck(1));
  answer_ = Answer::Yes;
  ASSERT_TRUE(p.deleteStoredCheck());
  EXPECT_EQ(shown, QStringList({"Updating.  Please Wait", "Deleting.  Please Wait."}));
  EXPECT_EQ(up, 0);
}

TEST_F(PaycheckControllerTest, UpdateRefusals) {
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  p.add();
  ASSERT_TRUE(p.chooseEmployee(3));
  told_.clear();
  EXPECT_FALSE(p.update().Stored);  // no pay-from group
  p.setAccountType("Cash");
  p.setPayFromGroup(p.payFromGroups().value(1));
  EXPECT_FALSE(p.update().Stored);  // no period end date
  ASSERT_TRUE(p.setPeriodEndDate("12, 31, 2025"));
  ASSERT_TRUE(p.setCheckDate("12, 31, 2025"));
  answer_ = Answer::No;
  EXPECT_FALSE(p.update().Stored);  // before the business year: No keeps it out
  ASSERT_EQ(told_.size(), 3);
  EXPECT_EQ(told_[0], "You must choose a Cash or Liability Account before you Update");
  EXPECT_EQ(told_[1], "You must enter an ending date for the payroll period before you can update");
  EXPECT_EQ(told_[2],
            "The Date you have entered is before 01, 01, 2026\rDo you want to save this "
            "transaction ?");
  EXPECT_EQ(titles_[2], "Date is outside current business year!");
  EXPECT_EQ(count(*payroll(), "Select Count(*) from PayRecord"), 0);
}

TEST_F(PaycheckControllerTest, AStoredCheckIsLoadedStoredAgainAndDeleted) {
  PaycheckController p(recorder());
  ASSERT_NO_FATAL_FAILURE(startPostedCheck(p));
  p.setManualTax(ManualTax::Federal, "12");
  const auto stored = p.update();
  ASSERT_TRUE(stored.Stored);
  p.cancel();
  ASSERT_TRUE(p.chooseEmployee(3));
  p.listStoredChecks();
  ASSERT_EQ(p.storedChecks().size(), 1u);
  EXPECT_EQ(p.storedChecks()[0].Item, "On 03, 13, 2026 - Check Number - 1001");
  ASSERT_TRUE(p.loadStoredCheck(1));
  EXPECT_EQ(p.lines(PayGrid::Regular).cell(1, 6), "500.00");
  EXPECT_EQ(p.manualTax(ManualTax::Federal), "12.00");
  EXPECT_EQ(p.figure("Label14"), "12.00");
  EXPECT_EQ(p.figure("Label18"), "500.00");  // the check itself is not counted twice
  // Stored again with one more hour: same sequence and transaction, the lines rewritten.
  p.typeIntoCell(PayGrid::Regular, 1, 4, "41");
  const auto again = p.update();
  ASSERT_TRUE(again.Stored) << told_.join('|').toStdString();
  EXPECT_EQ(again.Sequence, stored.Sequence);
  EXPECT_EQ(again.Transaction, stored.Transaction);
  auto db = payroll();
  EXPECT_EQ(count(*db, "Select Count(*) from PayRecord"), 1);
  EXPECT_EQ(count(*db, "Select Count(*) from RegularPay"), 1);
  EXPECT_EQ(count(*db, "Select Amount from RegularPay"), 512);  // 512.50 read whole
  // Delete asks first; No keeps it.
  ASSERT_TRUE(p.chooseEmployee(3));
  p.listStoredChecks();
  ASSERT_TRUE(p.loadStoredCheck(1));
  answer_ = Answer::No;
  EXPECT_FALSE(p.deleteStoredCheck());
  EXPECT_EQ(count(*db, "Select Count(*) from PayRecord"), 1);
  ASSERT_TRUE(p.loadStoredCheck(1));
  answer_ = Answer::Yes;
  EXPECT_TRUE(p.deleteStoredCheck());
  EXPECT_EQ(count(*db, "Select Count(*) from PayRecord"), 0);
  auto books = qv::db::Database::open(dir_.file("Sample Farm/CompanyDefault.MDB"));
  auto details = books->openRecordset("Select * from Details where [Transaction] = ?",
                                      {static_cast<long long>(stored.Transaction)});
  EXPECT_TRUE(details->EOF());
}

// The minimum-wage boxes count the lines of the check on the screen only: not the stored check
// of the same employee and date, not the lines of the employee chosen before.
TEST_F(PaycheckControllerTest, TheRegularPayTotalsCountOnlyTheCheckOnTheScreen) {
  payroll()->execute(
      "Insert Into PayRecord (Sequence, EmployeeID, [Date], TheYear, RegularEarnings) Values (1, "
      "3, '2026-03-13', 2026, 90)");
  payroll()->execute(
      "Insert Into RegularPay (Sequence, LineNum, Amount, Hours, typeofpay, LaborCode) Values (1, "
      "1, 90, 30, 'Hourly', 'Field Work')");
  addEmployee(4, "Al Barn", "Barn Al", true);
  payroll()->execute("Update Employees Set HourlyRate = 10 Where ID = 4");
  payroll()->execute(
      "Insert Into EmployeeTS (ID, LineNum, Type, LaborCode, Rate, Hours, Units, typeofpay) "
      "Values (4, 0, 'Hourly', 'Field Work', 0, 0, 0, 'Regular Labor Code')");
  payroll()->execute(
      "Insert Into EmployeeTS (ID, LineNum, Type, LaborCode, Rate, Hours, Units, typeofpay) "
      "Values (4, 1, 'Hourly', 'Milking', 0, 2, 0, 'Regular Labor Code')");
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  p.add();
  ASSERT_TRUE(p.setCheckDate("03, 13, 2026"));
  ASSERT_TRUE(p.chooseEmployee(3));
  EXPECT_EQ(p.totalRegularPay(), "500.00");  // the screen's 40 hours, not the stored 30
  EXPECT_EQ(p.ratePerHour(), "12.5000");
  p.typeIntoCell(PayGrid::Regular, 2, 1, "x");  // nothing: a pay type is picked, not typed
  ASSERT_TRUE(p.chooseEmployee(4));
  // Al's two lines: row 1 without hours, row 2 two hours at 10.00; Jo's 40 hours are gone.
  EXPECT_EQ(p.totalRegularPay(), "20.00");
  EXPECT_EQ(p.ratePerHour(), "10.0000");
}

// A pay record written before CashEntity existed: the field is added, its Null reads "Cash",
// and a Null check number reads 0.
TEST_F(PaycheckControllerTest, AnOldPayRecordGetsItsAccountTypeField) {
  payroll()->execute("Drop Table PayRecord");
  payroll()->execute(
      "Create Table PayRecord (Sequence LONG, [Transaction] LONG, Reference DOUBLE, [Date] "
      "DATETIME, CashAccount TEXT(30), EmployeeID LONG, TheYear LONG, PrintCheck YESNO)");
  payroll()->execute(
      "Insert Into PayRecord (Sequence, [Transaction], [Date], CashAccount, EmployeeID, TheYear) "
      "Values (5, 0, '2026-02-27', 'No Such Group', 3, 2026)");
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  EXPECT_TRUE(payroll()->hasField("PayRecord", "CashEntity"));
  EXPECT_EQ(p.defaultCheckDate(), qv::basic::DateSerial(2026, 2, 27));
  p.add();
  EXPECT_EQ(p.accountType(), "Cash");
  EXPECT_EQ(p.payFromGroup(), " ");  // a group the books do not hold is no choice
  EXPECT_EQ(p.checkNumber(), "1");
  EXPECT_EQ(*p.checkDate(), qv::basic::DateSerial(2026, 2, 27));
}

// With H-2A support on, a check stored without its check tab being shown keeps its hours.
TEST_F(PaycheckControllerTest, DrivenHiddenTheH2AHoursAreTheChecksOwn) {
  dir_.copyFromProgram("H2AHours.MDB", "Sample Farm/H2AHours.MDB");
  qv::shell::CompanyContext::current().H2AMode = true;
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  p.add();
  p.setAccountType("Cash");
  p.setPayFromGroup(p.payFromGroups().value(1));
  ASSERT_TRUE(p.chooseEmployee(3));
  ASSERT_TRUE(p.setCheckDate("03, 13, 2026"));
  ASSERT_TRUE(p.setPeriodEndDate("03, 13, 2026"));
  ASSERT_TRUE(p.update().Stored) << told_.join('|').toStdString();
  auto h2a = qv::db::Database::open(dir_.file("Sample Farm/H2AHours.MDB"));
  auto rs = h2a->openRecordset("Select * from H2Final");
  ASSERT_FALSE(rs->EOF());
  EXPECT_DOUBLE_EQ(rs->field("HoursWorked").toDouble(), 40);
  EXPECT_DOUBLE_EQ(rs->field("H2Hours").toDouble(), 40);
  qv::shell::CompanyContext::current().H2AMode = false;
}

// A check number that is no number is never stored as 0: Update refuses it, and the box's rule
// on leaving puts the last number used in its place.
TEST_F(PaycheckControllerTest, ACheckNumberThatIsNoNumberIsNotStored) {
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  p.add();
  ASSERT_TRUE(p.chooseEmployee(3));
  ASSERT_TRUE(p.setCheckDate(QStringLiteral("03, 13, 2026")));
  ASSERT_TRUE(p.setPeriodEndDate(QStringLiteral("03, 13, 2026")));
  p.setAccountType(QStringLiteral("Cash"));
  p.setPayFromGroup(p.payFromGroups().value(1));
  const double proposed = p.checkNumber().toDouble();
  p.setCheckNumber(QStringLiteral("ABC"));
  told_.clear();
  const auto refused = p.update();
  EXPECT_FALSE(refused.Stored);
  EXPECT_EQ(told_, QStringList{QStringLiteral("The check number must be a number.")});
  EXPECT_EQ(payroll()->openRecordset("Select Count(*) from PayRecord")->field(0).toInt(), 0);

  // The box's rule, case by case (the last number used is the proposal less one).
  struct Case {
    const char* typed;
    QString shown;
  } const cases[] = {
      {"ABC", QString::number(proposed - 1, 'f', 0)},
      {"", QString::number(proposed - 1, 'f', 0)},
      {"  12", QStringLiteral(" 12")},
      {"1,001", QStringLiteral("1,001")},
      {"0", QStringLiteral("0")},
  };
  for (const Case& c : cases) {
    p.setPayFromGroup(p.payFromGroups().value(1));  // the proposal again
    p.leaveCheckNumber(QString::fromLatin1(c.typed));
    EXPECT_EQ(p.checkNumber(), c.shown) << c.typed;
  }
  p.leaveCheckNumber(QStringLiteral("1,001"));
  told_.clear();
  ASSERT_TRUE(p.update().Stored) << told_.join('|').toStdString();
  EXPECT_EQ(payroll()->openRecordset("Select Reference from PayRecord")->field(0).toDouble(), 1001);
}

// A manual tax box reads by the amount rule: "12,345.67" and "$5" whole, "-0" as nothing; a
// figure too large to hold (twenty digits) or a text no amount is refused naming the box, never
// with a raw run-time error, and the box keeps the amount it held.
TEST_F(PaycheckControllerTest, AManualTaxBoxRefusesWhatItCannotHoldNamingTheBox) {
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  p.add();
  ASSERT_TRUE(p.chooseEmployee(3));
  EXPECT_TRUE(p.setManualTax(ManualTax::State, "12,345.67"));
  EXPECT_EQ(p.manualTax(ManualTax::State), "12345.67");
  EXPECT_TRUE(p.setManualTax(ManualTax::Federal, "$5"));
  EXPECT_EQ(p.manualTax(ManualTax::Federal), "5.00");
  EXPECT_EQ(p.figure("Label14"), "5.00");
  const struct {
    const char* typed;
    QString told;
  } refused[] = {
      {"100000000000000000000",
       QStringLiteral("Manual Tax Entry Federal: ") + qv::shell::TooLargeAmountMessage()},
      {"NaN", QStringLiteral("Manual Tax Entry Federal: ") +
                  qv::shell::NotAnAmountMessage(QStringLiteral("NaN"))},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.typed);
    told_.clear();
    EXPECT_FALSE(p.setManualTax(ManualTax::Federal, QString::fromLatin1(c.typed)));
    EXPECT_EQ(told_, QStringList{c.told});
    EXPECT_EQ(p.manualTax(ManualTax::Federal), "5.00");
    EXPECT_EQ(p.figure("Label14"), "5.00");
  }
  EXPECT_TRUE(p.setManualTax(ManualTax::Federal, "-0"));
  EXPECT_EQ(p.manualTax(ManualTax::Federal), "0.00");
}

// The minimum wage is a rate of four places: one too large is refused naming the box and the
// stored minimum wage stays as it was; a rate it holds is stored.
TEST_F(PaycheckControllerTest, AMinimumWageNoRateHoldsIsNeitherUsedNorStored) {
  auto tax = qv::db::Database::open(dir_.file("QvTaxDescriptions.MDB"));
  const double stored = tax->openRecordset("Select MinWage from MinWage")->field(0).toDouble();
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  const QString shown = p.minimumWageText();
  for (const char* typed : {"100000000000000000000", "NaN"}) {
    SCOPED_TRACE(typed);
    told_.clear();
    EXPECT_FALSE(p.storeMinimumWage(QString::fromLatin1(typed)));
    ASSERT_EQ(told_.size(), 1);
    EXPECT_TRUE(told_[0].startsWith(QStringLiteral("Minimum Wage: "))) << told_[0].toStdString();
    EXPECT_FALSE(p.setMinimumWageText(QString::fromLatin1(typed)));
    EXPECT_EQ(p.minimumWageText(), shown);
    EXPECT_EQ(tax->openRecordset("Select MinWage from MinWage")->field(0).toDouble(), stored);
  }
  EXPECT_TRUE(p.storeMinimumWage(QStringLiteral("$11.25")));
  EXPECT_EQ(tax->openRecordset("Select MinWage from MinWage")->field(0).toDouble(), 11.25);
}

// A cell of a grid still holding a text that is no figure when Update is pressed (typed, the
// editor never left) refuses the check naming the column: the line is neither dropped nor
// stored with the figure it held before, and nothing is stored or posted.
TEST_F(PaycheckControllerTest, AGridCellNoFigureHoldsRefusesTheUpdate) {
  const struct {
    PayGrid grid;
    int col;
    const char* typed;
    QString told;
  } cases[] = {
      {PayGrid::Regular, 4, "100000000000000000000",
       QStringLiteral("Hours: ") + qv::shell::TooLargeAmountMessage()},
      {PayGrid::Regular, 4, "NaN",
       QStringLiteral("Hours: ") + qv::shell::NotAnAmountMessage(QStringLiteral("NaN"))},
      {PayGrid::Deductions, 3, "100000000000000000000",
       QStringLiteral("Amount: ") + qv::shell::TooLargeAmountMessage()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    PaycheckController p(recorder());
    ASSERT_NO_FATAL_FAILURE(startPostedCheck(p));
    p.typeIntoCell(c.grid, 1, c.col, QString::fromLatin1(c.typed));
    told_.clear();
    const auto r = p.update();
    EXPECT_FALSE(r.Stored);
    ASSERT_FALSE(told_.isEmpty());
    EXPECT_EQ(told_.last(), c.told);
    EXPECT_EQ(count(*payroll(), "Select Count(*) from PayRecord"), 0);
    auto books = qv::db::Database::open(dir_.file("Sample Farm/CompanyDefault.MDB"));
    EXPECT_EQ(count(*books, "Select Count(*) from Details where Type = 'Payroll'"), 0);
  }
}

// The screen's own way to a stored check, under the fault loop: a controller started, the
// check entered and Update pressed, with the 1st, 2nd, 3rd ... database step failing; each
// failure leaves the books, the payroll and the settings as they were. The same for the
// minimum wage stored from its box, the field the start-up gives an old pay record, and the
// delete of the stored check.
TEST_F(PaycheckControllerTest, TheScreensSaveStoreAndDeleteAreWholeOrNotAtAll) {
  auto books = qv::db::Database::open(dir_.file("Sample Farm/CompanyDefault.MDB"));
  auto settings = qv::db::Database::open(dir_.file("Sample Farm/CompanyDefault2.MDB"));
  auto tax = qv::db::Database::open(dir_.file("QvTaxDescriptions.MDB"));
  auto pay = payroll();
  const std::vector<qv::db::Database*> files = {books.get(), pay.get(), settings.get(), tax.get()};
  // A read that fails is told and the step refused, as any failure of a step.
  EXPECT_GT(qv::test::runFaultLoop(files,
                                   [&] {
                                     PaycheckController p(recorder());
                                     if (!p.startUp()) return;
                                     p.add();
                                     p.setAccountType("Cash");
                                     p.setPayFromGroup(p.payFromGroups().value(1));
                                     p.setPostTransaction(true);
                                     if (!p.chooseEmployee(3) || !p.setCheckDate("03, 13, 2026") ||
                                         !p.setPeriodEndDate("03, 13, 2026"))
                                       return;
                                     p.setCheckNumber("1001");
                                     p.update();
                                   }),
            10);
  EXPECT_EQ(count(*pay, "Select Count(*) from PayRecord"), 1);
  EXPECT_EQ(count(*books, "Select Count(*) from Details where Type = 'Payroll'"), 1);

  EXPECT_GT(qv::test::runFaultLoop(files,
                                   [&] {
                                     PaycheckController p(recorder());
                                     if (p.startUp()) p.storeMinimumWage(QStringLiteral("11.25"));
                                   }),
            1);
  EXPECT_EQ(tax->openRecordset("Select MinWage from MinWage")->field(0).toDouble(), 11.25);

  EXPECT_GT(qv::test::runFaultLoop(files,
                                   [&] {
                                     // The check chosen and loaded, unless a step of that
                                     // failed (and was told): then no delete is asked for.
                                     told_.clear();
                                     PaycheckController p(recorder());
                                     if (!p.startUp() || !p.chooseEmployee(3)) return;
                                     p.listStoredChecks();
                                     if (!p.loadStoredCheck(1) || !told_.isEmpty()) return;
                                     answer_ = Answer::Yes;
                                     p.deleteStoredCheck();
                                   }),
            5);
  EXPECT_EQ(count(*pay, "Select Count(*) from PayRecord"), 0);
  EXPECT_EQ(count(*books, "Select Count(*) from Details where Type = 'Payroll'"), 0);

  pay->execute("Drop Table PayRecord");
  pay->execute(
      "Create Table PayRecord (Sequence LONG, [Transaction] LONG, Reference DOUBLE, [Date] "
      "DATETIME, CashAccount TEXT(30), EmployeeID LONG, TheYear LONG, PrintCheck YESNO)");
  EXPECT_GT(qv::test::runFaultLoop(files,
                                   [&] {
                                     PaycheckController p(recorder());
                                     p.startUp();
                                   }),
            1);
  EXPECT_TRUE(pay->hasField("PayRecord", "CashEntity"));
}

}  // namespace
