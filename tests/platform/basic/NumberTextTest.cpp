/*
 * Reads and prints decimal text under three locales, two of which use a decimal comma, and expects
 * the same answers in each. The fixture sets up the locale before a test body and drops it
 * afterwards, so the cases themselves name none. Reading is compared by value, with the sign of a
 * zero tested apart, and printing by exact text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/basic/NumberText.h"
#include "support/TestLocale.h"

namespace qv::basic {
namespace {

using qv::test::TestLocale;

// The figures' texts read and print alike in every locale, a decimal comma's included.
class NumberTextInLocale : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    locale_.emplace(GetParam());
    // A skip here keeps the test body from running, so a machine without the locale reports a
    // skip, not a failure. TearDown still runs.
    if (!locale_->active()) GTEST_SKIP() << GetParam() << " cannot be had: " << locale_->why();
  }
  void TearDown() override { locale_.reset(); }

  std::optional<TestLocale> locale_;
};

TEST_P(NumberTextInLocale, ReadsADecimalWholeOrNotAtAll) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // The exponent counts before the range is judged: 0.001e312 is 1e309, past the largest double,
  // and 123456e-330 is about 1.2e-325, which rounds to zero.
  const Case cases[] = {
      {"1234.56", 1234.56},
      {"-1234.56", -1234.56},
      {"+5", 5},
      {"5.", 5},
      {".5", 0.5},
      {"-.5e3", -500},
      {"2.5E-3", 0.0025},
      {"00012.5000", 12.5},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"4.9e-324", 4.9e-324},
      // Beyond the double's range an infinity, below it zero, as the C library reads them.
      {"1e400", inf},
      {"-1e400", -inf},
      {"0.001e312", inf},
      {"1e-400", 0.0},
      {"123456e-330", 0.0},
      {"", std::nullopt},
      {"+", std::nullopt},
      {".", std::nullopt},
      {"1,5", std::nullopt},
      {"1.234,5", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"--1", std::nullopt},
      {"1..2", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(readDecimal(c.text), c.value);
  }
  // Minus zero equals zero under ==, so the table cannot tell them apart; the sign bit can.
  EXPECT_TRUE(std::signbit(*readDecimal("-1e-400")));
  EXPECT_TRUE(std::signbit(*readDecimal("-0")));
}

TEST_P(NumberTextInLocale, PrintsAsTheCLocalesPrintf) {
  EXPECT_EQ(scientificText(1234.5, 14), "1.23450000000000e+03");
  EXPECT_EQ(scientificText(-0.000123, 2), "-1.23e-04");
  EXPECT_EQ(scientificText(4.9e-324, 14), "4.94065645841247e-324");
  EXPECT_EQ(generalText(0.1, 17), "0.10000000000000001");
  EXPECT_EQ(generalText(1234.5, 15), "1234.5");
  EXPECT_EQ(generalText(1e-5, 15), "1e-05");
  EXPECT_EQ(generalText(1e20, 15), "1e+20");
  EXPECT_EQ(fixedText(2.5, 6), "2.500000");
  EXPECT_EQ(fixedText(2.675, 2), "2.67");  // the double below 2.675
  EXPECT_EQ(fixedText(-1234.565, 2), "-1234.57");  // the double above 1234.565
  // 301 digits, the point and two decimals make 304.
  EXPECT_EQ(fixedText(1e300, 2).size(), 304u);
}

INSTANTIATE_TEST_SUITE_P(Locales, NumberTextInLocale,
                         ::testing::Values("C", "de_DE.UTF-8", "fr_CA.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // A test name may hold only letters, digits and underscores:
                           // de_DE.UTF-8 becomes de_DE_UTF_8.
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '.' || c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace qv::basic
