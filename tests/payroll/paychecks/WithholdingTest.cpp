// Each withholding rule on the shipped 2019 tables, the figures worked by hand.
//
// Federal: Publication 15 (Circular E), Employer's Tax Guide, for wages paid in 2019, Internal
// Revenue Service: the percentage method on the annual payroll period table, as shipped in
// TaxTables2019 (one allowance $4,200 a year). Each case annualises the check's wages (wages x
// pay periods), subtracts the allowances, takes the annual tax from the published table ("$N
// plus P% of the excess over $X"), divides by the pay periods, adds the extra amount and rounds
// half up to the cent. Social security: 6.2 % up to the 2019 wage base of $132,900; Medicare:
// 1.45 %. Michigan: 4.25 % of the annual wage after $4,400 per exemption (Michigan Department of
// Treasury, Income Tax Withholding Guide for 2019).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "payroll/Figures.h"
#include "payroll/employees/EmployeeRecord.h"
#include "payroll/paychecks/Withholding.h"
#include "platform/db/Database.h"
#include "support/TempDir.h"

namespace {

using namespace qv::test::figures;
using qv::basic::FourPlaces;
using qv::basic::Money;

using qv::payroll::BoundRule;
using qv::payroll::ComputeAdvanceEic;
using qv::payroll::ComputeFederalTax;
using qv::payroll::ComputeFicaTax;
using qv::payroll::ComputeMedicareTax;
using qv::payroll::ComputeStateTax;
using qv::payroll::LocalTax;
using qv::payroll::TaxBracketLookup;
using qv::payroll::TaxLevel;
using qv::payroll::TaxTable;
using qv::payroll::TaxTableLookup;
using qv::payroll::WithholdingSnapshot;

class ShippedWithholding : public ::testing::Test {
 protected:
  qv::test::TempDir dir;
  TaxTableLookup tables = qv::payroll::TaxTablesOf(
      qv::db::Database::open(dir.copyFromProgram("QvTaxDescriptions.MDB")));
};

WithholdingSnapshot employee(int status, FourPlaces allowances, int payCycle, Money extra = {}) {
  WithholdingSnapshot w;
  w.FedStatus = status;
  w.FedAllow = allowances;
  w.PayCycle = payCycle;
  w.FedAdd = extra;
  return w;
}

struct FederalCase {
  const char* working;
  int status;  // 1 single, 2 married, 4 head of household
  FourPlaces allowances;
  int payCycle;
  Money wages;
  Money extra;
  Money expected;
};

// clang-format off
const FederalCase kFederal[] = {
    {"weekly single 0: 500 x 52 = 26,000; $970 + 12% x (26,000 - 13,500) = 2,470; / 52 = 47.50",
     1, 0_r, 52, 500.00_m, 0_m, 47.50_m},
    {"weekly single 1: 26,000 - 4,200 = 21,800; $970 + 12% x 8,300 = 1,966; / 52 = 37.8077",
     1, 1_r, 52, 500.00_m, 0_m, 37.81_m},
    {"the same plus an extra 10.00 a check: 37.8077 + 10 = 47.8077",
     1, 1_r, 52, 500.00_m, 10.00_m, 47.81_m},
    {"weekly married 2: 41,600 - 8,400 = 33,200; $1,940 + 12% x 2,000 = 2,180; / 52 = 41.9231",
     2, 2_r, 52, 800.00_m, 0_m, 41.92_m},
    {"biweekly single 3: 39,000 - 12,600 = 26,400; $970 + 12% x 12,900 = 2,518; / 26 = 96.8462",
     1, 3_r, 26, 1500.00_m, 0_m, 96.85_m},
    {"biweekly married 1: 78,000 - 4,200 = 73,800; $1,940 + 12% x 42,600 = 7,052; / 26 = 271.2308",
     2, 1_r, 26, 3000.00_m, 0_m, 271.23_m},
    {"semimonthly single 1: 24,000 - 4,200 = 19,800; $970 + 12% x 6,300 = 1,726; / 24 = 71.9167",
     1, 1_r, 24, 1000.00_m, 0_m, 71.92_m},
    {"semimonthly married 4: 60,000 - 16,800 = 43,200; $1,940 + 12% x 12,000 = 3,380; / 24 = 140.8333",
     2, 4_r, 24, 2500.00_m, 0_m, 140.83_m},
    {"monthly single 5: 36,000 - 21,000 = 15,000; $970 + 12% x 1,500 = 1,150; / 12 = 95.8333",
     1, 5_r, 12, 3000.00_m, 0_m, 95.83_m},
    {"monthly married 0: 96,000; $9,086 + 22% x (96,000 - 90,750) = 10,241; / 12 = 853.4167",
     2, 0_r, 12, 8000.00_m, 0_m, 853.42_m},
    {"head of household uses the single table: as weekly single 0", 4, 0_r, 52, 500.00_m, 0_m, 47.50_m},
    {"monthly single at the top of the 12% bracket: 3,606.25 x 12 = 43,275; "
     "$970 + 12% x 29,775 = 4,543; / 12 = 378.5833",
     1, 0_r, 12, 3606.25_m, 0_m, 378.58_m},
    {"one cent over the edge: 43,275.12 is in the 22% bracket: $4,543 + 22% x 0.12 = 4,543.0264; "
     "/ 12 = 378.5855 (the 12% bracket would give 378.5845)",
     1, 0_r, 12, 3606.26_m, 0_m, 378.59_m},
    {"weekly single 0 below the first bracket: 70 x 52 = 3,640, not over $3,800", 1, 0_r, 52, 70.00_m, 0_m, 0.00_m},
    {"weekly single 0 in the 10% bracket: 4,160; 10% x 360 = 36; / 52 = 0.6923", 1, 0_r, 52, 80.00_m, 0_m, 0.69_m},
    {"weekly single 0 in the top bracket: 624,000; $153,798.50 + 37% x 109,900 = 194,461.50; "
     "/ 52 = 3,739.6442",
     1, 0_r, 52, 12000.00_m, 0_m, 3739.64_m},
    {"allowances worth more than the wages: 7,800 - 8,400 < 0, no tax", 1, 2_r, 52, 150.00_m, 0_m, 0.00_m},
    {"the extra amount alone when there is no tax", 1, 2_r, 52, 150.00_m, 5.00_m, 5.00_m},
    {"exempt: no table, the extra amount alone", 0, 0_r, 52, 500.00_m, 10.00_m, 10.00_m},
    {"a negative extra amount larger than the tax: 47.50 - 50.00 is no withholding, not -2.50",
     1, 0_r, 52, 500.00_m, -50.00_m, 0.00_m},
    {"a negative extra amount smaller than the tax: 47.50 - 20.00", 1, 0_r, 52, 500.00_m,
     -20.00_m, 27.50_m},
    {"nonresident alien single 1, the table lowered by $8,000: 52,000 - 4,200 = 47,800 (the "
     "publication: 52,000 + 8,000 - 4,200 = 55,800); $4,543 + 22% x (55,800 - 43,275) = "
     "7,298.50; / 52 = 140.3558",
     3, 1_r, 52, 1000.00_m, 0_m, 140.36_m},
    {"nonresident alien single 1 on low wages: 3,120 + 8,000 - 4,200 = 6,920; 10% x (6,920 - "
     "3,800) = 312; / 52 = 6.00 (the table: 3,120 - 4,200 = -1,080 is above its first level, "
     "-4,200)",
     3, 1_r, 52, 60.00_m, 0_m, 6.00_m},
};
// clang-format on

TEST_F(ShippedWithholding, FederalByThePercentageMethod) {
  for (const FederalCase& c : kFederal) {
    SCOPED_TRACE(c.working);
    const auto tax = ComputeFederalTax(employee(c.status, c.allowances, c.payCycle, c.extra),
                                       c.wages, {}, tables);
    ASSERT_FALSE(tax.Refused) << tax.Message.toStdString();
    EXPECT_EQ(tax.Amount, c.expected);
  }
}

TEST_F(ShippedWithholding, ManualFederalAmountReplacesTheComputedOne) {
  struct Case {
    Money manual;
    Money expected;
  } cases[] = {{12.345_m, 12.35_m}, {0_m, 47.50_m}, {-5_m, 47.50_m}, {35.00_m, 35.00_m}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.manual.toString());
    EXPECT_EQ(ComputeFederalTax(employee(1, 0_r, 52), 500.00_m, c.manual, tables).Amount,
              c.expected);
  }
  // An exempt employee too.
  EXPECT_EQ(ComputeFederalTax(employee(0, 0_r, 52), 500.00_m, 20.00_m, tables).Amount, 20.00_m);
}

