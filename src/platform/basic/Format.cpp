/*
 * Turns numbers, dates and texts into display text by a format string. A number's format is sorted
 * once into a plan: a fixed word pair, a date pattern, or number sections split at ";", of which
 * the value's sign picks one. That section is parsed into placeholders and literals, the value is
 * rounded to decimal digits, and the digits are laid into the placeholders. Date formats are cut
 * into tokens that are written one after another. Plans, patterns and token lists are kept per
 * thread by their text, and the number and date sides hand a value to each other when the format
 * belongs to the other kind.
 */
#include "platform/basic/Format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/basic/NumberText.h"
#include "platform/basic/RunTimeError.h"
#include "platform/basic/Strings.h"

namespace qv::basic {

namespace {

// Run-time errors travel as the one numbered error type; 6 is the language's Overflow.
constexpr int kOverflow = 6;

// The cast to unsigned char is needed because std::tolower is undefined for a negative char, which
// a byte above 127 may be.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// What is read once from a format text and kept for the next call with the same text: the same
// few formats are met for every row shown or printed. Kept per thread, and only so many, since
// a format may be any text; nothing kept is ever dropped, so a reference handed out stays good
// (past the limit the parse is made into `spare`).
struct TextHash {
  using is_transparent = void;
  // Together with is_transparent and std::equal_to<>, this lets find() take a string_view, so a
  // hit builds no std::string.
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
template <typename T>
using KeptParses = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;

// The result refers either into the map or to the caller's spare, so the caller must keep spare
// alive as long as it uses the reference. References into an unordered_map survive later
// insertions, even when it rehashes.
template <typename T, typename Make>
const T& kept(KeptParses<T>& parses, std::string_view text, T& spare, Make make) {
  if (auto found = parses.find(text); found != parses.end()) return found->second;
  if (parses.size() >= 256) return spare = make();
  return parses.emplace(std::string(text), make()).first->second;
}

// Splits at ";" outside quotes and escapes.
std::vector<std::string> sections(std::string_view format) {
  // Starting with one empty section means the result is never empty, so parts[0] exists even for
  // an empty format. "0;;x" gives three sections with the middle one empty.
  std::vector<std::string> out(1);
  bool quoted = false;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '"') quoted = !quoted;
    // The backslash is copied along with its character, and quotes are copied too, because each
    // section is parsed again later and must still show what was escaped. Inside quotes a
    // backslash is an ordinary character.
    if (!quoted && c == '\\' && i + 1 < format.size()) {
      out.back() += format.substr(i, 2);
      ++i;
      continue;
    }
    if (!quoted && c == ';') {
      out.emplace_back();
      continue;
    }
    out.back().push_back(c);
  }
  return out;
}

// Expects the name in lower case; an empty result means that it is no named number format.
std::string namedNumberFormat(const std::string& name) {
  if (name == "fixed") return "0.00";
  if (name == "standard") return "#,##0.00";
  // The second section shows negatives in parentheses, so -5 becomes "($5.00)" and no minus sign
  // is added.
  if (name == "currency") return "$#,##0.00;($#,##0.00)";
  if (name == "percent") return "0.00%";
  if (name == "scientific") return "0.00E+00";
  return {};
}

// Expects the name in lower case and gives the pattern it stands for, or an empty text when it is
// no named date format.
std::string namedDateFormat(const std::string& name) {
  if (name == "short date") return "m/d/yyyy";
  if (name == "long date") return "dddd, mmmm dd, yyyy";
  if (name == "medium date") return "dd-mmm-yy";
  if (name == "long time") return "h:nn:ss AMPM";
  if (name == "medium time") return "hh:nn AMPM";
  if (name == "short time") return "hh:nn";
  return {};
}

// A figure of up to four places (the double nearest to its ten-thousandths): rounded on its
// units, as its fifteen digits are those units.
bool roundedFigureDigits(double value, int decimals, std::string& whole, std::string& fraction) {
  // False leaves the work to the digit-by-digit rounding in roundedDigits; whole and fraction are
  // untouched in that case.
  if (decimals > 8) return false;
  const auto units = money::figureUnits(std::fabs(value), 4);
  if (!units) return false;
  // Rounded once, half away from zero on the magnitude, to the places shown (at most four).
  const int places = std::min(decimals, 4);
  // For 1.005 at two decimals the units are 10050; divided by 100 and rounded they are 101, which
  // reads "1.01".
  const auto shown =
      static_cast<std::int64_t>(money::divideRounded(*units, money::pow10(4 - places)));
  const std::string digits = money::textOfUnits(shown, places);  // "12.34", "0.05", "7"
  const size_t point = digits.find('.');
  whole = digits.substr(0, point);
  // A zero whole part is handed on as no digits at all, so that the placeholders decide whether a
  // "0" is shown: "0.00" shows one, "#.00" does not.
  if (whole == "0") whole.clear();
  fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
  // At most four places come from the units; further places asked for are zeros.
  fraction.append(static_cast<size_t>(decimals - places), '0');
  return true;
}

// The digits of |value| rounded half away from zero at the given decimals, worked on the
// 15-digit decimal form of the double (so 1.005 shows as 1.01 and 2.675 as 2.68).
void roundedDigits(double value, int decimals, std::string& whole, std::string& fraction) {
  if (!std::isfinite(value)) throw RunTimeError(kOverflow, "Overflow");  // a percent of 1e307
  if (roundedFigureDigits(value, decimals, whole, fraction)) return;
  const std::string s = scientificText(std::fabs(value), 14);
  size_t ePos = s.find('e');
  int exponent = std::atoi(s.c_str() + ePos + 1);
  std::string digits = s.substr(0, 1) + s.substr(2, ePos - 2);  // 15 digits, d.dddd
  // Position of the decimal point within digits: after exponent + 1 digits.
  int point = exponent + 1;
  // A value below 0.1 needs zeros between the point and its first digit. For 0.001234567 the
  // exponent is -3 and point is -2, so two zeros go in front and the point moves to index 0.
  if (point < 0) {
    digits = std::string(static_cast<size_t>(-point), '0') + digits;
    point = 0;
  }
  // Pads with zeros so that the digit at index keep, which decides the rounding, exists even when
  // more places are asked for than the fifteen digits reach.
  if (static_cast<int>(digits.size()) < point + decimals + 1) {
    digits += std::string(static_cast<size_t>(point + decimals + 1) - digits.size(), '0');
  }
  int keep = point + decimals;
  bool up = digits[static_cast<size_t>(keep)] >= '5';
  std::string kept = digits.substr(0, static_cast<size_t>(keep));
  // Carries leftwards through the nines. 9.99996 at two decimals keeps "999", which turns to
  // "000".
  if (up) {
    int i = keep - 1;
    for (; i >= 0; --i) {
      if (kept[static_cast<size_t>(i)] == '9') {
        kept[static_cast<size_t>(i)] = '0';
      } else {
        ++kept[static_cast<size_t>(i)];
        break;
      }
    }
    // The carry ran off the front, so a 1 is put there and the point moves right: "000" becomes
    // "1000" with the point at 2, read as 10.00. This also covers keep being 0, where a value such
    // as 0.7654321 at no decimals becomes 1.
    if (i < 0) {
      kept.insert(kept.begin(), '1');
      ++point;
    }
  }
  whole = kept.substr(0, static_cast<size_t>(point));
  fraction = kept.substr(static_cast<size_t>(point));
  // Leading zeros are dropped, so a whole part of zero is empty here as well, as renderInteger
  // expects.
  size_t nz = whole.find_first_not_of('0');
  whole = nz == std::string::npos ? "" : whole.substr(nz);
}

// Zero stands for a place that is filled with "0" when the number has no digit for it, Hash for
// one that may stay empty. The text is used by literals alone.
struct Item {
  enum Kind { Zero, Hash, Literal } kind;
  std::string text;
};

// Literals met after the first placeholder stay in the lists among the placeholders, so that
// "000-00-0000" keeps its dashes between the digits.
struct NumberPattern {
  std::vector<Item> intPart, fracPart, expDigits;
  std::string prefix;  // literals before the first placeholder
  bool point = false, grouping = false, percent = false, exponent = false, expPlus = false;
  std::string expLetter;
  std::string suffix;  // literals after the last placeholder of the exponent
};

// Reads the section in one pass, with part moving from integer to fraction to exponent and never
// back. Characters without a meaning in the current part become literals, such as a second "." or
// a comma after the point.
NumberPattern parseNumberPattern(std::string_view f) {
  NumberPattern p;
  int part = 0;  // 0 integer, 1 fraction, 2 exponent
  bool seenPlaceholder = false;
  auto literal = [&](std::string text) {
    std::vector<Item>* target = part == 0 ? &p.intPart : part == 1 ? &p.fracPart : &p.expDigits;
    if (part == 0 && !seenPlaceholder) {
      p.prefix += text;
    } else {
      target->push_back({Item::Literal, std::move(text)});
    }
  };
  for (size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (c == '0' || c == '#') {
      seenPlaceholder = true;
      std::vector<Item>* target = part == 0 ? &p.intPart : part == 1 ? &p.fracPart : &p.expDigits;
      target->push_back({c == '0' ? Item::Zero : Item::Hash, ""});
    } else if (c == '.' && part == 0) {
      p.point = true;
      part = 1;
      seenPlaceholder = true;
    } else if (c == ',' && part == 0) {
      // A comma anywhere after the first placeholder turns on grouping for the whole integer part,
      // whatever its position; one before it is dropped.
      if (seenPlaceholder) p.grouping = true;
    } else if (c == '%') {
      // The sign is shown where it stands, while the flag makes the value be multiplied by 100
      // once, however many signs there are.
      p.percent = true;
      literal("%");
    } else if ((c == 'E' || c == 'e') && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-')) {
      p.exponent = true;
      p.expLetter = std::string(1, c);
      p.expPlus = f[i + 1] == '+';
      ++i;
      part = 2;
    } else if (c == '\\' && i + 1 < f.size()) {
      literal(std::string(1, f[++i]));
    } else if (c == '"') {
      size_t close = f.find('"', i + 1);
      // A quote that is never closed runs to the end of the section.
      if (close == std::string_view::npos) close = f.size();
      literal(std::string(f.substr(i + 1, close - i - 1)));
      i = close;
    } else {
      literal(std::string(1, c));
    }
  }
  return p;
}

// A comma follows a digit when the number of digits still to come is a multiple of three:
// "1234567" becomes "1,234,567".
std::string group(const std::string& digits) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    out.push_back(digits[static_cast<size_t>(i)]);
    int left = n - i - 1;
    if (left > 0 && left % 3 == 0) out.push_back(',');
  }
  return out;
}

