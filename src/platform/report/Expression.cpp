#include "platform/report/Expression.h"

#include <cmath>

#include "platform/basic/Date.h"
#include "platform/basic/Format.h"
#include "platform/basic/Money.h"
#include "platform/basic/Strings.h"
#include "platform/db/JetSql.h"

namespace qv::report {

namespace {

// ---------------------------------------------------------------- tokens

struct Token {
  enum class Type { End, Number, Text, Field, FormulaRef, TotalRef, Word, Op };
  Type type = Type::End;
  int position = 1;
  QString text;  // Word (as written), Op, Text (the value), FormulaRef/TotalRef name
  QString table, field;
  double number = 0;
};

class Lexer {
 public:
  explicit Lexer(const QString& text) : s_(text) {}

  std::vector<Token> tokens() {
    std::vector<Token> out;
    for (;;) {
      while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
      Token t;
      t.position = static_cast<int>(i_) + 1;
      if (i_ >= s_.size()) {
        out.push_back(t);
        return out;
      }
      const QChar c = s_[i_];
      if (c.isDigit() || (c == u'.' && i_ + 1 < s_.size() && s_[i_ + 1].isDigit())) {
        number(t);
      } else if (c == u'\'' || c == u'"') {
        quoted(t, c);
      } else if (c == u'{') {
        braced(t);
      } else if (c.isLetter() || c == u'_') {
        qsizetype start = i_;
        while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == u'_')) ++i_;
        t.type = Token::Type::Word;
        t.text = s_.mid(start, i_ - start);
      } else {
        op(t);
      }
      out.push_back(t);
    }
  }

 private:
  [[noreturn]] void fail(qsizetype at, const QString& message) {
    throw FormulaError(static_cast<int>(at) + 1, message);
  }

  void number(Token& t) {
    qsizetype start = i_;
    while (i_ < s_.size() && s_[i_].isDigit()) ++i_;
    if (i_ < s_.size() && s_[i_] == u'.') {
      ++i_;
      while (i_ < s_.size() && s_[i_].isDigit()) ++i_;
    }
    if (i_ < s_.size() && (s_[i_].isLetter() || s_[i_] == u'_'))
      fail(start, QStringLiteral("\"%1\" is not a number").arg(s_.mid(start, i_ - start + 1)));
    t.type = Token::Type::Number;
    t.number = s_.mid(start, i_ - start).toDouble();
  }

  void quoted(Token& t, QChar quote) {
    qsizetype start = i_++;
    QString value;
    for (;;) {
      if (i_ >= s_.size()) fail(start, QStringLiteral("a text is not closed by its quote"));
      if (s_[i_] == quote) {
        if (i_ + 1 < s_.size() && s_[i_ + 1] == quote) {
          value += quote;
          i_ += 2;
          continue;
        }
        ++i_;
        break;
      }
      value += s_[i_++];
    }
    t.type = Token::Type::Text;
    t.text = value;
  }

  void braced(Token& t) {
    qsizetype start = i_;
    qsizetype close = s_.indexOf(u'}', i_);
    if (close < 0) fail(start, QStringLiteral("a field is not closed by \"}\""));
    QString inner = s_.mid(i_ + 1, close - i_ - 1).trimmed();
    i_ = close + 1;
    if (inner.startsWith(u'@') || inner.startsWith(u'#')) {
      t.type = inner.startsWith(u'@') ? Token::Type::FormulaRef : Token::Type::TotalRef;
      t.text = inner.mid(1).trimmed();
      if (t.text.isEmpty())
        fail(start, QStringLiteral("a name is missing after \"{%1\"").arg(inner));
      return;
    }
    qsizetype dot = inner.indexOf(u'.');
    if (dot <= 0 || dot == inner.size() - 1)
      fail(start, QStringLiteral("a field is written {Table.Field}: {%1}").arg(inner));
    t.type = Token::Type::Field;
    t.table = inner.left(dot).trimmed();
    t.field = inner.mid(dot + 1).trimmed();
    if (t.table.isEmpty() || t.field.isEmpty())
      fail(start, QStringLiteral("a field is written {Table.Field}: {%1}").arg(inner));
  }