struct FicaCase {
  const char* working;
  Money wages;
  Money earlierWages;  // FICA wages of the year's earlier checks
  Money fica;
  Money medicare;
};

// clang-format off
const FicaCase kFica[] = {
    {"6.2% and 1.45% of 500.00", 500.00_m, 0_m, 31.00_m, 7.25_m},
    {"6.2% of 1,234.56 = 76.5427; 1.45% = 17.9011", 1234.56_m, 0_m, 76.54_m, 17.90_m},
    {"the year reaches the base within the check: 132,900 - 132,000 = 900 left; 6.2% x 900; "
     "Medicare on all 1,500",
     1500.00_m, 132000.00_m, 55.80_m, 21.75_m},
    {"the check ends exactly at the base: 6.2% x 1,000", 1000.00_m, 131900.00_m, 62.00_m, 14.50_m},
    {"the base was reached before this check", 1500.00_m, 132900.00_m, 0.00_m, 21.75_m},
    {"earlier wages above the base", 1500.00_m, 140000.00_m, 0.00_m, 21.75_m},
    {"no FICA wages", 0_m, 0_m, 0.00_m, 0.00_m},
    {"pre-tax deductions larger than the wages", -20.00_m, 0_m, 0.00_m, 0.00_m},
};
// clang-format on

