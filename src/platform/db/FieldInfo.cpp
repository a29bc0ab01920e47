/*
 * Carries fields between the program's description of them and SQLite's columns, and turns values
 * into the form a field stores. sqliteColumnDef writes a column definition, and
 * fieldFromDeclaredType reads a field back from the declared type and default text. valueForField
 * converts a value by the field's type, and sqliteColumnDef passes defaults through it too. Dates
 * given as text or as day numbers both end as ISO text, through one shared formatter. What cannot
 * be converted raises an error.
 */
#include "platform/db/FieldInfo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/basic/NumberText.h"
#include "platform/basic/Strings.h"
#include "platform/db/DbInternal.h"

namespace qv::db {

namespace {

std::string defaultLiteral(const Value& v) {
  if (v.isNull()) return "NULL";
  if (v.isInt()) return std::to_string(v.toInt());
  // 17 significant digits are enough for a double to be read back unchanged.
  if (v.isDouble()) return qv::basic::generalText(v.toDouble(), 17);
  return detail::quoteLiteral(v.text());
}

// Changes ASCII letters only, whatever the locale; the bytes of other characters stay as they are.
std::string upper(std::string_view t) {
  std::string r(t);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

bool startsWith(std::string_view t, std::string_view p) { return t.substr(0, p.size()) == p; }

}  // namespace

std::string sqliteColumnDef(const FieldInfo& f) {
  const std::string name = detail::quoteIdent(f.name);
  std::string def = name + " ";
  switch (f.type) {
    case FieldType::Text:
      // SQLite does not enforce the length in a declared type, so the CHECK does. A Null passes
      // it, because a CHECK fails only on a false result, not on a Null one.
      def += "TEXT(" + std::to_string(f.size) + ") COLLATE NOCASE CHECK (length(" + name +
             ") <= " + std::to_string(f.size) + ")";
      if (!f.allowZeroLength) def += " CHECK (" + name + " <> '')";
      break;
    // "MEMO TEXT" keeps text affinity: a bare "MEMO" would turn "00123" into 123.
    case FieldType::Memo:
      def += "MEMO TEXT COLLATE NOCASE";
      break;
    case FieldType::YesNo:
      def += "YESNO";
      break;
    case FieldType::Byte:
      def += "BYTE";
      break;
    case FieldType::Integer:
      def += "SMALLINT";
      break;
    case FieldType::Long:
      def += "LONG";
      break;
    case FieldType::Single:
      def += "SINGLE";
      break;
    case FieldType::Double:
      def += "DOUBLE";
      break;
    case FieldType::Currency:
      def += "CURRENCY";
      break;
    case FieldType::Date:
      // DATETIME has numeric affinity in SQLite, yet ISO text such as "2024-01-05" stays text, as
      // it does not read as a number.
      def += "DATETIME";
      break;
    case FieldType::Counter:
      // Returns early, so neither NOT NULL nor a default is added. SQLite accepts AUTOINCREMENT
      // only on a column declared exactly INTEGER PRIMARY KEY.
      return def + "INTEGER PRIMARY KEY AUTOINCREMENT";
  }
  if (f.required) def += " NOT NULL";
  // The default is converted as a stored value would be: "Yes" on a Yes/No field becomes DEFAULT
  // -1, and day number 36526 on a date field becomes '2000-01-01'. A default that does not fit the
  // field throws here.
  if (f.defaultValue && !f.defaultValue->isNull())
    def += " DEFAULT " + defaultLiteral(detail::valueForField(f, *f.defaultValue));
  else if (f.type == FieldType::YesNo)
    def += " DEFAULT 0";  // a new Yes/No field reads False, never Null
  return def;
}

FieldInfo fieldFromDeclaredType(const std::string& name, const std::string& declaredType,
                                bool notNull, const std::string& defaultSql) {
  FieldInfo f;
  f.name = name;
  f.required = notNull;
  const std::string t = upper(detail::trim(declaredType));
  // For "TEXT(30)" atoi starts after the bracket and stops at the closing one, giving 30. No
  // bracket, or a size that is not above zero, gives the fallback.
  auto sizeIn = [&](int fallback) {
    auto open = t.find('(');
    if (open == std::string::npos) return fallback;
    int n = std::atoi(t.c_str() + open + 1);
    return n > 0 ? n : fallback;
  };
  if (startsWith(t, "MEMO") || startsWith(t, "LONGTEXT") || t == "NOTE" || t == "CLOB") {
    f.type = FieldType::Memo;
  } else if (startsWith(t, "TEXT") || startsWith(t, "VARCHAR") || startsWith(t, "CHAR") ||
             startsWith(t, "NVARCHAR") || startsWith(t, "STRING")) {
    f.type = FieldType::Text;
    f.size = sizeIn(t == "TEXT" ? 255 : 50);
  } else if (t == "YESNO" || t == "BIT" || t == "BOOLEAN" || t == "LOGICAL") {
    f.type = FieldType::YesNo;
  } else if (t == "BYTE" || t == "TINYINT") {
    f.type = FieldType::Byte;
  } else if (t == "SMALLINT" || t == "SHORT" || t == "INTEGER2") {
    f.type = FieldType::Integer;
  } else if (t == "COUNTER" || t == "AUTOINCREMENT") {
    f.type = FieldType::Counter;
  } else if (t == "LONG" || t == "INT" || t == "INTEGER" || t == "INTEGER4" || t == "BIGINT") {
    f.type = FieldType::Long;
  } else if (t == "SINGLE" || t == "FLOAT4" || t == "REAL") {
    f.type = FieldType::Single;
  } else if (t == "DOUBLE" || t == "FLOAT" || t == "FLOAT8" || t == "NUMBER" || t == "NUMERIC") {
    f.type = FieldType::Double;
  } else if (t == "CURRENCY" || t == "MONEY") {
    f.type = FieldType::Currency;
  } else if (startsWith(t, "DATE") || t == "TIME" || t == "TIMESTAMP") {
    f.type = FieldType::Date;
  } else if (t.empty()) {
    f.type = FieldType::Memo;  // an expression column: no declared type
  } else {
    // A type name that no test above matches reads as Text of 255 characters, whatever size it
    // states.
    f.type = FieldType::Text;
    f.size = 255;
  }

  std::string d = detail::trim(defaultSql);
  // Peels brackets one pair at a time: "((5))" becomes "(5)", then "5".
  while (d.size() >= 2 && d.front() == '(' && d.back() == ')')
    d = detail::trim(d.substr(1, d.size() - 2));
  if (!d.empty() && upper(d) != "NULL") {
    if (d.front() == '\'' && d.back() == '\'' && d.size() >= 2) {
      std::string text;
      // Stops before the closing quote, and skips the second of two quotes, so 'It''s' reads as
      // It's.
      for (size_t i = 1; i + 1 < d.size(); ++i) {
        text += d[i];
        if (d[i] == '\'' && d[i + 1] == '\'') ++i;
      }
      f.defaultValue = Value(text);
    } else {
      char* end = nullptr;
      long long ll = std::strtoll(d.c_str(), &end, 10);
      // A whole number only if nothing is left over: "10" is one, while "1.5" stops at the point
      // and goes on to readDecimal. Text that is neither is kept as text.
      if (end && *end == '\0') {
        f.defaultValue = Value(ll);
      } else {
        if (const auto dd = qv::basic::readDecimal(d))
          f.defaultValue = Value(*dd);
        else
          f.defaultValue = Value(d);
      }
    }
  }
  return f;
}

namespace detail {

namespace {

// Days from 1970-01-01 to the date, negative before it; 1899-12-30 gives -25569. Years are counted
// from March, so that a leap day comes last, and in eras of 400 years, which have 146097 days
// each.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Division truncates towards zero; the 399 makes it round down for negative years.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March counts as month 0 and February as 11. For December 30 the month is 9, so (153 * 9 + 2) /
  // 5 = 275, and the day of the year is 304.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of daysFromCivil, with the same March years and eras.
void civilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February were counted with the year before, so they get their calendar year back
  // here.
  y = static_cast<int>(yy + (m <= 2));
}

bool validDate(int y, int m, int d) {
  if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int max = days[m - 1];
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) max = 29;
  return d <= max;
}

// Midnight is left out, so a date given with 00:00:00 and the same date without a time become the
// same text.
std::string format(int y, int m, int d, int hh, int mm, int ss) {
  char buf[32];
  if (hh == 0 && mm == 0 && ss == 0)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, hh, mm, ss);
  return buf;
}

// Reads digits at pos; returns -1 when there are none.
int readNumber(std::string_view t, size_t& pos, int* digits = nullptr) {
  size_t start = pos;
  int n = 0;
  // Six digits at most, so the number cannot overflow; a seventh is left for the caller, which
  // finds it where a separator should be.
  while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9' && pos - start < 6)
    n = n * 10 + (t[pos++] - '0');
  if (digits) *digits = static_cast<int>(pos - start);
  return pos == start ? -1 : n;
}

bool readTime(std::string_view t, size_t pos, int& hh, int& mm, int& ss) {
  hh = mm = ss = 0;
  while (pos < t.size() && (t[pos] == ' ' || t[pos] == 'T')) ++pos;
  // No time after the date means midnight.
  if (pos >= t.size()) return true;
  hh = readNumber(t, pos);
  // The hour needs a colon after it, so "5 PM" is refused while "5:00 PM" is read.
  if (hh < 0 || pos >= t.size() || t[pos] != ':') return false;
  ++pos;
  mm = readNumber(t, pos);
  if (mm < 0) return false;
  if (pos < t.size() && t[pos] == ':') {
    ++pos;
    ss = readNumber(t, pos);
    if (ss < 0) return false;
    if (pos < t.size() && t[pos] == '.')  // fractions of a second are dropped
      for (++pos; pos < t.size() && t[pos] >= '0' && t[pos] <= '9'; ++pos) {
      }
  }
  while (pos < t.size() && t[pos] == ' ') ++pos;
  std::string rest = upper(t.substr(pos));
  if (rest == "PM" || rest == "P") {
    if (hh < 1 || hh > 12) return false;
    // 1 PM becomes 13, but 12 PM stays 12; below, 12 AM becomes 0.
    if (hh != 12) hh += 12;
  } else if (rest == "AM" || rest == "A") {
    if (hh < 1 || hh > 12) return false;
    if (hh == 12) hh = 0;
  } else if (!rest.empty()) {
    return false;
  }
  return hh < 24 && mm < 60 && ss < 60;
}

}  // namespace

