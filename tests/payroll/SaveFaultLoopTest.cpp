// The payroll saves that write outside the paycheck, run with their 1st, 2nd, 3rd ... database
// step failing: each failure leaves every file as it was, and the run that goes through
// writes all.

#include <gtest/gtest.h>

#include <functional>

#include "PayrollFolder.h"
#include "payroll/employees/SsnCheck.h"
#include "payroll/paychecks/PaycheckChecks.h"
#include "payroll/paychecks/PaycheckPrint.h"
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

}  // namespace
}  // namespace qv::payroll::test