TEST_F(ShippedWithholding, SocialSecurityStopsAtTheWageBaseMedicareDoesNot) {
  const WithholdingSnapshot w = employee(1, 0_r, 52);
  for (const FicaCase& c : kFica) {
    SCOPED_TRACE(c.working);
    const auto fica = ComputeFicaTax(w, c.wages, c.earlierWages, {}, tables);
    const auto medicare = ComputeMedicareTax(w, c.wages, c.earlierWages, {}, tables);
    ASSERT_FALSE(fica.Refused || medicare.Refused);
    EXPECT_EQ(fica.Amount, c.fica);
    EXPECT_EQ(medicare.Amount, c.medicare);
  }
}

TEST_F(ShippedWithholding, ExemptFromFicaUnlessAnAmountIsTyped) {
  WithholdingSnapshot w = employee(1, 0_r, 52);
  w.ExemptFICA = true;
  EXPECT_EQ(ComputeFicaTax(w, 500_m, {}, {}, tables).Amount, 0.00_m);
  EXPECT_EQ(ComputeMedicareTax(w, 500_m, {}, {}, tables).Amount, 0.00_m);
  EXPECT_EQ(ComputeFicaTax(w, 500_m, {}, 12_m, tables).Amount, 12.00_m);
  EXPECT_EQ(ComputeMedicareTax(w, 500_m, {}, 0.125_m, tables).Amount, 0.13_m);
  // Nor any additional Medicare, however high the year's wages.
  EXPECT_EQ(ComputeMedicareTax(w, 5000_m, 250000_m, {}, tables).Amount, 0.00_m);
}

// The additional Medicare tax on the shipped 2019 table: Publication 15 (2019), "Additional
// Medicare Tax withholding": 0.9 % of the wages paid to an employee in excess of $200,000 in a
// calendar year, beside the 1.45 % of every check; each part rounded to the cent.
struct AdditionalCase {
  const char* working;
  Money wages;    // the check's Medicare wages
  Money earlier;  // the Medicare wages of the year's earlier checks
  Money additional;
  Money medicare;  // withheld in all
};

// clang-format off
const AdditionalCase kAdditional[] = {
    {"the check crosses 200,000: 5,000 on 199,000: 1.45% x 5,000 = 72.50; 0.9% x 4,000 = 36.00",
     5000.00_m, 199000.00_m, 36.00_m, 108.50_m},
    {"wholly over: 5,000 on 210,000: 72.50 + 0.9% x 5,000 = 45.00", 5000.00_m, 210000.00_m,
     45.00_m, 117.50_m},
    {"earlier wages exactly 200,000: all 2,500 over: 36.25 + 22.50", 2500.00_m, 200000.00_m,
     22.50_m, 58.75_m},
    {"the check ends exactly on 200,000: nothing over; 1.45% x 5,000", 5000.00_m, 195000.00_m,
     0.00_m, 72.50_m},
    {"under it all year: 1.45% x 5,000", 5000.00_m, 100000.00_m, 0.00_m, 72.50_m},
    {"half a cent in both parts: 1,000.50 on 199,500.00: 1.45% x 1,000.50 = 14.50725 -> 14.51; "
     "0.9% x 500.50 = 4.5045 -> 4.50", 1000.50_m, 199500.00_m, 4.50_m, 19.01_m},
    {"0.9% x 0.50 over = 0.0045 -> 0.00 (the 0.50 over 200,000 of 200,000.50): 1.45% x 1,000.00 "
     "= 14.50", 1000.00_m, 199000.50_m, 0.00_m, 14.50_m},
    {"no wages", 0_m, 250000.00_m, 0.00_m, 0.00_m},
    {"pre-tax deductions larger than the wages", -20.00_m, 250000.00_m, 0.00_m, 0.00_m},
};
// clang-format on

TEST_F(ShippedWithholding, AdditionalMedicareOverTwoHundredThousandOfTheYear) {
  const WithholdingSnapshot w = employee(1, 0_r, 26);
  for (const AdditionalCase& c : kAdditional) {
    SCOPED_TRACE(c.working);
    const auto additional = qv::payroll::AdditionalMedicareTax(w, c.wages, c.earlier, tables);
    ASSERT_FALSE(additional.Refused) << additional.Message.toStdString();
    EXPECT_EQ(additional.Amount, c.additional);
    EXPECT_EQ(ComputeMedicareTax(w, c.wages, c.earlier, {}, tables).Amount, c.medicare);
  }
}

