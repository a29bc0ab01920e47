#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "platform/basic/Format.h"
#include "platform/basic/Money.h"
#include "platform/basic/NumberText.h"
#include "platform/basic/RunTimeError.h"

namespace {

using qv::basic::FourPlaces;
using qv::basic::Money;
using qv::basic::RunTimeError;
using qv::basic::scientificText;

constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min();

struct TextCase {
  const char* text;
  std::int64_t cents;  // kNone: refused
};

// Every half cent goes up in magnitude, on the decimal value as typed.
const TextCase kTexts[] = {
    {"0", 0},
    {"2.175", 218},
    {"-2.175", -218},
    {"2.174999", 217},
    {"1.005", 101},
    {"16.275", 1628},
    {"9050.175", 905018},
    {"0.005", 1},
    {"-0.005", -1},
    {"0.00499", 0},
    {"-0", 0},
    {"  12.5  ", 1250},
    {"+7", 700},
    {".5", 50},
    {"5.", 500},
    {"1e3", 100000},
    {"1.2345E2", 12345},
    {"12345e-5", 12},
    {"000123.456", 12346},
    {"9999999999999.99", 999999999999999},
    {"-9999999999999.99", -999999999999999},
    {"9999999999999.994", 999999999999999},
    {"9999999999999.995", kNone},  // rounds past the range
    {"10000000000000", kNone},
    {"90071992547409.91", kNone},
    {"1e308", kNone},
    {"1e-400", 0},
    {"", kNone},
    {" ", kNone},
    {"abc", kNone},
    {"1.2.3", kNone},
    {"12,345.67", kNone},  // grouping is the typed-amount reader's, not the number's
    {"$5", kNone},
    {"NaN", kNone},
    {"inf", kNone},
    {"1e", kNone},
    {"-", kNone},
    {".", kNone},
};

TEST(Money, ReadsDecimalTextExactlyRoundingHalfAwayFromZero) {
  for (const TextCase& c : kTexts) {
    const auto m = Money::fromText(c.text);
    if (c.cents == kNone) {
      EXPECT_FALSE(m.has_value()) << '"' << c.text << '"';
    } else {
      ASSERT_TRUE(m.has_value()) << '"' << c.text << '"';
      EXPECT_EQ(m->units(), c.cents) << '"' << c.text << '"';
    }
  }
}

struct DoubleCase {
  double value;
  std::int64_t cents;
};

// A stored double is taken by its decimal value as shown (fifteen digits): the double nearest
// 2.175 lies below it, yet it is the figure 2.175 and goes up.
const DoubleCase kDoubles[] = {
    {2.175, 218},       {-2.175, -218},
    {1.005, 101},       {16.275, 1628},
    {9050.175, 905018}, {150.00 * 0.0145, 218},  // the product in doubles is 2.1749999999999998
    {0.1 + 0.2, 30},    {1234567.894999, 123456789},
    {-0.0, 0},          {9999999999999.99, 999999999999999},
};

TEST(Money, ReadsADoubleByItsShownDecimalValue) {
  for (const DoubleCase& c : kDoubles) {
    const auto m = Money::fromDouble(c.value);
    ASSERT_TRUE(m.has_value()) << c.value;
    EXPECT_EQ(m->units(), c.cents) << c.value;
  }
  for (double bad : {std::numeric_limits<double>::infinity(), -1e308, 1e13, 90071992547409.91,
                     std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_FALSE(Money::fromDouble(bad).has_value()) << bad;
    EXPECT_THROW(Money::ofDouble(bad), RunTimeError) << bad;
  }
}

// A double is read by the decimal value it shows to fifteen digits, however it is read: the
// figures a database keeps, and doubles that are no such figure.
TEST(Money, ReadsEveryDoubleAsItsFifteenDigitText) {
  std::mt19937_64 random(1839);
  auto shown = [](double v, auto figure) {
    return decltype(figure)::fromText(scientificText(v, 14));
  };
  for (int i = 0; i < 200000; ++i) {
    const std::int64_t units = static_cast<std::int64_t>(random() % 1000000000000000) *
                               (random() % 2 ? 1 : -1) /
                               static_cast<std::int64_t>(1 + (random() % 4) * 1000);
    double v = static_cast<double>(units) / (i % 2 ? 100.0 : 10000.0);
    if (i % 5 == 0) v = std::nextafter(v, v > 0 ? 1e300 : -1e300);  // no stored figure
    if (i % 7 == 0) v = v / 3;                                      // an odd fraction
    SCOPED_TRACE(v);
    EXPECT_EQ(Money::fromDouble(v), shown(v, Money()));
    EXPECT_EQ(FourPlaces::fromDouble(v), shown(v, FourPlaces()));
  }
}

TEST(Money, GoesToADoubleAndBackUnchanged) {
  std::mt19937_64 random(20191231);
  std::uniform_int_distribution<std::int64_t> cents(-Money::MaxUnits, Money::MaxUnits);
  for (int i = 0; i < 20000; ++i) {
    const Money m = Money::fromUnits(cents(random));
    EXPECT_EQ(Money::ofDouble(m.toDouble()), m) << m.toString();
    EXPECT_EQ(Money::fromText(m.toString()), m) << m.toString();
  }
}

TEST(Money, WritesEveryPlace) {
  EXPECT_EQ(Money::fromUnits(0).toString(), "0.00");
  EXPECT_EQ(Money::fromUnits(5).toString(), "0.05");
  EXPECT_EQ(Money::fromUnits(-5).toString(), "-0.05");
  EXPECT_EQ(Money::fromUnits(123456).toString(), "1234.56");
  EXPECT_EQ(FourPlaces::fromUnits(105000).toString(), "10.5000");
  EXPECT_EQ(qv::basic::Fixed<0>::fromUnits(-12).toString(), "-12");
}

TEST(Money, SumsAndComparesExactly) {
  // Lines of 60.00 and 39.99 against a header of 100.00: a cent out is out.
  const Money header = Money::whole(100);
  const Money lines = *Money::fromText("60.00") + *Money::fromText("39.99");
  EXPECT_NE(lines, header);
  EXPECT_EQ(header - lines, Money::fromUnits(1));
  EXPECT_LT(lines, header);
  // Ten lines of 0.10 are a dollar, which doubles do not say.
  Money sum;
  for (int i = 0; i < 10; ++i) sum += *Money::fromText("0.10");
  EXPECT_EQ(sum, Money::whole(1));
  EXPECT_EQ((-sum).abs(), sum);
  EXPECT_EQ(sum.sign(), 1);
  EXPECT_EQ((-sum).sign(), -1);
  EXPECT_TRUE(Money().isZero());
}

TEST(Money, RandomPostingsSumToTheIntegerSums) {
  std::mt19937_64 random(941);
  std::uniform_int_distribution<std::int64_t> cents(-100000000, 100000000);
  std::int64_t integerSum = 0;
  Money sum;
  double doubleSum = 0;
  for (int i = 0; i < 100000; ++i) {
    const std::int64_t c = cents(random);
    integerSum += c;
    // Each amount as a stored double, read back at the boundary.
    const double stored = Money::fromUnits(c).toDouble();
    doubleSum += stored;
    sum += Money::ofDouble(stored);
  }
  EXPECT_EQ(sum.units(), integerSum);
  (void)doubleSum;
}

TEST(Money, FailsWithOverflowBeyondItsRange) {
  const Money largest = Money::largest();
  EXPECT_THROW(largest + Money::fromUnits(1), RunTimeError);
  EXPECT_THROW(-largest - Money::fromUnits(1), RunTimeError);
  EXPECT_THROW(largest * 2, RunTimeError);
  EXPECT_THROW(Money::fromUnits(Money::MaxUnits + 1), RunTimeError);
  EXPECT_THROW(Money::whole(10000000000000), RunTimeError);
  try {
    (void)(largest + largest);
    FAIL();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), 6);
    EXPECT_EQ(e.description(), "Overflow");
  }
}

