#include "platform/basic/Money.h"

#include <cmath>
#include <cstdlib>

#include "platform/basic/NumberText.h"
#include "platform/basic/RunTimeError.h"

namespace qv::basic::money {

namespace {

constexpr int kOverflow = 6;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// digits (no sign) with the decimal point after `point` of them (point may be negative or past
// the end), in units of 10^-places, rounded half away from zero.
std::optional<std::int64_t> unitsOfDigits(bool negative, std::string_view digits, long point,
                                          int places) {
  const size_t lead = digits.find_first_not_of('0');
  if (lead == std::string_view::npos) return 0;
  point -= static_cast<long>(lead);
  digits.remove_prefix(lead);
  // The units are the digits up to `point + places`; the next digit decides the rounding.
  const long keep = point + places;
  if (keep > 15) return std::nullopt;  // at least 10^15 units: out of range
  __int128 units = 0;
  for (long i = 0; i < keep; ++i)
    units = units * 10 + (i < static_cast<long>(digits.size()) ? digits[i] - '0' : 0);
  if (keep >= 0 && keep < static_cast<long>(digits.size()) && digits[keep] >= '5') ++units;
  if (units > MaxUnits) return std::nullopt;
  return static_cast<std::int64_t>(negative ? -units : units);
}

}  // namespace

void overflow() { throw RunTimeError(kOverflow, "Overflow"); }

std::int64_t checkedUnits(__int128 units) {
  if (units > MaxUnits || units < -MaxUnits) overflow();
  return static_cast<std::int64_t>(units);
}

__int128 divideRounded(__int128 numerator, __int128 denominator) {
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  const bool negative = numerator < 0;
  const __int128 magnitude = negative ? -numerator : numerator;
  __int128 q = magnitude / denominator;
  if ((magnitude % denominator) * 2 >= denominator) ++q;
  return negative ? -q : q;
}

// The digits of |value| written to `significant` digits; gives the power of ten of the first.
long printedDigits(double value, int significant, std::string& digits) {
  const std::string printed = scientificText(std::fabs(value), significant - 1);  // d.ddde+xx
  const size_t e = printed.find('e');
  digits.assign(1, printed[0]);
  digits.append(printed, 2, e - 2);
  return std::strtol(printed.c_str() + e + 1, nullptr, 10);
}

// The digits of |value| written to `significant` digits, and where the point stands.
std::optional<std::int64_t> unitsOfPrinted(double value, int places, int significant) {
  std::string digits;
  const long exponent = printedDigits(value, significant, digits);
  return unitsOfDigits(value < 0, digits, exponent + 1, places);
}

std::optional<std::int64_t> figureUnits(double value, int places) {
  // The units are below 2^53 and 10^places is exact, so the division gives the nearest double
  // to the figure, and a figure of at most fifteen digits is what that double shows to fifteen
  // digits.
  const double scale = static_cast<double>(pow10(places));
  const double scaled = value * scale;
  if (!(std::fabs(scaled) <= static_cast<double>(MaxUnits))) return std::nullopt;
  const auto units = static_cast<std::int64_t>(std::llround(scaled));
  if (static_cast<double>(units) / scale != value) return std::nullopt;
  return units;
}

std::optional<std::int64_t> unitsOfDouble(double value, int places) {
  if (!std::isfinite(value)) return std::nullopt;
  if (value == 0) return 0;
  // The common case without printing: a stored figure.
  if (auto units = figureUnits(value, places)) return units;
  // Fifteen digits reach the last place of every figure in range.
  return unitsOfPrinted(value, places, 15);
}

std::optional<std::int64_t> exactUnitsOfDouble(double value, int places) {
  if (!std::isfinite(value)) return std::nullopt;
  if (value == 0) return 0;
  if (auto units = figureUnits(value, places)) return units;
  // Otherwise by its fifteen digits: every one past the last place must be a zero. A large
  // figure (9,999,999,999,999.99 at four places) may take up to eighteen digits of units.
  std::string digits;
  const long keep = printedDigits(value, 15, digits) + 1 + places;
  if (keep < 0 || keep > 18) return std::nullopt;
  std::int64_t units = 0;
  for (long i = 0; i < keep; ++i) {
    const bool kept = i < static_cast<long>(digits.size());
    units = units * 10 + (kept ? digits[static_cast<size_t>(i)] - '0' : 0);
  }
  if (keep < static_cast<long>(digits.size()) &&
      digits.find_first_not_of('0', static_cast<size_t>(keep)) != std::string::npos)
    return std::nullopt;
  return value < 0 ? -units : units;
}

double doubleOfUnits(__int128 units, int places) {
  constexpr __int128 exactLimit = static_cast<__int128>(1) << 53;
  if (units < exactLimit && units > -exactLimit)  // both operands exact: one rounding
    return static_cast<double>(static_cast<std::int64_t>(units)) /
           static_cast<double>(pow10(places));
  const bool negative = units < 0;
  unsigned __int128 magnitude = negative ? static_cast<unsigned __int128>(-(units + 1)) + 1
                                         : static_cast<unsigned __int128>(units);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  const std::string text = (negative ? "-" : "") + digits + "e-" + std::to_string(places);
  return *readDecimal(text);  // correctly rounded
}

double addFigures(double a, double b) {
  const auto x = exactUnitsOfDouble(a, 4);
  if (!x) return a + b;
  const auto y = exactUnitsOfDouble(b, 4);
  if (!y) return a + b;
  return doubleOfUnits(static_cast<__int128>(*x) + *y, 4);
}

std::optional<std::int64_t> unitsOfText(std::string_view text, int places) {
  size_t i = 0, end = text.size();
  while (i < end && text[i] == ' ') ++i;
  while (end > i && text[end - 1] == ' ') --end;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string digits;
  long point = -1;
  for (; i < end && (isDigit(text[i]) || (text[i] == '.' && point < 0)); ++i) {
    if (text[i] == '.') {
      point = static_cast<long>(digits.size());
    } else {
      digits += text[i];
    }
  }
  if (digits.empty()) return std::nullopt;
  if (point < 0) point = static_cast<long>(digits.size());
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    if (i == end || !isDigit(text[i])) return std::nullopt;
    long exponent = 0;
    for (; i < end && isDigit(text[i]); ++i) {
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
    }
    point += negativeExponent ? -exponent : exponent;
  }
  if (i != end) return std::nullopt;
  return unitsOfDigits(negative, digits, point, places);
}

std::string textOfUnits(std::int64_t units, int places) {
  const bool negative = units < 0;
  std::string digits = std::to_string(negative ? -units : units);
  if (static_cast<int>(digits.size()) <= places)
    digits.insert(0, static_cast<size_t>(places + 1) - digits.size(), '0');
  if (places > 0) digits.insert(digits.size() - static_cast<size_t>(places), 1, '.');
  return negative ? "-" + digits : digits;
}

}  // namespace qv::basic::money