// By the year: the 0.9 % of the year's Medicare wages over 200,000.00 through the check, less
// what the year's other checks withheld of it, never below 0.
struct YearAdditionalCase {
  const char* working;
  Money wages;     // the check's Medicare wages
  Money year;      // the Medicare wages of the year's other checks, whatever their dates
  Money withheld;  // the additional Medicare those withheld
  Money additional;
};

// clang-format off
const YearAdditionalCase kYearAdditional[] = {
    {"5,000 on 210,000 of which 90.00 was withheld: 0.9% x 15,000 = 135.00 - 90.00",
     5000.00_m, 210000.00_m, 90.00_m, 45.00_m},
    {"a check deleted: 80,000 on 160,000 that withheld 360.00 when the year held 240,000: "
     "0.9% x 40,000 = 360.00 - 360.00", 80000.00_m, 160000.00_m, 360.00_m, 0.00_m},
    {"a late check: 10,000 on 240,000 that withheld 360.00: 0.9% x 50,000 = 450.00 - 360.00",
     10000.00_m, 240000.00_m, 360.00_m, 90.00_m},
    {"a check lowered after the year withheld 360.00: 5,000 on 150,000: nothing over; never "
     "below 0", 5000.00_m, 150000.00_m, 360.00_m, 0.00_m},
    {"the year under it: 5,000 on 100,000", 5000.00_m, 100000.00_m, 0.00_m, 0.00_m},
};
// clang-format on

TEST_F(ShippedWithholding, AdditionalMedicareByTheYear) {
  const WithholdingSnapshot w = employee(1, 0_r, 12);
  for (const YearAdditionalCase& c : kYearAdditional) {
    SCOPED_TRACE(c.working);
    const auto additional =
        qv::payroll::AdditionalMedicareTax(w, c.wages, c.year, tables, c.withheld);
    ASSERT_FALSE(additional.Refused) << additional.Message.toStdString();
    EXPECT_EQ(additional.Amount, c.additional);
    // 1.45 % of the check beside it.
    EXPECT_EQ(ComputeMedicareTax(w, c.wages, c.year, {}, tables, c.withheld).Amount,
              qv::payroll::RegularMedicareTax(c.wages, tables).Amount + c.additional);
  }
}

TEST_F(ShippedWithholding, TheManualMedicareBoxReplacesTheAdditionalToo) {
  const WithholdingSnapshot w = employee(1, 0_r, 26);
  // 108.50 computed (5,000 on 199,000); the typed 80.00 stands alone.
  EXPECT_EQ(ComputeMedicareTax(w, 5000_m, 199000_m, 80_m, tables).Amount, 80.00_m);
  // 0.00 typed leaves the computed amount, additional included.
  EXPECT_EQ(ComputeMedicareTax(w, 5000_m, 199000_m, 0_m, tables).Amount, 108.50_m);
}

TEST_F(ShippedWithholding, MichiganByItsTable) {
  WithholdingSnapshot w = employee(1, 0_r, 52);
  w.StateTaxTable = QStringLiteral("Michigan");
  w.StateAllow = 1_r;
  // 500 x 52 = 26,000 - 4,400 = 21,600; 4.25% = 918; / 52 = 17.6538.
  auto tax = ComputeStateTax(LocalTax::State, w, 500.00_m, 47.50_m, {}, tables);
  EXPECT_FALSE(tax.Tax.Refused);
  EXPECT_FALSE(tax.TableMissing);
  EXPECT_EQ(tax.Tax.Amount, 17.65_m);
  EXPECT_EQ(tax.Group, QStringLiteral("Michigan"));
  // Plus an extra 5.00 a check.
  w.StateAdd = 5_m;
  EXPECT_EQ(ComputeStateTax(LocalTax::State, w, 500.00_m, 47.50_m, {}, tables).Tax.Amount, 22.65_m);
  // Monthly, 2 exemptions: 4,000 x 12 = 48,000 - 8,800 = 39,200; 4.25% = 1,666; / 12 = 138.8333.
  w.StateAdd = 0_m;
  w.StateAllow = 2_r;
  w.PayCycle = 12;
  EXPECT_EQ(ComputeStateTax(LocalTax::State, w, 4000.00_m, {}, {}, tables).Tax.Amount, 138.83_m);
}

TEST_F(ShippedWithholding, AdvanceEicPaysNothingAfter2010) {
  WithholdingSnapshot w = employee(1, 0_r, 52);
  w.EIC = 1;
  EXPECT_EQ(ComputeAdvanceEic(w, 300_m, {}, tables).Amount, 0.00_m);
  w.EIC = 0;
  EXPECT_EQ(ComputeAdvanceEic(w, 300_m, 20_m, tables).Amount, 20.00_m);
}

