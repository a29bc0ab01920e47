// The rate and amount rule of a pay line, and the regular-pay totals of the time-sheet tab.

#include <gtest/gtest.h>

#include "payroll/Figures.h"
#include "payroll/paychecks/PayLineRates.h"
#include "payroll/paychecks/PaycheckControllerLines.h"

namespace {

using namespace qv::test::figures;
using qv::payroll::LineProduct;

using qv::payroll::PayLineCells;
using qv::payroll::RecomputePayLine;
using qv::payroll::RegularPayRow;
using qv::payroll::RegularPayTotalsOf;
using qv::payroll::WithholdingSnapshot;

// OT1 and OT2 are multipliers of HourlyRate, while PerUnit and Salary are rates themselves. The
// default overtime rates in kCases follow from that: 12.5 x 1.5 = 18.75 and 12.5 x 2 = 25. A
// figure changed here changes the expected cells of every row that takes a default rate.
WithholdingSnapshot wages() {
  WithholdingSnapshot w;
  w.HourlyRate = 12.5_r;
  w.OT1 = 1.5_r;
  w.OT2 = 2_r;
  w.PerUnit = 0.35_r;
  w.Salary = 1200_r;
  return w;
}

// Builds the cells as texts, the way they are typed, and leaves Amount unset because
// RecomputePayLine works it out. The labor code is always filled, so the blank-pick test can see
// it being cleared.
PayLineCells line(const char* type, const char* rate, const char* hours, const char* units) {
  PayLineCells c;
  c.PayType = QString::fromLatin1(type);
  c.LaborCode = QStringLiteral("Field");
  c.Rate = QString::fromLatin1(rate);
  c.Hours = QString::fromLatin1(hours);
  c.Units = QString::fromLatin1(units);
  return c;
}

// One row of the pricing table: what is typed (type to units), then the cells expected back, the
// rate with four decimals and the others with two.
struct Case {
  const char* what;
  const char* type;
  const char* rate;
  const char* hours;
  const char* units;
  const char* rateCell;
  // Compared twice: as the cell's text and, read as Money, with priced.Hours.
  const char* hoursCell;
  const char* unitsCell;
  const char* amountCell;
  // The quantity is hours or units by the pay type, and the factors are the rounded cells: a rate
  // of 10.33336 becomes 10.3334, and x 1.25 gives 12.91675, where the typed rate would give
  // 12.9167. Only the amount cell is rounded to cents, 12.92.
  const char* product;  // rate x quantity, exactly
};

// clang-format off
const Case kCases[] = {
    {"hourly takes the hourly rate", "Hourly", "0", "8", "0", "12.5000", "8.00", "0.00", "100.00", "100"},
    {"overtime 1 is the hourly rate x OT1", "Overtime 1", "0", "4", "0", "18.7500", "4.00", "0.00", "75.00", "75"},
    {"overtime 2 is the hourly rate x OT2", "Overtime 2", "0", "2", "0", "25.0000", "2.00", "0.00", "50.00", "50"},
    {"per unit takes the unit rate and pays units", "Per Unit", "0", "3", "100", "0.3500", "3.00", "100.00", "35.00", "35"},
    {"salary takes the salary and pays units", "Salary", "0", "40", "1", "1200.0000", "40.00", "1.00", "1200.00", "1200"},
    {"salary with no units pays nothing whatever the hours", "Salary", "0", "40", "0", "1200.0000", "40.00", "0.00", "0.00", "0"},
    {"a bonus gets no default rate", "Bonus", "0", "0", "1", "0.0000", "0.00", "1.00", "0.00", "0"},
    {"a bonus pays units x rate, never hours", "Bonus", "50", "8", "2", "50.0000", "8.00", "2.00", "100.00", "100"},
    {"payment in kind, either spelling", "Payment in Kind", "20", "0", "3", "20.0000", "0.00", "3.00", "60.00", "60"},
    {"payment in kind", "Payment In Kind", "20", "0", "3", "20.0000", "0.00", "3.00", "60.00", "60"},
    {"a typed rate is kept for any pay type", "Hourly", "0.35", "10", "0", "0.3500", "10.00", "0.00", "3.50", "3.5"},
    {"rounding of the rate, hours and amount", "Hourly", "10.33336", "1.25", "0", "10.3334", "1.25", "0.00", "12.92", "12.91675"},
    {"hours round half up to cents", "Hourly", "10", "7.126", "0", "10.0000", "7.13", "0.00", "71.30", "71.3"},
    {"a rate that is not a number reads 0 and takes the default", "Hourly", "abc", "8", "0", "12.5000", "8.00", "0.00", "100.00", "100"},
    {"hours that are not a number read 0", "Hourly", "10", "x8", "0", "10.0000", "0.00", "0.00", "0.00", "0"},
    {"no pay type: the line is all zeros", " ", "12", "8", "3", "0.0000", "0.00", "0.00", "0.00", "0"},
    {"a pay type compared exactly", "hourly", "12", "8", "3", "0.0000", "0.00", "0.00", "0.00", "0"},
};
// clang-format on

// A typed figure is read whole with thousands commas or a dollar sign, as every amount box of
// the program reads it; any other text by the number it begins with.
TEST(PayLineRates, TypedFiguresAreReadWhole) {
  using qv::payroll::LineFigure;
  using qv::payroll::LineRate;
  // Reading only up to the comma would give 12.
  EXPECT_EQ(LineFigure(QStringLiteral("12,345.67")), 12345.67_m);
  EXPECT_EQ(LineFigure(QStringLiteral("$5")), 5_m);
  EXPECT_EQ(LineFigure(QStringLiteral("40 hrs")), 40_m);
  EXPECT_EQ(LineFigure(QStringLiteral("abc")), 0_m);
  // A half cent goes away from zero, so a negative figure mirrors the positive one: 2.18 and
  // -2.18.
  EXPECT_EQ(LineFigure(QStringLiteral("2.175")), 2.18_m);
  EXPECT_EQ(LineFigure(QStringLiteral("-2.175")), -2.18_m);
  // Rates keep four decimals where figures keep two; a 5 in the fifth decimal rounds up.
  EXPECT_EQ(LineRate(QStringLiteral("10.33335")), 10.3334_r);
  EXPECT_EQ(LineRate(QStringLiteral("$1,234.56785")), 1234.5679_r);
}

TEST(PayLineRates, RateHoursUnitsAndAmountByPayType) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto priced = RecomputePayLine(line(c.type, c.rate, c.hours, c.units), wages());
    EXPECT_EQ(priced.Cells.Rate.toStdString(), c.rateCell);
    EXPECT_EQ(priced.Cells.Hours.toStdString(), c.hoursCell);
    EXPECT_EQ(priced.Cells.Units.toStdString(), c.unitsCell);
    EXPECT_EQ(priced.Cells.Amount.toStdString(), c.amountCell);
    // Checked apart from the amount cell because the regular-pay totals add the unrounded
    // products.
    EXPECT_EQ(priced.Product, *LineProduct::fromText(c.product));
    // Hours are reported even where units are paid: the salary row has 40.00 hours and a product
    // of 1200.
    EXPECT_EQ(priced.Hours, *qv::basic::Money::fromText(c.hoursCell));
    // A line that prices to zero, such as the unknown type "hourly", is still not refused.
    EXPECT_TRUE(priced.Refusal.isEmpty());
  }
}