struct TaxCase {
  const char* wages;
  const char* rate;  // four places
  std::int64_t taxCents;
};

// A tax is the wages in cents times the rate, rounded once, half a cent up.
const TaxCase kTaxes[] = {
    {"150.00", "0.0145", 218},        // Medicare, weekly: 2.175
    {"262.50", "0.0620", 1628},       // social security: 16.275
    {"624150.00", "0.0145", 905018},  // Medicare, a year: 9,050.175
    {"100.00", "0.0620", 620},       {"-150.00", "0.0145", -218}, {"0.00", "0.0620", 0},
    {"0.01", "0.4999", 0},           {"0.01", "0.5000", 1},
};

TEST(Money, MultipliesOnceRoundingHalfAwayFromZero) {
  for (const TaxCase& c : kTaxes) {
    const Money wages = *Money::fromText(c.wages);
    const FourPlaces rate = *FourPlaces::fromText(c.rate);
    EXPECT_EQ((qv::basic::multiply<2>(wages, rate)).units(), c.taxCents)
        << c.wages << " x " << c.rate;
  }
  // Hours times a four-place rate: 8 hours at 10.5 is 84.00; 0.3333 hours at 3 is 1.00.
  EXPECT_EQ(qv::basic::multiply<2>(FourPlaces::whole(8), *FourPlaces::fromText("10.5")),
            Money::whole(84));
  EXPECT_EQ(qv::basic::multiply<2>(*FourPlaces::fromText("0.3333"), FourPlaces::whole(3)),
            Money::whole(1));
  EXPECT_EQ(qv::basic::multiply<4>(*FourPlaces::fromText("0.3333"), FourPlaces::whole(3)),
            *FourPlaces::fromText("0.9999"));
}

