#include "platform/report/Expression.h"

#include <cmath>

#include "platform/basic/Date.h"
#include "platform/basic/Format.h"
#include "platform/basic/Money.h"
#include "platform/basic/Strings.h"
#include "platform/report/ExpressionParts.h"

// A formula's nodes worked out for one row: the values, the operators and the resolution of an
// operator's or function's name to its code. The parser, the functions and the SQL of a
// selection have sources of their own (ExpressionParser, ExpressionFunctions, ExpressionSql).

namespace qv::report::expression {

unsigned char resolveOp(ExprNode::Kind kind, const QString& name) {
  struct Named {
    const char* name;
    OpCode op;
  };
  static const Named unary[] = {{"not", kNot}, {"-", kNegate}, {"+", kPlusSign}};
  static const Named binary[] = {{"and", kAnd}, {"or", kOr},    {"=", kEq},   {"<>", kNe},
                                 {"<", kLt},    {">", kGt},     {"<=", kLe},  {">=", kGe},
                                 {"&", kJoin},  {"+", kAdd},    {"-", kSub},  {"*", kMul},
                                 {"/", kDiv},   {"\\", kWhole}, {"mod", kMod}};
  static const Named calls[] = {{"pagenumber", kPageNumber},
                                {"totalpagecount", kTotalPageCount},
                                {"recordnumber", kRecordNumber},
                                {"printdate", kPrintDate},
                                {"currentdate", kPrintDate},
                                {"printtime", kPrintTime},
                                {"date", kDate},
                                {"dateserial", kDateSerial},
                                {"year", kYear},
                                {"month", kMonth},
                                {"day", kDay},
                                {"dateadd", kDateAdd},
                                {"monthname", kMonthName},
                                {"totext", kToText},
                                {"format", kToText},
                                {"tonumber", kToNumber},
                                {"val", kToNumber},
                                {"left", kLeft},
                                {"right", kRight},
                                {"mid", kMid},
                                {"len", kLen},
                                {"trim", kTrim},
                                {"ltrim", kLTrim},
                                {"rtrim", kRTrim},
                                {"ucase", kUCase},
                                {"uppercase", kUCase},
                                {"lcase", kLCase},
                                {"lowercase", kLCase},
                                {"space", kSpace},
                                {"abs", kAbs},
                                {"round", kRound},
                                {"int", kInt},
                                {"truncate", kTruncate},
                                {"isnull", kIsNull},
                                {"iif", kIIf},
                                {"amountinwords", kAmountInWords}};
  auto find = [&](const auto& table) {
    for (const Named& n : table)
      if (name == QLatin1String(n.name)) return static_cast<unsigned char>(n.op);
    return static_cast<unsigned char>(kUnknown);
  };
  switch (kind) {
    case ExprNode::Kind::Unary:
      return find(unary);
    case ExprNode::Kind::Binary:
      return find(binary);
    case ExprNode::Kind::Call:
      return find(calls);
    default:
      return kUnresolved;
  }
}

namespace {

bool compareOp(unsigned char op, int c) {
  switch (op) {
    case kEq:
      return c == 0;
    case kNe:
      return c != 0;
    case kLt:
      return c < 0;
    case kGt:
      return c > 0;
    case kLe:
      return c <= 0;
    default:
      return c >= 0;
  }
}

FormulaValue binaryOp(const ExprNode& n, EvalEnv& env) {
  const unsigned char op = opOf(n);
  if (op == kAnd) {
    if (!evaluate(*n.args[0], env).truth()) return FormulaValue::ofBool(false);
    return FormulaValue::ofBool(evaluate(*n.args[1], env).truth());
  }
  if (op == kOr) {
    if (evaluate(*n.args[0], env).truth()) return FormulaValue::ofBool(true);
    return FormulaValue::ofBool(evaluate(*n.args[1], env).truth());
  }
  FormulaValue a = evaluate(*n.args[0], env);
  FormulaValue b = evaluate(*n.args[1], env);
  using K = FormulaValue::Kind;
  if (op >= kEq && op <= kGe) {
    if (a.isNull() || b.isNull()) return FormulaValue::ofBool(false);
    return FormulaValue::ofBool(compareOp(op, FormulaValue::compare(a, b)));
  }
  if (op == kJoin) return FormulaValue::ofText(a.toText() + b.toText());
  if (op == kAdd && (a.kind == K::Text || b.kind == K::Text))
    return FormulaValue::ofText(a.toText() + b.toText());
  const double x = a.toNumber(), y = b.toNumber();
  // Figures add and subtract exactly (a total less its parts is zero, not a remainder).
  switch (op) {
    case kAdd:
      if (a.kind == K::Date || b.kind == K::Date) return FormulaValue::ofDate(x + y);
      return FormulaValue::ofNumber(basic::money::addFigures(x, y));
    case kSub:
      if (a.kind == K::Date && b.kind != K::Date) return FormulaValue::ofDate(x - y);
      return FormulaValue::ofNumber(basic::money::addFigures(x, -y));
    case kMul:
      return FormulaValue::ofNumber(x * y);
    default:
      break;
  }
  if (y == 0) evalFail(n, QStringLiteral("division by zero"));
  if (op == kDiv) return FormulaValue::ofNumber(x / y);
  const double ix = std::trunc(std::round(x)), iy = std::trunc(std::round(y));
  if (iy == 0) evalFail(n, QStringLiteral("division by zero"));
  if (op == kWhole) return FormulaValue::ofNumber(std::trunc(ix / iy));
  return FormulaValue::ofNumber(std::fmod(ix, iy));  // mod
}

}  // namespace

}  // namespace qv::report::expression

