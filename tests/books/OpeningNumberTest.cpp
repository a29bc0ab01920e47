#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "books/OpeningBalance.h"
#include "books/OpeningFields.h"

namespace qv::books::test {
namespace {

TEST(OpeningNumber, TypedTextsAsTheUserMeantThem) {
  struct Case {
    const char* typed;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"12,345.67", 12345.67},
      {"$1,000", 1000},
      {" 5000", 5000},
      {"-0", 0},
      {"", 0},
      {" ", 0},
      {"1.5e3", 1500},
      {"-250.75", -250.75},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"1.2.3", std::nullopt},
      {"--5", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto value = ReadOpeningNumber(QString::fromLatin1(c.typed));
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
      EXPECT_DOUBLE_EQ(*value, *c.value);
    }
  }
}

TEST(OpeningNumber, FiguresPastTheCentsADoubleHoldsAreRefused) {
  OpeningEntry entry;
  EXPECT_FALSE(OpeningFiguresProblem(entry));
  for (double figure : {10000000000000.0, 90071992547409.91, 1e308, -1e20, std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(figure);
    for (double OpeningEntry::*field :
         {&OpeningEntry::Units, &OpeningEntry::Weight, &OpeningEntry::PurchasePrice,
          &OpeningEntry::MarketValue, &OpeningEntry::Depreciation}) {
      OpeningEntry e;
      e.*field = figure;
      EXPECT_TRUE(OpeningFiguresProblem(e));
    }
  }
  entry.PurchasePrice = 9999999999999.99;
  entry.Depreciation = -9999999999999.99;
  EXPECT_FALSE(OpeningFiguresProblem(entry));
}

}  // namespace
}  // namespace qv::books::test