// Gives an empty string for anything it cannot read, leaving the error to the caller. Outside the
// ISO form the month comes first: "1/5/24" becomes 2024-01-05.
std::string isoDate(std::string_view input) {
  std::string t = trim(input);
  size_t pos = 0;
  int digits = 0;
  int a = readNumber(t, pos, &digits);
  if (a < 0 || pos >= t.size()) return {};
  int y, m, d;
  char sep = t[pos];
  if (digits == 4 && sep == '-') {  // ISO
    ++pos;
    y = a;
    m = readNumber(t, pos);
    if (m < 0 || pos >= t.size() || t[pos] != '-') return {};
    ++pos;
    d = readNumber(t, pos);
    if (d < 0) return {};
  } else if (sep == '/' || sep == '-') {  // m/d/yyyy
    ++pos;
    m = a;
    d = readNumber(t, pos);
    // Both separators must be the same: "1/5-2024" is refused.
    if (d < 0 || pos >= t.size() || t[pos] != sep) return {};
    ++pos;
    y = readNumber(t, pos, &digits);
    if (y < 0) return {};
    // A year of one or two digits falls between 1930 and 2029: 29 is 2029, 30 is 1930.
    if (digits <= 2) y += y < 30 ? 2000 : 1900;
  } else {
    return {};
  }
  int hh, mi, ss;
  // readTime takes all that is left of the text, so stray words after the date make the whole
  // unreadable.
  if (!validDate(y, m, d) || !readTime(t, pos, hh, mi, ss)) return {};
  return format(y, m, d, hh, mi, ss);
}