// Lays the whole digits, empty for zero, into the integer placeholders. The leftmost "0" and all
// places right of it must show a digit: "#,##0" turns no digits into "0", while "#" leaves them
// empty.
std::string renderInteger(const std::vector<Item>& items, std::string digits, bool grouping) {
  // The digits the placeholders require: all from the leftmost "0" on.
  int places = 0, required = 0;
  for (const Item& it : items) places += it.kind != Item::Literal;
  bool fromZero = false;
  for (const Item& it : items) {
    if (it.kind == Item::Literal) continue;
    if (it.kind == Item::Zero) fromZero = true;
    if (fromZero) ++required;
  }
  if (static_cast<int>(digits.size()) < required) {
    digits = std::string(static_cast<size_t>(required) - digits.size(), '0') + digits;
  }
  std::string out;
  // With grouping the digits go in as one run at the first placeholder, because commas do not line
  // up with places; literals keep their order around it.
  if (grouping || places == 0) {
    bool placed = false;
    for (const Item& it : items) {
      if (it.kind == Item::Literal) {
        out += it.text;
      } else if (!placed) {
        out += grouping ? group(digits) : digits;
        placed = true;
      }
    }
    // A format such as ".00" has no integer placeholder, yet the whole digits must not be lost:
    // 12.5 shows as "12.50".
    if (!placed) out = digits + out;
    return out;
  }
  // Fill from the right, the leftmost placeholder taking whatever digits remain.
  std::vector<std::string> parts(items.size());
  int remaining = static_cast<int>(digits.size());
  int seen = 0;
  for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
    const Item& it = items[static_cast<size_t>(i)];
    if (it.kind == Item::Literal) {
      parts[static_cast<size_t>(i)] = it.text;
      continue;
    }
    ++seen;
    // Digits beyond the number of places all go to the leftmost one: 1234 in "00" gives "4" to the
    // right place and "123" to the left.
    if (seen == places) {
      parts[static_cast<size_t>(i)] = digits.substr(0, static_cast<size_t>(remaining));
      remaining = 0;
    } else if (remaining > 0) {
      parts[static_cast<size_t>(i)] = digits.substr(static_cast<size_t>(remaining - 1), 1);
      --remaining;
    }
  }
  for (const std::string& s : parts) out += s;
  return out;
}