// A level of a small table: Over, But Not Over, Flat Tax, Tax Rate (percent), Of Excess Over.
TaxLevel level(Money over, Money butNotOver, Money flatTax, FourPlaces rate, Money excess) {
  return {0, over, butNotOver, flatTax, rate, excess};
}

// Small tables made for the rules' edges.
TaxTable tableOf(const QString& name, std::vector<TaxLevel> levels) {
  TaxTable t;
  t.name = name;
  t.levels = std::move(levels);
  for (size_t i = 0; i < t.levels.size(); ++i) t.levels[i].number = static_cast<int>(i + 1);
  return t;
}

TaxTableLookup only(std::vector<TaxTable> list) {
  return [list](const QString& name) -> std::optional<TaxTable> {
    for (const TaxTable& t : list)
      if (t.name == name) return t;
    return std::nullopt;
  };
}

// Brackets 1 (0 - 265, nothing), 2 (265 - 900, 10% over 265), 3 (900 and up, 63.50 + 15%).
TaxTable quarterlyFederal() {
  TaxTable t = tableOf("Federal Single",
                       {level(0_m, 265_m, 0_m, 0_r, 0_m), level(265_m, 900_m, 0_m, 10_r, 265_m),
                        level(900_m, 0_m, 63.50_m, 15_r, 900_m)});
  t.perExemption = 100_m;
  return t;
}

TEST(TaxBracketLookupRule, FederalBracketEndsAreTheLowerBracket) {
  const auto levels = quarterlyFederal().levels;
  struct Case {
    Money amount;
    BoundRule rule;
    int bracket;
    Money tax;
  } cases[] = {
      {705_m, BoundRule::TwoBoundsCentBelow, 2, 44.00_m},
      {900_m, BoundRule::TwoBoundsCentBelow, 2, 63.50_m},
      {900.01_m, BoundRule::TwoBoundsCentBelow, 3, 63.50_m},
      {950_m, BoundRule::TwoBoundsCentBelow, 3, 71.00_m},
      {900_m, BoundRule::TwoBounds, 3, 63.50_m},
      {899.99_m, BoundRule::TwoBounds, 2, 63.50_m},
      {265_m, BoundRule::TwoBounds, 2, 0_m},
      {2000_m, BoundRule::LowerOnly, 1, 0_m},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount.toString());
    const auto found = TaxBracketLookup(levels, c.amount, c.rule);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Level.number, c.bracket);
    EXPECT_EQ(found->Tax.cents(), c.tax);
  }
  EXPECT_FALSE(TaxBracketLookup({}, 100_m, BoundRule::LowerOnly));
  // No open top bracket: nothing above the last closed one.
  EXPECT_FALSE(TaxBracketLookup({level(0_m, 100_m, 0_m, 1_r, 0_m)}, 150_m, BoundRule::TwoBounds));
}

TEST(FederalRule, QuarterlyCheckThroughASmallTable) {
  WithholdingSnapshot w = employee(1, 1_r, 4);
  // 201.25 x 4 = 805 - 100 = 705: 10% x (705 - 265) = 44.00 a year, 11.00 a quarter.
  const auto tax = ComputeFederalTax(w, 201.25_m, {}, only({quarterlyFederal()}));
  EXPECT_EQ(tax.Amount, 11.00_m);
  // Pay cycle 360: annualised by 360 and divided by it again.
  w.PayCycle = 360;
  w.FedAllow = 0_r;
  // 2.5 x 360 = 900, the top of bracket 2: 63.50 / 360 = 0.1764.
  EXPECT_EQ(ComputeFederalTax(w, 2.5_m, {}, only({quarterlyFederal()})).Amount, 0.18_m);
}

TEST(FederalRule, AMissingOrUnusableTableRefusesWithAMessage) {
  const WithholdingSnapshot w = employee(2, 0_r, 52);
  const auto missing = ComputeFederalTax(w, 500_m, {}, only({quarterlyFederal()}));
  EXPECT_TRUE(missing.Refused);
  EXPECT_TRUE(missing.Message.contains(QStringLiteral("Federal Married")));
  // A table without an open top bracket cannot tax wages above its last bracket.
  TaxTable closed = tableOf("Federal Married", {level(0_m, 1000_m, 0_m, 10_r, 0_m)});
  const auto above = ComputeFederalTax(w, 500_m, {}, only({closed}));
  EXPECT_TRUE(above.Refused);
  EXPECT_TRUE(above.Message.contains(QStringLiteral("no bracket")));
  // A typed amount needs no table.
  EXPECT_EQ(ComputeFederalTax(w, 500_m, 30_m, only({})).Amount, 30.00_m);
  // Nor does an exempt employee.
  EXPECT_FALSE(ComputeFederalTax(employee(0, 0_r, 52), 500_m, {}, only({})).Refused);
}

