// The paycheck computation over plain lines: sums, refusals, the order of the withholdings and
// the year-to-date figures; on the shipped 2019 tables, the figures worked by hand.

#include <gtest/gtest.h>

#include <optional>

#include "payroll/Figures.h"
#include "payroll/PayrollFolder.h"
#include "payroll/paychecks/PaycheckComputation.h"
#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "shell/TypedAmount.h"
#include "support/TempDir.h"

namespace {

using qv::payroll::ComputePaycheck;
using qv::payroll::DeductionInput;
using qv::payroll::ManualTax;
using qv::payroll::PaycheckGrid;
using qv::payroll::PaycheckInput;
using qv::payroll::PaycheckResult;
using qv::payroll::PayLineInput;
using qv::payroll::TaxTable;
using qv::payroll::TaxTableLookup;
using namespace qv::test::figures;
using qv::basic::Money;

// With `flags` true the amount counts in the federal, state and FICA wages, in spite of the
// fields' names; a false flag takes it out of that one base.
PayLineInput pay(int row, const char* type, const char* code, Money amount, bool flags = true) {
  PayLineInput l;
  l.Row = row;
  l.TypeOfPay = QString::fromLatin1(type);
  l.LaborCode = QString::fromLatin1(code);
  l.Amount = amount;
  l.ExcludeFederal = l.ExcludeState = l.ExcludeFICA = flags;
  return l;
}

// A true flag takes the amount off the wages of that tax before the tax is worked out. With a
// false one the deduction lowers only the net check.
DeductionInput deduction(int row, const char* name, Money amount, bool fed, bool state, bool fica) {
  DeductionInput d;
  d.Row = row;
  d.Deduction = QString::fromLatin1(name);
  d.Amount = amount;
  d.ExemptFederal = fed;
  d.ExemptState = state;
  d.ExemptFICA = fica;
  return d;
}

// Holds the tax table lookup and a plain weekly check that the tests change one thing at a time,
// so a figure that differs from the first test's comes from that change.
class PaycheckComputation : public ::testing::Test {
 protected:
  // Must stand before `tables`, whose initializer copies the tax database into it.
  qv::test::TempDir dir;
  TaxTableLookup tables = qv::payroll::TaxTablesOf(
      qv::db::Database::open(dir.copyFromProgram("QvTaxDescriptions.MDB")));