TEST(Money, DividesAShareOnceRoundingHalfAwayFromZero) {
  using qv::basic::mulDiv;
  // A yearly allowance of 4,200.00 per weekly period: 80.769... gives 80.77.
  EXPECT_EQ(mulDiv<2>(Money::whole(4200), 1, 52), *Money::fromText("80.77"));
  // A third of a dollar, and of minus a dollar.
  EXPECT_EQ(mulDiv<2>(Money::whole(1), 1, 3), *Money::fromText("0.33"));
  EXPECT_EQ(mulDiv<2>(Money::whole(-1), 1, 3), *Money::fromText("-0.33"));
  // Half a cent up, both signs and both signs of the divisor.
  EXPECT_EQ(mulDiv<2>(Money::fromUnits(1), 1, 2), Money::fromUnits(1));
  EXPECT_EQ(mulDiv<2>(Money::fromUnits(1), 1, -2), Money::fromUnits(-1));
  EXPECT_EQ(mulDiv<2>(Money::fromUnits(-1), 1, 2), Money::fromUnits(-1));
  // A share of 30 % to four places, and a month's twelfth.
  EXPECT_EQ(mulDiv<4>(Money::whole(1000), 30, 100), FourPlaces::whole(300));
  EXPECT_EQ(mulDiv<2>(*Money::fromText("1000.00"), 1, 12), *Money::fromText("83.33"));
  EXPECT_EQ(qv::basic::ratio<4>(Money::whole(1), Money::whole(3)), *FourPlaces::fromText(".3333"));
}

TEST(Money, ChangesPlacesRoundingHalfAwayFromZero) {
  EXPECT_EQ(FourPlaces::fromText("2.1750")->to<2>(), Money::fromUnits(218));
  EXPECT_EQ(FourPlaces::fromText("-2.1750")->to<2>(), Money::fromUnits(-218));
  EXPECT_EQ(FourPlaces::fromText("2.1749")->to<2>(), Money::fromUnits(217));
  EXPECT_EQ(Money::fromUnits(218).to<4>(), *FourPlaces::fromText("2.18"));
  // Whole dollars: 2.50 goes up, -2.50 goes down, 2.49 stays.
  EXPECT_EQ(Money::fromText("2.50")->to<0>().units(), 3);
  EXPECT_EQ(Money::fromText("-2.50")->to<0>().units(), -3);
  EXPECT_EQ(Money::fromText("2.49")->to<0>().units(), 2);
}

TEST(Money, FormatsItsOwnDigits) {
  using qv::basic::Format;
  EXPECT_EQ(Format(Money::fromUnits(218), "0.00"), "2.18");
  EXPECT_EQ(Format(Money::fromUnits(-123456789), "#,##0.00"), "-1,234,567.89");
  EXPECT_EQ(Format(Money::fromUnits(-1), "#0.00;(#0.00)"), "(0.01)");
  EXPECT_EQ(Format(Money::fromUnits(0), "#0.00"), "0.00");
  EXPECT_EQ(Format(Money::fromUnits(-4), "0.0"), "0.0");
  EXPECT_EQ(Format(Money::largest(), "#,##0.00"), "9,999,999,999,999.99");
  EXPECT_EQ(Format(-Money::largest(), "0.00"), "-9999999999999.99");
  EXPECT_EQ(Format(Money::fromUnits(1234), "0%"), "1234%");
  EXPECT_EQ(Format(FourPlaces::fromUnits(105000), "0.0000"), "10.5000");
  EXPECT_EQ(Format(FourPlaces::fromUnits(21750), "0.00"), "2.18");
}

}  // namespace