TEST(PayrollTaxRule, AMissingFicaTableRefuses) {
  const auto tax = ComputeFicaTax(employee(1, 0_r, 52), 500_m, {}, {}, only({}));
  EXPECT_TRUE(tax.Refused);
  EXPECT_TRUE(tax.Message.contains(QStringLiteral("FICA")));
}

TEST(AdditionalMedicareRule, TheTableDecidesFloorAndRateAndIsRequired) {
  // A later year's table: 1% over 250,000 (figures of a test, not of a year). Medicare 1.45%.
  TaxTable medicare = tableOf("Medicare", {level(0_m, 0_m, 0_m, 1.45_r, 0_m)});
  TaxTable additional = tableOf("Additional Medicare", {level(250000_m, 0_m, 0_m, 1_r, 250000_m)});
  const WithholdingSnapshot w = employee(1, 0_r, 26);
  // 10,000 on 245,000: 145.00 + 1% x 5,000 = 50.00.
  const auto tax = ComputeMedicareTax(w, 10000_m, 245000_m, {}, only({medicare, additional}));
  ASSERT_FALSE(tax.Refused);
  EXPECT_EQ(tax.Amount, 195.00_m);
  // Without the table the check cannot be computed, as without the Medicare table.
  const auto missing = ComputeMedicareTax(w, 10000_m, 0_m, {}, only({medicare}));
  EXPECT_TRUE(missing.Refused);
  EXPECT_TRUE(missing.Message.contains(QStringLiteral("Additional Medicare")));
  // A typed amount needs no table.
  EXPECT_EQ(ComputeMedicareTax(w, 10000_m, 0_m, 5_m, only({})).Amount, 5.00_m);
}

// Quarterly state table: 1 (0 - 500, 3%), 2 (500 and up, 15 + 5% over 500).
TaxTable quarterlyState() {
  TaxTable t =
      tableOf("Iowa Test", {level(0_m, 500_m, 0_m, 3_r, 0_m), level(500_m, 0_m, 15_m, 5_r, 500_m)});
  t.perExemption = 100_m;
  t.perExemptionTax = 9_m;
  t.federalOut = true;
  t.taxGroup = QStringLiteral(" ");
  t.w2Abr = QStringLiteral("IA");
  return t;
}

TEST(StateRule, AnnualWagesLessAllowancesAndFederalTaxThenTheCredit) {
  WithholdingSnapshot w = employee(1, 0_r, 4);
  w.StateTaxTable = QStringLiteral("Iowa Test");
  w.StateAllow = 1_r;
  TaxTable t = quarterlyState();
  // 200 x 4 = 800 - 100 - 4 x 25 = 600: 15 + 5% x 100 = 20.00 a year, 5.00 a quarter, less the
  // credit 9 / 4 = 2.25.
  auto tax = ComputeStateTax(LocalTax::State, w, 200_m, 25_m, {}, only({t}));
  EXPECT_EQ(tax.Tax.Amount, 2.75_m);
  EXPECT_EQ(tax.Group, QStringLiteral("IA"));
  t.roundToDollar = true;
  EXPECT_EQ(ComputeStateTax(LocalTax::State, w, 200_m, 25_m, {}, only({t})).Tax.Amount, 3_m);
  // A manual amount is rounded the same way.
  EXPECT_EQ(ComputeStateTax(LocalTax::State, w, 200_m, 25_m, 12.60_m, only({t})).Tax.Amount, 13_m);
  // Credits larger than the tax: nothing, not negative.
  t.roundToDollar = false;
  w.StateAllow = 3_r;
  t.perExemptionTax = 520_m;
  w.PayCycle = 52;
  EXPECT_EQ(ComputeStateTax(LocalTax::State, w, 500_m, {}, {}, only({t})).Tax.Amount, 0.00_m);
}

