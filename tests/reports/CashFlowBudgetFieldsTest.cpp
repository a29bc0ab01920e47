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
        Case{"abc", "", false}, Case{"2024.4", "2024", true}, Case{"2038.6", "2039", false}}) {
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
}

}  // namespace
}  // namespace qv::reports
