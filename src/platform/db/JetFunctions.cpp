#include "platform/db/JetFunctions.h"

#include <sqlite3.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/basic/Date.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/JetSql.h"

namespace qv::db {

namespace {

namespace b = qv::basic;

// ---- Like

char fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool likeAt(std::string_view v, size_t vi, std::string_view p, size_t pi) {
  while (pi < p.size()) {
    char pc = p[pi];
    if (pc == '*') {
      while (pi < p.size() && p[pi] == '*') ++pi;
      if (pi == p.size()) return true;
      for (size_t k = vi; k <= v.size(); ++k) {
        if (likeAt(v, k, p, pi)) return true;
      }
      return false;
    }
    if (vi >= v.size()) return false;
    char vc = v[vi];
    if (pc == '?') {
      ++pi;
    } else if (pc == '#') {
      if (!std::isdigit(static_cast<unsigned char>(vc))) return false;
      ++pi;
    } else if (pc == '[') {
      size_t close = p.find(']', pi + 1);
      if (close == std::string_view::npos) return false;  // Jet rejects such a pattern
      std::string_view set = p.substr(pi + 1, close - pi - 1);
      bool negate = !set.empty() && set[0] == '!';
      if (negate) set.remove_prefix(1);
      bool found = false;
      for (size_t k = 0; k < set.size(); ++k) {
        if (k + 2 < set.size() && set[k + 1] == '-') {
          if (fold(vc) >= fold(set[k]) && fold(vc) <= fold(set[k + 2])) found = true;
          k += 2;
        } else if (fold(set[k]) == fold(vc)) {
          found = true;
        }
      }
      if (found == negate) return false;
      pi = close + 1;
    } else {
      if (fold(pc) != fold(vc)) return false;
      ++pi;
    }
    ++vi;
  }
  return vi == v.size();
}

// ---- argument access

struct Arg {
  sqlite3_value* v;
  int type() const { return sqlite3_value_type(v); }
  bool isNull() const { return type() == SQLITE_NULL; }
  bool isNumber() const { return type() == SQLITE_INTEGER || type() == SQLITE_FLOAT; }
  bool isText() const { return type() == SQLITE_TEXT || type() == SQLITE_BLOB; }
  std::string text() const {
    if (type() == SQLITE_INTEGER) return std::to_string(sqlite3_value_int64(v));
    if (type() == SQLITE_FLOAT) return b::CStr(sqlite3_value_double(v));
    const unsigned char* t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<size_t>(sqlite3_value_bytes(v)))
             : std::string();
  }
  double number() const {
    if (isNumber()) return sqlite3_value_double(v);
    std::string t = text();
    if (!b::IsNumeric(t)) throw std::invalid_argument("Data type mismatch in criteria expression.");
    std::string plain;
    for (char c : t) {
      if (c != ',' && c != '$') plain.push_back(c);
    }
    return b::Val(plain);
  }
  long long whole() const { return static_cast<long long>(std::trunc(number())); }
};

// The date in a value: ISO or other date text, or a day-serial number.
std::optional<b::Date> dateOf(const Arg& a) {
  if (a.isNull()) return std::nullopt;
  if (a.isNumber()) return b::Date::fromSerial(sqlite3_value_double(a.v));
  std::string t = a.text();
  auto d = b::parseDate(t);
  if (!d) throw std::invalid_argument("Data type mismatch in criteria expression.");
  return d;
}

bool isIsoDate(std::string_view t) {
  auto digitsAt = [&](size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i) {
      if (i >= t.size() || !std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    }
    return true;
  };
  if (t.size() != 10 && t.size() != 19) return false;
  if (!digitsAt(0, 4) || t[4] != '-' || !digitsAt(5, 2) || t[7] != '-' || !digitsAt(8, 2)) {
    return false;
  }
  if (t.size() == 19) {
    return t[10] == ' ' && digitsAt(11, 2) && t[13] == ':' && digitsAt(14, 2) && t[16] == ':' &&
           digitsAt(17, 2);
  }
  return true;
}

bool isDateValue(const Arg& a) { return a.type() == SQLITE_TEXT && isIsoDate(a.text()); }

void resultText(sqlite3_context* ctx, const std::string& s) {
  sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// Whole results stay whole numbers in SQLite; others are doubles.
void resultNumber(sqlite3_context* ctx, double d) {
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) {
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
  } else {
    sqlite3_result_double(ctx, d);
  }
}

void resultBool(sqlite3_context* ctx, bool v) { sqlite3_result_int(ctx, v ? -1 : 0); }

void resultDate(sqlite3_context* ctx, const b::Date& d) {
  if (!d.valid()) throw std::invalid_argument("Invalid date.");
  resultText(ctx, d.isoText());
}

using Body = void (*)(sqlite3_context*, int, const Arg*);

struct Function {
  const char* name;
  int minArgs;
  int maxArgs;
  bool nullGivesNull;  // a Null first argument gives Null without calling the body
  bool deterministic;
  Body body;
};

void call(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const Function* f = static_cast<const Function*>(sqlite3_user_data(ctx));
  if (argc < f->minArgs || argc > f->maxArgs) {
    std::string msg = std::string("Wrong number of arguments used with function '") +
                      (f->name + 4) + "' in query expression.";
    sqlite3_result_error(ctx, msg.c_str(), -1);
    return;
  }
  Arg args[8];
  for (int i = 0; i < argc && i < 8; ++i) args[i] = Arg{argv[i]};
  if (f->nullGivesNull && argc > 0 && args[0].isNull()) {
    sqlite3_result_null(ctx);
    return;
  }
  try {
    f->body(ctx, argc, args);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

bool anyNull(int argc, const Arg* a) {
  for (int i = 0; i < argc; ++i) {
    if (a[i].isNull()) return true;
  }
  return false;
}

// ---- operators

void fnConcat(sqlite3_context* ctx, int argc, const Arg* a) {
  std::string out;
  bool all = true;
  for (int i = 0; i < argc; ++i) {
    if (a[i].isNull()) continue;
    all = false;
    out += a[i].text();
  }
  if (all && argc > 0) {
    sqlite3_result_null(ctx);
  } else {
    resultText(ctx, out);
  }
}

void addOrSubtract(sqlite3_context* ctx, const Arg* a, bool subtract) {
  if (a[0].isNull() || a[1].isNull()) return sqlite3_result_null(ctx);
  bool date0 = isDateValue(a[0]), date1 = isDateValue(a[1]);
  if (date0 && date1) {
    if (!subtract) throw std::invalid_argument("Data type mismatch in criteria expression.");
    return resultNumber(ctx, dateOf(a[0])->serial() - dateOf(a[1])->serial());
  }
  if (date0 || date1) {
    if (subtract && date1)
      throw std::invalid_argument("Data type mismatch in criteria expression.");
    double base = (date0 ? dateOf(a[0]) : dateOf(a[1]))->serial();
    double days = date0 ? a[1].number() : a[0].number();
    return resultDate(ctx, b::Date::fromSerial(subtract ? base - days : base + days));
  }
  if (!subtract && a[0].isText() && a[1].isText())
    return resultText(ctx, a[0].text() + a[1].text());
  if (a[0].type() == SQLITE_INTEGER && a[1].type() == SQLITE_INTEGER) {
    sqlite3_int64 x = sqlite3_value_int64(a[0].v), y = sqlite3_value_int64(a[1].v), r;
    bool overflow = subtract ? __builtin_sub_overflow(x, y, &r) : __builtin_add_overflow(x, y, &r);
    if (!overflow) return sqlite3_result_int64(ctx, r);
  }
  double x = a[0].number(), y = a[1].number();
  double r = subtract ? x - y : x + y;
  if (a[0].type() == SQLITE_FLOAT || a[1].type() == SQLITE_FLOAT)
    return sqlite3_result_double(ctx, r);
  resultNumber(ctx, r);
}

void fnAdd(sqlite3_context* ctx, int, const Arg* a) { addOrSubtract(ctx, a, false); }
void fnSub(sqlite3_context* ctx, int, const Arg* a) { addOrSubtract(ctx, a, true); }

// Jet rounds both sides of Mod and \ to whole numbers first.
long long roundWhole(const Arg& a) { return static_cast<long long>(b::RoundBankers(a.number())); }

void fnMod(sqlite3_context* ctx, int argc, const Arg* a) {
  if (anyNull(argc, a)) return sqlite3_result_null(ctx);
  long long x = roundWhole(a[0]), y = roundWhole(a[1]);
  if (y == 0) throw std::invalid_argument("Division by zero.");
  sqlite3_result_int64(ctx, x % y);
}

void fnIntDiv(sqlite3_context* ctx, int argc, const Arg* a) {
  if (anyNull(argc, a)) return sqlite3_result_null(ctx);
  long long x = roundWhole(a[0]), y = roundWhole(a[1]);
  if (y == 0) throw std::invalid_argument("Division by zero.");
  sqlite3_result_int64(ctx, x / y);
}

void fnPow(sqlite3_context* ctx, int argc, const Arg* a) {
  if (anyNull(argc, a)) return sqlite3_result_null(ctx);
  resultNumber(ctx, std::pow(a[0].number(), a[1].number()));
}

void fnLike(sqlite3_context* ctx, int argc, const Arg* a) {
  if (anyNull(argc, a)) return sqlite3_result_null(ctx);
  sqlite3_result_int(ctx, jetLike(a[0].text(), a[1].text()) ? 1 : 0);
}

// ---- dates

void fnYear(sqlite3_context* ctx, int, const Arg* a) {
  sqlite3_result_int(ctx, dateOf(a[0])->year);
}
void fnMonth(sqlite3_context* ctx, int, const Arg* a) {
  sqlite3_result_int(ctx, dateOf(a[0])->month);
}
void fnDay(sqlite3_context* ctx, int, const Arg* a) { sqlite3_result_int(ctx, dateOf(a[0])->day); }
void fnHour(sqlite3_context* ctx, int, const Arg* a) {
  sqlite3_result_int(ctx, dateOf(a[0])->hour);
}
void fnMinute(sqlite3_context* ctx, int, const Arg* a) {
  sqlite3_result_int(ctx, dateOf(a[0])->minute);
}
void fnSecond(sqlite3_context* ctx, int, const Arg* a) {
  sqlite3_result_int(ctx, dateOf(a[0])->second);
}
void fnWeekday(sqlite3_context* ctx, int argc, const Arg* a) {
  int first = argc > 1 && !a[1].isNull() ? static_cast<int>(a[1].whole()) : 1;
  sqlite3_result_int(ctx, b::Weekday(*dateOf(a[0]), first == 0 ? 1 : first));
}
void fnDatePart(sqlite3_context* ctx, int argc, const Arg* a) {
  if (a[1].isNull()) return sqlite3_result_null(ctx);
  int first = argc > 2 && !a[2].isNull() ? static_cast<int>(a[2].whole()) : 1;
  sqlite3_result_int(ctx, b::DatePart(a[0].text(), *dateOf(a[1]), first == 0 ? 1 : first));
}
void fnDateSerial(sqlite3_context* ctx, int argc, const Arg* a) {
  if (anyNull(argc, a)) return sqlite3_result_null(ctx);
  resultDate(ctx, b::DateSerial(static_cast<int>(a[0].whole()), static_cast<int>(a[1].whole()),
                                static_cast<int>(a[2].whole())));
}
void fnTimeSerial(sqlite3_context* ctx, int argc, const Arg* a) {
  if (anyNull(argc, a)) return sqlite3_result_null(ctx);
  resultText(ctx, b::TimeSerial(static_cast<int>(a[0].whole()), static_cast<int>(a[1].whole()),
                                static_cast<int>(a[2].whole()))
                      .isoDateTimeText());
}
void fnDateAdd(sqlite3_context* ctx, int argc, const Arg* a) {
  if (anyNull(argc, a)) return sqlite3_result_null(ctx);
  resultDate(ctx, b::DateAdd(a[0].text(), a[1].number(), *dateOf(a[2])));
}
void fnDateDiff(sqlite3_context* ctx, int argc, const Arg* a) {
  if (a[0].isNull() || a[1].isNull() || a[2].isNull()) return sqlite3_result_null(ctx);
  int first = argc > 3 && !a[3].isNull() ? static_cast<int>(a[3].whole()) : 1;
  sqlite3_result_int64(
      ctx, b::DateDiff(a[0].text(), *dateOf(a[1]), *dateOf(a[2]), first == 0 ? 1 : first));
}
void fnDateValue(sqlite3_context* ctx, int, const Arg* a) {
  resultDate(ctx, dateOf(a[0])->dateOnly());
}
void fnCDate(sqlite3_context* ctx, int, const Arg* a) { resultDate(ctx, *dateOf(a[0])); }
void fnIsDate(sqlite3_context* ctx, int, const Arg* a) {
  resultBool(ctx, a[0].isText() && b::IsDate(a[0].text()));
}
void fnDate(sqlite3_context* ctx, int, const Arg*) { resultDate(ctx, b::Today()); }
void fnNow(sqlite3_context* ctx, int, const Arg*) { resultDate(ctx, b::Now()); }
void fnTime(sqlite3_context* ctx, int, const Arg*) {
  b::Date now = b::Now();
  resultText(ctx, b::Date{1899, 12, 30, now.hour, now.minute, now.second}.isoDateTimeText());
}
void fnMonthName(sqlite3_context* ctx, int argc, const Arg* a) {
  bool abbreviate = argc > 1 && !a[1].isNull() && a[1].number() != 0;
  resultText(ctx, b::MonthName(static_cast<int>(a[0].whole()), abbreviate));
}
void fnWeekdayName(sqlite3_context* ctx, int argc, const Arg* a) {
  bool abbreviate = argc > 1 && !a[1].isNull() && a[1].number() != 0;
  resultText(ctx, b::WeekdayName(static_cast<int>(a[0].whole()), abbreviate));
}

// ---- text

void fnLeft(sqlite3_context* ctx, int, const Arg* a) {
  resultText(ctx, b::Left(a[0].text(), static_cast<long>(a[1].whole())));
}
void fnRight(sqlite3_context* ctx, int, const Arg* a) {
  resultText(ctx, b::Right(a[0].text(), static_cast<long>(a[1].whole())));
}
void fnMid(sqlite3_context* ctx, int argc, const Arg* a) {
  long start = static_cast<long>(a[1].whole());
  if (start < 1) throw std::invalid_argument("Invalid procedure call.");
  long length = argc > 2 && !a[2].isNull() ? static_cast<long>(a[2].whole()) : -1;
  resultText(ctx, b::Mid(a[0].text(), start, length));
}
void fnLen(sqlite3_context* ctx, int, const Arg* a) {
  sqlite3_result_int64(ctx, b::Len(a[0].text()));
}
void fnTrim(sqlite3_context* ctx, int, const Arg* a) { resultText(ctx, b::Trim(a[0].text())); }
void fnLTrim(sqlite3_context* ctx, int, const Arg* a) { resultText(ctx, b::LTrim(a[0].text())); }
void fnRTrim(sqlite3_context* ctx, int, const Arg* a) { resultText(ctx, b::RTrim(a[0].text())); }
void fnUCase(sqlite3_context* ctx, int, const Arg* a) { resultText(ctx, b::UCase(a[0].text())); }
void fnLCase(sqlite3_context* ctx, int, const Arg* a) { resultText(ctx, b::LCase(a[0].text())); }
void fnInStr(sqlite3_context* ctx, int argc, const Arg* a) {
  // InStr([start,] text, what [, compare]); queries compare text case-blind.
  long start = 1;
  int i = 0;
  if (argc >= 3 && a[0].isNumber()) {
    if (a[0].isNull()) return sqlite3_result_null(ctx);
    start = static_cast<long>(a[0].whole());
    i = 1;
  }
  if (a[i].isNull() || a[i + 1].isNull()) return sqlite3_result_null(ctx);
  bool caseBlind = !(argc > i + 2 && !a[i + 2].isNull() && a[i + 2].number() == 0);
  sqlite3_result_int64(ctx, b::InStr(a[i].text(), a[i + 1].text(), start, caseBlind));
}
void fnSpace(sqlite3_context* ctx, int, const Arg* a) {
  resultText(ctx, b::Space(static_cast<long>(a[0].whole())));
}
void fnString(sqlite3_context* ctx, int argc, const Arg* a) {
  if (anyNull(argc, a)) return sqlite3_result_null(ctx);
  long count = static_cast<long>(a[0].whole());
  if (a[1].isNumber()) return resultText(ctx, b::String(count, static_cast<char>(a[1].whole())));
  resultText(ctx, b::String(count, a[1].text()));
}
void fnStrComp(sqlite3_context* ctx, int argc, const Arg* a) {
  if (a[0].isNull() || a[1].isNull()) return sqlite3_result_null(ctx);
  bool caseBlind = !(argc > 2 && !a[2].isNull() && a[2].number() == 0);
  sqlite3_result_int(ctx, b::StrComp(a[0].text(), a[1].text(), caseBlind));
}
void fnAsc(sqlite3_context* ctx, int, const Arg* a) {
  std::string t = a[0].text();
  if (t.empty()) throw std::invalid_argument("Invalid procedure call.");
  sqlite3_result_int(ctx, static_cast<unsigned char>(t[0]));
}
void fnChr(sqlite3_context* ctx, int, const Arg* a) {
  long long code = a[0].whole();
  if (code < 0 || code > 255) throw std::invalid_argument("Invalid procedure call.");
  resultText(ctx, std::string(1, static_cast<char>(code)));
}
void fnReplace(sqlite3_context* ctx, int argc, const Arg* a) {
  if (anyNull(argc, a)) return sqlite3_result_null(ctx);
  std::string s = a[0].text(), find = a[1].text(), with = a[2].text();
  if (find.empty()) return resultText(ctx, s);
  std::string out;
  std::string ls = b::LCase(s), lf = b::LCase(find);
  size_t pos = 0;
  for (size_t hit; (hit = ls.find(lf, pos)) != std::string::npos; pos = hit + find.size()) {
    out += s.substr(pos, hit - pos) + with;
  }
  resultText(ctx, out + s.substr(pos));
}
void fnVal(sqlite3_context* ctx, int, const Arg* a) {
  if (a[0].isNumber()) return sqlite3_result_value(ctx, a[0].v);
  resultNumber(ctx, b::Val(a[0].text()));
}
void fnStr(sqlite3_context* ctx, int, const Arg* a) { resultText(ctx, b::Str(a[0].number())); }
void fnCStr(sqlite3_context* ctx, int, const Arg* a) { resultText(ctx, a[0].text()); }
void fnFormat(sqlite3_context* ctx, int argc, const Arg* a) {
  std::string format = argc > 1 && !a[1].isNull() ? a[1].text() : "";
  if (a[0].isNumber()) return resultText(ctx, b::Format(a[0].number(), format));
  resultText(ctx, b::FormatText(a[0].text(), format));
}
void fnHex(sqlite3_context* ctx, int, const Arg* a) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llX",
                static_cast<unsigned long long>(b::RoundBankers(a[0].number())));
  resultText(ctx, buf);
}

// ---- tests and numbers

void fnIsNull(sqlite3_context* ctx, int, const Arg* a) { resultBool(ctx, a[0].isNull()); }
void fnIsNumeric(sqlite3_context* ctx, int, const Arg* a) {
  if (a[0].isNull()) return resultBool(ctx, false);
  resultBool(ctx, a[0].isNumber() || b::IsNumeric(a[0].text()));
}
void fnInt(sqlite3_context* ctx, int, const Arg* a) {
  resultNumber(ctx, std::floor(a[0].number()));
}
void fnFix(sqlite3_context* ctx, int, const Arg* a) {
  resultNumber(ctx, std::trunc(a[0].number()));
}
void fnAbs(sqlite3_context* ctx, int, const Arg* a) {
  if (a[0].type() == SQLITE_INTEGER) {
    sqlite3_int64 v = sqlite3_value_int64(a[0].v);
    if (v != INT64_MIN) return sqlite3_result_int64(ctx, v < 0 ? -v : v);
  }
  double v = std::fabs(a[0].number());
  a[0].type() == SQLITE_FLOAT ? sqlite3_result_double(ctx, v) : resultNumber(ctx, v);
}
void fnSgn(sqlite3_context* ctx, int, const Arg* a) {
  double v = a[0].number();
  sqlite3_result_int(ctx, v > 0 ? 1 : v < 0 ? -1 : 0);
}
void fnRound(sqlite3_context* ctx, int argc, const Arg* a) {
  int places = argc > 1 && !a[1].isNull() ? static_cast<int>(a[1].whole()) : 0;
  if (places < 0) throw std::invalid_argument("Invalid procedure call.");
  double r = b::RoundBankers(a[0].number(), places);
  places == 0 ? resultNumber(ctx, r) : sqlite3_result_double(ctx, r);
}
void wholeIn(sqlite3_context* ctx, const Arg& a, double low, double high) {
  double r = b::RoundBankers(a.number());
  if (r < low || r > high) throw std::invalid_argument("Overflow.");
  sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(r));
}
void fnCInt(sqlite3_context* ctx, int, const Arg* a) { wholeIn(ctx, a[0], -32768, 32767); }
void fnCLng(sqlite3_context* ctx, int, const Arg* a) {
  wholeIn(ctx, a[0], -2147483648.0, 2147483647.0);
}
void fnCDbl(sqlite3_context* ctx, int, const Arg* a) { sqlite3_result_double(ctx, a[0].number()); }
void fnCSng(sqlite3_context* ctx, int, const Arg* a) {
  sqlite3_result_double(ctx, static_cast<double>(static_cast<float>(a[0].number())));
}
void fnCCur(sqlite3_context* ctx, int, const Arg* a) {
  sqlite3_result_double(ctx, b::RoundBankers(a[0].number(), 4));
}
void fnCBool(sqlite3_context* ctx, int, const Arg* a) {
  std::string t = b::LCase(a[0].text());
  if (a[0].isText() && (t == "true" || t == "false")) return resultBool(ctx, t == "true");
  resultBool(ctx, a[0].number() != 0);
}
void fnCByte(sqlite3_context* ctx, int, const Arg* a) { wholeIn(ctx, a[0], 0, 255); }
void fnExp(sqlite3_context* ctx, int, const Arg* a) {
  sqlite3_result_double(ctx, std::exp(a[0].number()));
}
void fnLog(sqlite3_context* ctx, int, const Arg* a) {
  double v = a[0].number();
  if (v <= 0) throw std::invalid_argument("Invalid procedure call.");
  sqlite3_result_double(ctx, std::log(v));
}
void fnInStrRev(sqlite3_context* ctx, int argc, const Arg* a) {
  // InStrRev(text, what [, start [, compare]]): the last place of what, searching back.
  if (a[1].isNull()) return sqlite3_result_null(ctx);
  std::string text = a[0].text(), what = a[1].text();
  long start = argc > 2 && !a[2].isNull() ? static_cast<long>(a[2].whole()) : -1;
  bool caseBlind = !(argc > 3 && !a[3].isNull() && a[3].number() == 0);
  if (caseBlind) {
    text = b::LCase(text);
    what = b::LCase(what);
  }
  if (start == -1 || start > static_cast<long>(text.size())) start = static_cast<long>(text.size());
  if (start < 1) return sqlite3_result_int(ctx, 0);
  if (what.empty()) return sqlite3_result_int64(ctx, start);
  if (static_cast<size_t>(start) < what.size()) return sqlite3_result_int(ctx, 0);
  size_t pos = text.rfind(what, static_cast<size_t>(start) - what.size());
  sqlite3_result_int64(ctx, pos == std::string::npos ? 0 : static_cast<sqlite3_int64>(pos) + 1);
}
void fnTimeValue(sqlite3_context* ctx, int, const Arg* a) {
  b::Date d = *dateOf(a[0]);
  resultText(ctx, b::Date{1899, 12, 30, d.hour, d.minute, d.second}.isoDateTimeText());
}
void fnSqr(sqlite3_context* ctx, int, const Arg* a) {
  double v = a[0].number();
  if (v < 0) throw std::invalid_argument("Invalid procedure call.");
  sqlite3_result_double(ctx, std::sqrt(v));
}

