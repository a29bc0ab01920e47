/*
 * Checks reading dates from text, converting them to and from serial day numbers, and calculating
 * with them, mostly through tables whose expected results are ISO text. The reading tests compare
 * three readers over overlapping inputs, since a text one reader refuses may be a date to another.
 * The serial tests convert in both directions and then try the outermost years an int can hold.
 * The remaining tests cover rollover, month ends, interval counting and the parts of a date.
 */
#include "platform/basic/Date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/basic/Format.h"
#include "platform/basic/RunTimeError.h"

namespace qv::basic {
namespace {

// Turns a refused reading into the word "invalid", so accepted and refused texts can share one
// table of expected strings.
std::string iso(const std::optional<Date>& d) { return d ? d->isoText() : "invalid"; }

TEST(DateReading, TypedAndLiteralForms) {
  struct C {
    const char* text;
    const char* iso;
  };
  // A two-digit year up to 29 falls in the 2000s and from 30 in the 1900s, so 1/5/29 is 2029 and
  // 1/5/30 is 1930. A time alone lands on day zero, December 30, 1899. Midnight leaves no time in
  // the ISO text, which is why 12:00 AM shows the date only. 1900 has no February 29, but 2000
  // does.
  const C cases[] = {
      {"1/5/24", "2024-01-05"},
      {"01/05/2024", "2024-01-05"},
      {"1/5/29", "2029-01-05"},
      {"1/5/30", "1930-01-05"},
      {"12/31/99", "1999-12-31"},
      {"1/1/00", "2000-01-01"},
      {"2024-03-01", "2024-03-01"},
      {"2024-03-01 10:05:09", "2024-03-01 10:05:09"},
      {"3/1/2024 2:05 PM", "2024-03-01 14:05:00"},
      {"3/1/2024 12:00 AM", "2024-03-01"},
      {"3/1/2024 12:30 PM", "2024-03-01 12:30:00"},
      {"1-5-2024", "2024-01-05"},
      {"January 5, 2024", "2024-01-05"},
      {"5-Jan-24", "2024-01-05"},
      {"Feb 29 2024", "2024-02-29"},
      {"10:30", "1899-12-30 10:30:00"},
      {"2/29/2024", "2024-02-29"},
      {"2/29/2023", "invalid"},
      {"2/29/1900", "invalid"},
      {"2/29/2000", "2000-02-29"},
      {"2/30/24", "invalid"},
      {"13/1/2024", "invalid"},
      {"0/1/2024", "invalid"},
      {"4/31/2024", "invalid"},
      {"1/5/2024 25:00", "invalid"},
      {"", "invalid"},
      {"abc", "invalid"},
      {"12", "invalid"},
      {"1/2/3/4", "invalid"},
      {"1.5", "invalid"},
      {"1.5.2024", "2024-01-05"},
      {"123/1/2024", "invalid"},
      {"1/1/20245", "invalid"},
      {"-5", "invalid"},
  };
  for (const C& c : cases) EXPECT_EQ(iso(parseDate(c.text)), c.iso) << '"' << c.text << '"';
  EXPECT_TRUE(IsDate("1/5/24"));
  EXPECT_FALSE(IsDate("023024"));
}

// A date typed into a box: read as any date text is, but no sign before or after it, and only
// in the years a business year can hold.
TEST(DateReading, ATypedDateHasNoSignAndAYearABusinessYearHolds) {
  struct C {
    const char* text;
    const char* iso;
  };
  // The lower bound is tried on both sides: 1/1/1900 is taken and 12/31/1899 refused. A two-digit
  // year is held to the bounds as the year it stands for, so 1/3/30 passes as 1930, while 100 and
  // 999 count as written and fail.
  const C cases[] = {
      {"1/3/2026", "2026-01-03"},
      {" 1/3/2026 ", "2026-01-03"},
      {"1/3/26", "2026-01-03"},
      {"1/3/30", "1930-01-03"},
      {"1-3-2026", "2026-01-03"},
      {"01, 03, 2026", "2026-01-03"},
      {"January 3, 2026", "2026-01-03"},
      {"1/1/1900", "1900-01-01"},
      {"12/31/9999", "9999-12-31"},
      {"2026-01-03", "2026-01-03"},
      {"-1/3/2026", "invalid"},
      {"+1/3/2026", "invalid"},
      {"- 1/3/2026", "invalid"},
      {"/1/3/2026", "invalid"},
      {".1.3.2026", "invalid"},
      {",1/3/2026", "invalid"},
      {"1/3/2026-", "invalid"},
      {"1/3/2026+", "invalid"},
      {"-1-3-2026", "invalid"},
      {"1/1/100", "invalid"},
      {"1/1/999", "invalid"},
      {"12/31/1899", "invalid"},
      {"0100-01-01", "invalid"},
      {"10:30", "invalid"},  // a time alone is on 12/30/1899
      {"2/30/2026", "invalid"},
      {"", "invalid"},
      {"abc", "invalid"},
  };
  for (const C& c : cases) EXPECT_EQ(iso(parseTypedDate(c.text)), c.iso) << '"' << c.text << '"';
  // What is no typed date stays a date where the program reads a stored or literal one.
  EXPECT_EQ(iso(parseDate("-1/3/2026")), "2026-01-03");
  // Three digits are a year as written, with no century added; only the typed reading refuses it.
  EXPECT_EQ(iso(parseDate("1/1/100")), "0100-01-01");
}

// A sign inside a date is no separator: every reading of a date, typed or literal, refuses
// it as it refuses "1/+3/2026"; the dashes that part a date still do.
TEST(DateReading, ASignInsideADateIsNoDate) {
  // In "1--3-2026" the first dash parts the month from the day, so the second can only be a sign.
  // Spaces before the sign do not excuse it.
  const char* const signed_[] = {"1/-3/2026", "1/3/-2026",    "1.3.-2026",       "1/+3/2026",
                                 "1/3/+2026", "1--3-2026",    "1-3--2026",       "1/3/ -2026",
                                 "1/3 -2026", "Jan -3, 2026", "January 3, -2026"};
  for (const char* text : signed_) {
    SCOPED_TRACE(text);
    EXPECT_EQ(iso(parseTypedDate(text)), "invalid");
    EXPECT_EQ(iso(parseDate(text)), "invalid");
    EXPECT_FALSE(IsDate(text));
  }
  for (const auto& [text, date] :
       {std::pair{"1-3-2026", "2026-01-03"}, std::pair{"3-Jan-26", "2026-01-03"},
        std::pair{"2026-01-03", "2026-01-03"},
        std::pair{"1/3/2026 10:30 PM", "2026-01-03 22:30:00"}}) {
    EXPECT_EQ(iso(parseTypedDate(text)), date) << text;
    EXPECT_TRUE(IsDate(text)) << text;
  }
}

// The digits are month, day, then a year of two or four digits: "010030" asks for day 00 of
// January and is refused. The eight-digit form has the same lower bound as a typed date, taking
// 01011900 and refusing 12311899.
TEST(DateReading, SixDigitEntry) {
  struct C {
    const char* text;
    const char* iso;
  };
  const C cases[] = {
      {"010524", "2024-01-05"},   {"123199", "1999-12-31"}, {"022924", "2024-02-29"},
      {"022923", "invalid"},      {"023024", "invalid"},    {"130124", "invalid"},
      {"000124", "invalid"},      {"010030", "invalid"},    {"063030", "1930-06-30"},
      {"01052024", "2024-01-05"}, {"1524", "invalid"},      {"01a524", "invalid"},
      {"01010100", "invalid"},    {"12311899", "invalid"},  {"01011900", "1900-01-01"},
  };
  for (const C& c : cases) {
    EXPECT_EQ(iso(parseSixDigitDate(c.text)), c.iso) << '"' << c.text << '"';
  }
}

TEST(DateSerialNumbers, EpochIsDecember30Of1899) {
  struct C {
    Date date;
    double serial;
  };
  // The time of day counts away from zero on negative days: 6:00 on December 29, 1899 is day -1
  // with a quarter, written -1.25 and not -0.75. Halves and quarters are exact in binary, so the
  // way back can be compared for equality.
  const C cases[] = {
      {{1899, 12, 30}, 0},
      {{1899, 12, 31}, 1},
      {{1900, 1, 1}, 2},
      {{1899, 12, 29}, -1},
      {{2024, 1, 1}, 45292},
      {{2000, 2, 29}, 36585},
      {{2024, 1, 1, 12, 0, 0}, 45292.5},
      {{1899, 12, 29, 6, 0, 0}, -1.25},
  };
  for (const C& c : cases) {
    EXPECT_DOUBLE_EQ(c.date.serial(), c.serial) << c.date.isoText();
    EXPECT_EQ(Date::fromSerial(c.serial), c.date) << c.serial;
  }
  EXPECT_EQ(Date::fromSerial(45292.75).isoText(), "2024-01-01 18:00:00");
}

// A serial beyond the years a date holds is the language's Overflow, never a cast of a figure
// that no whole number holds: 9.2e18 and more were converted to a 64-bit day count.
TEST(DateSerialNumbers, ASerialBeyondTheYearsADateHoldsIsAnOverflow) {
  // These serials are near 7.8e11, where neighbouring doubles stand 1/8192 of a day apart, about
  // eleven seconds. Adding 0.5 is therefore exact, while adding 0.999999999 already yields the
  // next whole day.
  const double lastDay = Date{std::numeric_limits<int>::max(), 12, 31}.serial();
  const double firstDay = Date{std::numeric_limits<int>::min() + 1, 1, 1}.serial();
  // The parentheses around the braced date are needed: the preprocessor would otherwise split the
  // macro's arguments at the commas inside the braces.
  EXPECT_EQ(Date::fromSerial(lastDay), (Date{std::numeric_limits<int>::max(), 12, 31}));
  EXPECT_EQ(Date::fromSerial(lastDay + 0.5).hour, 12);
  EXPECT_EQ(Date::fromSerial(firstDay), (Date{std::numeric_limits<int>::min() + 1, 1, 1}));
  // NaN needs its own case because it compares false with both bounds, so a check for too low or
  // too high would let it through.
  const double refused[] = {lastDay + 1,
                            lastDay + 0.999999999,  // rounds up into the next day
                            firstDay - 1,
                            9.2e18,
                            9.223372036854775807e18,
                            -9.3e18,
                            1e19,
                            1e308,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
  for (double serial : refused) {
    SCOPED_TRACE(serial);
    try {
      Date::fromSerial(serial);
      ADD_FAILURE() << "taken as a date";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number(), 6);
      EXPECT_EQ(e.description(), "Overflow");
    }
  }
  // A date format over a figure of 19 digits, as a report formats a field.
  EXPECT_THROW(Format(1234567890123456789.0, "mm/dd/yyyy"), RunTimeError);
}

TEST(DateSerial, RollsOverflowingMonthsAndDays) {
  struct C {
    int y, m, d;
    const char* iso;
  };
  // Month 0 is December of the year before and month -1 its November; day 0 is the last day of the
  // previous month, so December -1 is November 29. Years 24 and 99 are widened to 2024 and 1999 as
  // in typed dates.
  const C cases[] = {
      {2024, 1, 31, "2024-01-31"},  {2024, 13, 1, "2025-01-01"}, {2024, 0, 1, "2023-12-01"},
      {2024, 3, 0, "2024-02-29"},   {2023, 3, 0, "2023-02-28"},  {2024, 1, 32, "2024-02-01"},
      {2024, -1, 15, "2023-11-15"}, {2024, 25, 1, "2026-01-01"}, {2024, 2, 30, "2024-03-01"},
      {24, 1, 1, "2024-01-01"},     {99, 1, 1, "1999-01-01"},    {2024, 12, -1, "2024-11-29"},
  };
  for (const C& c : cases) EXPECT_EQ(DateSerial(c.y, c.m, c.d).isoText(), c.iso);
}

TEST(DateArithmetic, AddAndDiff) {
  Date jan31{2024, 1, 31};
  // Adding months, quarters or years keeps the day unless the target month is too short, and then
  // takes its last day. Adding days never clamps: 30 days from January 31 is March 1.
  EXPECT_EQ(DateAdd("m", 1, jan31).isoText(), "2024-02-29");
  EXPECT_EQ(DateAdd("m", -2, jan31).isoText(), "2023-11-30");
  EXPECT_EQ(DateAdd("yyyy", 1, Date{2024, 2, 29}).isoText(), "2025-02-28");
  EXPECT_EQ(DateAdd("d", 30, jan31).isoText(), "2024-03-01");
  EXPECT_EQ(DateAdd("d", -31, jan31).isoText(), "2023-12-31");
  EXPECT_EQ(DateAdd("ww", 2, jan31).isoText(), "2024-02-14");
  EXPECT_EQ(DateAdd("q", 1, jan31).isoText(), "2024-04-30");
  EXPECT_EQ(DateAdd("h", 25, jan31).isoText(), "2024-02-01 01:00:00");
  EXPECT_THROW(DateAdd("x", 1, jan31), std::invalid_argument);

  struct C {
    const char* interval;
    Date from, to;
    long long diff;
  };
  // Differences count borders crossed, not time elapsed: 23:00 to 1:00 the next day is one day,
  // and December 31 to January 1 is one year. "ww" counts the Sundays reached, while "w" counts
  // full weeks, so 14 days give 2.
  const C cases[] = {
      {"d", {2024, 1, 1}, {2024, 3, 1}, 60},
      {"d", {2024, 3, 1}, {2024, 1, 1}, -60},
      {"d", {2024, 1, 1, 23, 0, 0}, {2024, 1, 2, 1, 0, 0}, 1},
      {"m", {2024, 1, 31}, {2024, 2, 1}, 1},
      {"m", {2023, 11, 1}, {2024, 2, 1}, 3},
      {"yyyy", {2023, 12, 31}, {2024, 1, 1}, 1},
      {"ww", {2024, 1, 6}, {2024, 1, 7}, 1},   // Saturday to Sunday crosses a week start
      {"ww", {2024, 1, 7}, {2024, 1, 13}, 0},  // Sunday to Saturday stays in the week
      {"ww", {2024, 1, 1}, {2024, 12, 31}, 52},
      {"w", {2024, 1, 1}, {2024, 1, 15}, 2},
  };
  for (const C& c : cases) {
    EXPECT_EQ(DateDiff(c.interval, c.from, c.to), c.diff)
        << c.interval << " " << c.from.isoText() << " " << c.to.isoText();
  }
}

TEST(DateParts, WeekdayAndParts) {
  EXPECT_EQ(Weekday(Date{2024, 2, 29}), 5);    // Thursday
  EXPECT_EQ(Weekday(Date{2024, 3, 3}), 1);     // Sunday
  EXPECT_EQ(Weekday(Date{1899, 12, 30}), 7);   // Saturday
  EXPECT_EQ(Weekday(Date{2024, 3, 3}, 2), 7);  // Sunday in a Monday week
  EXPECT_EQ(DatePart("yyyy", Date{2024, 2, 29}), 2024);
  EXPECT_EQ(DatePart("q", Date{2024, 8, 1}), 3);
  // 31 days of January, 29 of February and one of March make 61.
  EXPECT_EQ(DatePart("y", Date{2024, 3, 1}), 61);
  // January 1, 2024 is a Monday in week 1, and weeks start on Sunday, so the 7th already opens
  // week 2.
  EXPECT_EQ(DatePart("ww", Date{2024, 1, 7}), 2);
  EXPECT_EQ(DatePart("h", Date{2024, 1, 7, 13, 4, 5}), 13);
}

TEST(DateValues, TodayAndChecks) {
  Date today = Today();
  EXPECT_TRUE(today.valid());
  EXPECT_FALSE(today.hasTime());
  // Midnight may pass between the call of Today() and that of Now(), so a difference of one day is
  // allowed.
  EXPECT_EQ(Now().dateOnly().daySerial() - today.daySerial() <= 1, true);
  EXPECT_FALSE((Date{2023, 2, 29}).valid());
  EXPECT_TRUE((Date{2024, 2, 29}).valid());
  EXPECT_EQ((Date{2024, 2, 29, 8, 5, 0}).isoDateTimeText(), "2024-02-29 08:05:00");
  EXPECT_LT((Date{2024, 1, 1}), (Date{2024, 1, 2}));
  EXPECT_EQ(MonthName(2), "February");
  EXPECT_EQ(MonthName(2, true), "Feb");
  EXPECT_EQ(WeekdayName(5), "Thursday");
}

}  // namespace
}  // namespace qv::basic