// The result may refer to spare, so the caller declares it in its own scope.
const NumberPattern& patternOf(std::string_view section, NumberPattern& spare) {
  thread_local KeptParses<NumberPattern> parses;
  return kept(parses, section, spare, [&] { return parseNumberPattern(section); });
}

// Writes the magnitude of the value and no sign; Format picks the section and adds a minus where
// one is due.
std::string formatNumberSection(double value, std::string_view section) {
  NumberPattern spare;
  const NumberPattern& p = patternOf(section, spare);
  if (p.percent) value *= 100;
  int decimals = 0, minDecimals = 0;
  for (size_t i = 0; i < p.fracPart.size(); ++i) {
    if (p.fracPart[i].kind == Item::Literal) continue;
    ++decimals;
    // Places up to the last "0" always show; "#" places after it lose trailing zeros. "0.0#" has
    // two decimals and a minimum of one, so 1.5 stays "1.5" and 1.25 stays "1.25".
    if (p.fracPart[i].kind == Item::Zero) minDecimals = decimals;
  }
  int exponent = 0;
  if (p.exponent && value != 0) {
    int intPlaces = 0;
    for (const Item& it : p.intPart) intPlaces += it.kind != Item::Literal;
    if (intPlaces == 0) intPlaces = 1;
    // The decimal exponent and mantissa come from the printed digits: dividing by a power
    // of ten would overflow or underflow at the ends of the double's range.
    const std::string printed = scientificText(std::fabs(value), 14);  // d.dddddddddddddde+xx
    const size_t ePos = printed.find('e');
    // The mantissa gets as many whole digits as the format has integer places. For 12345 in
    // "00.0E+00" the printed exponent 4 becomes 3 and the mantissa 12.345, shown as "12.3E+03".
    exponent = std::atoi(printed.c_str() + ePos + 1) - (intPlaces - 1);
    double mantissa =
        *readDecimal(std::string_view(printed).substr(0, ePos)) * std::pow(10.0, intPlaces - 1);
    std::string w, fr;
    roundedDigits(mantissa, decimals, w, fr);
    // Rounding may add a digit: 9.999 in "0.00E+00" rounds to 10.00. The exponent then goes up by
    // one and the mantissa is divided by ten, which gives "1.00E+01".
    if (static_cast<int>(w.size()) > intPlaces) {
      ++exponent;
      mantissa /= 10;
    }
    value = mantissa;
  }
  std::string whole, fraction;
  roundedDigits(value, decimals, whole, fraction);
  while (static_cast<int>(fraction.size()) > minDecimals && fraction.back() == '0')
    fraction.pop_back();
  std::string out = p.prefix + renderInteger(p.intPart, whole, p.grouping);
  // The point is written even when no fraction digit is left, so 5 in "0.#" is "5.".
  if (p.point) {
    out += ".";
    size_t next = 0;
    for (const Item& it : p.fracPart) {
      if (it.kind == Item::Literal) {
        // Literals in the fraction are written even when the digits around them were trimmed.
        out += it.text;
      } else if (next < fraction.size()) {
        out += fraction[next++];
      }
    }
  }
  if (p.exponent) {
    out += p.expLetter;
    // A negative exponent shows its minus under both "E+" and "E-"; "E+" also shows the plus.
    if (exponent < 0) {
      out += "-";
    } else if (p.expPlus) {
      out += "+";
    }
    std::string e = std::to_string(std::abs(exponent));
    std::vector<Item> digitsOnly;
    // Literals met among or after the exponent's places are collected and written behind its
    // digits.
    std::string tail;
    for (const Item& it : p.expDigits) {
      if (it.kind == Item::Literal) {
        tail += it.text;
      } else {
        digitsOnly.push_back(it);
      }
    }
    out += renderInteger(digitsOnly, e == "0" ? "" : e, false) + tail;
  }
  return out;
}