  void op(Token& t) {
    static const char* const two[] = {"<>", "<=", ">="};
    for (const char* o : two) {
      if (s_.mid(i_, 2) == QLatin1String(o)) {
        t.type = Token::Type::Op;
        t.text = QLatin1String(o);
        i_ += 2;
        return;
      }
    }
    const QChar c = s_[i_];
    if (QStringLiteral("=<>+-*/\\&(),").contains(c)) {
      t.type = Token::Type::Op;
      t.text = c;
      ++i_;
      return;
    }
    fail(i_, QStringLiteral("\"%1\" is not part of the formula language").arg(c));
  }

  const QString& s_;
  qsizetype i_ = 0;
};

// ---------------------------------------------------------------- operators

// The operator or function of a node, resolved from its name once, when it is parsed, so that
// a formula worked for every row compares no names.
enum OpCode : unsigned char {
  kUnresolved,
  kAnd,
  kOr,
  kNot,
  kNegate,
  kPlusSign,
  kEq,
  kNe,
  kLt,
  kGt,
  kLe,
  kGe,
  kJoin,
  kAdd,
  kSub,
  kMul,
  kDiv,
  kWhole,
  kMod,
  kPageNumber,
  kTotalPageCount,
  kRecordNumber,
  kPrintDate,
  kPrintTime,
  kDate,
  kDateSerial,
  kYear,
  kMonth,
  kDay,
  kDateAdd,
  kMonthName,
  kToText,
  kToNumber,
  kLeft,
  kRight,
  kMid,
  kLen,
  kTrim,
  kLTrim,
  kRTrim,
  kUCase,
  kLCase,
  kSpace,
  kAbs,
  kRound,
  kInt,
  kTruncate,
  kIsNull,
  kIIf,
  kAmountInWords,
  kUnknown
};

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

// A node made by the parser carries its code; any other is resolved here.
unsigned char opOf(const ExprNode& n) { return n.op ? n.op : resolveOp(n.kind, n.name); }

// ---------------------------------------------------------------- parser

