// The rate and amount rule of a pay line, and the regular-pay totals of the time-sheet tab.

#include <gtest/gtest.h>

#include "payroll/PayLineRates.h"
#include "payroll/PaycheckControllerLines.h"

namespace {

using qv::payroll::PayLineCells;
using qv::payroll::RecomputePayLine;
using qv::payroll::RegularPayRow;
using qv::payroll::RegularPayTotalsOf;
using qv::payroll::WithholdingSnapshot;

WithholdingSnapshot wages() {
  WithholdingSnapshot w;
  w.HourlyRate = 12.5;
  w.OT1 = 1.5;
  w.OT2 = 2;
  w.PerUnit = 0.35;
  w.Salary = 1200;
  return w;
}

PayLineCells line(const char* type, const char* rate, const char* hours, const char* units) {
  PayLineCells c;
  c.PayType = QString::fromLatin1(type);
  c.LaborCode = QStringLiteral("Field");
  c.Rate = QString::fromLatin1(rate);
  c.Hours = QString::fromLatin1(hours);
  c.Units = QString::fromLatin1(units);
  return c;
}

struct Case {
  const char* what;
  const char* type;
  const char* rate;
  const char* hours;
  const char* units;
  const char* rateCell;
  const char* hoursCell;
  const char* unitsCell;
  const char* amountCell;
  double product;
};

// clang-format off
const Case kCases[] = {
    {"hourly takes the hourly rate", "Hourly", "0", "8", "0", "12.5000", "8.00", "0.00", "100.00", 100},
    {"overtime 1 is the hourly rate x OT1", "Overtime 1", "0", "4", "0", "18.7500", "4.00", "0.00", "75.00", 75},
    {"overtime 2 is the hourly rate x OT2", "Overtime 2", "0", "2", "0", "25.0000", "2.00", "0.00", "50.00", 50},
    {"per unit takes the unit rate and pays units", "Per Unit", "0", "3", "100", "0.3500", "3.00", "100.00", "35.00", 35},
    {"salary takes the salary and pays units", "Salary", "0", "40", "1", "1200.0000", "40.00", "1.00", "1200.00", 1200},
    {"salary with no units pays nothing whatever the hours", "Salary", "0", "40", "0", "1200.0000", "40.00", "0.00", "0.00", 0},
    {"a bonus gets no default rate", "Bonus", "0", "0", "1", "0.0000", "0.00", "1.00", "0.00", 0},
    {"a bonus pays units x rate, never hours", "Bonus", "50", "8", "2", "50.0000", "8.00", "2.00", "100.00", 100},
    {"payment in kind, either spelling", "Payment in Kind", "20", "0", "3", "20.0000", "0.00", "3.00", "60.00", 60},
    {"payment in kind", "Payment In Kind", "20", "0", "3", "20.0000", "0.00", "3.00", "60.00", 60},
    {"a typed rate is kept for any pay type", "Hourly", "0.35", "10", "0", "0.3500", "10.00", "0.00", "3.50", 3.5},
    {"rounding of the rate, hours and amount", "Hourly", "10.33336", "1.25", "0", "10.3334", "1.25", "0.00", "12.92", 12.91675},
    {"hours round half up to cents", "Hourly", "10", "7.126", "0", "10.0000", "7.13", "0.00", "71.30", 71.3},
    {"a rate that is not a number reads 0 and takes the default", "Hourly", "abc", "8", "0", "12.5000", "8.00", "0.00", "100.00", 100},
    {"hours that are not a number read 0", "Hourly", "10", "x8", "0", "10.0000", "0.00", "0.00", "0.00", 0},
    {"no pay type: the line is all zeros", " ", "12", "8", "3", "0.0000", "0.00", "0.00", "0.00", 0},
    {"a pay type compared exactly", "hourly", "12", "8", "3", "0.0000", "0.00", "0.00", "0.00", 0},
};
// clang-format on

// A typed figure is read whole with thousands commas or a dollar sign, as every amount box of
// the program reads it; any other text by the number it begins with.
TEST(PayLineRates, TypedFiguresAreReadWhole) {
  using qv::payroll::LineFigure;
  EXPECT_DOUBLE_EQ(LineFigure(QStringLiteral("12,345.67")), 12345.67);
  EXPECT_DOUBLE_EQ(LineFigure(QStringLiteral("$5")), 5);
  EXPECT_DOUBLE_EQ(LineFigure(QStringLiteral("40 hrs")), 40);
  EXPECT_DOUBLE_EQ(LineFigure(QStringLiteral("abc")), 0);
}

TEST(PayLineRates, RateHoursUnitsAndAmountByPayType) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto priced = RecomputePayLine(line(c.type, c.rate, c.hours, c.units), wages());
    EXPECT_EQ(priced.Cells.Rate.toStdString(), c.rateCell);
    EXPECT_EQ(priced.Cells.Hours.toStdString(), c.hoursCell);
    EXPECT_EQ(priced.Cells.Units.toStdString(), c.unitsCell);
    EXPECT_EQ(priced.Cells.Amount.toStdString(), c.amountCell);
    EXPECT_NEAR(priced.Product, c.product, 1e-9);
    EXPECT_DOUBLE_EQ(priced.Hours, QString::fromLatin1(c.hoursCell).toDouble());
  }
}

TEST(PayLineRates, BlankPickClearsTypeAndLaborCode) {
  const auto priced = RecomputePayLine(line(" Blank", "12", "8", "1"), wages());
  EXPECT_EQ(priced.Cells.PayType, QStringLiteral(" "));
  EXPECT_EQ(priced.Cells.LaborCode, QStringLiteral(" "));
  EXPECT_EQ(priced.Cells.Rate, QStringLiteral("0.0000"));
  EXPECT_EQ(priced.Cells.Amount, QStringLiteral("0.00"));
}

TEST(RegularPayTotals, RatePerHourAndWhatTheMinimumWageNeeds) {
  // 40 hours at the minimum of 7.25 is 290.00.
  auto t = RegularPayTotalsOf({{200, 30}, {80, 10}}, 7.25);
  EXPECT_EQ(t.TotalRegularPay, QStringLiteral("280.00"));
  EXPECT_EQ(t.RatePerHour, QStringLiteral("7.0000"));
  EXPECT_EQ(t.ToMinimumWage, QStringLiteral("10.00"));
  t = RegularPayTotalsOf({{290, 40}}, 7.25);
  EXPECT_EQ(t.ToMinimumWage, QStringLiteral("0.00"));
  // Unrounded amounts are summed: 12.916625 + 12.916625.
  t = RegularPayTotalsOf({{12.916625, 1.25}, {12.916625, 1.25}}, 0);
  EXPECT_EQ(t.TotalRegularPay, QStringLiteral("25.83"));
  EXPECT_EQ(t.RatePerHour, QStringLiteral("10.3333"));
}

TEST(RegularPayTotals, NoHoursMarksAllThreeBoxes) {
  for (const auto& rows : {std::vector<RegularPayRow>{}, std::vector<RegularPayRow>{{1200, 0}}}) {
    const auto t = RegularPayTotalsOf(rows, 7.25);
    EXPECT_EQ(t.TotalRegularPay, QStringLiteral("ERR"));
    EXPECT_EQ(t.RatePerHour, QStringLiteral("ERR"));
    EXPECT_EQ(t.ToMinimumWage, QStringLiteral("ERR"));
  }
}

}  // namespace