// Uses the same pattern, percent scaling and rounding as the digits shown, so that -0.004 counts
// as zero in "0.00" but not in "0.00%", where it is -0.40%.
bool roundsToZero(double value, std::string_view section) {
  NumberPattern spare;
  const NumberPattern& p = patternOf(section, spare);
  int decimals = 0;
  for (const Item& it : p.fracPart) decimals += it.kind != Item::Literal;
  if (p.percent) value *= 100;
  std::string w, f;
  roundedDigits(value, decimals, w, f);
  return w.empty() && f.find_first_not_of('0') == std::string::npos;
}

// ---- dates

struct DateToken {
  std::string token;  // lower-case code, or empty for a literal
  // For the AM/PM tokens this holds the marker as the format wrote it.
  std::string literal;
};

std::vector<DateToken> dateTokens(std::string_view f) {
  // The first code that matches is taken, so longer codes must stand before their own beginnings;
  // with "m" ahead of "mmmm" a month name would come out as four numbers.
  static const char* const codes[] = {"dddddd", "ddddd", "dddd", "ddd", "dd", "d",    "ww",    "w",
                                      "mmmm",   "mmm",   "mm",   "m",   "q",  "yyyy", "yy",    "y",
                                      "hh",     "h",     "nn",   "n",   "ss", "s",    "ttttt", "c"};
  std::vector<DateToken> out;
  for (size_t i = 0; i < f.size();) {
    std::string rest = lower(f.substr(i));
    // Must come before the code table, where the "m" of "am/pm" would be read as a month or
    // minute.
    if (rest.compare(0, 5, "am/pm") == 0 || rest.compare(0, 3, "a/p") == 0 ||
        rest.compare(0, 4, "ampm") == 0) {
      size_t len = rest.compare(0, 5, "am/pm") == 0 ? 5 : rest.compare(0, 4, "ampm") == 0 ? 4 : 3;
      DateToken t;
      t.token = len == 3 ? "a/p" : len == 4 ? "ampm" : "am/pm";
      t.literal = std::string(f.substr(i, len));  // keeps the case of the format
      out.push_back(t);
      i += len;
      continue;
    }
    char c = f[i];
    if (c == '\\' && i + 1 < f.size()) {
      out.push_back({"", std::string(1, f[i + 1])});
      i += 2;
      continue;
    }
    if (c == '"') {
      size_t close = f.find('"', i + 1);
      // An unclosed quote takes the rest of the format; i then lands past the end and the loop
      // stops.
      if (close == std::string_view::npos) close = f.size();
      out.push_back({"", std::string(f.substr(i + 1, close - i - 1))});
      i = close + 1;
      continue;
    }
    bool matched = false;
    for (const char* code : codes) {
      std::string_view cv(code);
      if (rest.compare(0, cv.size(), cv) == 0) {
        out.push_back({std::string(cv), ""});
        i += cv.size();
        matched = true;
        break;
      }
    }
    if (!matched) {
      out.push_back({"", std::string(1, c)});
      ++i;
    }
  }
  return out;
}

