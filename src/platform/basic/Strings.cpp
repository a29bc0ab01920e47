#include "platform/basic/Strings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/basic/Money.h"
#include "platform/basic/NumberText.h"

namespace qv::basic {

namespace {

bool isValBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Characters of the text with the blanks Val ignores taken out.
std::string withoutBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (!isValBlank(c)) out.push_back(c);
  }
  return out;
}

double readRadix(const std::string& s, size_t pos, int radix) {
  double value = 0;
  size_t start = pos;
  for (; pos < s.size(); ++pos) {
    int digit;
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[pos])));
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (radix == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      break;
    }
    if (digit >= radix) break;
    value = value * radix + digit;
  }
  if (pos == start) return 0;
  // The original reads these as 16- or 32-bit whole numbers: &HFFFF is -1.
  if (value > 32767 && value <= 65535) return value - 65536;
  if (value > 2147483647.0 && value <= 4294967295.0) return value - 4294967296.0;
  return value;
}

}  // namespace

double Val(std::string_view text) {
  std::string s = withoutBlanks(text);
  if (s.size() >= 2 && s[0] == '&') {
    char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])));
    if (kind == 'H') return readRadix(s, 2, 16);
    if (kind == 'O') return readRadix(s, 2, 8);
    return 0;
  }
  std::string number;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) number.push_back(s[i++]);
  bool digits = false;
  bool point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      number.push_back(c);
      digits = true;
    } else if (c == '.' && !point) {
      number.push_back(c);
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    std::string exponent = "e";
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent.push_back(s[j++]);
    bool expDigits = false;
    for (; j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])); ++j) {
      exponent.push_back(s[j]);
      expDigits = true;
    }
    if (expDigits) number += exponent;
  }
  return readDecimal(number).value_or(0);
}

bool IsNumeric(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  std::string_view s = text.substr(b, e - b);
  if (s.empty()) return false;
  size_t i = 0;
  if (s.size() >= 3 && s[0] == '&') {
    char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])));
    int radix = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
    if (radix == 0) return false;
    for (i = 2; i < s.size(); ++i) {
      char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
      bool ok = (c >= '0' && c <= '7') || (radix >= 10 && (c == '8' || c == '9')) ||
                (radix == 16 && c >= 'A' && c <= 'F');
      if (!ok) return false;
    }
    return true;
  }
  auto skipBlanks = [&] {
    while (i < s.size() && s[i] == ' ') ++i;
  };
  bool currency = false;
  if (i < s.size() && s[i] == '$') {
    currency = true;
    ++i;
    skipBlanks();
  }
  bool sign = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    sign = true;
    ++i;
    skipBlanks();
  }
  if (!currency && i < s.size() && s[i] == '$') {
    ++i;
    skipBlanks();
  }
  bool digits = false;
  for (; i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == ','); ++i) {
    if (s[i] != ',') digits = true;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) digits = true;
  }
  if (!digits) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool expDigits = false;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) expDigits = true;
    if (!expDigits) return false;
  }
  // A trailing sign is allowed when there was none in front.
  if (!sign && i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  return i == s.size();
}

namespace {

// A figure of at most four places (an amount, a rate, a count) written without printing: the
// double nearest to a whole number of ten-thousandths shows that number to fifteen digits.
bool figureText(double value, bool leadingZero, std::string& out) {
  const auto units = money::figureUnits(value, 4);
  if (!units) return false;
  out = money::textOfUnits(*units, 4);  // "-0.5000", "12.0000"
  out.erase(out.find_last_not_of('0') + 1);
  if (out.back() == '.') out.pop_back();
  const size_t at = out[0] == '-' ? 1 : 0;
  if (!leadingZero && out.compare(at, 2, "0.") == 0) out.erase(at, 1);
  return true;
}

// The number with 15 significant digits, as the original prints a Double; leadingZero says
// whether a fraction below 1 gets its "0" in front of the point.
std::string numberText(double value, bool leadingZero) {
  if (std::isnan(value)) return "NaN";
  if (value == 0) return "0";
  if (std::isinf(value)) return value > 0 ? "1.#INF" : "-1.#INF";
  if (std::string figure; figureText(value, leadingZero, figure)) return figure;
  // [-]d.ddddddddddddddde[+-]xx
  std::string s = scientificText(value, 14);
  bool negative = s[0] == '-';
  if (negative) s.erase(0, 1);
  size_t ePos = s.find('e');
  int exponent = std::atoi(s.c_str() + ePos + 1);
  // Built by appending: GCC 12 at -O3 takes "." + text for overlapping copies (-Wrestrict).
  std::string digits(1, s[0]);
  digits.append(s, 2, ePos - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : "";
  if (exponent >= 15 || exponent < -4) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1, std::string::npos);
    }
    char ex[16];
    std::snprintf(ex, sizeof ex, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += ex;
  } else if (exponent < 0) {
    out += leadingZero ? "0." : ".";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    const size_t intLen = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= intLen) {
      out += digits;
      out.append(intLen - digits.size(), '0');
    } else {
      out.append(digits, 0, intLen);
      out += '.';
      out.append(digits, intLen, std::string::npos);
    }
  }
  return out;
}

}  // namespace

