#include "platform/db/JetTranslator.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "platform/basic/Date.h"
#include "platform/db/DbError.h"

// The translator's expressions, lowest precedence first: Or, And, Not, the compares and Like,
// the joining and arithmetic operators, the literals, names and function calls.

namespace qv::db::jet {

// ---- Expressions, lowest precedence first

Expr Translator::parseExpr() {
  Nested guard(*this);
  return parseOr();
}

Expr Translator::parseOr() {
  Expr left = parseAnd();
  for (;;) {
    if (acceptWord("or")) {
      left = truth(condition(left) + " OR " + condition(parseAnd()));
    } else if (acceptWord("xor")) {
      Expr right = parseAnd();
      left = truth("((" + left.sql + ") <> 0) <> ((" + right.sql + ") <> 0)");
    } else {
      return left;
    }
  }
}

Expr Translator::parseAnd() {
  Expr left = parseNot();
  while (acceptWord("and")) left = truth(condition(left) + " AND " + condition(parseNot()));
  return left;
}

Expr Translator::parseNot() {
  Nested guard(*this);
  if (acceptWord("not")) return truth("NOT " + condition(parseNot()));
  return parseCompare();
}

std::string Translator::caseBlind(const Expr& left, const Expr& right) {
  if (left.kind == Expr::Number || right.kind == Expr::Number) return "";
  if (left.kind == Expr::DateText || right.kind == Expr::DateText) return "";
  bool column = left.kind == Expr::Column || right.kind == Expr::Column;
  bool text = left.kind == Expr::Text || right.kind == Expr::Text;
  if (column && !text) return "";
  return " COLLATE JETTEXT";
}

std::string Translator::nocaseRange(const Expr& left, const Expr& right) {
  const Expr* column = left.kind == Expr::Column ? &left : &right;
  const Expr* literal = left.kind == Expr::Column ? &right : &left;
  if (column->kind != Expr::Column || literal->kind != Expr::Text) return "";
  const auto range = nocaseRangeOf(literal->text);
  if (!range) return "";
  const std::string name = operand(*column);
  std::string sql = " AND " + name + " >= " + quoteText(range->low) + " COLLATE NOCASE";
  if (!range->high.empty())
    sql += " AND " + name + " < " + quoteText(range->high) + " COLLATE NOCASE";
  return sql;
}

Expr Translator::parseCompare() {
  Expr left = parseConcat();
  for (;;) {
    static const std::set<std::string> ops = {"=", "<>", "<", ">", "<=", ">="};
    if (cur().kind == JetTokenKind::Op && ops.count(cur().text)) {
      std::string op = toks_[p_++].text;
      Expr right = parseConcat();
      std::string compare =
          operand(left) + " " + op + " " + operand(right) + caseBlind(left, right);
      if (op == "=" && valueDepth_ == 0) compare += nocaseRange(left, right);
      left = truth(compare);
      continue;
    }
    size_t save = p_;
    bool negated = acceptWord("not");
    if (acceptWord("like")) {
      left = like(left, parseConcat(), negated);
      continue;
    }
    if (acceptWord("between")) {
      Expr low = parseConcat();
      expectWord("and");
      Expr high = parseConcat();
      bool textBound = low.kind == Expr::Text || high.kind == Expr::Text;
      std::string collate =
          left.kind == Expr::Column && !textBound ? "" : caseBlind(left, textBound ? low : high);
      left = truth(operand(left) + collate + (negated ? " NOT" : "") + " BETWEEN " + operand(low) +
                   " AND " + operand(high));
      continue;
    }
    if (acceptWord("in")) {
      expectOp("(");
      // A column against a list of texts compares as "=" does with a text literal.
      bool textItem = false;
      std::string list;
      if (isWord("select")) {
        list = parseSelectStatement();
      } else {
        do {
          Expr item = parseExpr();
          textItem = textItem || item.kind == Expr::Text;
          list += (list.empty() ? "" : ", ") + value(item);
        } while (acceptOp(","));
      }
      expectOp(")");
      std::string collate = left.kind == Expr::Column && !textItem ? "" : " COLLATE JETTEXT";
      left = truth(operand(left) + collate + (negated ? " NOT" : "") + " IN (" + list + ")");
      continue;
    }
    p_ = save;
    if (acceptWord("is")) {
      bool isNot = acceptWord("not");
      expectWord("null");
      left = truth(operand(left) + (isNot ? " IS NOT NULL" : " IS NULL"));
      continue;
    }
    return left;
  }
}

Expr Translator::like(const Expr& subject, const Expr& pattern, bool negated) {
  std::string out;
  if (pattern.kind == Expr::Text && pattern.text.find_first_of("#[") == std::string::npos) {
    std::string p;
    bool escaped = false;
    for (char c : pattern.text) {
      if (c == '*') {
        p.push_back('%');
      } else if (c == '?') {
        p.push_back('_');
      } else if (c == '%' || c == '_' || c == '\\') {
        p.push_back('\\');
        p.push_back(c);
        escaped = true;
      } else {
        p.push_back(c);
      }
    }
    out = operand(subject) + " LIKE " + quoteText(p) + (escaped ? " ESCAPE '\\'" : "");
  } else {
    out = "jet_like(" + value(subject) + ", " + value(pattern) + ")";
  }
  return truth(negated ? "NOT (" + out + ")" : out);
}

Expr Translator::parseConcat() {
  Expr left = parseAdditive();
  if (!isOp("&")) return left;
  std::string args = value(left);
  while (acceptOp("&")) args += ", " + value(parseAdditive());
  return atom("jet_concat(" + args + ")");
}

Expr Translator::parseAdditive() {
  Expr left = parseMod();
  for (;;) {
    if (acceptOp("+")) {
      Expr right = parseMod();
      left = arith("jet_add", "+", left, right);
    } else if (acceptOp("-")) {
      Expr right = parseMod();
      left = arith("jet_sub", "-", left, right);
    } else {
      return left;
    }
  }
}

Expr Translator::arith(const char* fn, const char* op, const Expr& a, const Expr& b) {
  if (a.kind == Expr::Number && b.kind == Expr::Number) {
    Expr e = knownNumber(compound(a.sql + " " + op + " " + b.sql));  // literals: never truths
    e.kind = Expr::Number;
    return e;
  }
  const std::string jet = std::string(fn) + "(" + jetValue(a) + ", " + jetValue(b) + ")";
  if (hasNative(a) && hasNative(b) && a.native.size() + b.native.size() < kMaxNative)
    return guarded(nativeOperand(a) + " " + op + " " + nativeOperand(b), jet, guardsOf(a, b));
  return atom(std::string(fn) + "(" + value(a) + ", " + value(b) + ")");
}

Expr Translator::parseMod() {
  Expr left = parseIntDiv();
  while (acceptWord("mod"))
    left = atom("jet_mod(" + value(left) + ", " + value(parseIntDiv()) + ")");
  return left;
}

Expr Translator::parseIntDiv() {
  Expr left = parseMul();
  while (acceptOp("\\")) left = atom("jet_intdiv(" + value(left) + ", " + value(parseMul()) + ")");
  return left;
}

Expr Translator::parseMul() {
  Expr left = parseUnary();
  for (;;) {
    if (acceptOp("*")) {
      left = compound(operand(left) + " * " + operand(parseUnary()));
    } else if (acceptOp("/")) {
      // Jet divides in floating point: 7 / 2 is 3.5.
      left = compound("CAST(" + value(left) + " AS REAL) / " + operand(parseUnary()));
    } else {
      return left;
    }
  }
}

Expr Translator::parseUnary() {
  Nested guard(*this);
  if (acceptOp("-")) {
    Expr e = parseUnary();
    if (hasNative(e) && e.native.size() < kMaxNative) {
      Expr r = guarded("-" + nativeOperand(e),
                       "-" + (e.native == e.jet ? nativeOperand(e) : "(" + e.jet + ")"), e.guards);
      if (e.kind == Expr::Number) r.kind = Expr::Number;
      return r;
    }
    Expr r = compound("-" + operand(e));
    if (e.kind == Expr::Number) r.kind = Expr::Number;
    return r;
  }
  if (acceptOp("+")) return parseUnary();
  return parsePow();
}

Expr Translator::parsePow() {
  Expr left = parsePrimary();
  while (acceptOp("^")) {
    Expr right = isOp("-") || isOp("+") ? parseUnary() : parsePrimary();
    left = atom("jet_pow(" + value(left) + ", " + value(right) + ")");
  }
  return left;
}

std::string Translator::dateLiteral(const JetToken& t) {
  auto d = basic::parseDate(t.text);
  if (!d) fail("Invalid date #" + t.text + "#");
  return d->isoText();
}

Expr Translator::parsePrimary() {
  const JetToken& t = cur();
  switch (t.kind) {
    case JetTokenKind::Number:
      ++p_;
      return knownNumber(atom(t.text, Expr::Number));
    case JetTokenKind::String: {
      ++p_;
      Expr e = atom(quoteText(t.text), Expr::Text);
      e.text = t.text;
      return e;
    }
    case JetTokenKind::Date:
      ++p_;
      return atom(quoteText(dateLiteral(t)), Expr::DateText);
    case JetTokenKind::Param: {
      ++p_;
      ++params_;
      return atom(std::string(1, kParamMark) + std::to_string(params_) + kParamMark, Expr::Param);
    }
    case JetTokenKind::Op:
      if (acceptOp("(")) {
        if (isWord("select")) {
          std::string sub = parseSelectStatement();
          expectOp(")");
          return atom("(" + sub + ")");
        }
        Expr inner = parseExpr();
        expectOp(")");
        inner.sql = "(" + inner.sql + ")";
        inner.atomic = true;
        return inner;
      }
      fail("Expected a value");
    case JetTokenKind::End:
      fail("Expected a value");
    case JetTokenKind::Word:
    case JetTokenKind::Name:
      break;
  }
  if (t.kind == JetTokenKind::Word) {
    std::string w = lower(t.text);
    if (w == "null") {
      ++p_;
      return atom("NULL");
    }
    if (w == "true" || w == "yes") {
      ++p_;
      return atom("-1", Expr::Number);
    }
    if (w == "false" || w == "no") {
      ++p_;
      return atom("0", Expr::Number);
    }
    if (w == "exists") {
      ++p_;
      expectOp("(");
      std::string sub = parseSelectStatement();
      expectOp(")");
      return truth("EXISTS (" + sub + ")");
    }
    if (isOpAt(1, "(")) return parseCall();
  }
  // A column: Field, Table.Field, [Table]![Field].
  std::string out = quoteName(toks_[p_++].text);
  while ((isOp(".") || isOp("!")) &&
         (at(1).kind == JetTokenKind::Word || at(1).kind == JetTokenKind::Name)) {
    out += "." + quoteName(at(1).text);
    p_ += 2;
  }
  Expr column = atom(out, Expr::Column);
  column.native = column.jet = out;
  column.guards = {out};
  return column;
}

Expr Translator::parseCall() {
  const std::string written = toks_[p_].text;
  std::string name = lower(written);
  if (!name.empty() && name.back() == '$') name.pop_back();
  p_ += 2;  // name and "("
  std::vector<Expr> args;
  bool star = false;
  if (acceptOp("*")) {
    star = true;
  } else if (!isOp(")")) {
    InValue arguments(*this);
    do {
      args.push_back(parseExpr());
    } while (acceptOp(","));
  }
  expectOp(")");
  auto joined = [&] {
    std::string s;
    for (const Expr& a : args) s += (s.empty() ? "" : ", ") + value(a);
    return s;
  };
  if (name == "count") return knownNumber(atom(star ? "count(*)" : "count(" + joined() + ")"));
  if (star) fail("Unexpected '*'");
  if (name == "sum" || name == "avg" || name == "min" || name == "max") {
    if (args.size() != 1) fail("Wrong number of arguments to " + name);
    Expr e = atom(name + "(" + joined() + ")");
    return name == "sum" || name == "avg" ? knownNumber(e) : e;
  }
  if (name == "abs" && args.size() == 1 && hasNative(args[0]) &&
      args[0].native.size() < kMaxNative) {
    // A number's distance from zero by its sign: SQLite's abs() refuses the least whole
    // number and keeps the sign of a negative zero, where Jet gives a double and zero.
    const std::string& n = args[0].native;
    return guarded("CASE WHEN " + n + " <= 0 THEN 0 - (" + n + ") ELSE " + n + " END",
                   "jet_abs(" + jetValue(args[0]) + ")", args[0].guards);
  }
  if (name == "first" || name == "last" || name == "stdev" || name == "var") {
    return atom("jet_" + name + "(" + joined() + ")");
  }
  if (name == "iif") {
    if (args.size() != 3) fail("IIf takes three arguments");
    return atom("(CASE WHEN " + args[0].sql + " THEN " + value(args[1]) + " ELSE " +
                value(args[2]) + " END)");
  }
  if (name == "choose") {
    // Choose(index, a, b, ...): the index-th value, Null when out of range.
    if (args.size() < 2) fail("Choose takes an index and values");
    std::string out = "(CASE jet_fix(" + value(args[0]) + ")";
    for (size_t i = 1; i < args.size(); ++i) {
      out += " WHEN " + std::to_string(i) + " THEN " + value(args[i]);
    }
    return atom(out + " END)");
  }
  if (name == "switch") {
    // Switch(condition, value, ...): the value of the first true condition.
    if (args.empty() || args.size() % 2 != 0) fail("Switch takes pairs of conditions and values");
    std::string out = "(CASE";
    for (size_t i = 0; i < args.size(); i += 2) {
      out += " WHEN " + args[i].sql + " THEN " + value(args[i + 1]);
    }
    return atom(out + " END)");
  }
  if (name == "cvdate") name = "cdate";
  if (name == "cvar") {
    if (args.size() != 1) fail("CVar takes one argument");
    return args[0];
  }
  if (name == "nz") {
    if (args.size() == 1) return atom("coalesce(" + value(args[0]) + ", '')");
    if (args.size() == 2) return atom("coalesce(" + joined() + ")");
    fail("Nz takes one or two arguments");
  }
  if (jetFunctionNames().count(name)) return atom("jet_" + name + "(" + joined() + ")");
  throw DbError(3085, "Undefined function '" + written + "' in expression.");
}
}  // namespace qv::db::jet