bool isWord(const Token& t, const char* word) {
  return t.type == Token::Type::Word &&
         t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Names without parentheses that stand for a value.
bool isSpecialName(const QString& lower) {
  return lower == u"pagenumber" || lower == u"totalpagecount" || lower == u"printdate" ||
         lower == u"printtime" || lower == u"recordnumber" || lower == u"currentdate";
}

class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

  ExprPtr parseAll() {
    if (peek().type == Token::Type::End) fail(peek(), QStringLiteral("the formula is empty"));
    ExprPtr e = expression();
    if (peek().type != Token::Type::End)
      fail(peek(), QStringLiteral("unexpected %1").arg(describe(peek())));
    return e;
  }

 private:
  const Token& peek() const { return t_[pos_]; }
  const Token& next() { return t_[pos_ < t_.size() - 1 ? pos_++ : pos_]; }
  bool isOp(const char* o) const {
    return peek().type == Token::Type::Op && peek().text == QLatin1String(o);
  }
  [[noreturn]] static void fail(const Token& t, const QString& message) {
    throw FormulaError(t.position, message);
  }
  static QString describe(const Token& t) {
    switch (t.type) {
      case Token::Type::End:
        return QStringLiteral("end of the formula");
      case Token::Type::Text:
        return QStringLiteral("text '%1'").arg(t.text);
      case Token::Type::Field:
        return QStringLiteral("field {%1.%2}").arg(t.table, t.field);
      case Token::Type::FormulaRef:
        return QStringLiteral("formula {@%1}").arg(t.text);
      case Token::Type::TotalRef:
        return QStringLiteral("total {#%1}").arg(t.text);
      case Token::Type::Number:
        return QStringLiteral("number");
      default:
        return QStringLiteral("\"%1\"").arg(t.text);
    }
  }
  void expectOp(const char* o) {
    if (!isOp(o))
      fail(peek(),
           QStringLiteral("\"%1\" expected, found %2").arg(QLatin1String(o), describe(peek())));
    next();
  }

  // The size of a formula is bounded too: a tree of hundreds of thousands of terms would
  // exhaust the stack when it is evaluated or freed.
  ExprPtr node(ExprNode::Kind kind, int position, QString name = {}) {
    if (++nodes_ > kMaxNodes)
      throw FormulaError(position, QStringLiteral("the formula is too long"));
    auto n = std::make_unique<ExprNode>();
    n->kind = kind;
    n->position = position;
    n->name = std::move(name);
    n->op = resolveOp(kind, n->name);
    return n;
  }
  ExprPtr binary(const Token& at, const QString& op, ExprPtr a, ExprPtr b) {
    ExprPtr n = node(ExprNode::Kind::Binary, at.position, op);
    n->args.push_back(std::move(a));
    n->args.push_back(std::move(b));
    return n;
  }

  // Nesting is bounded so that no formula text can exhaust the stack.
  struct Depth {
    explicit Depth(Parser& p) : p_(p) {
      if (++p_.depth_ > 200) fail(p_.peek(), QStringLiteral("the formula is nested too deeply"));
    }
    ~Depth() { --p_.depth_; }
    Parser& p_;
  };

  ExprPtr expression() {
    Depth depth(*this);
    if (isWord(peek(), "if")) {
      const Token& at = next();
      ExprPtr n = node(ExprNode::Kind::If, at.position);
      n->args.push_back(expression());
      if (!isWord(peek(), "then"))
        fail(peek(), QStringLiteral("\"Then\" expected, found %1").arg(describe(peek())));
      next();
      n->args.push_back(expression());
      if (isWord(peek(), "else")) {
        next();
        n->args.push_back(expression());
      }
      return n;
    }
    return orExpr();
  }
  ExprPtr orExpr() {
    ExprPtr e = andExpr();
    while (isWord(peek(), "or")) {
      const Token& at = next();
      e = binary(at, QStringLiteral("or"), std::move(e), andExpr());
    }
    return e;
  }
  ExprPtr andExpr() {
    ExprPtr e = notExpr();
    while (isWord(peek(), "and")) {
      const Token& at = next();
      e = binary(at, QStringLiteral("and"), std::move(e), notExpr());
    }
    return e;
  }
  ExprPtr notExpr() {
    Depth depth(*this);
    if (isWord(peek(), "not")) {
      const Token& at = next();
      ExprPtr n = node(ExprNode::Kind::Unary, at.position, QStringLiteral("not"));
      n->args.push_back(notExpr());
      return n;
    }
    return comparison();
  }
  ExprPtr comparison() {
    ExprPtr e = join();
    static const char* const ops[] = {"=", "<>", "<", ">", "<=", ">="};
    for (const char* o : ops) {
      if (isOp(o)) {
        const Token& at = next();
        return binary(at, QLatin1String(o), std::move(e), join());
      }
    }
    return e;
  }
  ExprPtr join() {
    ExprPtr e = additive();
    while (isOp("&")) {
      const Token& at = next();
      e = binary(at, QStringLiteral("&"), std::move(e), additive());
    }
    return e;
  }
  ExprPtr additive() {
    ExprPtr e = term();
    while (isOp("+") || isOp("-")) {
      const Token& at = next();
      e = binary(at, at.text, std::move(e), term());
    }
    return e;
  }
  ExprPtr term() {
    ExprPtr e = unary();
    while (isOp("*") || isOp("/") || isOp("\\") || isWord(peek(), "mod")) {
      const Token& at = next();
      e = binary(at, at.type == Token::Type::Word ? QStringLiteral("mod") : at.text, std::move(e),
                 unary());
    }
    return e;
  }
  // A run of signs is one sign: "- - 5" is "+5", so that no run of them nests.
  ExprPtr unary() {
    if (!isOp("-") && !isOp("+")) return primary();
    const Token& at = next();
    bool negative = at.text == u"-";
    while (isOp("-") || isOp("+")) {
      // Each sign counts toward the formula's size, though the run makes one node.
      if (++nodes_ > kMaxNodes)
        throw FormulaError(peek().position, QStringLiteral("the formula is too long"));
      negative = negative != (next().text == u"-");
    }
    ExprPtr n = node(ExprNode::Kind::Unary, at.position,
                     negative ? QStringLiteral("-") : QStringLiteral("+"));
    n->args.push_back(primary());
    return n;
  }
  ExprPtr primary() {
    const Token& t = next();
    switch (t.type) {
      case Token::Type::Number: {
        ExprPtr n = node(ExprNode::Kind::Literal, t.position);
        n->value = FormulaValue::ofNumber(t.number);
        return n;
      }
      case Token::Type::Text: {
        ExprPtr n = node(ExprNode::Kind::Literal, t.position);
        n->value = FormulaValue::ofText(t.text);
        return n;
      }
      case Token::Type::Field: {
        ExprPtr n = node(ExprNode::Kind::Field, t.position, t.field);
        n->table = t.table;
        return n;
      }
      case Token::Type::FormulaRef:
        return node(ExprNode::Kind::Formula, t.position, t.text);
      case Token::Type::TotalRef:
        return node(ExprNode::Kind::Total, t.position, t.text);
      case Token::Type::Op:
        if (t.text == u"(") {
          ExprPtr e = expression();
          expectOp(")");
          return e;
        }
        break;
      case Token::Type::Word: {
        const QString lower = t.text.toLower();
        if (lower == u"true" || lower == u"false") {
          ExprPtr n = node(ExprNode::Kind::Literal, t.position);
          n->value = FormulaValue::ofBool(lower == u"true");
          return n;
        }
        if (lower == u"null") return node(ExprNode::Kind::Literal, t.position);
        if (isOp("(")) {
          next();
          ExprPtr n = node(ExprNode::Kind::Call, t.position, lower);
          if (!isOp(")")) {
            n->args.push_back(expression());
            while (isOp(",")) {
              next();
              n->args.push_back(expression());
            }
          }
          expectOp(")");
          checkCall(*n, t);
          return n;
        }
        if (isSpecialName(lower)) return node(ExprNode::Kind::Call, t.position, lower);
        fail(t, QStringLiteral("unknown name \"%1\" (a field is written {Table.Field}, a formula "
                               "{@Name})")
                    .arg(t.text));
      }
      default:
        break;
    }
    fail(t, QStringLiteral("unexpected %1").arg(describe(t)));
  }

  // The functions of the language and how many arguments each takes.
  static void checkCall(const ExprNode& n, const Token& at) {
    struct Fn {
      const char* name;
      int min, max;
    };
    static const Fn fns[] = {
        {"date", 1, 3},    {"dateserial", 3, 3}, {"year", 1, 1},          {"month", 1, 1},
        {"day", 1, 1},     {"totext", 1, 2},     {"format", 2, 2},        {"tonumber", 1, 1},
        {"val", 1, 1},     {"left", 2, 2},       {"right", 2, 2},         {"mid", 2, 3},
        {"len", 1, 1},     {"trim", 1, 1},       {"ltrim", 1, 1},         {"rtrim", 1, 1},
        {"ucase", 1, 1},   {"lcase", 1, 1},      {"uppercase", 1, 1},     {"lowercase", 1, 1},
        {"abs", 1, 1},     {"round", 1, 2},      {"int", 1, 1},           {"truncate", 1, 1},
        {"isnull", 1, 1},  {"iif", 3, 3},        {"amountinwords", 1, 1}, {"space", 1, 1},
        {"dateadd", 3, 3}, {"monthname", 1, 2}};
    for (const Fn& f : fns) {
      if (n.name == QLatin1String(f.name)) {
        const int count = static_cast<int>(n.args.size());
        if (count < f.min || count > f.max)
          fail(at, QStringLiteral("%1 takes %2 argument(s), not %3")
                       .arg(at.text)
                       .arg(f.min == f.max ? QString::number(f.min)
                                           : QStringLiteral("%1 to %2").arg(f.min).arg(f.max))
                       .arg(count));
        return;
      }
    }
    fail(at, QStringLiteral("unknown function \"%1\"").arg(at.text));
  }

  static constexpr int kMaxNodes = 20000;
  std::vector<Token> t_;
  size_t pos_ = 0;
  int depth_ = 0;
  int nodes_ = 0;
};

