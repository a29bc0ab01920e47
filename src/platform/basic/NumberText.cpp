#include "platform/basic/NumberText.h"

#include <charconv>
#include <clocale>
#include <limits>
#include <system_error>

namespace qv::basic {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a number the double cannot hold is too large (rather than too small): the power of
// ten of its first digit that is not 0 is above zero. The number is one from_chars read whole.
bool tooLarge(std::string_view number) {
  size_t i = 0;
  long lead = 0;  // the power of ten of the first digit that is not 0
  bool found = false;
  long wholeDigits = 0;
  for (; i < number.size() && isDigit(number[i]); ++i) {
    if (number[i] != '0' || found) {
      found = true;
      ++wholeDigits;
    }
  }
  if (found) lead = wholeDigits - 1;
  if (i < number.size() && number[i] == '.') {
    long zeros = 0;
    for (++i; i < number.size() && isDigit(number[i]); ++i) {
      if (!found && number[i] == '0') ++zeros;
      if (!found && number[i] != '0') {
        found = true;
        lead = -(zeros + 1);
      }
    }
  }
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    const bool negative = number[i] == '-';
    if (number[i] == '+' || number[i] == '-') ++i;
    long exponent = 0;
    for (; i < number.size(); ++i)
      if (exponent < 100000) exponent = exponent * 10 + (number[i] - '0');
    lead += negative ? -exponent : exponent;
  }
  return found && lead > 0;
}

template <typename... Format>
std::string printed(double value, size_t room, Format... format) {
  std::string text(room, '\0');
  for (;;) {
    const auto [end, error] =
        std::to_chars(text.data(), text.data() + text.size(), value, format...);
    if (error == std::errc()) {
      text.resize(static_cast<size_t>(end - text.data()));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

}  // namespace

std::optional<double> readDecimal(std::string_view text) {
  bool negative = false;
  std::string_view number = text;
  if (!number.empty() && (number[0] == '+' || number[0] == '-')) {
    negative = number[0] == '-';
    number.remove_prefix(1);
  }
  // A digit or a point first: from_chars would also read "inf", "nan" and a second sign.
  if (number.empty() || !(isDigit(number[0]) || number[0] == '.')) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (end != number.data() + number.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range)
    value = tooLarge(number) ? std::numeric_limits<double>::infinity() : 0.0;
  else if (error != std::errc())
    return std::nullopt;
  return negative ? -value : value;
}

std::string scientificText(double value, int decimals) {
  return printed(value, static_cast<size_t>(decimals) + 16, std::chars_format::scientific,
                 decimals);
}

std::string generalText(double value, int significant) {
  return printed(value, static_cast<size_t>(significant) + 16, std::chars_format::general,
                 significant);
}

std::string fixedText(double value, int decimals) {
  return printed(value, static_cast<size_t>(decimals) + 330, std::chars_format::fixed, decimals);
}

void keepNumbersPlain() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace qv::basic
