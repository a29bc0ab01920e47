#include <gtest/gtest.h>

#include <QString>
#include <limits>
#include <optional>

#include "shell/TypedAmount.h"

namespace {

using qv::shell::ReadTypedAmount;

enum class Refused { No, NotAnAmount, TooLarge };

struct Case {
  const char* typed;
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
    {"12,345.67", 12345.67, Refused::No},
    {"$5", 5, Refused::No},
    {"$1,234.50", 1234.5, Refused::No},
    {"1e3", 1000, Refused::No},
    {"90071992547409.91", 90071992547409.91, Refused::No},
    {"-90071992547409.91", -90071992547409.91, Refused::No},
    {"abc", 0, Refused::NotAnAmount},
    {"12abc", 0, Refused::NotAnAmount},
    {"1.2.3", 0, Refused::NotAnAmount},
    {"-", 0, Refused::NotAnAmount},
    {"1e308", 0, Refused::TooLarge},
    {"-1e308", 0, Refused::TooLarge},
    {"1e400", 0, Refused::TooLarge},
    {"12345678901234567890", 0, Refused::TooLarge},
    {"99999999999999.99", 0, Refused::TooLarge},
    {"90071992547410.00", 0, Refused::TooLarge},
};

TEST(TypedAmount, TakesOrRefusesEachTypedText) {
  for (const Case& c : kCases) {
    const auto reading = ReadTypedAmount(QString::fromLatin1(c.typed));
    switch (c.refused) {
      case Refused::No:
        ASSERT_TRUE(reading.value.has_value()) << c.typed << ": " << reading.refusal.toStdString();
        EXPECT_DOUBLE_EQ(*reading.value, c.value) << c.typed;
        EXPECT_TRUE(reading.refusal.isEmpty()) << c.typed;
        break;
      case Refused::NotAnAmount:
        EXPECT_FALSE(reading.value.has_value()) << c.typed;
        EXPECT_EQ(reading.refusal, qv::shell::NotAnAmountMessage(QString::fromLatin1(c.typed)))
            << c.typed;
        break;
      case Refused::TooLarge:
        EXPECT_FALSE(reading.value.has_value()) << c.typed;
        EXPECT_EQ(reading.refusal, qv::shell::TooLargeAmountMessage()) << c.typed;
        break;
    }
  }
}

TEST(TypedAmount, TheRefusalsSayWhatIsWrong) {
  EXPECT_EQ(ReadTypedAmount(QStringLiteral(" abc ")).refusal,
            QStringLiteral("\"abc\" is not an amount."));
  EXPECT_EQ(ReadTypedAmount(QStringLiteral("1e308")).refusal,
            QStringLiteral("The number you entered is too large to be kept to the cent."));
}

TEST(TypedAmount, TheLenientReadingTakesTheLeadingNumber) {
  EXPECT_DOUBLE_EQ(qv::shell::typedAmount(QStringLiteral("12,345.67")), 12345.67);
  EXPECT_DOUBLE_EQ(qv::shell::typedAmount(QStringLiteral("$5")), 5);
  EXPECT_DOUBLE_EQ(qv::shell::typedAmount(QStringLiteral("12abc")), 12);
  EXPECT_DOUBLE_EQ(qv::shell::typedAmount(QStringLiteral("abc")), 0);
}

TEST(TypedAmount, TheCentsLimitIsTwoToTheFiftyThirdHundredths) {
  EXPECT_TRUE(qv::shell::keptToTheCent(9007199254740991.0 / 100.0));
  EXPECT_FALSE(qv::shell::keptToTheCent(9007199254740992.0 / 100.0 + 0.02));
  EXPECT_FALSE(qv::shell::keptToTheCent(std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(qv::shell::keptToTheCent(std::numeric_limits<double>::quiet_NaN()));
}

}  // namespace
