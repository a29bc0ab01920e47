#include "platform/report/Expression.h"
#include "platform/report/ExpressionParts.h"

// The formula language read into a tree of nodes: its tokens, then its grammar.

namespace qv::report {

namespace {

// ---------------------------------------------------------------- tokens

struct Token {
  enum class Type { End, Number, Text, Field, FormulaRef, TotalRef, Word, Op };
  // A token that no branch of the lexer fills keeps this type, which is how the closing marker is
  // made.
  Type type = Type::End;
  int position = 1;
  QString text;  // Word (as written), Op, Text (the value), FormulaRef/TotalRef name
  QString table, field;
  double number = 0;
};

class Lexer {
 public:
  explicit Lexer(const QString& text) : s_(text) {}

  // The list is closed by an End token placed one past the last character, so it is never empty.
  // The parser needs that marker to stop: "1 +" ends with End at position 4, and an empty text
  // gives End alone at position 1.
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
      // A dot begins a number only when a digit follows, as in ".5". Any other dot outside quotes
      // and braces falls to op(), which refuses it.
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
    // Without this check "12ab" would split into a number and a word. The message shows the digits
    // and the first wrong character, here "12a". It also means that "10mod 3" needs a blank before
    // mod.
    if (i_ < s_.size() && (s_[i_].isLetter() || s_[i_] == u'_'))
      fail(start, QStringLiteral("\"%1\" is not a number").arg(s_.mid(start, i_ - start + 1)));
    t.type = Token::Type::Number;
    t.number = s_.mid(start, i_ - start).toDouble();
  }

  // The quote that opens the text must close it, and the same quote doubled stands for one of
  // itself: 'it''s' gives it's. The other kind of quote needs no doubling inside.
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
    // The opening brace is remembered because the cursor moves past the closing one before the
    // contents are checked, and errors should point at the start of the field.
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
    // The first dot divides table from field, so later dots stay in the field: {Orders.Unit.Price}
    // is table Orders, field Unit.Price. A dot at either end leaves one side empty and is refused.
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
    // Pairs are tried before single characters, or "<=" would be read as "<" followed by "=". A
    // blank between the two characters does make two tokens.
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

  // Only a reference is kept, so the text must outlive the lexer. parseExpression keeps both for
  // the whole call.
  const QString& s_;
  qsizetype i_ = 0;
};

// ---------------------------------------------------------------- parser

bool isWord(const Token& t, const char* word) {
  // The token type is checked as well as the spelling, so a quoted 'and' stays a text and is not
  // taken for the operator.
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

  // The check for End after the expression catches what no rule consumed, such as the second "<"
  // in "1 < 2 < 3".
  ExprPtr parseAll() {
    if (peek().type == Token::Type::End) fail(peek(), QStringLiteral("the formula is empty"));
    ExprPtr e = expression();
    if (peek().type != Token::Type::End)
      fail(peek(), QStringLiteral("unexpected %1").arg(describe(peek())));
    return e;
  }

 private:
  const Token& peek() const { return t_[pos_]; }
  // Stays on the closing End token instead of running past it, so peek() has a token to return
  // even after the input is used up. The references handed out stay valid while the parser lives,
  // because the token list is not changed after construction.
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
    // The name is read from the node because the parameter was moved from on the line before.
    n->op = expression::resolveOp(kind, n->name);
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
    // Both expression() and notExpr() take a level, so a pair of parentheses costs two. A plain
    // operand takes 2, and 99 nested pairs around it reach 200 and pass; one more pair is refused.
    // The destructor gives the level back when the method returns.
    explicit Depth(Parser& p) : p_(p) {
      if (++p_.depth_ > 200) fail(p_.peek(), QStringLiteral("the formula is nested too deeply"));
    }
    ~Depth() { --p_.depth_; }
    Parser& p_;
  };

  // If is recognised only here, so as an operand it needs parentheses: "1 + (If a Then b)".
  // Without an Else the node holds two arguments instead of three, and readers of the tree must
  // check the count.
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
      // The Then part was read by expression(), which has already taken an Else that follows an
      // inner If. An Else therefore belongs to the nearest If.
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
    // The loop makes the tree lean left: "a or b or c" becomes (a or b) or c. The levels below
    // that loop do the same, which for minus and division decides the result.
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
  // Not binds looser than a comparison, so "not a = b" negates the whole of a = b. A run of nots
  // recurses, hence the depth guard.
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
    // At most one comparison is taken at this level; chaining needs parentheses. The order of this
    // list does not matter, since the lexer has already made "<=" a single token.
    static const char* const ops[] = {"=", "<>", "<", ">", "<=", ">="};
    for (const char* o : ops) {
      if (isOp(o)) {
        const Token& at = next();
        return binary(at, QLatin1String(o), std::move(e), join());
      }
    }
    return e;
  }
  // Joining binds looser than adding: 'a' & 1 + 2 joins the text to the sum of 1 and 2.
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
      // A word may be typed in any letter case, so mod is stored in the one spelling the SQL
      // translation compares with.
      e = binary(at, at.type == Token::Type::Word ? QStringLiteral("mod") : at.text, std::move(e),
                 unary());
    }
    return e;
  }
  // A run of signs is one sign: "- - 5" is "+5", so that no run of them nests.
  ExprPtr unary() {
    if (!isOp("-") && !isOp("+")) return primary();
    const Token& at = next();
    // The sign flips with each further minus: in "- - 5" it starts negative, the second minus
    // makes it positive, and one "+" node is built. The node keeps the position of the first sign.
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
    // The token is consumed before its type is known, so the cases below already look at the one
    // after it. At the end of the text this is End again and is reported as such.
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
        // The node's value is left as it was made, with the kind Null.
        if (lower == u"null") return node(ExprNode::Kind::Literal, t.position);
        // A word directly followed by a parenthesis is a call, even one of the special names;
        // checkCall then refuses "PageNumber()" because its table does not list it.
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
          // Checked after the arguments are read, because only then is their count known.
          checkCall(*n, t);
          return n;
        }
        // A special name becomes a call without arguments and skips checkCall.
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

  // Chains such as 1+1+1 are built by loops and pass the depth guard, yet their tree is as deep as
  // the chain is long. This count bounds them: 10000 terms need 19999 nodes and pass, one term
  // more needs 20001 and is refused.
  static constexpr int kMaxNodes = 20000;
  std::vector<Token> t_;
  size_t pos_ = 0;
  int depth_ = 0;
  int nodes_ = 0;
};

}  // namespace

ExprPtr parseExpression(const QString& text) {
  Lexer lexer(text);
  Parser parser(lexer.tokens());
  return parser.parseAll();
}

}  // namespace qv::report