const int kMany = 8;

const Function kFunctions[] = {
    {"jet_concat", 1, kMany, false, true, fnConcat},
    {"jet_add", 2, 2, false, true, fnAdd},
    {"jet_sub", 2, 2, false, true, fnSub},
    {"jet_mod", 2, 2, false, true, fnMod},
    {"jet_intdiv", 2, 2, false, true, fnIntDiv},
    {"jet_pow", 2, 2, false, true, fnPow},
    {"jet_like", 2, 2, false, true, fnLike},
    {"jet_year", 1, 1, true, true, fnYear},
    {"jet_month", 1, 1, true, true, fnMonth},
    {"jet_day", 1, 1, true, true, fnDay},
    {"jet_hour", 1, 1, true, true, fnHour},
    {"jet_minute", 1, 1, true, true, fnMinute},
    {"jet_second", 1, 1, true, true, fnSecond},
    {"jet_weekday", 1, 2, true, true, fnWeekday},
    {"jet_datepart", 2, 3, true, true, fnDatePart},
    {"jet_dateserial", 3, 3, false, true, fnDateSerial},
    {"jet_timeserial", 3, 3, false, true, fnTimeSerial},
    {"jet_dateadd", 3, 3, false, true, fnDateAdd},
    {"jet_datediff", 3, 4, false, true, fnDateDiff},
    {"jet_datevalue", 1, 1, true, true, fnDateValue},
    {"jet_cdate", 1, 1, true, true, fnCDate},
    {"jet_isdate", 1, 1, false, true, fnIsDate},
    {"jet_date", 0, 0, false, false, fnDate},
    {"jet_now", 0, 0, false, false, fnNow},
    {"jet_time", 0, 0, false, false, fnTime},
    {"jet_monthname", 1, 2, true, true, fnMonthName},
    {"jet_weekdayname", 1, 2, true, true, fnWeekdayName},
    {"jet_left", 2, 2, true, true, fnLeft},
    {"jet_right", 2, 2, true, true, fnRight},
    {"jet_mid", 2, 3, true, true, fnMid},
    {"jet_len", 1, 1, true, true, fnLen},
    {"jet_trim", 1, 1, true, true, fnTrim},
    {"jet_ltrim", 1, 1, true, true, fnLTrim},
    {"jet_rtrim", 1, 1, true, true, fnRTrim},
    {"jet_ucase", 1, 1, true, true, fnUCase},
    {"jet_lcase", 1, 1, true, true, fnLCase},
    {"jet_instr", 2, 4, false, true, fnInStr},
    {"jet_space", 1, 1, true, true, fnSpace},
    {"jet_string", 2, 2, false, true, fnString},
    {"jet_strcomp", 2, 3, false, true, fnStrComp},
    {"jet_asc", 1, 1, true, true, fnAsc},
    {"jet_chr", 1, 1, true, true, fnChr},
    {"jet_replace", 3, 3, false, true, fnReplace},
    {"jet_val", 1, 1, true, true, fnVal},
    {"jet_str", 1, 1, true, true, fnStr},
    {"jet_cstr", 1, 1, true, true, fnCStr},
    {"jet_format", 1, 2, true, true, fnFormat},
    {"jet_hex", 1, 1, true, true, fnHex},
    {"jet_isnull", 1, 1, false, true, fnIsNull},
    {"jet_isnumeric", 1, 1, false, true, fnIsNumeric},
    {"jet_int", 1, 1, true, true, fnInt},
    {"jet_fix", 1, 1, true, true, fnFix},
    {"jet_abs", 1, 1, true, true, fnAbs},
    {"jet_sgn", 1, 1, true, true, fnSgn},
    {"jet_round", 1, 2, true, true, fnRound},
    {"jet_cint", 1, 1, true, true, fnCInt},
    {"jet_clng", 1, 1, true, true, fnCLng},
    {"jet_cdbl", 1, 1, true, true, fnCDbl},
    {"jet_csng", 1, 1, true, true, fnCSng},
    {"jet_ccur", 1, 1, true, true, fnCCur},
    {"jet_cbool", 1, 1, true, true, fnCBool},
    {"jet_sqr", 1, 1, true, true, fnSqr},
    {"jet_cbyte", 1, 1, true, true, fnCByte},
    {"jet_exp", 1, 1, true, true, fnExp},
    {"jet_log", 1, 1, true, true, fnLog},
    {"jet_instrrev", 2, 4, true, true, fnInStrRev},
    {"jet_timevalue", 1, 1, true, true, fnTimeValue},
};