TEST(StateRule, ATableNamedButGoneIsToldAndWithholdsTheExtraAmount) {
  WithholdingSnapshot w = employee(1, 0_r, 52);
  w.Local1Table = QStringLiteral("Gone City");
  w.Local1Add = 5_m;
  const auto tax = ComputeStateTax(LocalTax::Local1, w, 500_m, 40_m, {}, only({}));
  EXPECT_TRUE(tax.TableMissing);
  EXPECT_FALSE(tax.Tax.Refused);
  EXPECT_EQ(tax.Tax.Amount, 5.00_m);
  EXPECT_EQ(tax.MissingMessage,
            QStringLiteral("The Tax Table named Gone City no longer exists.  You will not be able "
                           "to Update. You can Delete.  You must Exit, Make changes in Tax Table "
                           "Setup, or Employee Setup, then do this paycheck."));
  // No table at all: the extra amount, no message.
  w.Local1Table = QStringLiteral(" ");
  const auto none = ComputeStateTax(LocalTax::Local1, w, 500_m, 40_m, {}, only({}));
  EXPECT_FALSE(none.TableMissing);
  EXPECT_EQ(none.Tax.Amount, 5.00_m);
  w.Local1Add = -3_m;
  EXPECT_EQ(ComputeStateTax(LocalTax::Local1, w, 500_m, 40_m, {}, only({})).Tax.Amount, 0.00_m);
}

TEST(StateRule, LocalGroupsAreTakenAsStored) {
  TaxTable t = quarterlyState();
  t.name = QStringLiteral("Town");
  t.taxGroup = QString();
  WithholdingSnapshot w = employee(1, 0_r, 4);
  w.Local2Table = QStringLiteral("Town");
  EXPECT_EQ(ComputeStateTax(LocalTax::Local2, w, 200_m, {}, {}, only({t})).Group, QString());
}

// Every tax of the paycheck on a figure that ends in half a cent: the tax is the wages in cents
// times the rate, rounded once, and half a cent goes up. The figures are worked by hand from
// the 2019 tables above; the city table is the City of Lansing's 2019 income tax (1 % of a
// resident's wages after $600 for each exemption, City of Lansing Income Tax Withholding
// Guidelines 2019), which the shipped tables do not hold.
TEST_F(ShippedWithholding, HalfACentGoesUpInEveryTax) {
  const WithholdingSnapshot weekly = employee(1, 0_r, 52);
  WithholdingSnapshot yearly = employee(1, 0_r, 1);
  struct PayrollCase {
    const char* working;
    const WithholdingSnapshot& w;
    Money wages;
    Money earlier;
    Money fica;
    Money medicare;
  };
  // clang-format off
  const PayrollCase payrollCases[] = {
      {"weekly 150.00: social security 9.30; Medicare 1.45% = 2.175", weekly, 150.00_m, 0_m, 9.30_m, 2.18_m},
      {"weekly 262.50: social security 6.2% = 16.275; Medicare 3.80625", weekly, 262.50_m, 0_m, 16.28_m, 3.81_m},
      {"weekly 250.00: Medicare 3.625; social security 15.50", weekly, 250.00_m, 0_m, 15.50_m, 3.63_m},
      {"weekly 1,050.00: Medicare 15.225; social security 65.10", weekly, 1050.00_m, 0_m, 65.10_m, 15.23_m},
      {"112.50 left of the base of 132,900: 6.2% x 112.50 = 6.975; Medicare on all 500.00",
       weekly, 500.00_m, 132787.50_m, 6.98_m, 7.25_m},
      {"a year's wages of 624,150.00 in one check: Medicare 1.45% = 9,050.175 -> 9,050.18, and "
       "the additional 0.9% of the 424,150.00 over 200,000 = 3,817.35; 12,867.53 in all; social "
       "security on the base 8,239.80",
       yearly, 624150.00_m, 0_m, 8239.80_m, 12867.53_m},
  };
  // clang-format on
  for (const PayrollCase& c : payrollCases) {
    SCOPED_TRACE(c.working);
    EXPECT_EQ(ComputeFicaTax(c.w, c.wages, c.earlier, {}, tables).Amount, c.fica);
    EXPECT_EQ(ComputeMedicareTax(c.w, c.wages, c.earlier, {}, tables).Amount, c.medicare);
  }

  // clang-format off
  const FederalCase federalCases[] = {
      {"weekly married 2: 1,906.75 x 52 = 99,151 - 8,400 = 90,751; $9,086 + 22% x 1 = 9,086.22; "
       "/ 52 = 174.735", 2, 2_r, 52, 1906.75_m, 0_m, 174.74_m},
      {"weekly single 2: 3,325.50 x 52 = 172,926 - 8,400 = 164,526; $32,748.50 + 32% x 1 = "
       "32,748.82; / 52 = 629.785", 1, 2_r, 52, 3325.50_m, 0_m, 629.79_m},
      {"biweekly married 2: 3,813.75 x 26 = 99,157.50 - 8,400 = 90,757.50; $9,086 + 22% x 7.50 = "
       "9,087.65; / 26 = 349.525", 2, 2_r, 26, 3813.75_m, 0_m, 349.53_m},
      {"quarterly single 0: 950.25 x 4 = 3,801; 10% x 1 = 0.10; / 4 = 0.025", 1, 0_r, 4, 950.25_m, 0_m, 0.03_m},
      {"yearly married 0: 11,800.25; 10% x 0.25 = 0.025", 2, 0_r, 1, 11800.25_m, 0_m, 0.03_m},
      {"the extra amount in the one rounding: 174.735 + 0.25 = 174.985", 2, 2_r, 52, 1906.75_m, 0.25_m, 174.99_m},
  };
  // clang-format on
  for (const FederalCase& c : federalCases) {
    SCOPED_TRACE(c.working);
    EXPECT_EQ(ComputeFederalTax(employee(c.status, c.allowances, c.payCycle, c.extra), c.wages, {},
                                tables)
                  .Amount,
              c.expected);
  }

  TaxTable lansing = tableOf("Lansing", {level(0_m, 0_m, 0_m, 1_r, 0_m)});
  lansing.perExemption = 600_m;
  const TaxTableLookup withCity = [&](const QString& name) -> std::optional<TaxTable> {
    return name == lansing.name ? std::optional<TaxTable>(lansing) : tables(name);
  };
  struct StateCase {
    const char* working;
    LocalTax which;
    const char* table;
    int payCycle;
    FourPlaces exemptions;
    Money wages;
    Money expected;
  };
  // clang-format off
  const StateCase stateCases[] = {
      {"Michigan weekly, no exemption: 102.00 x 52 = 5,304; 4.25% = 225.42; / 52 = 4.335",
       LocalTax::State, "Michigan", 52, 0_r, 102.00_m, 4.34_m},
      {"Michigan quarterly, 1 exemption: 1,202.00 x 4 = 4,808 - 4,400 = 408; 4.25% = 17.34; / 4 = "
       "4.335", LocalTax::State, "Michigan", 4, 1_r, 1202.00_m, 4.34_m},
      {"Michigan monthly, no exemption: 106.00 x 12 = 1,272; 4.25% = 54.06; / 12 = 4.505",
       LocalTax::State, "Michigan", 12, 0_r, 106.00_m, 4.51_m},
      {"Lansing weekly, no exemption: 100.50 x 52 = 5,226; 1% = 52.26; / 52 = 1.005",
       LocalTax::Local1, "Lansing", 52, 0_r, 100.50_m, 1.01_m},
      {"Lansing quarterly, 1 exemption: 1,000.50 x 4 = 4,002 - 600 = 3,402; 1% = 34.02; / 4 = "
       "8.505", LocalTax::Local2, "Lansing", 4, 1_r, 1000.50_m, 8.51_m},
  };
  // clang-format on
  for (const StateCase& c : stateCases) {
    SCOPED_TRACE(c.working);
    WithholdingSnapshot w = employee(1, 0_r, c.payCycle);
    const QString table = QString::fromLatin1(c.table);
    if (c.which == LocalTax::State) {
      w.StateTaxTable = table;
      w.StateAllow = c.exemptions;
    } else if (c.which == LocalTax::Local1) {
      w.Local1Table = table;
      w.Local1Allow = c.exemptions;
    } else {
      w.Local2Table = table;
      w.Local2Allow = c.exemptions;
    }
    const auto tax = ComputeStateTax(c.which, w, c.wages, {}, {}, withCity);
    ASSERT_FALSE(tax.Tax.Refused || tax.TableMissing);
    EXPECT_EQ(tax.Tax.Amount, c.expected);
  }
}

}  // namespace

