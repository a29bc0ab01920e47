// A paycheck of each active Sample Farm employee from the employee's standing lines, on the
// shipped 2019 tables, the figures worked by hand: federal by the annual percentage method of
// Publication 15 (2019), Michigan 4.25 % after $4,400 per exemption (Income Tax Withholding
// Guide for 2019), social security 6.2 % and Medicare 1.45 %.

#include <gtest/gtest.h>

#include "payroll/Figures.h"
#include "payroll/employees/EmployeeRecord.h"
#include "payroll/paychecks/PayLineRates.h"
#include "payroll/paychecks/PaycheckComputation.h"
#include "payroll/setup/PayrollCodes.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "support/TempDir.h"

namespace {

using namespace qv::test::figures;

using namespace qv::payroll;

// Turns an employee's stored standing lines into a PaycheckInput and computes it, so the record,
// the rate rule, the code flags and the tax tables are tested as one chain.
class SampleFarmPaycheck : public ::testing::Test {
 protected:
  // Declared first because the initializers of the two members below copy files into it, and
  // members are initialized in the order of declaration.
  qv::test::TempDir dir;
  QString payroll = QString::fromStdString(
      dir.copyFromProgram("Sample Farm/CompanyPayroll.MDB", "CompanyPayroll.MDB"));
  TaxTableLookup tables =
      TaxTablesOf(qv::db::Database::open(dir.copyFromProgram("QvTaxDescriptions.MDB")));

  // The check a new paycheck starts with: the standing lines priced by the rate rule, the
  // standing deductions, the flags of their codes.
  PaycheckResult standingCheck(long long id) {
    // EXPECT with an early return, because gtest's ASSERT macros work only in functions that
    // return void.
    const std::optional<EmployeeRecord> employee = EmployeeRecord::load(payroll, id);
    EXPECT_TRUE(employee);
    if (!employee) return {};
    PaycheckInput in;
    // The one snapshot serves twice: it supplies the default rates for the lines here and the
    // withholding settings for ComputePaycheck.
    in.Withholding = WithholdingSnapshotOf(*employee);
    int row = 0;
    for (const EmployeeWageLine& line : employee->regularLines()) {
      PayLineCells cells;
      cells.PayType = line.type;
      cells.LaborCode = line.laborCode;
      // The stored numbers go back to text because RecomputePayLine takes the cells as they would
      // be typed.
      cells.Rate = QString::fromStdString(line.rate.toString());
      cells.Hours = QString::fromStdString(line.hours.toString());
      cells.Units = QString::fromStdString(line.units.toString());
      const PricedPayLine priced = RecomputePayLine(cells, in.Withholding);
      const auto code = PayrollCodes::loadLaborCode(payroll, line.laborCode);
      EXPECT_TRUE(code) << line.laborCode.toStdString();
      PayLineInput l;
      l.Row = ++row;
      l.TypeOfPay = priced.Cells.PayType;
      l.LaborCode = priced.Cells.LaborCode;
      // The amount is read from the rounded cell and not from the unrounded product, so the check
      // is summed in whole cents.
      l.Amount = *qv::basic::Money::fromText(priced.Cells.Amount.toStdString());
      // The sense turns round here: in PayLineInput a true ExcludeFederal means that the amount
      // counts as federal wages, while in the labor code it means that it does not. Copying the
      // flag straight across would leave ordinary pay untaxed. The state and FICA flags follow the
      // same rule.
      l.ExcludeFederal = code && !code->excludeFederal;
      l.ExcludeState = code && !code->excludeState;
      l.ExcludeFICA = code && !code->excludeFica;
      in.Regular.push_back(l);
    }
    // Deductions are numbered from 1 again, as rows of their own table.
    row = 0;
    for (const EmployeeDeductionLine& line : employee->deductions) {
      const auto deduction = PayrollCodes::loadDeduction(payroll, line.type);
      EXPECT_TRUE(deduction) << line.type.toStdString();
      DeductionInput d;
      d.Row = ++row;
      d.Deduction = line.type;
      d.Amount = line.amount;
      // Copied without turning: for a deduction, true takes the amount off the wages of that tax
      // in both places.
      d.ExemptFederal = deduction && deduction->exemptFederal;
      d.ExemptState = deduction && deduction->exemptState;
      d.ExemptFICA = deduction && deduction->exemptFica;
      in.Deductions.push_back(d);
    }
    return ComputePaycheck(in, tables);
  }
};

// The expected texts of one employee's check; `working` holds the arithmetic and is printed as the
// trace when a figure differs.
struct Expected {
  const char* working;
  long long id;
  const char* earnings;
  const char *fed, *state, *fica, *medicare, *net;
};

// clang-format off
const Expected kChecks[] = {
    {"Dale Morgan, married 2, weekly, 40 hours at 12.50 = 500.00. Federal: 26,000 - 8,400 = "
     "17,600, 10% x (17,600 - 11,800) = 580, / 52 = 11.1538. Michigan 2: 26,000 - 8,800 = "
     "17,200 x 4.25% = 731, / 52 = 14.0577. FICA 31.00, Medicare 7.25",
     1, "500.00", "11.15", "14.06", "31.00", "7.25", "436.54"},
    {"Karen Holt, single 1, biweekly salary 1,850.00. Federal: 48,100 - 4,200 = 43,900, "
     "$4,543 + 22% x (43,900 - 43,275) = 4,680.50, / 26 = 180.0192. Michigan 1: 48,100 - 4,400 "
     "= 43,700 x 4.25% = 1,857.25, / 26 = 71.4327. FICA 114.70, Medicare 26.825",
     2, "1850.00", "180.02", "71.43", "114.70", "26.83", "1457.02"},
    {"Luis Ortega, head of household 3, weekly, 45 hours at 14.00 = 630.00, health insurance "
     "25.00 before every tax, 401(k) 40.00 before income taxes. Federal wages 565.00: 29,380 - "
     "12,600 = 16,780, $970 + 12% x 3,280 = 1,363.60, / 52 = 26.2231. Michigan 3: 29,380 - "
     "13,200 = 16,180 x 4.25% = 687.65, / 52 = 13.2240. FICA wages 605.00: 37.51, Medicare "
     "8.7725. Net 630.00 - 26.22 - 13.22 - 37.51 - 8.77 - 65.00",
     3, "630.00", "26.22", "13.22", "37.51", "8.77", "479.28"},
};
// clang-format on

TEST_F(SampleFarmPaycheck, StandingChecksGiveThePublishedWithholding) {
  for (const Expected& e : kChecks) {
    SCOPED_TRACE(e.working);
    const PaycheckResult r = standingCheck(e.id);
    // A refused check carries no figures worth comparing, so the test stops here with the message.
    ASSERT_FALSE(r.Refused) << r.Message.toStdString();
    const auto c = r.captions();
    EXPECT_EQ(c.at("Label15"), e.earnings);
    EXPECT_EQ(c.at("Label14"), e.fed);
    EXPECT_EQ(c.at("Label13"), e.state);
    EXPECT_EQ(c.at("Label12"), e.fica);
    EXPECT_EQ(c.at("Label11"), e.medicare);
    // The net is taken from the taxes already rounded to cents. Employee 3 shows it: the unrounded
    // taxes would leave 479.2704, or 479.27, while the rounded ones give 479.28.
    EXPECT_EQ(c.at("Label36"), e.net);
    EXPECT_EQ(r.StateTaxGroup, QStringLiteral("Michigan"));
    EXPECT_FALSE(r.TaxTableMissing);
  }
}

}  // namespace