// ---- aggregates: First, Last, StDev, Var

struct Held {
  bool set = false;
  sqlite3_value* value = nullptr;
};

void firstStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* h = static_cast<Held*>(sqlite3_aggregate_context(ctx, sizeof(Held)));
  if (!h || h->set) return;
  h->set = true;
  h->value = sqlite3_value_dup(argv[0]);
}

void lastStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* h = static_cast<Held*>(sqlite3_aggregate_context(ctx, sizeof(Held)));
  if (!h) return;
  sqlite3_value_free(h->value);
  h->set = true;
  h->value = sqlite3_value_dup(argv[0]);
}

void heldFinal(sqlite3_context* ctx) {
  auto* h = static_cast<Held*>(sqlite3_aggregate_context(ctx, 0));
  if (!h || !h->value) return sqlite3_result_null(ctx);
  sqlite3_result_value(ctx, h->value);
  sqlite3_value_free(h->value);
  h->value = nullptr;
}

struct Spread {
  long long n = 0;
  double mean = 0, m2 = 0;
};

void spreadStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
  auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, sizeof(Spread)));
  if (!s) return;
  double x = sqlite3_value_double(argv[0]);
  ++s->n;
  double d = x - s->mean;
  s->mean += d / static_cast<double>(s->n);
  s->m2 += d * (x - s->mean);
}