std::string Str(double value) {
  std::string s = numberText(value, false);
  if (s[0] == '-') return s;
  std::string out = " ";
  out += s;
  return out;
}

std::string CStr(double value) { return numberText(value, true); }

std::string LTrim(std::string_view text) {
  size_t b = 0;
  while (b < text.size() && text[b] == ' ') ++b;
  return std::string(text.substr(b));
}

std::string RTrim(std::string_view text) {
  size_t e = text.size();
  while (e > 0 && text[e - 1] == ' ') --e;
  return std::string(text.substr(0, e));
}

std::string Trim(std::string_view text) { return LTrim(RTrim(text)); }

std::string UCase(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string LCase(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

namespace {

// Texts are UTF-8; the original counts characters, so positions and lengths skip the
// continuation bytes of a character.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offset of the character at the 0-based position count, or text.size() past the end.
size_t byteOffset(std::string_view text, size_t count) {
  size_t i = 0;
  for (; i < text.size() && count > 0; --count) {
    ++i;
    while (i < text.size() && isContinuation(text[i])) ++i;
  }
  return i;
}

size_t charCount(std::string_view text) {
  size_t n = 0;
  for (char c : text) n += isContinuation(c) ? 0 : 1;
  return n;
}

}  // namespace

std::string Left(std::string_view text, long length) {
  if (length <= 0) return {};
  return std::string(text.substr(0, byteOffset(text, static_cast<size_t>(length))));
}

std::string Right(std::string_view text, long length) {
  if (length <= 0) return {};
  const size_t total = charCount(text);
  const size_t n = std::min(total, static_cast<size_t>(length));
  return std::string(text.substr(byteOffset(text, total - n)));
}

std::string Mid(std::string_view text, long start, long length) {
  if (start < 1) start = 1;
  const size_t from = byteOffset(text, static_cast<size_t>(start - 1));
  if (from >= text.size()) return {};
  std::string_view rest = text.substr(from);
  if (length < 0) return std::string(rest);
  return std::string(rest.substr(0, byteOffset(rest, static_cast<size_t>(length))));
}

long Len(std::string_view text) { return static_cast<long>(charCount(text)); }

long InStr(std::string_view text, std::string_view what, long start, bool caseBlind) {
  if (start < 1) start = 1;
  const size_t chars = static_cast<size_t>(start - 1);
  if (chars > charCount(text)) return 0;
  if (what.empty()) return start;
  std::string hay = caseBlind ? LCase(text) : std::string(text);
  std::string needle = caseBlind ? LCase(what) : std::string(what);
  size_t pos = hay.find(needle, byteOffset(text, chars));
  if (pos == std::string::npos) return 0;
  return static_cast<long>(charCount(std::string_view(hay).substr(0, pos))) + 1;
}

std::string Space(long count) {
  return count > 0 ? std::string(static_cast<size_t>(count), ' ') : "";
}

std::string String(long count, char fill) {
  return count > 0 ? std::string(static_cast<size_t>(count), fill) : "";
}

std::string String(long count, std::string_view fill) {
  return fill.empty() ? std::string() : String(count, fill[0]);
}

int StrComp(std::string_view a, std::string_view b, bool caseBlind) {
  int c = caseBlind ? LCase(a).compare(LCase(b)) : std::string(a).compare(std::string(b));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

double RoundBankers(double value, int decimals) {
  double scale = std::pow(10.0, decimals);
  double scaled = value * scale;
  // Work on the 15-digit decimal form so that 2.5 stays 2.5 and not 2.4999...
  scaled = readDecimal(generalText(scaled, 15)).value_or(scaled);
  double rounded = std::nearbyint(scaled);  // default rounding mode: half to even
  return rounded / scale;
}

}  // namespace qv::basic
