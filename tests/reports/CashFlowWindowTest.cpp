/*
 * Checks the twelve-month window of the cash flow: the dates it derives from a start month and
 * year, and the conversion between a calendar month and its position in the window, from which the
 * quarter follows. The last test turns typed texts into a window or a message.
 */
#include "reports/CashFlowWindow.h"

#include <gtest/gtest.h>

namespace qv::reports {
namespace {

TEST(CashFlowWindow, StartInAprilRunsToMarch) {
  CashFlowWindow w(4, 2024);
  EXPECT_EQ(w.StartDateText(), QStringLiteral("#4/1/2024#"));
  // The end is the first day after the window, not its last day, 31 March.
  EXPECT_EQ(w.EndDateText(), QStringLiteral("#4/1/2025#"));
  EXPECT_EQ(MonthName(w.calendarMonth(1)), QStringLiteral("Apr"));
  EXPECT_EQ(MonthName(w.calendarMonth(12)), QStringLiteral("Mar"));
}

// Months, positions and quarters count from 1. With a start in October, March is five months on:
// position 6, quarter 2.
struct Spread {
  int startMonth;
  int calendarMonth;
  int position;
  int quarter;
};

class MonthSpread : public ::testing::TestWithParam<Spread> {};

TEST_P(MonthSpread, PositionAndQuarterCountFromTheStartMonth) {
  const Spread& s = GetParam();
  CashFlowWindow w(s.startMonth, 2024);
  EXPECT_EQ(w.positionOf(s.calendarMonth), s.position);
  // The two conversions must undo each other, also where the window wraps into the next year.
  EXPECT_EQ(w.calendarMonth(s.position), s.calendarMonth);
  EXPECT_EQ(QuarterOfMonthIndex(s.position), s.quarter);
}

INSTANTIATE_TEST_SUITE_P(Windows, MonthSpread,
                         ::testing::Values(Spread{1, 1, 1, 1}, Spread{1, 12, 12, 4},
                                           Spread{1, 5, 5, 2}, Spread{10, 10, 1, 1},
                                           Spread{10, 3, 6, 2}, Spread{10, 9, 12, 4},
                                           Spread{12, 12, 1, 1}, Spread{12, 1, 2, 1},
                                           Spread{12, 9, 10, 4}, Spread{12, 11, 12, 4}));

TEST(CashFlowWindow, DecemberStartEndsInNovember) {
  CashFlowWindow w(12, 2024);
  EXPECT_EQ(w.startDate(), QDate(2024, 12, 1));
  EXPECT_EQ(w.endDate(), QDate(2025, 12, 1));
}

// The month must be a number from 1 to 12 and the year has four digits: "24" is refused, not read
// as 2024.
TEST(CashFlowWindow, TypedTextsAreRefusedWithAMessage) {
  struct Typed {
    const char* month;
    const char* year;
    bool ok;
  };
  for (const Typed& t :
       {Typed{"4", "2024", true}, Typed{"12", "2024", true}, Typed{"13", "2024", false},
        Typed{"0", "2024", false}, Typed{"April", "2024", false}, Typed{"4", "", false},
        Typed{"4", "20x4", false}, Typed{"4", "24", false}}) {
    QString message;
    const auto w = CashFlowWindow::fromTexts(QString::fromLatin1(t.month),
                                             QString::fromLatin1(t.year), &message);
    EXPECT_EQ(w.has_value(), t.ok) << t.month << " " << t.year;
    // The message stays empty exactly when a window comes back.
    EXPECT_EQ(message.isEmpty(), t.ok) << t.month << " " << t.year;
  }
}

}  // namespace
}  // namespace qv::reports