void spreadFinal(sqlite3_context* ctx, bool root) {
  auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, 0));
  if (!s || s->n < 2) return sqlite3_result_null(ctx);
  double var = s->m2 / static_cast<double>(s->n - 1);
  sqlite3_result_double(ctx, root ? std::sqrt(var) : var);
}

void stdevFinal(sqlite3_context* ctx) { spreadFinal(ctx, true); }
void varFinal(sqlite3_context* ctx) { spreadFinal(ctx, false); }

// A character of a text as the compare of names takes it: every letter folded to one case by
// Unicode's simple case folding ("É" is "é", "Ω" is "ω"), no locale. A letter beyond ASCII
// never folds into an ASCII one (the long s, the Kelvin sign stay themselves), so that a text
// of ASCII letters matches exactly the texts it matched when only ASCII letters folded: the
// NOCASE range beside an "=" still holds all of them, and a stored condition against such a
// text (a partial index's) keeps its rows.
UChar32 foldedCharacter(UChar32 c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  const UChar32 folded = u_foldCase(c, U_FOLD_CASE_DEFAULT);
  return folded < 0x80 ? c : folded;
}

// The next character of a UTF-8 text; a byte that begins no character counts as itself, apart
// from every character (in the range of the surrogates, which UTF-8 never holds).
UChar32 nextCharacter(const unsigned char* t, int& i, int n) {
  UChar32 c = 0;
  const int at = i;
  U8_NEXT(t, i, n, c);
  if (c < 0) {
    i = at + 1;
    return 0xDC00 + t[at];
  }
  return c;
}

