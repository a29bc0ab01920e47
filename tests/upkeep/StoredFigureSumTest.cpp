#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

#include "upkeep/StoredFigureSum.h"

namespace {

using qv::upkeep::StoredFigureSum;

StoredFigureSum sumOf(std::initializer_list<double> figures) {
  StoredFigureSum sum;
  for (double f : figures) sum.add(f);
  return sum;
}

// Each stored figure counts with every digit it holds, and the sum is exact: no figure is
// rounded to four places first, and no sum is rounded by the doubles' arithmetic.
TEST(StoredFigureSum, AddsTheDigitsEachFigureHolds) {
  struct Case {
    std::initializer_list<double> figures;
    const char* text;
  };
  const Case cases[] = {
      {{}, "0"},
      {{60, 39.99004}, "99.99004"},
      {{0.1, 0.2}, "0.3"},  // 0.30000000000000004 in doubles
      {{0.30000000000000004}, "0.30000000000000004"},
      {{1e15 + 0.125}, "1000000000000000.1"},
      {{33.335, 33.335, 33.33}, "100"},
      {{-0.5}, "-0.5"},
      {{0.5, -0.75}, "-0.25"},
      {{1e20, 1e-20}, "100000000000000000000.00000000000000000001"},
      {{123456789012345.0, 0.000000000123456789012345}, "123456789012345.000000000123456789012345"},
      {{1840.21, -1840.20}, "0.01"},
      {{999999999999.995, 0.005}, "1000000000000"},
      {{1e-300, -1e-300}, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sumOf(c.figures).text(), QString::fromLatin1(c.text));
  }
}

TEST(StoredFigureSum, WholeNumbersAddAsTheyStand) {
  StoredFigureSum sum;
  sum.add(std::int64_t{9000000000000000001});
  sum.add(std::int64_t{9000000000000000001});
  EXPECT_EQ(sum.text(), QStringLiteral("18000000000000000002"));
  sum.add(-0.5);
  EXPECT_EQ(sum.text(), QStringLiteral("18000000000000000001.5"));
}

// A thousand lines of a cent are ten dollars exactly.
TEST(StoredFigureSum, ManyFiguresStayExact) {
  StoredFigureSum sum;
  for (int i = 0; i < 1000; ++i) sum.add(0.01);
  EXPECT_EQ(sum.text(), QStringLiteral("10"));
  EXPECT_EQ(sum.toDouble(), 10.0);
  sum.add(-10.0);
  EXPECT_TRUE(sum.underACent());
  EXPECT_EQ(sum.text(), QStringLiteral("0"));
}

// Under a cent either way is the balance rule's test; exactly a cent is not under it.
TEST(StoredFigureSum, UnderACent) {
  struct Case {
    double debit, credit;
    bool under;
  };
  const Case cases[] = {
      {99.99004, 100, true},       {99.99, 100, false},       {100.00999, 100, true},
      {100.01, 100, false},        {1840.21, 1840.20, false}, {0.009999999, 0, true},
      {-0.009999999, 0, true},     {0, 0.01, false},          {1e15, 1e15, true},
      {1e15 + 0.125, 1e15, false}, {5e-7, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.debit << " " << c.credit);
    StoredFigureSum difference;
    difference.add(c.debit);
    StoredFigureSum credit;
    credit.add(c.credit);
    difference.subtract(credit);
    EXPECT_EQ(difference.underACent(), c.under) << difference.text().toStdString();
  }
}

TEST(StoredFigureSum, AnInfinityIsNoNumberAndNeverBalances) {
  StoredFigureSum sum = sumOf({1, std::numeric_limits<double>::infinity()});
  EXPECT_FALSE(sum.isNumber());
  EXPECT_FALSE(sum.underACent());
  EXPECT_TRUE(std::isinf(sum.toDouble()));
}

TEST(StoredFigureSum, TheNearestDouble) {
  EXPECT_EQ(sumOf({60, 39.99004}).toDouble(), 99.99004);
  EXPECT_EQ(sumOf({0.1, 0.2}).toDouble(), 0.3);
  EXPECT_EQ(sumOf({-2.5, 0.25}).toDouble(), -2.25);
}

}  // namespace
