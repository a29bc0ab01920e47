#include <cmath>

#include "platform/basic/Date.h"
#include "platform/basic/Format.h"
#include "platform/basic/Money.h"
#include "platform/basic/Strings.h"
#include "platform/report/Expression.h"
#include "platform/report/ExpressionParts.h"

// The functions of the formula language (dates, texts, numbers, the amount in words) and the
// formats a value is shown through.

namespace qv::report::expression {

[[noreturn]] void evalFail(const ExprNode& n, const QString& message) {
  throw FormulaError(n.position, message);
}

basic::Date toDate(const FormulaValue& v) {
  if (v.kind == FormulaValue::Kind::Text) {
    if (auto d = basic::parseDate(v.text.toStdString())) return *d;
    return basic::Date{};
  }
  return basic::Date::fromSerial(v.number);
}

int wholeNumber(const ExprNode& n, double x) {
  const double whole = std::floor(x + 1e-9);
  if (!std::isfinite(whole) || std::fabs(whole) > 1e6)
    throw FormulaError(n.position, QStringLiteral("the number %1 is out of range").arg(x));
  return static_cast<int>(whole);
}

FormulaValue dateValue(const ExprNode& n, int y, int m, int d) {
  basic::Date date{y, m, d, 0, 0, 0};
  if (!date.valid())
    evalFail(n, QStringLiteral("Date (%1, %2, %3) is not a valid date").arg(y).arg(m).arg(d));
  return FormulaValue::ofDate(date.serial());
}

// Half away from zero on the decimal value the number shows (2.675 gives 2.68).
double roundTo(double v, int places) {
  if (places >= 0 && places <= 8)
    if (auto units = basic::money::unitsOfDouble(v, places))
      return static_cast<double>(*units) / static_cast<double>(basic::money::pow10(places));
  // Beyond what a figure holds: the nearest whole number of the places.
  const double scale = std::pow(10.0, places);
  return std::round(v * scale) / scale;
}

QString formatValueWith(const FormulaValue& v, std::string_view f) {
  if (f.empty()) return v.toText();
  switch (v.kind) {
    case FormulaValue::Kind::Null:
      return {};
    case FormulaValue::Kind::Number:
    case FormulaValue::Kind::Bool:
      return QString::fromStdString(basic::Format(v.number, f));
    case FormulaValue::Kind::Date:
      return QString::fromStdString(basic::Format(basic::Date::fromSerial(v.number), f));
    case FormulaValue::Kind::Text:
      return QString::fromStdString(basic::FormatText(v.text.toStdString(), f));
  }
  return {};
}

FormulaValue callFunction(const ExprNode& n, EvalEnv& env) {
  auto arg = [&](size_t i) { return evaluate(*n.args[i], env); };
  auto num = [&](size_t i) { return arg(i).toNumber(); };
  auto text = [&](size_t i) { return arg(i).toText(); };
  auto whole = [&](size_t i) { return wholeNumber(n, num(i)); };

  switch (opOf(n)) {
    case kPageNumber:
      return FormulaValue::ofNumber(env.pageNumber());
    case kTotalPageCount:
      return FormulaValue::ofText(totalPageCountMark());
    case kRecordNumber:
      return FormulaValue::ofNumber(static_cast<double>(env.recordNumber()));
    case kPrintDate:
      return FormulaValue::ofDate(static_cast<double>(basic::Date::today().daySerial()));
    case kPrintTime:
      return FormulaValue::ofDate(basic::Date::now().serial());
    case kDateSerial:
      if (n.args.size() == 3)
        return FormulaValue::ofDate(basic::DateSerial(whole(0), whole(1), whole(2)).serial());
      [[fallthrough]];
    case kDate: {
      if (n.args.size() == 3) return dateValue(n, whole(0), whole(1), whole(2));
      FormulaValue v = arg(0);
      if (v.isNull()) return v;
      basic::Date d = toDate(v);
      if (!d.valid()) evalFail(n, QStringLiteral("\"%1\" is not a date").arg(v.toText()));
      return FormulaValue::ofDate(static_cast<double>(d.dateOnly().daySerial()));
    }
    case kYear:
    case kMonth:
    case kDay: {
      FormulaValue v = arg(0);
      if (v.isNull()) return v;
      basic::Date d = toDate(v);
      return FormulaValue::ofNumber(opOf(n) == kYear    ? d.year
                                    : opOf(n) == kMonth ? d.month
                                                        : d.day);
    }
    case kDateAdd: {
      FormulaValue v = arg(2);
      if (v.isNull()) return v;
      try {
        return FormulaValue::ofDate(
            basic::DateAdd(text(0).toStdString(), num(1), toDate(v)).serial());
      } catch (const std::invalid_argument&) {
        evalFail(n, QStringLiteral("DateAdd: unknown interval \"%1\"").arg(text(0)));
      }
    }
    case kMonthName: {
      const int m = whole(0);
      if (m < 1 || m > 12) evalFail(n, QStringLiteral("MonthName: no month %1").arg(m));
      const bool abbreviate = n.args.size() > 1 && arg(1).truth();
      return FormulaValue::ofText(QString::fromStdString(basic::MonthName(m, abbreviate)));
    }
    case kToText: {
      FormulaValue v = arg(0);
      if (n.args.size() == 1) return FormulaValue::ofText(v.toText());
      return FormulaValue::ofText(formatValueWith(v, text(1).toStdString()));
    }
    case kToNumber:
      return FormulaValue::ofNumber(arg(0).toNumber());
    case kLeft:
      return FormulaValue::ofText(text(0).left(std::max(0, whole(1))));
    case kRight:
      return FormulaValue::ofText(text(0).right(std::max(0, whole(1))));
    case kMid: {
      const QString s = text(0);
      const int start = whole(1);
      if (start < 1) evalFail(n, QStringLiteral("Mid: the start must be 1 or more"));
      const int length = n.args.size() > 2 ? std::max(0, whole(2)) : -1;
      return FormulaValue::ofText(s.mid(start - 1, length));
    }
    case kLen:
      return FormulaValue::ofNumber(static_cast<double>(text(0).size()));
    case kTrim:
      return FormulaValue::ofText(text(0).trimmed());
    case kLTrim: {
      QString s = text(0);
      qsizetype i = 0;
      while (i < s.size() && s[i] == u' ') ++i;
      return FormulaValue::ofText(s.mid(i));
    }
    case kRTrim: {
      QString s = text(0);
      qsizetype i = s.size();
      while (i > 0 && s[i - 1] == u' ') --i;
      return FormulaValue::ofText(s.left(i));
    }
    case kUCase:
      return FormulaValue::ofText(text(0).toUpper());
    case kLCase:
      return FormulaValue::ofText(text(0).toLower());
    case kSpace:
      return FormulaValue::ofText(QString(std::max(0, whole(0)), u' '));
    case kAbs:
      return FormulaValue::ofNumber(std::fabs(num(0)));
    case kRound:
      return FormulaValue::ofNumber(roundTo(num(0), n.args.size() > 1 ? whole(1) : 0));
    case kInt:
      return FormulaValue::ofNumber(std::floor(num(0)));
    case kTruncate:
      return FormulaValue::ofNumber(std::trunc(num(0)));
    case kIsNull:
      return FormulaValue::ofBool(arg(0).isNull());
    case kIIf:
      return arg(0).truth() ? arg(1) : arg(2);
    case kAmountInWords:
      return FormulaValue::ofText(amountInWords(num(0)));
    default:
      break;
  }
  evalFail(n, QStringLiteral("unknown function \"%1\"").arg(n.name));
}

}  // namespace qv::report::expression

