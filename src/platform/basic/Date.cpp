/*
 * Converts between calendar dates, day serials and text, and builds the date functions of a Basic
 * language on those conversions. Arithmetic goes through a count of days from 1970-01-01: a civil
 * date becomes a day number, the number is shifted, and the result is turned back into year, month
 * and day. Text is split into runs of digits and letters, sorted into a time and a date, and
 * accepted as a date when its fields pass the validity test. The current moment comes from the
 * system clock unless a moment has been set in its place, which also changes the year given to
 * dates typed without one. That replacement is the one piece of changeable state shared here,
 * guarded by a mutex and a flag.
 */
#include "platform/basic/Date.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/basic/RunTimeError.h"

namespace qv::basic {

namespace {

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
long long daysFromCivil(long long y, long long m, long long d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day falls at the very end, where it shifts no later month.
  y -= m <= 2;
  // Rounds down for negative years too, so the year within the 400-year cycle stays in 0 to 399.
  // Plain division would round toward zero.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A cycle of 400 years has 146097 days. For 12/30/1899 the era is 4 and the day within it
  // 109511, so the result is 584388 + 109511 - 719468 = -25569.
  return era * 146097 + doe - 719468;
}

// Inverse of daysFromCivil: takes the era off first, then the year, then the month, still counting
// years from March. The two must be changed together, since they share the constant 719468.
void civilFromDays(long long z, int& year, int& month, int& day) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  // Takes out the leap days passed before dividing by 365. Without these corrections the last days
  // of a leap year would be counted into the next year.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months run from 0 for March to 11 for February. The 153 days in each five months give the
  // uneven month lengths without a table.
  const long long mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// Day serial 0 is 12/30/1899.
const long long kSerialEpoch = daysFromCivil(1899, 12, 30);
// The first and last day serials whose year a Date holds.
const long long kFirstSerialDay =
    daysFromCivil(std::numeric_limits<int>::min() + 1, 1, 1) - kSerialEpoch;
// Both limits are worked out in long long, because these day numbers do not fit in 32 bits.
const long long kLastSerialDay =
    daysFromCivil(std::numeric_limits<int>::max(), 12, 31) - kSerialEpoch;
constexpr int kOverflow = 6;

// Looked up by month - 1. The three-letter abbreviations are cut from these names, and parsed
// month names are matched against them.
const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};
const char* const kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Matches any beginning of a month's name from three letters up, in either case: "Jan", "janu" and
// "JANUARY" give 1. Three letters are enough to tell the twelve months apart. Returns 0 for no
// match.
int monthFromName(std::string_view word) {
  std::string w = lower(word);
  if (w.size() < 3) return 0;
  for (int i = 0; i < 12; ++i) {
    std::string name = lower(kMonths[i]);
    if (name.compare(0, w.size(), w) == 0) return i + 1;
  }
  if (w == "sept") return 9;
  return 0;
}

Date fromLocal(std::time_t t, bool withTime) {
  std::tm tm{};
  localtime_r(&t, &tm);
  // A tm counts its years from 1900 and its months from 0.
  Date d{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 0, 0, 0};
  if (withTime) {
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
  }
  return d;
}

// One run of digits or of letters. The text is kept beside the value because the number of digits
// written matters: "26" is a short year to expand, "0026" is not.
struct Piece {
  bool number;
  std::string text;
  int digits() const { return static_cast<int>(text.size()); }
  int value() const { return std::atoi(text.c_str()); }
};

// Reads "h:mm[:ss] [AM|PM]" from the pieces of a time; false when it is not a time.
bool readTime(const std::vector<Piece>& p, int& hour, int& minute, int& second) {
  std::vector<int> nums;
  int ampm = 0;  // 1 AM, 2 PM
  for (const Piece& piece : p) {
    if (piece.number) {
      // AM or PM must close the time, so a number after it is refused.
      if (ampm) return false;
      nums.push_back(piece.value());
    } else {
      std::string w = lower(piece.text);
      if (w == "am" || w == "a") {
        ampm = 1;
      } else if (w == "pm" || w == "p") {
        ampm = 2;
      } else {
        return false;
      }
    }
  }
  if (nums.empty() || nums.size() > 3) return false;
  // One number by itself could be anything. It is an hour when AM or PM follows.
  if (nums.size() == 1 && !ampm) return false;
  hour = nums[0];
  minute = nums.size() > 1 ? nums[1] : 0;
  second = nums.size() > 2 ? nums[2] : 0;
  if (ampm) {
    if (hour < 1 || hour > 12) return false;
    // On the 12-hour clock 12 AM is hour 0 and 12 PM stays 12, while 1 PM becomes 13.
    if (ampm == 1 && hour == 12) hour = 0;
    if (ampm == 2 && hour != 12) hour += 12;
  }
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// A date holds no sign. A plus anywhere is one; so is a dash that does not stand between two
// letters or digits, as the dashes that part "1-3-2026" and "3-Jan-26" do: "1/-3/2026",
// "1-/3/2026", "1-.3.2026", "1 - 3 - 2026". A dash at either end of the text is one where
// `atTheEnds` says so (a typed date), and otherwise only when a blank or another separator stands
// beside it ("- 1/3/2026").
bool holdsSign(std::string_view text, bool atTheEnds) {
  const auto partsTwo = [&](size_t at, int step) {
    // For a dash at index 0 the step back wraps to the largest size_t, so one comparison covers
    // both ends of the text.
    const size_t beside = at + static_cast<size_t>(step);
    if (beside >= text.size()) return !atTheEnds;  // also wraps below 0
    return std::isalnum(static_cast<unsigned char>(text[beside])) != 0;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') return true;
    if (text[i] == '-' && (!partsTwo(i, -1) || !partsTwo(i, 1))) return true;
  }
  return false;
}

}  // namespace

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Returns 0 for a month outside 1 to 12, so the table is not read out of bounds.
int daysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Two-digit years split at 30: 29 becomes 2029 and 30 becomes 1930. Other years come back
// unchanged.
int expandTwoDigitYear(int year) {
  if (year >= 0 && year <= 29) return 2000 + year;
  if (year >= 30 && year <= 99) return 1900 + year;
  return year;
}

// The year must have three or four digits here, though a Date can hold years far outside that.
// Parsed text is held to this range; the results of date arithmetic are not tested against it.
bool Date::valid() const {
  return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= daysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
         minute <= 59 && second >= 0 && second <= 59;
}

std::string Date::isoText() const {
  return hasTime() ? isoDateTimeText() : isoDateTimeText().substr(0, 10);
}

std::string Date::isoDateTimeText() const {
  // The template has fixed places, four for the year and two for each other field. A negative or
  // wider value would not fit them, so it goes to snprintf below.
  if (year >= 0 && year <= 9999 && month >= 0 && month <= 99 && day >= 0 && day <= 99 &&
      hour >= 0 && hour <= 99 && minute >= 0 && minute <= 99 && second >= 0 && second <= 99) {
    // Written digit by digit: dates are written for every row stored.
    std::string text = "0000-00-00 00:00:00";
    auto put = [&text](size_t at, int value, int width) {
      // Fills from the right, so short values keep their leading zeros.
      for (int i = width - 1; i >= 0; --i, value /= 10)
        text[at + static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
    };
    put(0, year, 4);
    put(5, month, 2);
    put(8, day, 2);
    put(11, hour, 2);
    put(14, minute, 2);
    put(17, second, 2);
    return text;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                second);
  return buf;
}

// Whole days from 12/30/1899; the time of day plays no part.
long Date::daySerial() const {
  return static_cast<long>(daysFromCivil(year, month, day) - kSerialEpoch);
}

// Whole days plus the time as a fraction of 86400 seconds: 1/1/1900 18:00 is 2.75.
double Date::serial() const {
  double time = (hour * 3600 + minute * 60 + second) / 86400.0;
  long days = daySerial();
  // Before the epoch the fraction still counts forward from midnight: -1.25 is 12/29/1899 6:00.
  return days < 0 ? days - time : days + time;
}

// Splits the serial into a whole day and a time of day, which is the size of the fraction whatever
// the sign. The range test is written as a negated "inside", because NaN fails every comparison
// and so throws Overflow as well.
Date Date::fromSerial(double serial) {
  double whole = std::trunc(serial);
  double fraction = std::fabs(serial - whole);
  // Rounds to the nearest second, since most times have no exact binary fraction and cutting off
  // could lose a second.
  long long seconds = std::llround(fraction * 86400.0);
  if (seconds >= 86400) {
    seconds -= 86400;
    whole += serial < 0 ? -1 : 1;
  }
  // A serial beyond the days whose year a date holds (a figure of 19 digits read as a date,
  // an infinity, NaN) is no date: the language's Overflow, before any conversion of it.
  if (!(whole >= static_cast<double>(kFirstSerialDay) &&
        whole <= static_cast<double>(kLastSerialDay)))
    throw RunTimeError(kOverflow, "Overflow");
  Date d;
  // Adding the epoch turns a count from 1899 into the count from 1970 that civilFromDays expects.
  civilFromDays(static_cast<long long>(whole) + kSerialEpoch, d.year, d.month, d.day);
  d.hour = static_cast<int>(seconds / 3600);
  d.minute = static_cast<int>(seconds / 60 % 60);
  d.second = static_cast<int>(seconds % 60);
  return d;
}

namespace {

// Lets readers skip the mutex while no moment is set, which is the usual case.
std::atomic<bool> clockSet{false};
std::mutex clockMutex;
std::optional<Date> clockMoment;

std::optional<Date> setMoment() {
  if (!clockSet.load(std::memory_order_acquire)) return std::nullopt;
  const std::lock_guard<std::mutex> lock(clockMutex);
  // If the moment is cleared between the flag test and the lock, this copy is empty and the caller
  // falls back to the system clock.
  return clockMoment;
}

}  // namespace

Date Date::today() {
  if (const auto moment = setMoment()) return moment->dateOnly();
  return fromLocal(std::time(nullptr), false);
}

Date Date::now() {
  if (const auto moment = setMoment()) return *moment;
  return fromLocal(std::time(nullptr), true);
}

// Passing nullopt brings back the system clock. The flag is changed under the same lock as the
// moment, so two concurrent setters cannot leave them in disagreement.
void Date::setClockForTests(std::optional<Date> moment) {
  const std::lock_guard<std::mutex> lock(clockMutex);
  clockMoment = moment;
  clockSet.store(moment.has_value(), std::memory_order_release);
}

Date Now() { return Date::now(); }
Date Today() { return Date::today(); }

std::optional<Date> parseDate(std::string_view text) {
  if (holdsSign(text, false)) return std::nullopt;
  // Split into runs of digits and of letters; the first ':' starts the time.
  std::vector<Piece> datePieces, timePieces;
  // Holds the separators of the date part other than blanks and commas. The first one decides
  // whether two bare numbers may be a month and a day.
  std::vector<char> separators;
  size_t i = 0;
  const size_t n = text.size();
  bool inTime = false;
  std::vector<Piece>* target = &datePieces;
  while (i < n) {
    char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t j = i;
      while (j < n && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      // A number followed by ':' begins the time.
      if (!inTime && j < n && text[j] == ':') {
        // From here on the numbers belong to the time, so the date has to come first: "10:30
        // 1/3/2026" gathers five time numbers and is refused.
        inTime = true;
        target = &timePieces;
      }
      target->push_back({true, std::string(text.substr(i, j - i))});
      i = j;
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      size_t j = i;
      while (j < n && std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
      std::string w = lower(text.substr(i, j - i));
      if (w == "am" || w == "pm" || w == "a" || w == "p") {
        if (!inTime) {
          // "10 PM": the last number belongs to the time.
          if (datePieces.empty() || !datePieces.back().number) return std::nullopt;
          // In "1/3/2026 10 PM" the 10 was already filed as a date number, so it is moved over
          // before the marker is added.
          timePieces.push_back(datePieces.back());
          datePieces.pop_back();
          inTime = true;
        }
        timePieces.push_back({false, w});
      } else {
        // A word other than AM or PM can be a month, and a month has no place after the time has
        // begun.
        if (inTime) return std::nullopt;
        datePieces.push_back({false, w});
      }
      i = j;
    } else if (c == ' ' || c == ',' || c == '/' || c == '-' || c == '.' || c == ':' || c == '\t') {
      if (!inTime && (c == '/' || c == '-' || c == '.')) separators.push_back(c);
      ++i;
    } else {
      return std::nullopt;
    }
  }
  Date d;
  if (!timePieces.empty() && !readTime(timePieces, d.hour, d.minute, d.second)) {
    return std::nullopt;
  }
  if (datePieces.empty()) {
    if (timePieces.empty()) return std::nullopt;
    return d;  // a time alone
  }
  int year = -1, month = -1, day = -1;
  int yearDigits = 0;
  std::vector<const Piece*> nums;
  int namedMonth = 0;
  for (const Piece& p : datePieces) {
    if (p.number) {
      nums.push_back(&p);
    } else {
      // One word is allowed and it must name a month, so a text with a weekday such as "Tue 3 Jan"
      // is refused.
      if (namedMonth) return std::nullopt;
      namedMonth = monthFromName(p.text);
      if (!namedMonth) return std::nullopt;
    }
  }
  if (namedMonth) {
    if (nums.empty() || nums.size() > 2) return std::nullopt;
    for (const Piece* p : nums) {
      if (p->digits() > 4) return std::nullopt;
    }
    month = namedMonth;
    if (nums.size() == 1) {
      // A single number beside a month's name is the day, in the current year. "Jan 2026" thus
      // asks for day 2026 and fails the validity test.
      day = nums[0]->value();
      year = Date::today().year;
      yearDigits = 4;
    } else if (nums[0]->digits() >= 3) {
      // Three or more digits in front mark a year, as in "2026 Jan 3". Otherwise the day comes
      // before the year, which covers both "3-Jan-26" and "Jan 3, 2026".
      year = nums[0]->value();
      yearDigits = nums[0]->digits();
      day = nums[1]->value();
    } else {
      day = nums[0]->value();
      year = nums[1]->value();
      yearDigits = nums[1]->digits();
    }
  } else if (nums.size() == 3) {
    if (nums[0]->digits() >= 3) {  // yyyy-mm-dd
      year = nums[0]->value();
      yearDigits = nums[0]->digits();
      month = nums[1]->value();
      day = nums[2]->value();
    } else {
      // Month first: "1/3/2026" is January 3. The two are not swapped when the month is too large,
      // so "13/1/2026" is refused.
      month = nums[0]->value();
      day = nums[1]->value();
      year = nums[2]->value();
      yearDigits = nums[2]->digits();
    }
    // Month and day have one or two digits; the year at most four.
    bool ymd = nums[0]->digits() >= 3;
    const Piece* m = ymd ? nums[1] : nums[0];
    const Piece* dd = ymd ? nums[2] : nums[1];
    if (m->digits() > 2 || dd->digits() > 2 || yearDigits > 4) return std::nullopt;
  } else if (nums.size() == 2 && !separators.empty() && separators[0] != '.' &&
             nums[0]->digits() <= 2 && nums[1]->digits() <= 2) {
    // Month and day of the current year. A dot is excluded above so that a decimal number such as
    // "1.3" is not read as January 3, and so are two numbers parted only by a blank.
    month = nums[0]->value();
    day = nums[1]->value();
    year = Date::today().year;
    yearDigits = 4;
  } else {
    return std::nullopt;
  }
  // Depends on the digits written, not on the value: "1/3/26" becomes 2026, while "1/3/0026" stays
  // year 26 and fails the validity test.
  if (yearDigits <= 2) year = expandTwoDigitYear(year);
  d.year = year;
  d.month = month;
  d.day = day;
  if (!d.valid()) return std::nullopt;
  return d;
}

// Reads mmddyy or mmddyyyy without separators: "010326" and "01032026" are both January 3, 2026.
// Any other length or character is refused.
std::optional<Date> parseSixDigitDate(std::string_view text) {
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  Date d;
  d.month = std::atoi(std::string(text.substr(0, 2)).c_str());
  d.day = std::atoi(std::string(text.substr(2, 2)).c_str());
  d.year = std::atoi(std::string(text.substr(4)).c_str());
  if (text.size() == 6) d.year = expandTwoDigitYear(d.year);
  if (!d.valid() || d.year < kFirstTypedYear || d.year > kLastTypedYear) return std::nullopt;
  return d;
}

// Stricter than parseDate: blanks around the text are dropped, a dash at either end is refused,
// and the year must lie in the typed range. "-1/3/2026" passes parseDate but not this.
std::optional<Date> parseTypedDate(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  // Blank text leaves here, so front() below has a character to read.
  if (b == e) return std::nullopt;
  const std::string_view typed = text.substr(b, e - b);
  if (holdsSign(typed, true)) return std::nullopt;
  // A date begins with its digits or its month's name: a separator before them is a slip of the
  // keys.
  const char first = typed.front();
  if (first == '/' || first == '.' || first == ',') return std::nullopt;
  auto d = parseDate(typed);
  if (!d || d->year < kFirstTypedYear || d->year > kLastTypedYear) return std::nullopt;
  return d;
}

// A time alone, such as "10 PM", also counts as a date.
bool IsDate(std::string_view text) { return parseDate(text).has_value(); }

// Months and days outside their ranges roll over: month 13 of 2026 is January 2027, month 0 is
// December 2025, and day 0 of March 2026 is February 28.
Date DateSerial(int year, int month, int day) {
  if (year >= 0 && year <= 99) year = expandTwoDigitYear(year);
  long long m0 = static_cast<long long>(month) - 1;
  // Rounds down, so months of 0 and below step back a year: month 0 gives m0 = -1 and one year
  // less, and the next line then yields 12.
  long long y = year + (m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12));
  long long m = m0 - (y - year) * 12 + 1;
  long long days = daysFromCivil(y, m, 1) + day - 1;
  Date d;
  civilFromDays(days, d.year, d.month, d.day);
  return d;
}

Date TimeSerial(int hour, int minute, int second) {
  // Parts beyond their usual range carry over: 25 hours make 1:00 on serial day 1.
  long long total = static_cast<long long>(hour) * 3600 + minute * 60LL + second;
  return Date::fromSerial(static_cast<double>(total) / 86400.0);
}

namespace {

// Works on a single count of months from year 0 and keeps the time of day.
Date addMonths(const Date& date, long long months) {
  long long index = date.year * 12LL + (date.month - 1) + months;
  Date d = date;
  d.year = static_cast<int>(index >= 0 ? index / 12 : -((-index + 11) / 12));
  d.month = static_cast<int>(index - d.year * 12LL) + 1;
  // Holds the day to the length of the new month: 1/31/2026 plus one month is 2/28/2026. The day
  // is not restored by adding further months.
  d.day = std::min(date.day, daysInMonth(d.year, d.month));
  return d;
}

Date addSeconds(const Date& date, long long seconds) {
  long long total = (daysFromCivil(date.year, date.month, date.day) * 86400LL + date.hour * 3600LL +
                     date.minute * 60LL + date.second) +
                    seconds;
  // Rounds down, so the rest is 0 to 86399 even before 1970: a total of -1 gives day -1 and 86399
  // seconds, which is 12/31/1969 23:59:59.
  long long days = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
  long long rest = total - days * 86400;
  Date d;
  civilFromDays(days, d.year, d.month, d.day);
  d.hour = static_cast<int>(rest / 3600);
  d.minute = static_cast<int>(rest / 60 % 60);
  d.second = static_cast<int>(rest % 60);
  return d;
}

long long totalSeconds(const Date& d) {
  return daysFromCivil(d.year, d.month, d.day) * 86400LL + d.hour * 3600LL + d.minute * 60LL +
         d.second;
}

// Division that rounds down for negative values of a: -1 by 7 is -1, not 0. It needs b above 0.
long long floorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// The interval's case does not matter, and "m" is months while "n" is minutes. The number loses
// its fraction toward zero, so 1.9 adds 1 and -1.9 takes 1 away. An unknown interval throws.
Date DateAdd(std::string_view interval, double number, const Date& date) {
  std::string i = lower(interval);
  long long n = static_cast<long long>(std::trunc(number));
  if (i == "yyyy") return addMonths(date, n * 12);
  if (i == "q") return addMonths(date, n * 3);
  if (i == "m") return addMonths(date, n);
  // "w" adds single days just as "d" does, although DateDiff counts whole weeks for it.
  if (i == "d" || i == "y" || i == "w") return addSeconds(date, n * 86400);
  if (i == "ww") return addSeconds(date, n * 7 * 86400);
  if (i == "h") return addSeconds(date, n * 3600);
  if (i == "n") return addSeconds(date, n * 60);
  if (i == "s") return addSeconds(date, n);
  throw std::invalid_argument("Invalid interval '" + std::string(interval) + "'");
}

// Apart from "w", counts the boundaries crossed, not the full periods elapsed: 12/31/2025 to
// 1/1/2026 is one year, one quarter and one month. The result is negative when `to` lies earlier.
long long DateDiff(std::string_view interval, const Date& from, const Date& to,
                   int firstDayOfWeek) {
  std::string i = lower(interval);
  if (i == "yyyy") return to.year - from.year;
  if (i == "q") return (to.year - from.year) * 4LL + (to.month - 1) / 3 - (from.month - 1) / 3;
  if (i == "m") return (to.year - from.year) * 12LL + to.month - from.month;
  long long days = to.daySerial() - from.daySerial();
  if (i == "d" || i == "y") return days;
  // Full spans of seven days, whatever weekday they start on: 13 days give 1.
  if (i == "w") return days / 7;
  if (i == "ww") {
    // Counts the first days of the week passed: calendar weeks between the two dates.
    auto weekStart = [&](const Date& d) {
      return d.daySerial() - (Weekday(d, firstDayOfWeek) - 1);
    };
    // Saturday 1/3/2026 to Sunday 1/4/2026 is one week when weeks start on Sunday, though a single
    // day has passed.
    return floorDiv(weekStart(to) - weekStart(from), 7);
  }
  // Each side is cut to its hour before subtracting, so 10:59 to 11:00 counts as 1.
  if (i == "h") return floorDiv(totalSeconds(to), 3600) - floorDiv(totalSeconds(from), 3600);
  if (i == "n") return floorDiv(totalSeconds(to), 60) - floorDiv(totalSeconds(from), 60);
  if (i == "s") return totalSeconds(to) - totalSeconds(from);
  throw std::invalid_argument("Invalid interval '" + std::string(interval) + "'");
}

// Returns 1 for the chosen first day up to 7. A first day outside 1 to 7 is taken as Sunday.
int Weekday(const Date& date, int firstDayOfWeek) {
  if (firstDayOfWeek < 1 || firstDayOfWeek > 7) firstDayOfWeek = 1;
  long long s = date.daySerial();
  // The added 7 and second remainder keep days before the epoch in 0 to 6, since % keeps the sign
  // of a negative number.
  int sundayBased = static_cast<int>(((s + 6) % 7 + 7) % 7) + 1;  // serial 0 is a Saturday
  // With Monday (2) as the first day, a Sunday gives (1 - 2 + 7) % 7 + 1 = 7.
  return (sundayBased - firstDayOfWeek + 7) % 7 + 1;
}

int DatePart(std::string_view interval, const Date& date, int firstDayOfWeek) {
  std::string i = lower(interval);
  if (i == "yyyy") return date.year;
  if (i == "q") return (date.month - 1) / 3 + 1;
  if (i == "m") return date.month;
  if (i == "d") return date.day;
  if (i == "y")
    return static_cast<int>(date.daySerial() - DateSerial(date.year, 1, 1).daySerial()) + 1;
  if (i == "w") return Weekday(date, firstDayOfWeek);
  // Week 1 is the one that holds January 1, however short: with weeks from Sunday, 1/4/2026 is
  // already in week 2.
  if (i == "ww")
    return static_cast<int>(DateDiff("ww", DateSerial(date.year, 1, 1), date, firstDayOfWeek)) + 1;
  if (i == "h") return date.hour;
  if (i == "n") return date.minute;
  if (i == "s") return date.second;
  throw std::invalid_argument("Invalid interval '" + std::string(interval) + "'");
}

// A month outside 1 to 12 gives an empty string, not an error.
std::string MonthName(int month, bool abbreviate) {
  if (month < 1 || month > 12) return {};
  std::string name = kMonths[month - 1];
  return abbreviate ? name.substr(0, 3) : name;
}

// Here 1 is Sunday, so a number from Weekday fits when it was counted from Sunday as well. Numbers
// outside 1 to 7 give an empty string.
std::string WeekdayName(int weekday, bool abbreviate) {
  if (weekday < 1 || weekday > 7) return {};
  std::string name = kWeekdays[weekday - 1];
  return abbreviate ? name.substr(0, 3) : name;
}

}  // namespace qv::basic
