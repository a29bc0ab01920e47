// The paycheck controller driven with no screen, as the batch posting drives it: Sample Farm's
// books and payroll codes, employees added here.

#include "payroll/PaycheckController.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "shell/CompanyContext.h"
#include "support/TempDir.h"

namespace {

using qv::forms::Answer;
using qv::payroll::ManualTax;
using qv::payroll::PaycheckController;
using qv::payroll::PaycheckTab;
using qv::payroll::PayGrid;

class PaycheckControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir_.path() / "Sample Farm");
    dir_.copyFromProgram("1QvLast.MDB", "QvLast.MDB");
    dir_.copyFromProgram("1PrinterLines.MDB", "PrinterLines.MDB");
    dir_.copyFromProgram("QvTaxDescriptions.MDB");
    dir_.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "Sample Farm/CompanyDefault.MDB");
    dir_.copyFromProgram("Sample Farm/2CompanyDefault2.MDB", "Sample Farm/CompanyDefault2.MDB");
    dir_.copyFromProgram("Sample Farm/CompanyPayroll.MDB");
    qv::files::ProgramFolder::setPath(QString::fromStdString(dir_.path().string()));
    qv::shell::CompanyContext::forget();
    payroll()->execute("Delete From Employees");
    payroll()->execute("Delete From EmployeeTS");
    payroll()->execute("Delete From EmployeeDeductions");
    payroll()->execute("Delete From PayRecord");
    payroll()->execute("Delete From RegularPay");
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
  void TearDown() override {
    qv::shell::CompanyContext::forget();
    qv::files::ProgramFolder::setPath(QString());
  }

  std::shared_ptr<qv::db::Database> payroll() const {
    return qv::db::Database::open(dir_.file("Sample Farm/CompanyPayroll.MDB"));
  }
  void addEmployee(long id, const char* firstLast, const char* lastFirst, bool active) {
    payroll()->execute(
        "Insert Into Employees (ID, FirstLast, LastFirst, address1, Phone, SSN, INS, Active, "
        "StateTaxTable, Local1TaxTable, Local2TaxTable, PayCycle) Values (?, ?, ?, '1 Lane', "
        "'555', '123-45-6789', ' ', ?, ' ', ' ', ' ', 52)",
        {static_cast<long long>(id), firstLast, lastFirst, active});
  }
  PaycheckController::Prompt recorder() {
    return [this](const QString& text, qv::forms::Buttons, qv::forms::Icon, const QString& title,
                  qv::forms::DefaultButton) {
      told_ << text;
      titles_ << title;
      return answer_;
    };
  }

  qv::test::TempDir dir_;
  QStringList told_, titles_;
  Answer answer_ = Answer::Ok;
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
  // A lone minus sign waits in the regular-pay editor.
  EXPECT_FALSE(p.typeIntoCell(PayGrid::Regular, 1, 4, "-").written);
  EXPECT_EQ(*p.typeIntoCell(PayGrid::Other, 1, 4, "-").editorText, "0.00");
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
  EXPECT_EQ(p.figure("Label36"), "455.00");  // 500 - 25 - 20
}

}  // namespace