namespace {

// Day 0 is 1899-12-30 and the fraction is the time of day: 1.5 gives 1899-12-31 12:00:00.
std::string isoFromDayNumber(double serial) {
  long long days = static_cast<long long>(std::floor(serial));
  double frac = serial - static_cast<double>(days);
  long long secs = std::llround(frac * 86400.0);
  // Rounding can reach a full day: a fraction of 0.999999 is 86399.9 seconds, rounded to 86400,
  // which would print as 24:00:00 without this carry.
  if (secs >= 86400) {
    ++days;
    secs -= 86400;
  }
  int y, m, d;
  civilFromDays(days + daysFromCivil(1899, 12, 30), y, m, d);
  return format(y, m, d, static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                static_cast<int>(secs % 60));
}

bool isBlank(const std::string& t) { return t.find_first_not_of(' ') == std::string::npos; }

[[noreturn]] void conversionError() { throwError(3421, "Data type conversion error."); }

Value number(const Value& v) {
  if (v.isNumber()) return v;
  const std::string& t = v.text();
  if (equalsNoCase(trim(t), "True")) return Value(-1);
  if (equalsNoCase(trim(t), "False")) return Value(0);
  if (!qv::basic::IsNumeric(t)) conversionError();
  return Value(qv::basic::Val(t));
}

}  // namespace