TEST(PayLineRates, BlankPickClearsTypeAndLaborCode) {
  // The pick is " Blank" with its leading space. Rate, hours and units are filled in so that the
  // zeros below can only come from the clearing.
  const auto priced = RecomputePayLine(line(" Blank", "12", "8", "1"), wages());
  EXPECT_EQ(priced.Cells.PayType, QStringLiteral(" "));
  EXPECT_EQ(priced.Cells.LaborCode, QStringLiteral(" "));
  EXPECT_EQ(priced.Cells.Rate, QStringLiteral("0.0000"));
  EXPECT_EQ(priced.Cells.Amount, QStringLiteral("0.00"));
}

TEST(RegularPayTotals, RatePerHourAndWhatTheMinimumWageNeeds) {
  // 40 hours at the minimum of 7.25 is 290.00.
  const auto row = [](const char* amount, qv::basic::Money hours) {
    // The amount is a LineProduct and not Money, so a row can carry more decimals than cents.
    return RegularPayRow{*LineProduct::fromText(amount), hours};
  };
  // 280.00 over 40 hours is 7.0000 an hour, and 290.00 - 280.00 leaves 10.00 to reach the minimum.
  auto t = RegularPayTotalsOf({row("200", 30_m), row("80", 10_m)}, 7.25_r);
  EXPECT_EQ(t.TotalRegularPay, QStringLiteral("280.00"));
  EXPECT_EQ(t.RatePerHour, QStringLiteral("7.0000"));
  EXPECT_EQ(t.ToMinimumWage, QStringLiteral("10.00"));
  // Exactly at the minimum nothing is needed.
  t = RegularPayTotalsOf({row("290", 40_m)}, 7.25_r);
  EXPECT_EQ(t.ToMinimumWage, QStringLiteral("0.00"));
  // Unrounded amounts are summed: 12.916625 + 12.916625.
  t = RegularPayTotalsOf({row("12.916625", 1.25_m), row("12.916625", 1.25_m)}, 0_r);
  // The sum is 25.83325, shown as 25.83; rounding each row first would give 12.92 + 12.92 = 25.84.
  EXPECT_EQ(t.TotalRegularPay, QStringLiteral("25.83"));
  // The rate also comes from the unrounded sum: 25.83325 / 2.5 = 10.3333, where 25.83 / 2.5 would
  // show 10.3320.
  EXPECT_EQ(t.RatePerHour, QStringLiteral("10.3333"));
}

// Without hours there is no rate per hour to work out, and the total is marked along with it, even
// though the salary row carries 1200.
TEST(RegularPayTotals, NoHoursMarksAllThreeBoxes) {
  const RegularPayRow salary{*LineProduct::fromText("1200"), 0_m};
  // No rows at all and a paid row with zero hours must read alike: the sum of the hours decides,
  // not the number of rows.
  for (const auto& rows : {std::vector<RegularPayRow>{}, std::vector<RegularPayRow>{salary}}) {
    const auto t = RegularPayTotalsOf(rows, 7.25_r);
    EXPECT_EQ(t.TotalRegularPay, QStringLiteral("ERR"));
    EXPECT_EQ(t.RatePerHour, QStringLiteral("ERR"));
    EXPECT_EQ(t.ToMinimumWage, QStringLiteral("ERR"));
  }
}

}  // namespace