std::string two(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

// Declared ahead because the two functions call each other: codes that stand for a whole date or
// time are written through a format of their own.
std::string formatDateWith(const Date& d, std::string_view format);

std::string formatDateToken(const Date& d, const std::string& code, bool minute, bool twelveHour) {
  // Hours 0 and 12 both show as 12 on the twelve-hour clock, and 13 shows as 1.
  int hour12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
  int hour = twelveHour ? hour12 : d.hour;
  if (code == "d") return std::to_string(d.day);
  if (code == "dd") return two(d.day);
  if (code == "ddd") return WeekdayName(Weekday(d), true);
  if (code == "dddd") return WeekdayName(Weekday(d));
  if (code == "ddddd") return formatDateWith(d, "m/d/yyyy");
  if (code == "dddddd") return formatDateWith(d, "dddd, mmmm dd, yyyy");
  if (code == "w") return std::to_string(Weekday(d));
  if (code == "ww") return std::to_string(DatePart("ww", d));
  if (code == "m") return std::to_string(minute ? d.minute : d.month);
  if (code == "mm") return two(minute ? d.minute : d.month);
  if (code == "mmm") return MonthName(d.month, true);
  if (code == "mmmm") return MonthName(d.month);
  // Whole-number division makes the quarters: May gives (5 - 1) / 3 + 1 = 2.
  if (code == "q") return std::to_string((d.month - 1) / 3 + 1);
  if (code == "y") return std::to_string(DatePart("y", d));
  if (code == "yy") return two(d.year % 100);
  if (code == "yyyy") return std::to_string(d.year);
  if (code == "h") return std::to_string(hour);
  if (code == "hh") return two(hour);
  if (code == "n") return std::to_string(d.minute);
  if (code == "nn") return two(d.minute);
  if (code == "s") return std::to_string(d.second);
  if (code == "ss") return two(d.second);
  if (code == "ttttt") return formatDateWith(d, "h:nn:ss AMPM");
  // The time is left out at midnight. The formats used here contain no "c", "ddddd" or "ttttt", so
  // the recursion ends after one step.
  if (code == "c") {
    std::string out = formatDateWith(d, "m/d/yyyy");
    if (d.hasTime()) out += " " + formatDateWith(d, "h:nn:ss AMPM");
    return out;
  }
  return {};
}

// A token may call this function again and add to the same map while tokens is in use; that is
// sound because kept entries are not removed and each call has its own spare.
std::string formatDateWith(const Date& d, std::string_view format) {
  thread_local KeptParses<std::vector<DateToken>> parses;
  std::vector<DateToken> spare;
  const std::vector<DateToken>& tokens =
      kept(parses, format, spare, [&] { return dateTokens(format); });
  // Looked up before anything is written, since the marker usually stands after the hour it
  // changes.
  bool twelveHour = false;
  for (const DateToken& t : tokens) {
    if (t.token == "am/pm" || t.token == "a/p" || t.token == "ampm") twelveHour = true;
  }
  std::string out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const DateToken& t = tokens[i];
    if (t.token.empty()) {
      out += t.literal;
      continue;
    }
    if (t.token == "am/pm" || t.token == "a/p" || t.token == "ampm") {
      bool pm = d.hour >= 12;
      if (t.token == "ampm") {
        out += pm ? "PM" : "AM";
      } else {
        // "AM/PM" keeps the case the format writes: "am/pm" gives "am".
        std::string_view l = t.literal;
        size_t slash = l.find('/');
        out += std::string(pm ? l.substr(slash + 1) : l.substr(0, slash));
      }
      continue;
    }
    bool minute = false;
    if (t.token == "m" || t.token == "mm") {
      // A month unless it follows an hour or comes before seconds.
      for (int k = static_cast<int>(i) - 1; k >= 0; --k) {
        const std::string& prev = tokens[static_cast<size_t>(k)].token;
        // Literals such as ":" are passed over, and the nearest code alone decides: "hh:mm" and
        // "mm:ss" mean minutes, "mm/dd" a month.
        if (prev.empty()) continue;
        minute = prev == "h" || prev == "hh";
        break;
      }
      for (size_t k = i + 1; !minute && k < tokens.size(); ++k) {
        const std::string& next = tokens[k].token;
        if (next.empty()) continue;
        minute = next == "s" || next == "ss";
        break;
      }
    }
    out += formatDateToken(d, t.token, minute, twelveHour);
  }
  return out;
}