namespace {

using namespace qv::test::figures;

TEST(WithholdingSnapshotOfEmployee, CopiesEveryValue) {
  qv::payroll::EmployeeRecord e;
  e.fedStatus = 2;
  e.fedAllow = 3_r;
  e.fedAdd = -4_m;
  e.exemptFica = true;
  e.eic = 1;
  e.payCycle = 26;
  e.hourlyRate = 12.5_r;
  e.ot1 = 1.5_r;
  e.ot2 = 2.25_r;
  e.salary = 1850_r;
  e.perUnit = 0.35_r;
  e.stateTaxTable = QStringLiteral("Michigan");
  e.stateAllow = 5_r;
  e.stateAdd = 6_m;
  e.local1TaxTable = QStringLiteral("Lansing");
  e.local1Allow = 7_r;
  e.local1Add = 8_m;
  e.local2TaxTable = QStringLiteral("School");
  e.local2Allow = 9_r;
  e.local2Add = 10_m;
  const WithholdingSnapshot expected{2,      3_r,    -4_m,
                                     true,   1,      26,
                                     12.5_r, 1.5_r,  2.25_r,
                                     1850_r, 0.35_r, QStringLiteral("Michigan"),
                                     5_r,    6_m,    QStringLiteral("Lansing"),
                                     7_r,    8_m,    QStringLiteral("School"),
                                     9_r,    10_m};
  EXPECT_EQ(qv::payroll::WithholdingSnapshotOf(e), expected);
}

}  // namespace