namespace qv::report {

bool FormulaValue::truth() const {
  switch (kind) {
    case Kind::Null:
      return false;
    case Kind::Text:
      return text.compare(u"True", Qt::CaseInsensitive) == 0 || text.trimmed() == u"-1";
    default:
      return number != 0;
  }
}

double FormulaValue::toNumber() const {
  if (kind == Kind::Text) return basic::Val(text.toStdString());
  return number;
}

QString FormulaValue::toText() const {
  switch (kind) {
    case Kind::Null:
      return {};
    case Kind::Text:
      return text;
    case Kind::Bool:
      return number != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Date: {
      const basic::Date d = basic::Date::fromSerial(number);
      return QString::fromStdString(
          basic::Format(d, d.hasTime() ? "mm/dd/yyyy hh:nn:ss" : "mm/dd/yyyy"));
    }
    case Kind::Number:
      if (number == std::trunc(number) && std::fabs(number) < 1e15)
        return QString::number(static_cast<long long>(number));
      return QString::number(number, 'g', 15);
  }
  return {};
}

int FormulaValue::compare(const FormulaValue& a, const FormulaValue& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : a.isNull() ? -1 : 1;
  if (a.kind == Kind::Text && b.kind == Kind::Text) {
    const int c = a.text.compare(b.text, Qt::CaseInsensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  if (a.kind == Kind::Text || b.kind == Kind::Text) {
    const int c = a.toText().compare(b.toText(), Qt::CaseInsensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

FormulaValue evaluate(const ExprNode& n, EvalEnv& env) {
  using namespace expression;
  switch (n.kind) {
    case ExprNode::Kind::Literal:
      return n.value;
    case ExprNode::Kind::Field:
      return env.field(n.index);
    case ExprNode::Kind::Formula:
      return env.formula(n.index);
    case ExprNode::Kind::Total:
      return env.total(n.index);
    case ExprNode::Kind::Unary: {
      FormulaValue v = evaluate(*n.args[0], env);
      const unsigned char op = opOf(n);
      if (op == kNot) return FormulaValue::ofBool(!v.truth());
      if (op == kNegate) return FormulaValue::ofNumber(-v.toNumber());
      return v.kind == FormulaValue::Kind::Text ? FormulaValue::ofNumber(v.toNumber()) : v;
    }
    case ExprNode::Kind::If:
      if (evaluate(*n.args[0], env).truth()) return evaluate(*n.args[1], env);
      return n.args.size() > 2 ? evaluate(*n.args[2], env) : FormulaValue::null();
    case ExprNode::Kind::Call:
      return callFunction(n, env);
    case ExprNode::Kind::Binary:
      return binaryOp(n, env);
  }
  return {};
}

}  // namespace qv::report