std::string plainNumber(double value) { return CStr(value); }

}  // namespace

// Named formats are settled first, because names such as "standard" contain letters that the scan
// below would take for date codes.
bool isDateFormat(std::string_view format) {
  std::string l = lower(format);
  if (!namedDateFormat(l).empty() || l == "general date") return true;
  if (!namedNumberFormat(l).empty() || l == "general number" || l == "yes/no" ||
      l == "true/false" || l == "on/off") {
    return false;
  }
  bool quoted = false;
  for (size_t i = 0; i < l.size(); ++i) {
    char c = l[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\\') {
      ++i;
      continue;
    }
    if (c == 'e' && i + 1 < l.size() && (l[i + 1] == '+' || l[i + 1] == '-')) continue;
    // One date letter outside quotes and escapes is enough, so a number format must quote its
    // words: 0 "pcs" is a number format, while 0 pcs counts as a date format.
    if (std::string_view("dmyhnswqapc").find(c) != std::string_view::npos) return true;
  }
  return false;
}

namespace {

// How a format shows a number, read once per format text.
struct NumberFormatPlan {
  enum class Kind { General, YesNo, TrueFalse, OnOff, Date, Number } kind = Kind::Number;
  // Filled for Kind::Number alone, and then holds at least one section.
  std::vector<std::string> parts;  // the number format's sections
};

NumberFormatPlan planOf(std::string_view format) {
  NumberFormatPlan plan;
  using K = NumberFormatPlan::Kind;
  const std::string name = lower(format);
  if (format.empty() || name == "general number") {
    plan.kind = K::General;
  } else if (name == "yes/no") {
    plan.kind = K::YesNo;
  } else if (name == "true/false") {
    plan.kind = K::TrueFalse;
  } else if (name == "on/off") {
    plan.kind = K::OnOff;
  } else if (isDateFormat(format)) {
    plan.kind = K::Date;
  } else {
    // The format goes on in its own case, not the lowered one, so that its literals show as
    // written.
    const std::string named = namedNumberFormat(name);
    plan.parts = sections(named.empty() ? std::string(format) : named);
  }
  return plan;
}

}  // namespace