// Jet's text order: case-blind, and blanks at the end do not count ("Expense     " is
// "Expense"). A text of blanks alone keeps them, so that "", " " and "  " stay apart as the
// books keep them apart.
int jetTextCompare(void*, int n1, const void* p1, int n2, const void* p2) {
  const unsigned char* a = static_cast<const unsigned char*>(p1);
  const unsigned char* b2 = static_cast<const unsigned char*>(p2);
  auto significant = [](const unsigned char* t, int n) {
    int m = n;
    while (m > 0 && t[m - 1] == ' ') --m;
    return m == 0 ? n : m;
  };
  n1 = significant(a, n1);
  n2 = significant(b2, n2);
  const int n = n1 < n2 ? n1 : n2;
  // ASCII byte by byte, as most names are; from the first byte beyond it (the start of a
  // character in both, the texts being ASCII up to there), character by character.
  int i = 0;
  for (; i < n; ++i) {
    const unsigned char x = a[i], y = b2[i];
    if (x == y) {
      if (x >= 0x80) break;
      continue;
    }
    if (x >= 0x80 || y >= 0x80) break;
    const int fx = foldedCharacter(x), fy = foldedCharacter(y);
    if (fx != fy) return fx < fy ? -1 : 1;
  }
  if (i == n) return n1 == n2 ? 0 : n1 < n2 ? -1 : 1;
  int j = i;
  while (i < n1 && j < n2) {
    const UChar32 x = foldedCharacter(nextCharacter(a, i, n1));
    const UChar32 y = foldedCharacter(nextCharacter(b2, j, n2));
    if (x != y) return x < y ? -1 : 1;
  }
  const bool aLeft = i < n1, bLeft = j < n2;
  return aLeft == bLeft ? 0 : aLeft ? 1 : -1;
}

}  // namespace

