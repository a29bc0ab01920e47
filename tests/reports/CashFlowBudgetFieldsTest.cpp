#include "reports/CashFlowBudgetFields.h"

#include <gtest/gtest.h>

namespace qv::reports {
namespace {

using F = CashFlowBudgetFields;

TEST(CashFlowBudgetFields, YearBox) {
  struct Case {
    const char* typed;
    const char* text;
    bool valid;
  };
  for (const Case& c :
       {Case{"2024", "2024", true}, Case{"2001", "2001", true}, Case{"2038", "2038", true},
        Case{"2000", "2000", false}, Case{"2039", "2039", false}, Case{"", "", false},
        Case{"abc", "", false}, Case{"2024.4", "2024", true}, Case{"2038.6", "2039", false},
        Case{" 2030x", "2030", true}}) {
    const auto y = F::NormalisedYear(QString::fromLatin1(c.typed));
    EXPECT_EQ(y.text, QString::fromLatin1(c.text)) << c.typed;
    EXPECT_EQ(y.valid, c.valid) << c.typed;
  }
}

TEST(CashFlowBudgetFields, CellTexts) {
  EXPECT_EQ(F::CellText(QStringLiteral("12.3")), QStringLiteral("12.30"));
  EXPECT_EQ(F::CellText(QStringLiteral("a")), QStringLiteral("0.00"));
  EXPECT_EQ(F::CellText(QStringLiteral("-")), QStringLiteral("0.00"));
  EXPECT_EQ(F::CellText(QStringLiteral("-3.999")), QStringLiteral("-4.00"));
  EXPECT_EQ(F::CellText(QStringLiteral("83.3333")), QStringLiteral("83.33"));
  EXPECT_EQ(F::TotalText(QStringLiteral("1000")), QStringLiteral("1000.00"));
}

TEST(CashFlowBudgetFields, TheRing) {
  using G = F::Grid;
  using K = F::Key;
  struct Case {
    F::Cell from;
    K key;
    F::Cell to;
  };
  for (const Case& c :
       {Case{{G::First, 6}, K::Down, {G::Second, 1}}, Case{{G::Second, 6}, K::Down, {G::Total, 0}},
        Case{{G::Total, 0}, K::Enter, {G::First, 1}}, Case{{G::Total, 0}, K::Down, {G::First, 1}},
        Case{{G::First, 1}, K::Up, {G::Total, 0}}, Case{{G::Total, 0}, K::Up, {G::Second, 6}},
        Case{{G::Second, 1}, K::Up, {G::First, 6}}, Case{{G::First, 3}, K::Enter, {G::First, 4}},
        Case{{G::First, 3}, K::Other, {G::First, 3}}})
    EXPECT_EQ(F::Next(c.from, c.key), c.to);
  // Counted as the screen counts its editors: the total is 0, the months 1 to 12.
  for (int i = 0; i <= 12; ++i) EXPECT_EQ(F::RingIndex(F::RingCell(i)), i);
  EXPECT_EQ(F::RingIndex(F::Next(F::RingCell(0), K::Down)), 1);
  EXPECT_EQ(F::RingIndex(F::Next(F::RingCell(0), K::Up)), 12);
  EXPECT_EQ(F::RingIndex(F::Next(F::RingCell(6), K::Down)), 7);
  EXPECT_EQ(F::RingIndex(F::Next(F::RingCell(12), K::Down)), 0);
}

}  // namespace
}  // namespace qv::reports