// ---------------------------------------------------------------- evaluation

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

// A number a function takes as a whole number (a year, a month, a count of characters): one out
// of range is refused, never converted.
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

FormulaValue call(const ExprNode& n, EvalEnv& env) {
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

// ---------------------------------------------------------------- SQL

[[noreturn]] void sqlFail(const ExprNode& n, const QString& what) {
  throw FormulaError(n.position,
                     QStringLiteral("%1 cannot be used in a selection formula").arg(what));
}

void toSql(const ExprNode& n, const SqlEnv& env, std::string& sql, std::vector<db::Value>& params,
           int depth);

void literalSql(const FormulaValue& v, std::string& sql, std::vector<db::Value>& params) {
  switch (v.kind) {
    case FormulaValue::Kind::Null:
      sql += "NULL";
      return;
    case FormulaValue::Kind::Number:
      sql += "?";
      if (v.number == std::trunc(v.number) && std::fabs(v.number) < 9e15)
        params.emplace_back(static_cast<long long>(v.number));
      else
        params.emplace_back(v.number);
      return;
    case FormulaValue::Kind::Bool:
      sql += "?";
      params.emplace_back(v.number != 0);
      return;
    case FormulaValue::Kind::Date: {
      sql += "?";
      const basic::Date d = basic::Date::fromSerial(v.number);
      params.emplace_back(d.isoText());
      return;
    }
    case FormulaValue::Kind::Text:
      sql += "?";
      params.emplace_back(v.text.toStdString());
      return;
  }
}

bool isTextLiteral(const ExprNode& n) {
  return n.kind == ExprNode::Kind::Literal && n.value.kind == FormulaValue::Kind::Text;
}

// A field's "=" to a text: the NOCASE range of the text beside it, so that the column's index
// can serve. Each bound is told to the planner as selective, as the "=" it stands for is:
// otherwise a date range beside it, which also orders the rows, would win the choice of index
// and the read would go through every row of the dates.
void nocaseRangeSql(const ExprNode& a, const ExprNode& b, const SqlEnv& env, std::string& sql,
                    std::vector<db::Value>& params) {
  const ExprNode& field = a.kind == ExprNode::Kind::Field ? a : b;
  const ExprNode& text = a.kind == ExprNode::Kind::Field ? b : a;
  if (field.kind != ExprNode::Kind::Field || !isTextLiteral(text)) return;
  const auto range = db::nocaseRangeOf(text.value.text.toStdString());
  if (!range) return;
  const std::string column = env.column(field.index);
  sql += " AND likelihood(" + column + " >= ? COLLATE NOCASE, 0.05)";
  params.emplace_back(range->low);
  if (range->high.empty()) return;
  sql += " AND likelihood(" + column + " < ? COLLATE NOCASE, 0.05)";
  params.emplace_back(range->high);
}

void callSql(const ExprNode& n, const SqlEnv& env, std::string& sql, std::vector<db::Value>& params,
             int depth) {
  const QString& f = n.name;
  if (f == u"date" && n.args.size() == 3) {
    // Date (y, m, d) of literal numbers becomes one bound date.
    bool literal = true;
    for (const auto& a : n.args) literal = literal && a->kind == ExprNode::Kind::Literal;
    if (!literal) sqlFail(n, QStringLiteral("Date of anything but numbers"));
    auto part = [&](int i) { return wholeNumber(n, n.args[i]->value.toNumber()); };
    literalSql(dateValue(n, part(0), part(1), part(2)), sql, params);
    return;
  }
  static const std::pair<const char*, const char*> simple[] = {
      {"year", "jet_year"},   {"month", "jet_month"}, {"day", "jet_day"},     {"len", "jet_len"},
      {"trim", "jet_trim"},   {"ucase", "jet_ucase"}, {"lcase", "jet_lcase"}, {"left", "jet_left"},
      {"right", "jet_right"}, {"mid", "jet_mid"},     {"abs", "jet_abs"},     {"int", "jet_int"}};
  for (const auto& [name, sqlName] : simple) {
    if (f == QLatin1String(name)) {
      sql += sqlName;
      sql += '(';
      for (size_t i = 0; i < n.args.size(); ++i) {
        if (i) sql += ", ";
        toSql(*n.args[i], env, sql, params, depth);
      }
      sql += ')';
      return;
    }
  }
  if (f == u"isnull") {
    sql += '(';
    toSql(*n.args[0], env, sql, params, depth);
    sql += " IS NULL)";
    return;
  }
  sqlFail(n, QStringLiteral("the function \"%1\"").arg(f));
}

void toSql(const ExprNode& n, const SqlEnv& env, std::string& sql, std::vector<db::Value>& params,
           int depth) {
  switch (n.kind) {
    case ExprNode::Kind::Literal:
      literalSql(n.value, sql, params);
      return;
    case ExprNode::Kind::Field:
      sql += env.column(n.index);
      return;
    case ExprNode::Kind::Formula: {
      if (depth > 20) sqlFail(n, QStringLiteral("a formula that refers to itself"));
      const ExprNode* f = env.formula(n.index);
      if (!f) sqlFail(n, QStringLiteral("the formula {@%1}").arg(n.name));
      sql += '(';
      toSql(*f, env, sql, params, depth + 1);
      sql += ')';
      return;
    }
    case ExprNode::Kind::Total:
      sqlFail(n, QStringLiteral("a total"));
    case ExprNode::Kind::Unary:
      sql += n.name == u"not" ? "(NOT " : n.name == u"-" ? "(-" : "(";
      toSql(*n.args[0], env, sql, params, depth);
      sql += ')';
      return;
    case ExprNode::Kind::If:
      sql += "(CASE WHEN ";
      toSql(*n.args[0], env, sql, params, depth);
      sql += " THEN ";
      toSql(*n.args[1], env, sql, params, depth);
      sql += " ELSE ";
      if (n.args.size() > 2)
        toSql(*n.args[2], env, sql, params, depth);
      else
        sql += "NULL";
      sql += " END)";
      return;
    case ExprNode::Kind::Call:
      callSql(n, env, sql, params, depth);
      return;
    case ExprNode::Kind::Binary:
      break;
  }
  const QString& op = n.name;
  std::string sqlOp;
  if (op == u"and")
    sqlOp = " AND ";
  else if (op == u"or")
    sqlOp = " OR ";
  else if (op == u"&")
    sqlOp = " || ";
  else if (op == u"\\")
    sqlOp = " / ";
  else if (op == u"mod")
    sqlOp = " % ";
  else
    sqlOp = " " + op.toStdString() + " ";
  const bool comparison =
      op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=";
  const bool whole = op == u"\\" || op == u"mod";
  sql += '(';
  if (whole) sql += "CAST(";
  toSql(*n.args[0], env, sql, params, depth);
  if (whole) sql += " AS INTEGER)";
  sql += sqlOp;
  if (whole) sql += "CAST(";
  toSql(*n.args[1], env, sql, params, depth);
  if (whole) sql += " AS INTEGER)";
  // Text compares as the books' engine compares it: case-blind, trailing blanks ignored.
  if (comparison && (isTextLiteral(*n.args[0]) || isTextLiteral(*n.args[1])))
    sql += " COLLATE JETTEXT";
  if (op == u"=" && env.indexRanges()) nocaseRangeSql(*n.args[0], *n.args[1], env, sql, params);
  sql += ')';
}

// ---------------------------------------------------------------- amount in words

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

// ---------------------------------------------------------------- FormulaValue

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

// ---------------------------------------------------------------- public

ExprPtr parseExpression(const QString& text) {
  Lexer lexer(text);
  Parser parser(lexer.tokens());
  return parser.parseAll();
}

QString totalPageCountMark() { return QStringLiteral("\x01TotalPageCount\x01"); }

FormulaValue evaluate(const ExprNode& n, EvalEnv& env) {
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
      return call(n, env);
    case ExprNode::Kind::Binary:
      return binaryOp(n, env);
  }
  return {};
}

bool isTotalPageCountCall(const ExprNode& n) {
  return n.kind == ExprNode::Kind::Call && opOf(n) == kTotalPageCount;
}

bool isMomentCall(const ExprNode& n) {
  if (n.kind != ExprNode::Kind::Call) return false;
  const unsigned char op = opOf(n);
  return op == kPageNumber || op == kRecordNumber || op == kPrintDate || op == kPrintTime;
}

QString formatFormulaValue(const FormulaValue& value, const QString& format) {
  return formatValueWith(value, format.toStdString());
}

QString formatFormulaValue(const FormulaValue& value, std::string_view format) {
  return formatValueWith(value, format);
}

void translateToSql(const ExprNode& node, const SqlEnv& env, std::string& sql,
                    std::vector<db::Value>& params) {
  toSql(node, env, sql, params, 0);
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
