/*
 * Checks how typed text becomes an amount or a rate, and what the user is told when it does not.
 * The strict readers return either an exact figure with an empty refusal, or no figure with a
 * reason and a message. A separate lenient reading never refuses and takes the number the text
 * starts with. The limit of fifteen digits ties the parts together: it decides which well-formed
 * amounts are too large.
 */
#include <gtest/gtest.h>

#include <QString>
#include <limits>
#include <optional>

#include "shell/TypedAmount.h"

namespace {

using qv::shell::ReadTypedAmount;

// The outcome a case expects. No stands for an accepted text, which the reader's own refusal
// reasons do not cover.
enum class Refused { No, NotAnAmount, TooLarge };

struct Case {
  const char* typed;
  // Compared only for accepted texts; the refused cases carry 0 as a filler.
  double value;
  Refused refused;
};

// What an amount box takes and what it refuses, as the user types it.
const Case kCases[] = {
    {"", 0, Refused::No},
    {"   ", 0, Refused::No},
    {"0", 0, Refused::No},
    {"12", 12, Refused::No},
    {"12.5", 12.5, Refused::No},
    {" 12.34 ", 12.34, Refused::No},
    {"-45.00", -45, Refused::No},
    {"+45", 45, Refused::No},
    {"45-", -45, Refused::No},
    {"45+", 45, Refused::No},
    {".5", 0.5, Refused::No},
    {"5.", 5, Refused::No},
    {"-.5", -0.5, Refused::No},
    {"0012", 12, Refused::No},
    {"12,345.67", 12345.67, Refused::No},
    {"1,234", 1234, Refused::No},
    {"1,234,567", 1234567, Refused::No},
    {"-1,234.5", -1234.5, Refused::No},
    {"1,234.", 1234, Refused::No},
    {"$5", 5, Refused::No},
    {"$1,234.50", 1234.5, Refused::No},
    {"-$5", -5, Refused::No},
    {"$-5", -5, Refused::No},
    {"$5-", -5, Refused::No},
    {"9999999999999.99", 9999999999999.99, Refused::No},
    {"-9999999999999.99", -9999999999999.99, Refused::No},
    {"9,999,999,999,999.99", 9999999999999.99, Refused::No},
    {"-0", 0, Refused::No},
    // A decimal comma, or commas out of their groups of three, is no figure.
    {"1,5", 0, Refused::NotAnAmount},
    {"12,5", 0, Refused::NotAnAmount},
    {"1,23,4", 0, Refused::NotAnAmount},
    {"1234,567", 0, Refused::NotAnAmount},
    {"1,2345", 0, Refused::NotAnAmount},
    {"0,500", 0, Refused::NotAnAmount},
    {",123", 0, Refused::NotAnAmount},
    {"1,", 0, Refused::NotAnAmount},
    {"1,,234", 0, Refused::NotAnAmount},
    {"1.234,56", 0, Refused::NotAnAmount},
    {"1,234.567,8", 0, Refused::NotAnAmount},
    // No exponent, no other base, no blank inside, one sign, one dollar sign.
    {"1e3", 0, Refused::NotAnAmount},
    {"1E+3", 0, Refused::NotAnAmount},
    {"1.5D2", 0, Refused::NotAnAmount},
    {"&H10", 0, Refused::NotAnAmount},
    {"&O17", 0, Refused::NotAnAmount},
    {"1e308", 0, Refused::NotAnAmount},
    {"- 5", 0, Refused::NotAnAmount},
    {"$ 5", 0, Refused::NotAnAmount},
    {"1 234", 0, Refused::NotAnAmount},
    {"--5", 0, Refused::NotAnAmount},
    {"-5-", 0, Refused::NotAnAmount},
    {"+-5", 0, Refused::NotAnAmount},
    {"$$5", 0, Refused::NotAnAmount},
    {"5$", 0, Refused::NotAnAmount},
    {"$", 0, Refused::NotAnAmount},
    {".", 0, Refused::NotAnAmount},
    {"-.", 0, Refused::NotAnAmount},
    {"NaN", 0, Refused::NotAnAmount},
    {"inf", 0, Refused::NotAnAmount},
    {"abc", 0, Refused::NotAnAmount},
    {"12abc", 0, Refused::NotAnAmount},
    {"1.2.3", 0, Refused::NotAnAmount},
    {"-", 0, Refused::NotAnAmount},
    {"\xd9\xa1", 0, Refused::NotAnAmount},  // an Arabic-Indic one
    // A figure the rule reads, beyond what a figure holds.
    {"10000000000000", 0, Refused::TooLarge},
    {"10,000,000,000,000", 0, Refused::TooLarge},
    {"90071992547409.91", 0, Refused::TooLarge},
    {"12345678901234567890", 0, Refused::TooLarge},
    {"-12345678901234567890", 0, Refused::TooLarge},
    {"99999999999999.99", 0, Refused::TooLarge},
    {"90071992547410.00", 0, Refused::TooLarge},
};

// Form is judged before size. "1e308" is no amount because of its exponent, although its value is
// huge, while "12345678901234567890" is well formed and so too large. The largest amount taken is
// 9999999999999.99, thirteen digits and two decimals; 10000000000000 is the first whole dollar
// refused. An empty or blank text is accepted as zero.
TEST(TypedAmount, TakesOrRefusesEachTypedText) {
  for (const Case& c : kCases) {
    // Converted from UTF-8 because one case holds a digit outside ASCII, which must be refused
    // even though it is a digit in Unicode.
    const auto reading = ReadTypedAmount(QString::fromUtf8(c.typed));
    switch (c.refused) {
      case Refused::No:
        // Must be fatal, since the next check dereferences the figure.
        ASSERT_TRUE(reading.figure.has_value()) << c.typed << ": " << reading.refusal.toStdString();
        // The expected double is turned into the same money type, so the comparison is between
        // exact figures.
        EXPECT_EQ(*reading.figure, qv::basic::Money::ofDouble(c.value)) << c.typed;
        EXPECT_TRUE(reading.refusal.isEmpty()) << c.typed;
        break;
      case Refused::NotAnAmount:
        EXPECT_FALSE(reading.figure.has_value()) << c.typed;
        EXPECT_EQ(reading.refused, qv::shell::AmountRefusal::NotAnAmount) << c.typed;
        EXPECT_EQ(reading.refusal, qv::shell::NotAnAmountMessage(QString::fromUtf8(c.typed)))
            << c.typed;
        break;
      case Refused::TooLarge:
        EXPECT_FALSE(reading.figure.has_value()) << c.typed;
        EXPECT_EQ(reading.refused, qv::shell::AmountRefusal::TooLarge) << c.typed;
        EXPECT_EQ(reading.refusal, qv::shell::TooLargeAmountMessage()) << c.typed;
        break;
    }
  }
}

TEST(TypedAmount, TheRefusalsSayWhatIsWrong) {
  // The message quotes the text without its outer blanks.
  EXPECT_EQ(ReadTypedAmount(QStringLiteral(" abc ")).refusal,
            QStringLiteral("\"abc\" is not an amount."));
  EXPECT_EQ(ReadTypedAmount(QStringLiteral("12345678901234567890")).refusal,
            QStringLiteral("The number you entered is too large to be kept to the cent."));
  EXPECT_EQ(ReadTypedAmount(QStringLiteral("1,5")).refusal,
            QStringLiteral("\"1,5\" is not an amount."));
}

// Unlike the strict reader it ignores what follows the number, so "12abc" gives 12, and a text
// with no number at the start gives 0. Correct thousands groups and a dollar sign are still
// understood.
TEST(TypedAmount, TheLenientReadingTakesTheLeadingNumber) {
  EXPECT_DOUBLE_EQ(qv::shell::typedAmount(QStringLiteral("12,345.67")), 12345.67);
  EXPECT_DOUBLE_EQ(qv::shell::typedAmount(QStringLiteral("$5")), 5);
  EXPECT_DOUBLE_EQ(qv::shell::typedAmount(QStringLiteral("12abc")), 12);
  EXPECT_DOUBLE_EQ(qv::shell::typedAmount(QStringLiteral("abc")), 0);
  // Commas out of their groups are not thousands: the number ends before them.
  EXPECT_DOUBLE_EQ(qv::shell::typedAmount(QStringLiteral("1,5")), 1);
}

// Past fifteen digits a double column no longer keeps every cent: 80,000,000,000,000.01 would
// be stored as 80,000,000,000,000.00.
TEST(TypedAmount, TheCentsLimitIsFifteenDigits) {
  EXPECT_TRUE(qv::shell::keptToTheCent(9999999999999.99));
  EXPECT_TRUE(qv::shell::keptToTheCent(-9999999999999.99));
  // One cent above the largest amount kept, and so already outside.
  EXPECT_FALSE(qv::shell::keptToTheCent(10000000000000.0));
  EXPECT_FALSE(qv::shell::keptToTheCent(80000000000000.01));
  EXPECT_FALSE(qv::shell::keptToTheCent(std::numeric_limits<double>::infinity()));
  // Every ordered comparison with NaN is false, so a check written as "not above the limit" would
  // let it through.
  EXPECT_FALSE(qv::shell::keptToTheCent(std::numeric_limits<double>::quiet_NaN()));
}

struct FigureCase {
  const char* typed;
  // Smallest units of the figure: hundredths for amounts, but ten-thousandths where the rate test
  // reuses this type.
  std::int64_t cents;
};

// The figure an amount box keeps: the typed digits, half a cent away from zero.
TEST(TypedAmount, KeepsTheTypedDigitsToTheCent) {
  // Rounding works on the typed digits, so 2.175 gives 218 although the nearest double may lie to
  // either side. The sign is applied symmetrically: $1,234.505 gives 123451 and its negative gives
  // -123451.
  const FigureCase cases[] = {
      {"2.175", 218}, {"-2.175", -218},       {"12,345.67", 1234567},
      {"$5", 500},    {"$1,234.505", 123451}, {"-0", 0},
      {"", 0},        {"5-", -500},           {"-$1,234.505", -123451},
      {".005", 1},    {" 0.004 ", 0},
  };
  for (const FigureCase& c : cases) {
    const auto reading = ReadTypedAmount(QString::fromUtf8(c.typed));
    // Stops the test before an empty figure would be dereferenced.
    ASSERT_TRUE(reading.figure.has_value()) << c.typed;
    EXPECT_EQ(reading.figure->units(), c.cents) << c.typed;
  }
}

TEST(TypedAmount, RatesKeepFourPlaces) {
  // The fifth decimal is rounded half away from zero: 10.50005 becomes 10.5001, which is 105001
  // units. Thousands commas are taken as in amounts.
  const FigureCase cases[] = {
      {"0.062", 620}, {"1.45", 14500}, {"10.50005", 105001}, {"12,345.6789", 123456789}, {"-0", 0},
  };
  for (const FigureCase& c : cases) {
    const auto reading = qv::shell::ReadTypedRate(QString::fromUtf8(c.typed));
    ASSERT_TRUE(reading.figure.has_value()) << c.typed;
    EXPECT_EQ(reading.figure->units(), c.cents) << c.typed;
  }
  // Rates refuse the same malformed texts as amounts. 100000000000 is plain digits and fails on
  // size: at four places it makes 1,000,000,000,000,000 units, as many as the first refused
  // amount, 10000000000000, makes in cents.
  for (const char* bad : {"1e308", "1.2e19", "100000000000", "NaN", "abc", "1,5", "0,0625"})
    EXPECT_FALSE(qv::shell::ReadTypedRate(QString::fromLatin1(bad))) << bad;
}

// With a box name given, the message starts with that name and a colon, so the user can tell which
// of several boxes was refused. The rest is worded as without a name.
TEST(TypedAmount, ARefusalNamesItsBox) {
  EXPECT_EQ(
      ReadTypedAmount(QStringLiteral("12345678901234567890"), QStringLiteral("Sales Tax Rate"))
          .refusal,
      QStringLiteral("Sales Tax Rate: The number you entered is too large to be kept to "
                     "the cent."));
  // A refused rate uses the same wording as an amount.
  EXPECT_EQ(qv::shell::ReadTypedRate(QStringLiteral("NaN"), QStringLiteral("Hours")).refusal,
            QStringLiteral("Hours: \"NaN\" is not an amount."));
  // The blanks around the typed text are left out of the quotation here too.
  EXPECT_EQ(ReadTypedAmount(QStringLiteral(" 1,5 "), QStringLiteral("Hours")).refusal,
            QStringLiteral("Hours: \"1,5\" is not an amount."));
}

}  // namespace