bool jetTextEquals(std::string_view a, std::string_view b) {
  return jetTextCompare(nullptr, static_cast<int>(a.size()), a.data(), static_cast<int>(b.size()),
                        b.data()) == 0;
}

bool jetLike(std::string_view value, std::string_view pattern) {
  return likeAt(value, 0, pattern, 0);
}

void registerJetFunctions(sqlite3* db) {
  // A double-quoted word is always a name in the translated SQL: never let SQLite read an
  // unknown one as text, so that a misspelt field fails instead of matching nothing.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, static_cast<int*>(nullptr));
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, static_cast<int*>(nullptr));
  sqlite3_create_collation_v2(db, "JETTEXT", SQLITE_UTF8, nullptr, jetTextCompare, nullptr);
  for (const Function& f : kFunctions) {
    // Innocuous: none has a side effect, so saved queries (views) may call them whatever
    // the connection's trust in the schema.
    int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(db, f.name, -1, flags, const_cast<Function*>(&f), call, nullptr,
                               nullptr, nullptr);
  }
  int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS;
  sqlite3_create_function_v2(db, "jet_first", 1, flags, nullptr, nullptr, firstStep, heldFinal,
                             nullptr);
  sqlite3_create_function_v2(db, "jet_last", 1, flags, nullptr, nullptr, lastStep, heldFinal,
                             nullptr);
  sqlite3_create_function_v2(db, "jet_stdev", 1, flags, nullptr, nullptr, spreadStep, stdevFinal,
                             nullptr);
  sqlite3_create_function_v2(db, "jet_var", 1, flags, nullptr, nullptr, spreadStep, varFinal,
                             nullptr);
  registerExactSum(db);
}

}  // namespace qv::db