  // Weekly, single with one allowance, Michigan with one exemption.
  PaycheckInput weekly() {
    // Earnings are 300 + 200 + 100 = 600 and deductions 50 + 20 = 70. Many expected figures below
    // rest on these sums.
    PaycheckInput in;
    in.Withholding.FedStatus = 1;
    in.Withholding.FedAllow = 1_r;
    // The number of pay periods in a year: the taxable wages are multiplied by it, and the annual
    // tax is divided by it.
    in.Withholding.PayCycle = 52;
    in.Withholding.StateTaxTable = QStringLiteral("Michigan");
    in.Withholding.StateAllow = 1_r;
    in.Regular = {pay(1, "Hourly", "Field", 300_m), pay(2, "Hourly", "Barn", 200_m)};
    in.Other = {pay(1, "Bonus", "Harvest", 100_m)};
    // The 401K comes off the income tax wages but not the FICA wages, so the bases differ, 550 and
    // 600, and a mix-up between them shows.
    in.Deductions = {deduction(1, "401K", 50_m, true, true, false),
                     deduction(2, "Uniforms", 20_m, false, false, false)};
    return in;
  }
};

TEST_F(PaycheckComputation, AWeeklyCheckOnThePublishedTables) {
  const auto r = ComputePaycheck(weekly(), tables);
  ASSERT_FALSE(r.Refused) << r.Message.toStdString();
  // Federal and state wages 600 - 50 pre-tax = 550; FICA wages 600.
  EXPECT_EQ(r.Period.FederalTaxable, 550_m);
  EXPECT_EQ(r.Period.StateTaxable, 550_m);
  EXPECT_EQ(r.Period.FICATaxable, 600_m);
  // 550 x 52 = 28,600 - 4,200 = 24,400: $970 + 12% x 10,900 = 2,278; / 52 = 43.8077.
  EXPECT_EQ(r.Period.FedTax, 43.81_m);
  // 28,600 - 4,400 = 24,200 x 4.25% = 1,028.50; / 52 = 19.7788.
  EXPECT_EQ(r.Period.StateTax, 19.78_m);
  EXPECT_EQ(r.StateTaxGroup, QStringLiteral("Michigan"));
  EXPECT_EQ(r.Period.FICA, 37.20_m);     // 6.2% x 600
  EXPECT_EQ(r.Period.Medicare, 8.70_m);  // 1.45% x 600
  const auto c = r.captions();
  // Regular pay, 300 + 200, and other pay are shown apart and meet in the 600.00 of Label15.
  EXPECT_EQ(c.at("Label17"), "500.00");
  EXPECT_EQ(c.at("Label16"), "100.00");
  // Both deductions count here, whether or not they come off before tax.
  EXPECT_EQ(c.at("Label30"), "70.00");
  EXPECT_EQ(c.at("Label15"), "600.00");
  // 43.81 + 19.78 + 37.20 + 8.70 + 70.00
  EXPECT_EQ(c.at("Label31"), "179.49");
  // 600.00 - 179.49.
  EXPECT_EQ(c.at("Label36"), "420.51");
  EXPECT_EQ(c.at("Label34"), "600.00");
  EXPECT_EQ(c.at("Label35"), "179.49");
  // The first check of the year: the year to date is the check.
  EXPECT_EQ(c.at("Label18"), "500.00");
  EXPECT_EQ(c.at("Label39"), "420.51");
  EXPECT_EQ(c.at("Label8"), "600.00");
}

// The earlier sums have two uses: they are added to this check's amounts for the year-to-date
// captions, and they decide how much of the social security wage base is still open.
TEST_F(PaycheckComputation, EarlierChecksAddToTheYearAndToTheWageBase) {
  PaycheckInput in = weekly();
  in.Earlier.RegularEarnings = 132000_m;
  // Set apart from the 132,000 of earnings to show which figure the limit is measured from:
  // 132,900 - 132,500 leaves 400, while the earnings would leave 900 and tax the whole check.
  in.Earlier.FICATaxable = 132500_m;
  // 6.2% x 132,500, so the year's total below comes out at exactly the tax on the full base.
  in.Earlier.FICA = 8215.00_m;
  in.Earlier.FedTax = 5000_m;
  const auto r = ComputePaycheck(in, tables);
  ASSERT_FALSE(r.Refused);
  // 400 of the base is left: 6.2% x 400 = 24.80; Medicare on all 600.
  EXPECT_EQ(r.Period.FICA, 24.80_m);
  EXPECT_EQ(r.Period.Medicare, 8.70_m);
  // The social security wages are the 400 taxed; the Medicare wages all 600.
  EXPECT_EQ(r.Period.FICATaxable, 400_m);
  EXPECT_EQ(r.Period.MedicareTaxable, 600_m);
  const auto c = r.captions();
  // 132,000 earlier and the 500 of regular pay now; the bonus is not in this caption.
  EXPECT_EQ(c.at("Label18"), "132500.00");
  EXPECT_EQ(c.at("Label23"), "8239.80");  // the year's most: 6.2% x 132,900
  EXPECT_EQ(c.at("Label8"), "400.00");
  EXPECT_EQ(c.at("Label29"), "132900.00");  // the year's social security wages: the base
  EXPECT_EQ(c.at("Label21"), "5043.81");
  // Year-to-date earnings 132,600; deductions 5,043.81 + 19.78 + 8,239.80 + 8.70 + 70.
  EXPECT_EQ(c.at("Label20"), "132600.00");
  EXPECT_EQ(c.at("Label33"), "13382.09");
  EXPECT_EQ(c.at("Label37"), "132600.00");
  EXPECT_EQ(c.at("Label38"), "13382.09");
  // 132,600.00 - 13,382.09.
  EXPECT_EQ(c.at("Label39"), "119217.91");
}

// Exempt from social security and Medicare (an H-2A worker): no wages of either, and no tax;
// the federal and state wages (600 - 50 pre-tax) and taxes as for anyone.
TEST_F(PaycheckComputation, AnExemptEmployeeHasNoSocialSecurityOrMedicareWages) {
  PaycheckInput in = weekly();
  in.Withholding.ExemptFICA = true;
  // The exemption empties this check's wages only. What earlier checks stored stays in the year's
  // figure, so Label29 reads 1,000 + 0.
  in.Earlier.FICATaxable = in.Earlier.MedicareTaxable = 1000_m;  // stored before, as they are
  const auto r = ComputePaycheck(in, tables);
  ASSERT_FALSE(r.Refused) << r.Message.toStdString();
  EXPECT_EQ(r.Period.FederalTaxable, 550_m);
  EXPECT_EQ(r.Period.StateTaxable, 550_m);
  EXPECT_EQ(r.Period.FedTax, 43.81_m);
  EXPECT_EQ(r.Period.FICATaxable, 0_m);
  EXPECT_EQ(r.Period.MedicareTaxable, 0_m);
  EXPECT_EQ(r.Period.FICA, 0_m);
  EXPECT_EQ(r.Period.Medicare, 0_m);
  EXPECT_EQ(r.caption("Label8").toStdString(), "0.00");
  EXPECT_EQ(r.caption("Label29").toStdString(), "1000.00");
}

// The year's Medicare wages pass 200,000.00 within the check: 199,600.00 earlier, 600.00 now;
// 1.45% x 600 = 8.70 and 0.9% x the 200.00 over = 1.80 (Publication 15, 2019).
TEST_F(PaycheckComputation, TheAdditionalMedicareOfACheckCrossingTwoHundredThousand) {
  PaycheckInput in = weekly();
  // Already at the wage base, so the social security part of the check is nothing and the Medicare
  // rule is seen alone.
  in.Earlier.FICATaxable = 132900_m;
  in.Earlier.MedicareTaxable = 199600_m;
  // 1.45% x 199,600, with nothing additional yet.
  in.Earlier.Medicare = 2894.20_m;
  const auto r = ComputePaycheck(in, tables);
  ASSERT_FALSE(r.Refused) << r.Message.toStdString();
  EXPECT_EQ(r.Period.Medicare, 10.50_m);
  // The 600 are counted once, although the last 200 of them bear both rates.
  EXPECT_EQ(r.Period.MedicareTaxable, 600_m);
  EXPECT_EQ(r.Period.FICATaxable, 0_m);  // the social security base was reached before
  EXPECT_EQ(r.caption("Label11").toStdString(), "10.50");
  // 2,894.20 + 10.50.
  EXPECT_EQ(r.caption("Label24").toStdString(), "2904.70");
}

// A line with an amount needs both a pay type and a labor code. A refusal names the grid and the
// row, so the caller can point at the line, and it carries no amounts.
TEST_F(PaycheckComputation, AnIncompleteLineRefusesAndSaysWhere) {
  struct Case {
    const char* what;
    std::vector<PayLineInput> regular, other;
    PaycheckGrid grid;
    int row;
  } cases[] = {
      {"an amount and a reference but no pay type",
       {[] {
         // Built in a lambda because pay() sets no reference.
         auto l = pay(4, " ", "Field", 80_m);
         l.Reference = QStringLiteral("TS-1");
         return l;
       }()},
       {},
       PaycheckGrid::Regular,
       4},
      {"an amount and a labor code but no pay type or reference",
       {pay(2, " ", "Field", 80_m)},
       {},
       PaycheckGrid::Regular,
       2},
      {"a pay type but no labor code", {pay(5, "Hourly", "", 80_m)}, {}, PaycheckGrid::Regular, 5},
      {"the last incomplete line is shown",
       {pay(3, "Hourly", " ", 10_m), pay(4, "Hourly", "Field", 10_m), pay(8, "Hourly", " ", 10_m)},
       {},
       PaycheckGrid::Regular,
       8},
      {"other pay after regular pay passed",
       {pay(1, "Hourly", "Field", 10_m)},
       {pay(6, "Bonus", " ", 50_m)},
       PaycheckGrid::Other,
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PaycheckInput in = weekly();
    // Both lists are replaced, so the line under test is not mixed with the complete lines of
    // weekly().
    in.Regular = c.regular;
    in.Other = c.other;
    const auto r = ComputePaycheck(in, tables);
    EXPECT_TRUE(r.Refused);
    // Stops the test before the next line dereferences an empty Grid.
    ASSERT_TRUE(r.Grid);
    EXPECT_EQ(*r.Grid, c.grid);
    // The row is the line's own Row and not its place in the list: the first case has a single
    // line, and row 4 is reported.
    EXPECT_EQ(r.Row, c.row);
    EXPECT_EQ(r.Message, c.grid == PaycheckGrid::Regular
                             ? qv::payroll::IncompleteRegularPayMessage()
                             : qv::payroll::IncompleteOtherPayMessage());
    // No half-computed figures are left behind by a refusal.
    EXPECT_EQ(r.Period.netCheck(), 0_m);
  }
}

// A figure past the largest amount (sums of lines, a total with a manual tax) refuses the
// check with the message every amount box gives, rather than failing.
TEST_F(PaycheckComputation, AFigureTooLargeForCentsRefusesTheCheck) {
  const Money largest = Money::largest();
  PaycheckInput in = weekly();
  // Each line fits by itself; only their sum passes the largest amount.
  in.Other = {pay(1, "Bonus", "Field", largest), pay(2, "Bonus", "Field", 1_m)};
  auto r = ComputePaycheck(in, tables);
  EXPECT_TRUE(r.Refused);
  EXPECT_EQ(r.Message, qv::shell::TooLargeAmountMessage());
  EXPECT_EQ(r.Period.netCheck(), 0_m);
  in = weekly();
  // Here the lines are small and each manual tax fits alone, so the overflow comes later, when the
  // taxes are added up.
  in.Manual[ManualTax::Federal] = largest;
  in.Manual[ManualTax::State] = 1_m;
  r = ComputePaycheck(in, tables);
  EXPECT_TRUE(r.Refused);
  EXPECT_EQ(r.Message, qv::shell::TooLargeAmountMessage());
}

TEST_F(PaycheckComputation, EmptyRowsAreResetAndBlankPicksCountAsFilled) {
  PaycheckInput in = weekly();
  // Three rows that look empty and are not treated alike. " Blank" counts as a filled pick and its
  // 100 is paid. With neither type nor code the row is empty even with 75 in it: it is dropped and
  // reported, not refused. A blank type beside a filled labor code would refuse the check.
  in.Regular = {pay(1, " Blank", " Blank", 100_m), pay(2, " ", " ", 75_m), pay(3, "", "", 0_m)};
  in.Other = {};
  // All its flags are true, so a deduction counted by mistake would also lower the tax bases.
  in.Deductions = {deduction(1, " ", 40_m, true, true, true)};
  const auto r = ComputePaycheck(in, tables);
  ASSERT_FALSE(r.Refused);
  // The " Blank" line is paid; the line without any code is an empty row and is not.
  EXPECT_EQ(r.Period.RegularEarnings, 100_m);
  // The numbers of the rows taken as empty, for the caller to reset.
  EXPECT_EQ(r.BlankRegularRows, (std::vector<int>{2, 3}));
  // A deduction without a name is no deduction.
  EXPECT_EQ(r.Period.OtherDeductions, 0_m);
  EXPECT_EQ(r.BlankDeductionRows, std::vector<int>{1});
}

TEST_F(PaycheckComputation, FlagsDecideTheBasesAndNegativeBasesPassThrough) {
  PaycheckInput in = weekly();
  in.Regular = {pay(1, "Hourly", "Field", 500_m)};
  // In spite of the name, false is what leaves this pay out of the state wages.
  in.Regular[0].ExcludeState = false;
  in.Other = {};
  // Larger than the pay, and taken off federal and FICA wages only: 500 - 600 = -100 for those
  // two, while the state base stays at 0.
  in.Deductions = {deduction(1, "Health", 600_m, true, false, true)};
  const auto r = ComputePaycheck(in, tables);
  ASSERT_FALSE(r.Refused);
  EXPECT_EQ(r.Period.FederalTaxable, -100_m);
  EXPECT_EQ(r.Period.StateTaxable, 0_m);
  EXPECT_EQ(r.Period.FICATaxable, -100_m);
  // A negative base is kept as it is but gives no negative tax.
  EXPECT_EQ(r.Period.FedTax, 0_m);
  EXPECT_EQ(r.Period.FICA, 0_m);
  // The caption shows the negative base too, not a zero.
  EXPECT_EQ(r.captions().at("Label6"), "-100.00");
}

TEST_F(PaycheckComputation, ManualAmountsAndTheAdvanceCredit) {
  PaycheckInput in = weekly();
  // Replaces the 43.81 that the table would give; the taxes without a manual amount are still
  // worked out.
  in.Manual[ManualTax::Federal] = 35_m;
  in.Manual[ManualTax::Eic] = 20_m;
  const auto r = ComputePaycheck(in, tables);
  EXPECT_EQ(r.Period.FedTax, 35_m);
  EXPECT_EQ(r.Period.EICTotal, 20_m);
  const auto c = r.captions();
  // The credit is added to the earnings, 600 + 20, and so raises the net check.
  EXPECT_EQ(c.at("Label15"), "620.00");
  // 35.00 + 19.78 + 37.20 + 8.70 + 70.00 = 170.68 from 620.00
  EXPECT_EQ(c.at("Label36"), "449.32");
}

TEST_F(PaycheckComputation, AMissingStateTableIsToldNotRefused) {
  PaycheckInput in = weekly();
  // A state or local table that is not found does not stop the check. It is reported in
  // MissingTables and in a message, and the rest is computed.
  in.Withholding.StateTaxTable = QStringLiteral("Ohio");
  in.Withholding.StateAdd = 4_m;
  in.Withholding.Local2Table = QStringLiteral("Gone Town");
  const auto r = ComputePaycheck(in, tables);
  ASSERT_FALSE(r.Refused);
  EXPECT_TRUE(r.TaxTableMissing);
  // Guards the index below. One message is expected for each missing table.
  ASSERT_EQ(r.MissingTableMessages.size(), 2);
  EXPECT_TRUE(r.MissingTableMessages[0].startsWith(QStringLiteral("The Tax Table named Ohio ")));
  EXPECT_EQ(r.MissingTables, (std::vector<qv::payroll::LocalTax>{qv::payroll::LocalTax::State,
                                                                 qv::payroll::LocalTax::Local2}));
  // With no table to compute from, only the additional amount of the withholding settings is left.
  EXPECT_EQ(r.Period.StateTax, 4_m);
}

// Unlike a state table, Medicare's has no such fallback. The lookup passes every other name on to
// the real tables, so this one gap is the cause of the refusal.
TEST_F(PaycheckComputation, AFixedTableMissingRefusesTheWholeCheck) {
  const auto r = ComputePaycheck(weekly(), [this](const QString& name) {
    return name == QLatin1String("Medicare") ? std::nullopt : tables(name);
  });
  EXPECT_TRUE(r.Refused);
  // No line is at fault, so there is no grid to point at.
  EXPECT_FALSE(r.Grid);
  EXPECT_TRUE(r.Message.contains(QStringLiteral("Medicare")));
}

TEST_F(PaycheckComputation, AnUnreadableTaxDatabaseOrNoPayCycleRefuses) {
  // A lookup that throws is a different case from one that returns nothing: ComputePaycheck
  // catches the DbError and turns it into a refusal carrying the database's own text. The return
  // type is spelled out because a body that only throws gives none to deduce.
  const auto broken = ComputePaycheck(weekly(), [](const QString&) -> std::optional<TaxTable> {
    throw qv::db::DbError(qv::db::err::TableNotFound, "no such table: Brackets");
  });
  EXPECT_TRUE(broken.Refused);
  EXPECT_EQ(broken.Message,
            QStringLiteral("The tax tables could not be read: no such table: Brackets"));
  PaycheckInput in = weekly();
  // The annual tax is divided by the pay cycle, so zero has to be refused before any tax is worked
  // out.
  in.Withholding.PayCycle = 0;
  const auto noCycle = ComputePaycheck(in, tables);
  EXPECT_TRUE(noCycle.Refused);
  EXPECT_TRUE(noCycle.Message.contains(QStringLiteral("Pay Cycle")));
}

// The stored record reads a few captions alone: each is the whole set's, to the text.
TEST_F(PaycheckComputation, EachCaptionAloneReadsAsInTheWholeSet) {
  PaycheckResult r = ComputePaycheck(weekly(), tables);
  ASSERT_FALSE(r.Refused);
  PaycheckResult odd;
  // Filled by position, so these values follow the order of the members of PaycheckAmounts. They
  // mix zero, negative, one-cent and very large amounts, the cases where two ways of formatting
  // would most easily differ.
  odd.Period = {0.01_m, -12.35_m, 0_m,   1000000000.13_m, 2.68_m, 0.1_m, 0.2_m,
                0.3_m,  1.01_m,   100_m, -0.01_m,         7_m,    8_m};
  odd.Ytd = {1.12_m, 2.23_m, 3.34_m, 4.45_m, 5.56_m, 6.67_m, 7.78_m,
             8.89_m, 10_m,   0.02_m, 0.03_m, 1_m,    2_m};
  odd.Ytd.Local2 = -0_m;
  // Zero, also one written with a sign, reads "0.00".
  EXPECT_EQ(odd.caption("Label41"), QStringLiteral("0.00"));
  EXPECT_EQ(odd.caption("Label26"), QStringLiteral("0.00"));
  // An ordinary check and the odd amounts both go through the comparison.
  for (const PaycheckResult& result : {r, odd}) {
    const auto all = result.captions();
    // Fixes the size of the set, so the loop below cannot pass by running over too few captions.
    EXPECT_EQ(all.size(), 36u);
    for (const auto& [label, text] : all)
      EXPECT_EQ(result.caption(label.toStdString()), text) << label.toStdString();
    // A label outside the set gives a null string and not "0.00", so it can be told from a zero
    // amount.
    EXPECT_TRUE(result.caption("Label40").isNull());
    EXPECT_TRUE(result.caption("").isNull());
  }
}

// Stored checks with known amounts, against which the single sums and the sums of all employees
// are read.
class YearToDate : public qv::test::PayrollFolder {
 protected:
  void SetUp() override {
    // The order matters: the folder first, then the payroll file in it, then the connection to
    // that file.
    PayrollFolder::SetUp();
    provideCompanyPayroll();
    db = open("Farm/CompanyPayroll.MDB");
    // Each regular amount is double the one before, so a sum tells which rows went into it: 700
    // can only be 100 + 200 + 400. Check 154 belongs to another year and 155 to another employee,
    // and neither may be counted.
    struct Row {
      long seq, employee;
      const char* date;
      long year;
      Money regular, fica;
    } rows[] = {
        {150, 7, "2019-01-31", 2019, 100_m, 100_m},   {151, 7, "2019-03-15", 2019, 200_m, 180_m},
        {152, 7, "2019-03-15", 2019, 400_m, 400_m},   {153, 7, "2019-04-30", 2019, 800_m, 800_m},
        {154, 7, "2018-12-31", 2018, 1600_m, 1600_m}, {155, 8, "2019-02-01", 2019, 3200_m, 3200_m},
        {156, 7, "2019-12-05", 2019, 6400_m, 6400_m},
    };
    // FedTax is 1 on every row, so its sum is the number of checks counted.
    for (const Row& r : rows)
      db->execute(
          "Insert Into PayRecord (Sequence, EmployeeID, [Date], TheYear, RegularEarnings, "
          "FICATaxable, FedTax) Values (?, ?, ?, ?, ?, ?, 1)",
          {static_cast<long long>(r.seq), static_cast<long long>(r.employee), r.date,
           static_cast<long long>(r.year), r.regular, r.fica});
  }
  std::shared_ptr<qv::db::Database> db;
};

TEST_F(YearToDate, EarlierChecksOfTheYearOnOrBeforeTheDate) {
  using qv::basic::Date;
  // Checks dated on the day itself count, here 151 and 152 beside 150.
  auto sums = qv::payroll::YearToDateSums(*db, 7, 2019, Date{2019, 3, 15});
  EXPECT_EQ(sums.RegularEarnings, 700_m);
  // 100 + 180 + 400; check 151 has less taxable than earned, so the two columns cannot be
  // confused.
  EXPECT_EQ(sums.FICATaxable, 680_m);
  EXPECT_EQ(sums.FedTax, 3_m);
  // Editing the stored check 152 leaves it out.
  sums = qv::payroll::YearToDateSums(*db, 7, 2019, Date{2019, 3, 15}, 152);
  // 700 less the 400 of check 152; check 151 of the same date stays in.
  EXPECT_EQ(sums.RegularEarnings, 300_m);
  // A February date comes before a December one, whatever a short date's text would say.
  sums = qv::payroll::YearToDateSums(*db, 7, 2019, Date{2019, 2, 1});
  EXPECT_EQ(sums.RegularEarnings, 100_m);
  sums = qv::payroll::YearToDateSums(*db, 7, 2019, Date{2019, 12, 31});
  // All five 2019 checks of employee 7: 100 + 200 + 400 + 800 + 6,400.
  EXPECT_EQ(sums.RegularEarnings, 7900_m);
  // No checks: zeros.
  sums = qv::payroll::YearToDateSums(*db, 9, 2019, Date{2019, 12, 31});
  EXPECT_EQ(sums, qv::payroll::PaycheckAmounts{});
}

// A run of paychecks reads every employee's sums at once: each must be the single sums' figure
// to the cent, also where a double sum would show its order of adding (1e12 + 0.01 + 0.01 -
// 1e12), an amount is empty, or a date carries a time of day.
TEST_F(YearToDate, EveryEmployeesSumsInOneReadAreTheSingleSumsToTheCent) {
  using qv::basic::Date;
  // Plain doubles and not Money, so that raw values such as 1e-3 reach the table; an empty
  // optional is stored as a null.
  struct Row {
    long seq, employee;
    const char* date;
    double regular;
    std::optional<double> fica;
  } rows[] = {
      {160, 8, "2019-03-15 14:30:00", 1e12, 0.1}, {161, 9, "2019-03-01", 0.1, 0.7},
      {162, 8, "2019-03-02", 0.01, 0.2},          {163, 9, "2019-03-03", 0.2, std::nullopt},
      {164, 8, "2019-03-04", 0.01, 0.3},          {165, 9, "2019-03-05", 0.3, 0.1},
      {166, 8, "2019-03-06", -1e12, 1e-3},        {167, 10, "2019-03-16", 5, 5},
      {168, 11, "2019-03-07", 0.1, std::nullopt},
  };
  for (const Row& r : rows)
    db->execute(
        "Insert Into PayRecord (Sequence, EmployeeID, [Date], TheYear, RegularEarnings, "
        "FICATaxable, FedTax) Values (?, ?, ?, 2019, ?, ?, 0.1)",
        {static_cast<long long>(r.seq), static_cast<long long>(r.employee), r.date, r.regular,
         r.fica ? qv::db::Value(*r.fica) : qv::db::Value()});
  // The dates stand around 15 March: the day before, the day itself, which must take in check 160
  // with its 14:30, and the ends of January, of the year and of the year before.
  for (const Date& date : {Date{2019, 1, 31}, Date{2019, 3, 14}, Date{2019, 3, 15},
                           Date{2019, 12, 31}, Date{2018, 12, 31}})
    for (int year : {2018, 2019}) {
      const auto all = qv::payroll::YearToDateSumsByEmployee(*db, year, date);
      // Employee 12 has no checks at all, and 10 has none until 16 March.
      for (long employee : {7L, 8L, 9L, 10L, 11L, 12L}) {
        const auto it = all.find(employee);
        // An employee without checks is absent from the map, which has to mean the same as the
        // zeros YearToDateSums gives.
        const qv::payroll::PaycheckAmounts one =
            it == all.end() ? qv::payroll::PaycheckAmounts{} : it->second;
        EXPECT_EQ(one, qv::payroll::YearToDateSums(*db, employee, year, date))
            << employee << " " << year << " " << date.isoText();
      }
    }
  const auto march = qv::payroll::YearToDateSumsByEmployee(*db, 2019, Date{2019, 3, 15});
  EXPECT_EQ(march.at(8).RegularEarnings, 3200.02_m);  // 3200 + 1e12 + 0.01 + 0.01 - 1e12
  EXPECT_EQ(march.at(9).RegularEarnings, 0.6_m);      // 0.1 + 0.2 + 0.3, in cents
  EXPECT_EQ(march.count(10), 0u);                     // dated after the check
  // The employee still has an entry, since the check itself was counted; at() would throw without
  // one.
  EXPECT_EQ(march.at(11).FICATaxable, 0_m);           // an empty amount adds nothing
}

}  // namespace
