/*
 * Checks how numbers, dates and text are shown through format strings, both named formats and
 * patterns of placeholders. Tables pin down individual patterns, while the random tests compare
 * formatted doubles with decimal figures that hold the same value. The random generators have
 * fixed seeds, and a failure prints the units that caused it. The remaining tests cover the
 * extremes of a double, values that must overflow, and text that may or may not read as a date or
 * number.
 */
#include "platform/basic/Format.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "platform/db/DbError.h"

namespace qv::basic {
namespace {

TEST(FormatNumber, TheProgramsFormats) {
  struct C {
    double value;
    const char* format;
    const char* text;
  };
  // Rounding follows the decimal value as written: the double for 1.005 lies slightly below it,
  // yet 1.01 is shown. A negative that rounds to zero loses its sign. A 0 always shows a digit and
  // a # only a needed one, so 0 under "####" is empty and 5 under "#.##" keeps the bare point.
  // Semicolons part the positive, negative and zero sections, and the negative one supplies its
  // own marks, giving (5) without a minus.
  const C cases[] = {
      {1234.5, "0.00", "1234.50"},
      {-1234.5, "0.00", "-1234.50"},
      {0, "0.00", "0.00"},
      {1.005, "0.00", "1.01"},
      {2.675, "0.00", "2.68"},
      {-0.001, "0.00", "0.00"},
      {0.125, "0.0000", "0.1250"},
      {1234567.891, "#,##0.00", "1,234,567.89"},
      {-1234567.891, "#,##0.00", "-1,234,567.89"},
      {0.5, "#,##0.00", "0.50"},
      {999.999, "#,##0.00", "1,000.00"},
      {12.6, "0", "13"},
      {12.5, "0", "13"},
      {42, "000000", "000042"},
      {1234567, "#,##0", "1,234,567"},
      {0, "#,##0", "0"},
      {0.5, "#0.00", "0.50"},
      {5, "#0.00 ", "5.00 "},
      {5, "$0.00", "$5.00"},
      {1234567.5, "###,###,###,##0.00", "1,234,567.50"},
      {0.5, "#.00", ".50"},
      {1234, "####", "1234"},
      {0, "####", ""},
      {1234.5678, "###########0.00", "1234.57"},
      {0.25, "0%", "25%"},
      {0.256, "0.0%", "25.6%"},
      {-5, "0;(0)", "(5)"},
      {0, "0;(0);\"zero\"", "zero"},
      {5, "0;(0);\"zero\"", "5"},
      {1.5, "0.0#", "1.5"},
      {1.25, "0.0#", "1.25"},
      {5, "#.##", "5."},
      {5551234567.0, "(000) 000-0000", "(555) 123-4567"},
      {12345, "0.00E+00", "1.23E+04"},
      {0.00012, "0.0E-00", "1.2E-04"},
      {1234.5, "Fixed", "1234.50"},
      {1234.5, "Standard", "1,234.50"},
      {-1234.5, "Currency", "($1,234.50)"},
      {0.5, "Percent", "50.00%"},
      {2.5, "", "2.5"},
      {1, "Yes/No", "Yes"},
      {0, "True/False", "False"},
      {7, "\\#0", "#7"},
  };
  for (const C& c : cases) {
    EXPECT_EQ(Format(c.value, c.format), c.text) << c.value << " with \"" << c.format << '"';
  }
}

// A figure shown with its own places reads as the number format gives its double.
TEST(FormatNumber, AFigureWithItsOwnPlacesIsItsText) {
  std::mt19937_64 random(1216);
  // At most 15 digits, since a double carries any decimal of that length without loss; longer
  // figures could differ from their double for that reason alone.
  std::uniform_int_distribution<long long> units(-999999999999999, 999999999999999);
  for (int i = 0; i < 5000; ++i) {
    // The first twenty are the smallest figures around zero, -10 to 9 units; after them every
    // third is cut down by a million so that short figures occur too.
    const long long u = i < 20 ? i - 10 : units(random) / (i % 3 ? 1 : 1000000);
    const Money m = Money::fromUnits(u);
    EXPECT_EQ(Format(m, "0.00"), Format(m.toDouble(), "0.00")) << u;
    const FourPlaces f = FourPlaces::fromUnits(u);
    EXPECT_EQ(Format(f, "0.0000"), Format(f.toDouble(), "0.0000")) << u;
    EXPECT_EQ(Format(m, "#,##0.00"), Format(m.toDouble(), "#,##0.00")) << u;
  }
}

// A figure of four places rounds to fewer once, half away from zero on its decimal value, as
// the exact figures round (2.175 shows 2.18 and -0.0050 shows -0.01), whatever the format has
// read before.
TEST(FormatNumber, AFigureRoundsOnceHalfAwayFromZero) {
  std::mt19937_64 random(20261216);
  std::uniform_int_distribution<long long> units(-99999999999, 99999999999);
  for (int i = 0; i < 20000; ++i) {
    long long u = units(random);
    // A unit is a ten-thousandth, so 50 units are half a cent: 12345 becomes 12350, or 1.2350,
    // which must show as 1.24. The next line does the same for one place: 12345 becomes 12500, and
    // 1.25 shows as 1.3.
    if (i % 4 == 0) u = u / 100 * 100 + 50;     // an exact half cent
    if (i % 8 == 1) u = u / 1000 * 1000 + 500;  // an exact half dime
    const double value = FourPlaces::fromUnits(u).toDouble();
    const FourPlaces figure = FourPlaces::fromUnits(u);
    EXPECT_EQ(Format(value, "0.000"), figure.to<3>().toString()) << u;
    EXPECT_EQ(Format(value, "0.00"), figure.to<2>().toString()) << u;
    EXPECT_EQ(Format(value, "0.0"), figure.to<1>().toString()) << u;
    const std::string whole = figure.to<0>().toString();
    // The exact figure can write a small negative rounded to no places as "-0", while the format
    // shows zero without a sign.
    EXPECT_EQ(Format(value, "0"), whole == "-0" ? "0" : whole) << u;
  }
  EXPECT_EQ(Format(2.175, "0.00"), "2.18");
  EXPECT_EQ(Format(-0.005, "0.00"), "-0.01");
  EXPECT_EQ(Format(-0.004, "0.00"), "0.00");
  // Rounding in two steps would give 0.445 and then 0.45.
  EXPECT_EQ(Format(0.4449, "0.00"), "0.44");
}

TEST(FormatNumber, HugeAndTinyValuesShowTheirDigits) {
  EXPECT_EQ(Format(1e20, "#,##0"), "100,000,000,000,000,000,000");
  const std::string max = Format(1.7976931348623157e308, "0.00");
  // The largest double has 309 digits before the point; the point and two places make 312.
  EXPECT_EQ(max.size(), 312u);
  EXPECT_EQ(max.substr(0, 15), "179769313486232");
  EXPECT_EQ(max.substr(max.size() - 3), ".00");
  EXPECT_EQ(Format(-1e308, "#,##0.00").substr(0, 6), "-100,0");
  EXPECT_EQ(Format(5e-324, "0.00"), "0.00");
  EXPECT_EQ(Format(1e308, "0.00E+00"), "1.00E+308");
  EXPECT_EQ(Format(4.9e-324, "0.00E+00"), "4.94E-324");  // the least double
  EXPECT_EQ(Format(2.2250738585072014e-308, "0.0E+00"), "2.2E-308");
}

TEST(FormatNumber, InfiniteAndUndefinedValuesOverflow) {
  const double bad[] = {std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN()};
  // The empty format and the date format are included because neither goes through digit
  // placeholders, yet both must refuse these values.
  for (double v : bad) {
    for (const char* format : {"0.00", "#,##0.00", "Currency", "0.00E+00", "", "mm/dd/yyyy"}) {
      try {
        const std::string shown = Format(v, format);
        ADD_FAILURE() << format << " gave " << shown;
      } catch (const qv::db::DbError& e) {
        EXPECT_EQ(e.number(), 6) << format;
        EXPECT_EQ(e.description(), "Overflow");
      }
    }
  }
  // A percent that no double can hold overflows too.
  EXPECT_THROW(Format(1e307, "0%"), qv::db::DbError);
}

TEST(FormatDate, TheProgramsFormats) {
  const Date d{2024, 2, 29, 14, 5, 9};
  const Date morning{2024, 1, 5, 9, 7, 0};
  struct C {
    Date date;
    const char* format;
    const char* text;
  };
  // "mm" is the month except after hours, where it is the minutes: the sample has month 02 and
  // minute 05, so a mix-up shows. "nn" gives minutes as well. An AM/PM marker switches the hours
  // to twelve, turning 14 into 02 or 2, and appears in the letter case the format uses.
  const C cases[] = {
      {d, "mm/dd/yyyy", "02/29/2024"},
      {d, "mm, dd, yyyy", "02, 29, 2024"},
      {d, "mm, dd  yyyy", "02, 29  2024"},
      {d, "dddd,  mmm. d, yyyy", "Thursday,  Feb. 29, 2024"},
      {morning, "dddd,  mmm. d, yyyy", "Friday,  Jan. 5, 2024"},
      {d, "mmddyy", "022924"},
      {d, "yyyy", "2024"},
      {d, "mm", "02"},
      {d, "dd", "29"},
      {d, "mmmm", "February"},
      {d, "m/d/yy", "2/29/24"},
      {d, "m/d/yyyy", "2/29/2024"},
      {d, "hh:mm:ss", "14:05:09"},
      {d, "hh:mm AMPM", "02:05 PM"},
      {morning, "hh:mm AMPM", "09:07 AM"},
      {d, "h:nn am/pm", "2:05 pm"},
      {d, "h:nn A/P", "2:05 P"},
      {d, "Short Date", "2/29/2024"},
      {d, "Long Date", "Thursday, February 29, 2024"},
      {d, "Medium Date", "29-Feb-24"},
      {d, "ddd d", "Thu 29"},
      {d, "\"Due \"mm/dd", "Due 02/29"},
      {d, "yyyy\\-mm", "2024-02"},
      {d, "q", "1"},
      {Date{2024, 3, 1}, "General Date", "3/1/2024"},
  };
  for (const C& c : cases) {
    EXPECT_EQ(Format(c.date, c.format), c.text)
        << c.date.isoText() << " with \"" << c.format << '"';
  }
}

TEST(FormatText, ReadsDatesAndNumbersInText) {
  EXPECT_EQ(FormatText("2024-02-29", "mm, dd, yyyy"), "02, 29, 2024");
  EXPECT_EQ(FormatText("2/29/24", "yyyy-mm-dd"), "2024-02-29");
  EXPECT_EQ(FormatText("1234.5", "#,##0.00"), "1,234.50");
  EXPECT_EQ(FormatText("1,234.5", "0.00"), "1234.50");
  // Text that reads as neither a date nor a number comes back unchanged.
  EXPECT_EQ(FormatText("hello", "0.00"), "hello");
  EXPECT_EQ(FormatText("", "0.00"), "");
  EXPECT_EQ(FormatText("abc", ""), "abc");
  // A number under a date format is taken as a serial: January 1, 2024 is 45292, and 60 days later
  // is March 1.
  EXPECT_EQ(Format(45352.0, "mm/dd/yyyy"), "03/01/2024");
  EXPECT_TRUE(isDateFormat("mm, dd, yyyy"));
  EXPECT_TRUE(isDateFormat("Short Date"));
  EXPECT_FALSE(isDateFormat("#,##0.00"));
  EXPECT_FALSE(isDateFormat("0.00E+00"));
  // The name contains d and n, which are date letters in a pattern, so looking for such letters
  // alone would misjudge it.
  EXPECT_FALSE(isDateFormat("Standard"));
}

}  // namespace
}  // namespace qv::basic
