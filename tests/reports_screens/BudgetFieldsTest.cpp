#include <gtest/gtest.h>

#include "reports/screens/BudgetFields.h"

namespace qv::reports {
namespace {

TEST(BudgetFieldsTest, StartYearIsNormalisedAndTested) {
  struct Case {
    const char* typed;
    const char* shown;
    bool accepted;
  };
  const Case cases[] = {{"2024", "2024", true},    {"2001", "2001", true},
                        {"2038", "2038", true},    {"2000", "2000", false},
                        {"2039", "2039", false},   {"", "", false},
                        {"abc", "", false},        {"2024.4", "2024", true},
                        {"2038.6", "2039", false}, {" 2030x", "2030", true}};
  for (const Case& c : cases) {
    const QString shown = NormalisedYear(c.typed);
    EXPECT_EQ(shown, c.shown) << c.typed;
    EXPECT_EQ(YearAccepted(shown), c.accepted) << c.typed;
  }
}

TEST(BudgetFieldsTest, EditorsWriteTwoDecimalAmounts) {
  EXPECT_EQ(MonthCellFromTyped("12.3"), "12.30");
  EXPECT_EQ(MonthCellFromTyped("a"), "0.00");
  EXPECT_EQ(MonthCellFromTyped("-"), "0.00");
  EXPECT_EQ(MonthCellFromTyped("83.3333"), "83.33");
  EXPECT_EQ(TotalCellFromTyped("1000"), "1000.00");
}

TEST(BudgetFieldsTest, TheEditorsRunInARing) {
  EXPECT_EQ(NextRingCell(0, RingKey::Down), 1);   // total to month 1
  EXPECT_EQ(NextRingCell(0, RingKey::Up), 12);    // total to month 12
  EXPECT_EQ(NextRingCell(1, RingKey::Up), 0);     // month 1 back to the total
  EXPECT_EQ(NextRingCell(6, RingKey::Down), 7);   // month 6 to month 7
  EXPECT_EQ(NextRingCell(12, RingKey::Down), 0);  // month 12 to the total
}

}  // namespace
}  // namespace qv::reports