std::string Format(double value, std::string_view format) {
  // The language holds no infinite or undefined number: the step that made one overflowed.
  if (!std::isfinite(value)) throw RunTimeError(kOverflow, "Overflow");
  thread_local KeptParses<NumberFormatPlan> plans;
  NumberFormatPlan spare;
  const NumberFormatPlan& plan = kept(plans, format, spare, [&] { return planOf(format); });
  using K = NumberFormatPlan::Kind;
  switch (plan.kind) {
    case K::General:
      return plainNumber(value);
    case K::YesNo:
      return value != 0 ? "Yes" : "No";
    case K::TrueFalse:
      return value != 0 ? "True" : "False";
    case K::OnOff:
      return value != 0 ? "On" : "Off";
    case K::Date:
      // This kind is given just when isDateFormat accepts the format, the same test the date
      // overload makes, so the two overloads cannot call each other without end.
      return Format(Date::fromSerial(value), format);
    case K::Number:
      break;
  }
  const std::vector<std::string>& parts = plan.parts;
  // A zero without a third section, or with an empty one, is shown by the first.
  if (value == 0 && parts.size() >= 3 && !parts[2].empty()) {
    return formatNumberSection(0, parts[2]);
  }
  // The section for negatives gets the magnitude, as it brings its own sign or parentheses:
  // -1234.5 as currency is "($1,234.50)".
  if (value < 0 && parts.size() >= 2 && !parts[1].empty()) {
    return formatNumberSection(-value, parts[1]);
  }
  // The minus goes before the whole text, prefix included: -5 in "$0.00" is "-$5.00".
  std::string out = formatNumberSection(std::fabs(value), parts[0]);
  // No minus sign in front of a figure that shows as zero.
  if (value < 0 && !roundsToZero(value, parts[0])) out = "-" + out;
  return out;
}

std::string Format(const Date& value, std::string_view format) {
  std::string name = lower(format);
  if (format.empty() || name == "general date") return formatDateWith(value, "c");
  std::string named = namedDateFormat(name);
  if (!named.empty()) return formatDateWith(value, named);
  // A number format shows the day-serial number, so 1/1/1900 in "0" is "2".
  if (!isDateFormat(format)) return Format(value.serial(), format);
  return formatDateWith(value, format);
}

std::string FormatText(std::string_view value, std::string_view format) {
  if (format.empty()) return std::string(value);
  if (isDateFormat(format)) {
    // Under a date format the text is tried as a date first and then as a day-serial number; a
    // text that is neither comes back unchanged.
    if (auto d = parseDate(value)) return Format(*d, format);
    if (IsNumeric(value)) return Format(Val(value), format);
    return std::string(value);
  }
  if (IsNumeric(value)) {
    // Commas and dollar signs are taken out before Val reads the text, so "$1,234.5" is read as
    // "1234.5".
    std::string plain;
    for (char c : value) {
      if (c != ',' && c != '$') plain.push_back(c);
    }
    return Format(Val(plain), format);
  }
  // Under a number format a date text is shown by its serial, and a text that is no date either is
  // returned as it came, without an error.
  if (auto d = parseDate(value)) return Format(d->serial(), format);
  return std::string(value);
}

}  // namespace qv::basic
