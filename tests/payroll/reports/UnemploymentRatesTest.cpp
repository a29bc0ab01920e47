// The unemployment limits, the reports' formulas and the unemployment wages per employee.

#include "payroll/reports/UnemploymentRates.h"

#include <gtest/gtest.h>

#include <optional>

#include "payroll/Figures.h"
#include "payroll/reports/Report941Fixture.h"
#include "platform/db/Recordset.h"

namespace {

using namespace qv::test::figures;
using qv::basic::Money;

using namespace qv::payroll;

// Follows an unemployment wage limit from the text typed in a box, through the stored row of
// rates, to the formula given to a report, and then checks the wages per employee that the print
// query yields. The tests of text and formulas need no database and stand outside this fixture.
// Those that save rates or total wages use the payroll database of the base fixture, to which this
// class adds nothing.
class UnemploymentRatesTest : public qv::test::Report941Fixture {};

TEST(UnemploymentBoxes, LimitsLoseTheirSignAndTakeTwoPlaces) {
  // A text the typed-amount rule refuses stays as typed, for the save or the report to refuse.
  const std::pair<const char*, const char*> cases[] = {
      {"abc", "abc"},
      {"1,250", "1250.00"},
      {"-125", "125.00"},
      {"", "0.00"},
      {"7000", "7000.00"},
      {"125.5", "125.50"},
      {"12abc", "12abc"},
      {"$7,000", "7000.00"},
      {"100000000000000000000", "100000000000000000000"}};
  for (const auto& [typed, shown] : cases)
    EXPECT_EQ(LimitTextAfterEdit(QString::fromLatin1(typed)), QString::fromLatin1(shown)) << typed;
  EXPECT_EQ(StateNameAfterEdit(QString()), QStringLiteral("Change Me"));
  // Only an empty name takes the placeholder; a single blank counts as typed and stays.
  EXPECT_EQ(StateNameAfterEdit(QStringLiteral(" ")), QStringLiteral(" "));
}

TEST(UnemploymentBoxes, WageLimitsAreReadByTheTypedAmountRule) {
  // The figure is empty when the text is refused, so a refusal can't be taken for a limit of zero,
  // which is what a blank text reads as. For -0.005 the half cent goes away from zero and the sign
  // is dropped, which leaves 0.01.
  struct Case {
    const char* typed;
    std::optional<Money> figure;
    qv::shell::AmountRefusal refused;
  };
  using qv::shell::AmountRefusal;
  const Case cases[] = {
      {"7000.00", 7000.00_m, AmountRefusal::None},
      {"$176,100", 176100.00_m, AmountRefusal::None},
      {"-125", 125.00_m, AmountRefusal::None},
      {"-0.005", 0.01_m, AmountRefusal::None},
      {" ", 0_m, AmountRefusal::None},
      {"12abc", std::nullopt, AmountRefusal::NotAnAmount},
      {"7,000x", std::nullopt, AmountRefusal::NotAnAmount},
      {"100000000000000000000", std::nullopt, AmountRefusal::TooLarge},
  };
  for (const Case& c : cases) {
    const qv::shell::TypedFigure<2> reading = ReadWageLimit(QString::fromLatin1(c.typed));
    EXPECT_EQ(reading.figure, c.figure) << c.typed;
    EXPECT_EQ(reading.refused, c.refused) << c.typed;
  }
  // The message for a text that is no amount quotes what was typed; the one for an amount too
  // large does not.
  EXPECT_EQ(ReadWageLimit(QStringLiteral("12abc")).refusal,
            qv::shell::NotAnAmountMessage(QStringLiteral("12abc")));
  EXPECT_EQ(ReadWageLimit(QStringLiteral("100000000000000000000")).refusal,
            qv::shell::TooLargeAmountMessage());
}

TEST(UnemploymentBoxes, FormulasOfTheReports) {
  EXPECT_EQ(BaseWageFormula(QStringLiteral("125.50")), QStringLiteral("BaseWage= 125.50"));
  // A figure already read gives the same form as a text: two decimals and no thousands separator.
  EXPECT_EQ(BaseWageFormula(7000_m), QStringLiteral("BaseWage= 7000.00"));
  // Whatever is typed, the report is given a number.
  EXPECT_EQ(BaseWageFormula(QStringLiteral("1); Drop")), QStringLiteral("BaseWage= 0.00"));
  EXPECT_EQ(UnemploymentSelection(2007), QStringLiteral("{940ByQuarterPrint.TheYear} = 2007"));
  EXPECT_EQ(UnemploymentTitle(1, QStringLiteral("Michigan"), QStringLiteral("Farm")),
            QStringLiteral("Michigan Annual Unemployment Sorted Alphabetically By Employee for "
                           "Farm"));
  // Report 0 is the federal one, so its title leaves out the state name although the caller passes
  // it.
  EXPECT_EQ(UnemploymentTitle(0, QStringLiteral("Michigan"), QStringLiteral("Farm")),
            QStringLiteral("Federal Annual Unemployment for Farm"));
  EXPECT_STREQ(UnemploymentReportOf(3).templateName, "940StateAnnualByCode.rpt");
}

TEST_F(UnemploymentRatesTest, SaveEditsTheOneRowOrAddsIt) {
  payroll->execute("Delete * from All940Rates");
  // With no row to read, loading still gives usable rates, under the same placeholder name that an
  // empty box takes.
  EXPECT_EQ(LoadUnemploymentRates(*payroll).stateName, QStringLiteral("Change Me"));
  SaveUnemploymentRates(*payroll, {7000_m, 9500_m, QStringLiteral("Michigan")});
  // The second save differs only in the state limit. It must change the row the first one added,
  // so the count stays 1 and 9,000 replaces 9,500.
  SaveUnemploymentRates(*payroll, {7000_m, 9000_m, QStringLiteral("Michigan")});
  EXPECT_EQ(payroll->openRecordset("All940Rates")->RecordCount(), 1);
  const auto rates = LoadUnemploymentRates(*payroll);
  EXPECT_EQ(rates.state, 9000_m);
  EXPECT_EQ(rates.stateName, QStringLiteral("Michigan"));
}

TEST_F(UnemploymentRatesTest, WagesPerEmployeeLeaveOutExemptPayAndDeductions) {
  addLaborCode("Milking", false, true);
  // The last two flags exempt the code from federal unemployment but not from the state's, so its
  // 500 appears in the state columns alone.
  addLaborCode("Family", false, true, "Regular Labor Code", true, false);  // exempt from FUTA
  payroll->execute(
      "Insert Into DefaultDeductions (DeductionName, ExemptFed940, ExemptState940) Values "
      "('Cafeteria', True, True)");
  payroll->execute(
      "Insert Into Employees (ID, FirstLast, LastFirst, SSN, UmpCode) Values (1, "
      "'Ann Lee', 'Lee, Ann', '123-45-6789', 'AG')");
  addCheck({1, 1, "2019-02-01", 2019, {{false, "Milking", 4000}, {false, "Family", 500}}});
  addCheck({2, 1, "2019-08-01", 2019, {{false, "Milking", 5000}}});
  payroll->execute(
      "Insert Into Deductions (Sequence, Deduction, Amount) Values (2, "
      "'Cafeteria', 200)");
  // Pay of another year, which the query keeps under its own TheYear and out of the figures for
  // 2019.
  addCheck({3, 1, "2018-08-01", 2018, {{false, "Milking", 99}}});
  auto rs = payroll->openRecordset("Select * from [940ByQuarterPrint] Where TheYear = 2019");
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_DOUBLE_EQ(rs->field("Fed1").toDouble(), 4000);
  // August falls in the third quarter: 5,000 less the exempt deduction of 200 is 4,800. With the
  // 4,000 of the first quarter the federal total is 8,800.
  EXPECT_DOUBLE_EQ(rs->field("Fed3").toDouble(), 4800);
  EXPECT_DOUBLE_EQ(rs->field("FedTotal").toDouble(), 8800);
  // The state counts the Family pay too: 4,000 + 500 = 4,500. The deduction is exempt here as
  // well, so the year comes to 4,500 + 4,800 = 9,300.
  EXPECT_DOUBLE_EQ(rs->field("State1").toDouble(), 4500);
  EXPECT_DOUBLE_EQ(rs->field("StateTotal").toDouble(), 9300);
  EXPECT_EQ(rs->field("UmpCode").toString(), "AG");
}

}  // namespace
