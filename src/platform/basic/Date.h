#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

// The original language's date values and date functions. A date is also a day-serial
// number: 0 is 12/30/1899, the whole part counts days and the fraction is the time of day.
namespace qv::basic {

struct Date {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;

  bool valid() const;
  bool hasTime() const { return hour != 0 || minute != 0 || second != 0; }
  Date dateOnly() const { return Date{year, month, day, 0, 0, 0}; }

  // "YYYY-MM-DD", or "YYYY-MM-DD HH:MM:SS" when the time is not midnight: the stored form.
  std::string isoText() const;
  // Always "YYYY-MM-DD HH:MM:SS".
  std::string isoDateTimeText() const;

  double serial() const;
  long daySerial() const;  // the whole days
  // The date of a serial; one beyond the years a date holds (about 7.8e11 days either way),
  // an infinity or NaN fails with RunTimeError 6 (Overflow).
  static Date fromSerial(double serial);

  // The machine's day and moment, or the moment a test has set in their place.
  static Date today();
  static Date now();
  // Only for tests: today() and now() give this moment (today() its day) until it is taken
  // back with nullopt, so that what the program proposes from today is the same on any day the
  // tests run.
  static void setClockForTests(std::optional<Date> moment);

  friend auto operator<=>(const Date&, const Date&) = default;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);

// Two-digit years: 00-29 are 2000-2029, 30-99 are 1930-1999.
int expandTwoDigitYear(int year);

// Reads a date as the original reads typed or literal dates: "m/d/yy", "m/d/yyyy", "m-d-yyyy",
// "yyyy-mm-dd", month names ("January 5, 2024", "5-Jan-24"), "m/d" (this year), each with an
// optional time "h:mm[:ss] [AM|PM]"; a time alone is on 12/30/1899. Nothing when the text is
// not a valid date (02/29 only in leap years). A date holds no sign: a plus anywhere, or a dash
// with a blank or another separator on either side ("1/-3/2026", "1-/3/2026", "1-.3.2026"),
// makes it no date; the dashes that part "1-3-2026" and "3-Jan-26" stand between digits or
// letters.
std::optional<Date> parseDate(std::string_view text);

// The years a date typed into a box may fall in: those of the days a business year can hold,
// from 1900 (the first whole year of the day count, which starts at 12/30/1899) to 9999 (the
// last year written with four digits, as every box and report shows a year).
inline constexpr int kFirstTypedYear = 1900;
inline constexpr int kLastTypedYear = 9999;

// A date typed into a box, read as parseDate reads it, but refused when it begins with a sign
// or a separator ("-1/3/2026", "+1/3/2026", "/1/3/2026") or ends with a sign ("1/3/2026-"), or
// when its year lies outside kFirstTypedYear..kLastTypedYear ("1/1/100", "1/1/1899", a time
// alone). Two-digit years are windowed as parseDate windows them.
std::optional<Date> parseTypedDate(std::string_view text);

// Six-digit entry "mmddyy" (also "mmddyyyy"); nothing when it is not a valid date or, being
// typed, its year lies outside kFirstTypedYear..kLastTypedYear ("01010100").
std::optional<Date> parseSixDigitDate(std::string_view text);

bool IsDate(std::string_view text);

// The date of year, month and day; months and days past their range roll over into the next
// (or previous) month and year, as the original does: DateSerial(2024, 13, 1) is 1/1/2025,
// DateSerial(2024, 3, 0) is 2/29/2024.
Date DateSerial(int year, int month, int day);
Date TimeSerial(int hour, int minute, int second);

// Intervals: "yyyy" years, "q" quarters, "m" months, "y"/"d"/"w" days, "ww" weeks, "h" hours,
// "n" minutes, "s" seconds. An unknown interval is std::invalid_argument.
Date DateAdd(std::string_view interval, double number, const Date& date);
long long DateDiff(std::string_view interval, const Date& from, const Date& to,
                   int firstDayOfWeek = 1);
// DatePart; for "w" the weekday, for "ww" the week of the year (week 1 holds January 1).
int DatePart(std::string_view interval, const Date& date, int firstDayOfWeek = 1);

// 1 = Sunday ... 7 = Saturday when firstDayOfWeek is 1 (Sunday).
int Weekday(const Date& date, int firstDayOfWeek = 1);

Date Now();
Date Today();

std::string MonthName(int month, bool abbreviate = false);
std::string WeekdayName(int weekday, bool abbreviate = false);  // 1 = Sunday

}  // namespace qv::basic
