/*
 * Runs typed text through the amount and units readers and checks what comes back: a figure,
 * rounded to two decimals for amounts and four for units, or a refusal that begins with the name
 * of its box. One test drives both readers from a single table of texts, and the other tries
 * figures at and beyond the largest each type holds.
 */
#include <gtest/gtest.h>

#include <optional>

#include "books/OpeningBalance.h"
#include "books/OpeningFields.h"

namespace qv::books::test {
namespace {

TEST(OpeningNumber, TypedTextsAsTheUserMeantThem) {
  struct Case {
    const char* typed;
    const char* amount;  // nullptr: refused
    const char* units;
  };
  // Blank text reads as zero and -0 loses its sign. Ties round away from zero: 2.675 gives 2.68
  // and -2.675 gives -2.68, while 1.00005 as units gives 1.0001, where rounding to even would give
  // 1.0000.
  const Case cases[] = {
      {"12,345.67", "12345.67", "12345.6700"},
      {"$1,000", "1000.00", "1000.0000"},
      {"$5", "5.00", "5.0000"},
      {" 5000", "5000.00", "5000.0000"},
      {"-0", "0.00", "0.0000"},
      {"", "0.00", "0.0000"},
      {" ", "0.00", "0.0000"},
      {"-250.75", "-250.75", "-250.7500"},
      {"2.675", "2.68", "2.6750"},
      {"-2.675", "-2.68", "-2.6750"},
      {"1.00005", "1.00", "1.0001"},
      {"abc", nullptr, nullptr},
      {"NaN", nullptr, nullptr},
      {"12abc", nullptr, nullptr},
      {"1.2.3", nullptr, nullptr},
      {"--5", nullptr, nullptr},
      {"1.5e3", nullptr, nullptr},
      {"1,5", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto amount = ReadOpeningAmount(QString::fromLatin1(c.typed), "Amount");
    const auto units = ReadOpeningUnits(QString::fromLatin1(c.typed), "Weight");
    // Asserted, not expected, because the figures are dereferenced below and an empty optional
    // must not be.
    ASSERT_EQ(amount.figure.has_value(), c.amount != nullptr);
    ASSERT_EQ(units.figure.has_value(), c.units != nullptr);
    if (c.amount) {
      EXPECT_EQ(amount.figure->toString(), c.amount);
      EXPECT_EQ(units.figure->toString(), c.units);
      EXPECT_TRUE(amount.refusal.isEmpty());
    } else {
      // Worded as every amount box words it, naming the box and what it holds.
      const QString typed = QString::fromLatin1(c.typed).trimmed();
      EXPECT_EQ(amount.refusal, "Amount: \"" + typed + "\" is not an amount.\rNothing was saved.");
      EXPECT_EQ(units.refusal, "Weight: \"" + typed + "\" is not an amount.\rNothing was saved.");
    }
  }
}

// A figure holds fifteen digits: one beyond is refused, naming the box, and nothing is saved.
TEST(OpeningNumber, FiguresPastWhatAFigureHoldsAreRefused) {
  // 10000000000000 has fourteen digits before the point, so sixteen with its cents;
  // 100000000000000000000 is past a 64-bit integer even before cents are counted.
  for (const char* typed : {"10000000000000", "90071992547409.91", "100000000000000000000",
                            "-100000000000000000000", "99999999999999.99"}) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(ReadOpeningAmount(typed, "Amount").refusal,
              "Amount: The number you entered is too large to be kept to the cent.\rNothing was "
              "saved.");
  }
  for (const char* typed : {"100000000000", "100000000000000000000"}) {
    SCOPED_TRACE(typed);
    EXPECT_FALSE(ReadOpeningUnits(typed, "Units (Number)").figure);
    EXPECT_TRUE(ReadOpeningUnits(typed, "Units (Number)").refusal.startsWith("Units (Number): "));
  }
  // The limits themselves are accepted: 13 + 2 digits for an amount, 11 + 4 for units.
  EXPECT_EQ(ReadOpeningAmount("9999999999999.99", "Amount").figure, qv::basic::Money::largest());
  EXPECT_EQ(ReadOpeningAmount("-9999999999999.99", "Amount").figure, -qv::basic::Money::largest());
  EXPECT_EQ(ReadOpeningUnits("99999999999.9999", "Units (Number)").figure,
            qv::basic::FourPlaces::largest());
}

}  // namespace
}  // namespace qv::books::test