namespace qv::report {

namespace {

const char* const kOnes[] = {"",        "One",     "Two",       "Three",    "Four",
                             "Five",    "Six",     "Seven",     "Eight",    "Nine",
                             "Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                             "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
const char* const kTens[] = {"",      "",      "Twenty",  "Thirty", "Forty",
                             "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

QString hundreds(int n) {
  QString out;
  if (n >= 100) {
    out = QLatin1String(kOnes[n / 100]) + QStringLiteral(" Hundred");
    n %= 100;
  }
  if (n == 0) return out;
  if (!out.isEmpty()) out += u' ';
  if (n < 20) return out + QLatin1String(kOnes[n]);
  out += QLatin1String(kTens[n / 10]);
  if (n % 10) out += u'-' + QLatin1String(kOnes[n % 10]);
  return out;
}

}  // namespace

QString totalPageCountMark() { return QStringLiteral("\x01TotalPageCount\x01"); }

bool isTotalPageCountCall(const ExprNode& n) {
  using namespace expression;
  return n.kind == ExprNode::Kind::Call && opOf(n) == kTotalPageCount;
}

bool isMomentCall(const ExprNode& n) {
  using namespace expression;
  if (n.kind != ExprNode::Kind::Call) return false;
  const unsigned char op = opOf(n);
  return op == kPageNumber || op == kRecordNumber || op == kPrintDate || op == kPrintTime;
}

QString formatFormulaValue(const FormulaValue& value, const QString& format) {
  return expression::formatValueWith(value, format.toStdString());
}

QString formatFormulaValue(const FormulaValue& value, std::string_view format) {
  return expression::formatValueWith(value, format);
}

QString amountInWords(double amount) {
  // The amount to the cent, half a cent up, on the decimal value it shows.
  const auto figure = basic::Money::fromDouble(std::fabs(amount));
  const double cents =
      figure ? static_cast<double>(figure->units()) : std::round(std::fabs(amount) * 100);
  long long dollars = static_cast<long long>(cents / 100);
  const int rest = static_cast<int>(cents - static_cast<double>(dollars) * 100);
  static const char* const scales[] = {"", " Thousand", " Million", " Billion", " Trillion"};
  QString words;
  for (int scale = 0; dollars > 0 && scale < 5; ++scale) {
    const int chunk = static_cast<int>(dollars % 1000);
    dollars /= 1000;
    if (chunk == 0) continue;
    const QString part = hundreds(chunk) + QLatin1String(scales[scale]);
    words = words.isEmpty() ? part : part + u' ' + words;
  }
  if (words.isEmpty()) words = QStringLiteral("Zero");
  return words + QStringLiteral(" and %1/100").arg(rest, 2, 10, QLatin1Char('0'));
}

}  // namespace qv::report