// Null stays Null except in a Yes/No field, where it becomes 0. Blank text becomes Null in number
// and date fields. Whether the field is required is not looked at here; the column's NOT NULL sees
// to that.
Value valueForField(const FieldInfo& field, const Value& v) {
  switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo: {
      if (v.isNull()) return v;
      Value text = v.isText() ? v : Value(v.toString());
      // The same limit as the column's CHECK, met here first so that the user gets a readable
      // message. Memo has no limit.
      if (field.type == FieldType::Text && qv::basic::Len(text.text()) > field.size)
        throwError(err::FieldTooSmall,
                   "The field is too small to accept the amount of data you attempted to add.  "
                   "Try inserting or pasting less data.");
      return text;
    }
    case FieldType::YesNo:
      if (v.isNull()) return Value(0);
      if (v.isText() && !equalsNoCase(trim(v.text()), "True") &&
          !equalsNoCase(trim(v.text()), "False") && !equalsNoCase(trim(v.text()), "Yes") &&
          !equalsNoCase(trim(v.text()), "No") && !qv::basic::IsNumeric(v.text()))
        conversionError();
      // Yes and No are settled before toBool is asked, and the result is stored as -1 or 0
      // whatever number came in.
      if (v.isText() && equalsNoCase(trim(v.text()), "Yes")) return Value(-1);
      if (v.isText() && equalsNoCase(trim(v.text()), "No")) return Value(0);
      return Value(v.toBool() ? -1 : 0);
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter: {
      if (v.isNull()) return v;
      if (v.isText() && isBlank(v.text())) return Value();
      Value n = number(v);
      return Value(static_cast<long long>(n.toInt()));
    }
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Currency: {
      if (v.isNull()) return v;
      if (v.isText() && isBlank(v.text())) return Value();
      Value n = number(v);
      if (n.isInt()) return n;
      double d = n.toDouble();
      // Currency keeps four decimals: 2.123456 becomes 2.1235. Whole numbers have returned
      // already.
      if (field.type == FieldType::Currency) d = qv::basic::RoundBankers(d, 4);
      return Value(d);
    }
    case FieldType::Date: {
      if (v.isNull()) return v;
      if (v.isNumber()) return Value(isoFromDayNumber(v.toDouble()));
      if (isBlank(v.text())) return Value();
      std::string iso = isoDate(v.text());
      // Blank text has become Null above, so an empty result here can only mean a date that could
      // not be read.
      if (iso.empty()) conversionError();
      return Value(iso);
    }
  }
  return v;
}

}  // namespace detail

}  // namespace qv::db
