// The payroll saves that write outside the paycheck, run with their 1st, 2nd, 3rd ... database
// step failing: each failure leaves every file as it was, and the run that goes through
// writes all.

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <functional>

#include "PayrollFolder.h"
#include "payroll/batch/BatchPostingChecks.h"
#include "payroll/batch/TimeSheetImport.h"
#include "payroll/employees/EmployeeCommands.h"
#include "payroll/employees/SetupsRules.h"
#include "payroll/employees/SsnCheck.h"
#include "payroll/paychecks/PaycheckChecks.h"
#include "payroll/paychecks/PaycheckPrint.h"
#include "payroll/paychecks/SocialSecurityWages.h"
#include "payroll/reports/DeductionReport.h"
#include "payroll/reports/HoursUnitsReports.h"
#include "payroll/reports/Report941.h"
#include "payroll/reports/UnemploymentRates.h"
#include "payroll/setup/PayrollCodes.h"
#include "payroll/setup/PayrollSettings.h"
#include "payroll/setup/PayrollStartUp.h"
#include "payroll/setup/TaxLiabilityGroups.h"
#include "platform/db/Recordset.h"
#include "support/FaultLoop.h"

namespace qv::payroll::test {
namespace {

class PayrollSaveFaultLoop : public qv::test::PayrollFolder {
 protected:
  void SetUp() override {
    PayrollFolder::SetUp();
    provideCompanyPayroll();
    addEmployee(1, "Ann Hand", qv::db::Value("123456789"));
    addEmployee(2, "Bob Hand", qv::db::Value("  987-65-4321  "));
    auto pay = open("Farm/CompanyPayroll.MDB");
    pay->execute("Update Employees Set StateTaxTable = 'Lansing' Where ID = 1");
    pay->execute("Insert Into PayRecord (Sequence, [Date]) Values (1, #1/10/2019#)");
    open("QvTaxDescriptions.MDB")
        ->execute(
            "Insert Into Descriptions (TableName, TypeofTax, TaxEntity, TaxAccount, TaxGroup) "
            "Values ('Lansing', 'Local or City', 'Liabilities', 'State W/H Payable', 'LANSING')");
  }
  QString payroll() const { return qfile("Farm/CompanyPayroll.MDB"); }
  QString books() const { return qfile("Farm/CompanyDefault.MDB"); }
  QString tax() const { return qfile("QvTaxDescriptions.MDB"); }
};

TEST_F(PayrollSaveFaultLoop, EverySaveIsWholeOrNotAtAll) {
  LaborCode code;
  code.code = QStringLiteral("Harvest");
  code.typeofPay = QStringLiteral("Hourly");
  code.pmtType = QStringLiteral("Hourly");
  code.key = {QStringLiteral("Farm"), QStringLiteral("Labor Hired"), QStringLiteral(" "),
              QStringLiteral(" ")};
  Deduction deduction;
  deduction.name = QStringLiteral("Union dues");
  deduction.typeofDeduction = QStringLiteral("Amount");
  deduction.key = {QStringLiteral("Liabilities"), QStringLiteral("Other Payable"),
                   QStringLiteral(" "), QStringLiteral(" ")};
  const std::vector<Save> saves = {
      {"a labor code",
       {"Farm/CompanyPayroll.MDB"},
       [&] { PayrollCodes::saveLaborCode(payroll(), books(), code); }},
      {"a labor code deleted",
       {"Farm/CompanyPayroll.MDB"},
       [&] { PayrollCodes::deleteLaborCode(payroll(), code.code); }},
      {"a deduction",
       {"Farm/CompanyPayroll.MDB"},
       [&] { PayrollCodes::saveDeduction(payroll(), deduction); }},
      {"the labor codes brought up to date",
       {"Farm/CompanyPayroll.MDB"},
       [&] { PayrollCodes::UpgradeLaborCodes(payroll()); }},
      {"the unemployment rates",
       {"Farm/CompanyPayroll.MDB"},
       [&] {
         UnemploymentRates rates;
         rates.stateName = QStringLiteral("Ohio");
         SaveUnemploymentRates(*open("Farm/CompanyPayroll.MDB"), rates);
       }},
      {"a check marked printed",
       {"Farm/CompanyPayroll.MDB"},
       [&] { RecordCheckPrinted(*open("Farm/CompanyPayroll.MDB"), 1, true); }},
      {"the SSN repairs",
       {"Farm/CompanyPayroll.MDB"},
       [&] { SsnCheck::applyRepairs(payroll(), SsnCheck::proposedRepairs(payroll())); }},
      {"the tax-liability groups",
       {"Farm/CompanyDefault.MDB"},
       [&] { TaxLiabilityGroups::AddTaxLiabilityGroups(books(), payroll(), tax()); }},
      {"the H-2A mode",
       {"QvTaxDescriptions.MDB"},
       [&] { PayrollSettings::writeH2AMode(tax(), !PayrollSettings::readH2AMode(tax())); }},
      {"the employees' SSNs cleaned at start-up",
       {"Farm/CompanyPayroll.MDB"},
       [&] { PayrollStartUp::CleanEmployeeSSNs(payroll()); }},
      {"the pay periods filled at start-up",
       {"Farm/CompanyPayroll.MDB"},
       [&] { PayrollStartUp::UpgradePayRecordPeriodDates(payroll()); }},
  };
  for (const Save& save : saves) {
    SCOPED_TRACE(save.what);
    EXPECT_GE(runFaultLoopOn(save.files, save.run), 1);
  }
}

// The check printing's and the payroll reports' work objects of a payroll file made before
// them: the check table with its index and fields, the single check's face and stub (two
// files), the report tables and queries, and the queries of a year.
TEST_F(PayrollSaveFaultLoop, TheWorkObjectsOfChecksAndReportsAreWholeOrNotAtAll) {
  {
    auto pay = open("Farm/CompanyPayroll.MDB");
    pay->execute("Drop Table PayrollChecks");
    pay->execute("Drop Table W2PrintReport");
    for (const char* q : {"940ByQuarterPrint", "UnEmploymentByQuarter"}) pay->deleteQueryDef(q);
  }
  PaycheckPrintValues check;
  check.CheckDate = QStringLiteral("01, 10, 2019");
  check.CheckNumber = QStringLiteral("101");
  check.EmployeeId = QStringLiteral("1");
  check.Payee = {QStringLiteral("Ann Hand"), QStringLiteral("1 Elm St"), QStringLiteral(" "),
                 QStringLiteral("Ames, IA 50010")};
  check.PayFromGroup = QStringLiteral("Checking");
  SetStubFigures(check, PaycheckFigures{}, PaycheckFigures{});
  check.Net.ThisCheck = QStringLiteral("100.00");
  const std::vector<Save> saves = {
      {"the check table of an older file",
       {"Farm/CompanyPayroll.MDB"},
       [&] { AddPayrollChecksFields(*open("Farm/CompanyPayroll.MDB")); }},
      {"a single check's face and stub",
       {"Farm/CompanyDefault2.MDB", "Farm/CompanyPayroll.MDB"},
       [&] {
         WriteSingleCheckTables(*open("Farm/CompanyDefault2.MDB"), *open("Farm/CompanyPayroll.MDB"),
                                check);
       }},
      {"the report objects of an older file",
       {"Farm/CompanyPayroll.MDB"},
       [&] {
         EXPECT_EQ(EnsurePayrollReportObjects(*open("Farm/CompanyPayroll.MDB"),
                                              *open("CompanyPayroll.MDB"))
                       .size(),
                   3u);
       }},
      {"the queries of a year",
       {"Farm/CompanyPayroll.MDB"},
       [&] { BuildYearQueries(*open("Farm/CompanyPayroll.MDB"), 2019); }},
  };
  for (const Save& save : saves) {
    SCOPED_TRACE(save.what);
    EXPECT_GE(runFaultLoopOn(save.files, save.run), 2);
  }
  auto pay = open("Farm/CompanyPayroll.MDB");
  EXPECT_EQ(pay->openRecordset("Select Count(*) from PayrollChecks")->field(0).toInt(), 1);
  EXPECT_EQ(open("Farm/CompanyDefault2.MDB")
                ->openRecordset("Select Count(*) from RegularChecks")
                ->field(0)
                .toInt(),
            1);
}

// The checks and upgrades the payroll screens run before they show or post, and the work
// objects of the detail reports: each whole or not at all, the run that goes through doing
// its work.
TEST_F(PayrollSaveFaultLoop, TheScreensChecksUpgradesAndReportObjectsAreWholeOrNotAtAll) {
  auto pay = open("Farm/CompanyPayroll.MDB");
  for (const char* sql :
       {"Update Employees Set StateTaxTable = 'Blank', Local1TaxTable = '' Where ID = 1",
        "Update Employees Set Local2TaxTable = ' Blank', SSN = '  123456789' Where ID = 2",
        "Insert Into PayRecord (Sequence, [Date], EmployeeID, TheYear, FICATaxable, "
        "MedicareTaxable) Values (2, #2/10/2019#, 1, 2019, 5, 200000)",
        "Insert Into RegularPay (Sequence, ID, LineNum, LaborCode, Hours, Units, TheYear) Values "
        "(1, 1, 0, 'Harvest', 8, 0, 2019)",
        "Update PayRecord Set EmployeeID = 1, TheYear = 2019, FICATaxable = 150000, "
        "MedicareTaxable = 150000 Where Sequence = 1",
        "Drop Table LaborCodes", "Create Table LaborCodes (LaborCode TEXT(30))"})
    pay->execute(sql);
  auto taxDb = open("QvTaxDescriptions.MDB");
  taxDb->execute("Drop Table PayrollSettings");
  const BatchPostingChecks batch({books(), payroll(), tax(), qfile("Farm/CompanyTimeSheet.MDB")});
  const std::vector<Save> saves = {
      {"the batch posting's blank tax tables",
       {"Farm/CompanyPayroll.MDB"},
       [&] { batch.CheckEmployeeTaxTables(); }},
      {"the new-hire report's query",
       {"Farm/CompanyPayroll.MDB"},
       [&] { EmployeeCommands::NewHireReportQuery(payroll(), 2); }},
      {"the social security wages restated",
       {"Farm/CompanyPayroll.MDB"},
       [&] { EXPECT_EQ(RestateSocialSecurityWages(*pay, qv::basic::Money::whole(132900)), 2); }},
      {"the labor codes of an old file brought up to date",
       {"Farm/CompanyPayroll.MDB"},
       [&] { PayrollCodes::UpgradeLaborCodes(payroll()); }},
      {"the settings table the tax database lacked",
       {"QvTaxDescriptions.MDB"},
       [&] { EXPECT_FALSE(PayrollSettings::readH2AMode(tax())); }},
      {"the SSNs and references cleaned of leading blanks",
       {"Farm/CompanyPayroll.MDB"},
       [&] { PayrollStartUp::CleanEmployeeSSNs(payroll()); }},
      {"the deduction report's query",
       {"Farm/CompanyPayroll.MDB"},
       [&] {
         DeductionReport::recreateQuery(*pay, qv::basic::Date{2019, 1, 1},
                                        qv::basic::Date{2019, 12, 31}, 1);
       }},
      {"the hours and units of a year",
       {"Farm/CompanyPayroll.MDB"},
       [&] { EXPECT_EQ(HoursUnitsReports::extract(*pay, 2019), 1); }},
  };
  for (const Save& save : saves) {
    SCOPED_TRACE(save.what);
    EXPECT_GE(runFaultLoopOn(save.files, save.run), 1);
  }
  // The employee screen's own rewrite of the blank names, before it tells what is missing.
  pay->execute(
      "Update Employees Set StateTaxTable = 'Blank', Local1TaxTable = 'Gone' Where ID = 1");
  EXPECT_GE(runFaultLoopOn({"Farm/CompanyPayroll.MDB"},
                           [&] {
                             EXPECT_EQ(SetupsRules::EmployeeTaxTableCheck(payroll(), tax()),
                                       QStringList{QStringLiteral("Gone")});
                           }),
            3);
  // The hours offered beside the hours of the employee report, in the H-2A hours file.
  dir_.copyFromProgram("H2AHours.MDB", "Farm/H2AHours.MDB");
  pay->replaceQueryDef(HoursUnitsReports::Query,
                       HoursUnitsReports::queryText(qv::basic::Date{2019, 1, 1},
                                                    qv::basic::Date{2019, 12, 31}, QString())
                           .toStdString());
  auto h2a = open("Farm/H2AHours.MDB");
  EXPECT_GE(runFaultLoopOn({"Farm/H2AHours.MDB"},
                           [&] { HoursUnitsReports::fillHoursOffered(*pay, *h2a); }),
            3);
  EXPECT_EQ(h2a->openRecordset("Select Count(*) from HoursAndUnitsFinal")->field(0).toInt(), 1);
  EXPECT_TRUE(pay->hasField("LaborCodes", "PmtType"));
  EXPECT_EQ(pay->openRecordset("Select Count(*) from Employees Where StateTaxTable = 'Blank' Or "
                               "Local2TaxTable = ' Blank'")
                ->field(0)
                .toInt(),
            0);
  EXPECT_EQ(pay->openRecordset("Select SSN from Employees Where ID = 2")->field(0).toString(),
            "123456789");
  EXPECT_TRUE(taxDb->hasTable("PayrollSettings"));

  // An older settings table, without its PIN, and one without its row.
  taxDb->execute("Drop Table PayrollSettings");
  taxDb->execute("Create Table PayrollSettings (H2AMode YESNO)");
  taxDb->execute("Insert Into PayrollSettings (H2AMode) Values (True)");
  EXPECT_GE(runFaultLoopOn({"QvTaxDescriptions.MDB"},
                           [&] { EXPECT_TRUE(PayrollSettings::readH2AMode(tax())); }),
            2);
  taxDb->execute("Delete From PayrollSettings");
  EXPECT_GE(runFaultLoopOn({"QvTaxDescriptions.MDB"},
                           [&] { EXPECT_FALSE(PayrollSettings::readH2AMode(tax())); }),
            2);
}

// The databases built whole under a name of their own and then put in place: the H-2A hours
// of a company's paychecks and the import's exceptions file. A failed build leaves the files
// it read as they were and nothing of the new one.
TEST_F(PayrollSaveFaultLoop, TheBuiltDatabasesAreThereWholeOrNotAtAll) {
  open("Farm/CompanyPayroll.MDB")
      ->execute(
          "Insert Into RegularPay (Sequence, ID, LineNum, LaborCode, Hours, TheYear) Values (1, "
          "1, 0, 'Harvest', 8, 2019)");
  const QString folder = qfile("Farm");
  const auto leftInFolder = [&] {
    return QDir(folder)
        .entryList(QDir::Files, QDir::Name)
        .filter(QRegularExpression(QStringLiteral("H2AHours|Exception|building")))
        .join(u',')
        .toStdString();
  };
  const PayrollPaths paths = PayrollPaths::of(QStringLiteral("Farm"));
  std::vector<std::shared_ptr<qv::db::Database>> held = {open("Farm/CompanyPayroll.MDB"),
                                                         open("Farm/CompanyTimeSheet.MDB")};
  EXPECT_GT(qv::test::runFaultLoop(
                {held[0].get(), held[1].get()}, [&] { PayrollStartUp::BuildH2AHours(paths); },
                leftInFolder),
            3);
  EXPECT_EQ(open("Farm/H2AHours.MDB")
                ->openRecordset("Select HoursWorked from H2Final where Sequence = 1")
                ->field(0)
                .toDouble(),
            8);
  EXPECT_GT(qv::test::runFaultLoop(
                {}, [&] { TimeSheetImport::EnsureExceptionsDatabase(folder); }, leftInFolder),
            4);
  EXPECT_TRUE(exists("Farm/" + std::string(TimeSheetImport::ExceptionsFile)));
}

}  // namespace
}  // namespace qv::payroll::test
