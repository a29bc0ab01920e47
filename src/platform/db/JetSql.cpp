#include "platform/db/JetSql.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/basic/Date.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/JetTokenizer.h"
#include "platform/db/JetTranslator.h"

namespace qv::db::jet {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string quoteName(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string quoteText(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out.push_back('\'');
    out.push_back(c);
  }
  out.push_back('\'');
  return out;
}

std::string value(const Expr& e) { return e.boolean ? "(-(" + e.sql + "))" : e.sql; }

std::string operand(const Expr& e) {
  if (e.boolean) return value(e);
  return e.atomic ? e.sql : "(" + e.sql + ")";
}

std::string condition(const Expr& e) { return e.atomic ? e.sql : "(" + e.sql + ")"; }

Expr truth(std::string sql) {
  Expr e;
  e.sql = std::move(sql);
  e.atomic = false;
  e.boolean = true;
  return e;
}

Expr compound(std::string sql) {
  Expr e;
  e.sql = std::move(sql);
  e.atomic = false;
  return e;
}

Expr atom(std::string sql, Expr::Kind kind) {
  Expr e;
  e.sql = std::move(sql);
  e.kind = kind;
  return e;
}

Expr knownNumber(Expr e) {
  e.native = e.sql;
  e.jet = e.sql;
  return e;
}

bool hasNative(const Expr& e) { return !e.native.empty() && !e.boolean; }

std::string nativeOperand(const Expr& e) {
  return e.kind == Expr::Column || e.kind == Expr::Number ? e.native : "(" + e.native + ")";
}

std::string jetValue(const Expr& e) { return hasNative(e) ? e.jet : value(e); }

Expr guarded(std::string native, std::string jet, std::vector<std::string> guards) {
  Expr e;
  e.native = std::move(native);
  e.jet = std::move(jet);
  e.guards = std::move(guards);
  if (e.guards.empty() || e.native == e.jet) {
    e.sql = "(" + e.native + ")";
  } else {
    std::string test;
    for (const std::string& g : e.guards) test += (test.empty() ? "" : " AND ") + g + " < ''";
    e.sql = "(CASE WHEN " + test + " THEN " + e.native + " ELSE " + e.jet + " END)";
  }
  return e;
}

std::vector<std::string> guardsOf(const Expr& a, const Expr& b) {
  std::vector<std::string> g = a.guards;
  for (const std::string& x : b.guards)
    if (std::find(g.begin(), g.end(), x) == g.end()) g.push_back(x);
  return g;
}

const std::set<std::string>& jetFunctionNames() {
  static const std::set<std::string> names = {
      "year",     "month",      "day",       "weekday",  "hour",      "minute",      "second",
      "datepart", "dateserial", "dateadd",   "datediff", "datevalue", "timeserial",  "date",
      "now",      "time",       "left",      "right",    "mid",       "len",         "trim",
      "ltrim",    "rtrim",      "ucase",     "lcase",    "instr",     "val",         "str",
      "format",   "isnull",     "isnumeric", "isdate",   "int",       "fix",         "abs",
      "sgn",      "round",      "cint",      "clng",     "cdbl",      "csng",        "ccur",
      "cstr",     "cdate",      "cbool",     "space",    "string",    "strcomp",     "asc",
      "chr",      "replace",    "sqr",       "hex",      "monthname", "weekdayname", "cbyte",
      "exp",      "log",        "instrrev",  "timevalue"};
  return names;
}

std::string Translator::statement() {
  std::string out = parseStatement();
  if (isOp(";")) ++p_;
  if (cur().kind != JetTokenKind::End) fail("Unexpected text");
  return finish(out);
}

std::string Translator::criterion() {
  Expr e = parseExpr();
  if (cur().kind != JetTokenKind::End) fail("Unexpected text");
  return finish(e.sql);
}

JetStatementKind Translator::kind() {
  if (isWord("select") || isOp("(")) {
    int depth = 0;
    for (size_t i = p_; i < toks_.size(); ++i) {
      const JetToken& t = toks_[i];
      if (t.kind == JetTokenKind::Op && t.text == "(") ++depth;
      if (t.kind == JetTokenKind::Op && t.text == ")") --depth;
      if (depth == 0 && t.kind == JetTokenKind::Word && lower(t.text) == "into") {
        return JetStatementKind::SelectInto;
      }
      if (depth == 0 && t.kind == JetTokenKind::Word && lower(t.text) == "from") break;
    }
    return JetStatementKind::Select;
  }
  if (isWord("insert")) return JetStatementKind::Insert;
  if (isWord("update")) return JetStatementKind::Update;
  if (isWord("delete")) return JetStatementKind::Delete;
  if (isWord("alter")) return JetStatementKind::AlterTable;
  if (isWord("create")) {
    if (isWordAt(1, "table")) return JetStatementKind::CreateTable;
    return JetStatementKind::CreateIndex;
  }
  if (isWord("drop")) {
    if (isWordAt(1, "index")) return JetStatementKind::DropIndex;
    return JetStatementKind::DropTable;
  }
  return JetStatementKind::Other;
}

bool Translator::isWordAt(size_t ahead, std::string_view w) const {
  const JetToken& t = at(ahead);
  return t.kind == JetTokenKind::Word && lower(t.text) == w;
}

bool Translator::isOpAt(size_t ahead, std::string_view op) const {
  const JetToken& t = at(ahead);
  return t.kind == JetTokenKind::Op && t.text == op;
}

bool Translator::acceptWord(std::string_view w) {
  if (!isWord(w)) return false;
  ++p_;
  return true;
}

bool Translator::acceptOp(std::string_view op) {
  if (!isOp(op)) return false;
  ++p_;
  return true;
}

void Translator::expectWord(std::string_view w) {
  if (!acceptWord(w)) fail("Expected '" + std::string(w) + "'");
}

void Translator::expectOp(std::string_view op) {
  if (!acceptOp(op)) fail("Expected '" + std::string(op) + "'");
}

[[noreturn]] void Translator::fail(const std::string& what) const {
  const JetToken& t = cur();
  std::string near = t.kind == JetTokenKind::End ? "the end" : "'" + t.text + "'";
  throw DbError(err::SyntaxError, "Syntax error in SQL statement: " + what + " near " + near +
                                      " (character " + std::to_string(t.pos + 1) + ") in '" +
                                      std::string(text_) + "'.");
}

std::vector<std::pair<size_t, size_t>> Translator::paramMarks(const std::string& out) {
  std::vector<std::pair<size_t, size_t>> marks;  // offset of the opening mark, of the closing
  char quote = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    if (quote) {
      if (c == quote) quote = 0;  // a doubled quote closes and opens again
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == kParamMark) {
      const size_t j = out.find(kParamMark, i + 1);
      marks.emplace_back(i, j);
      i = j;
    }
  }
  return marks;
}

std::string Translator::finish(const std::string& out) const {
  const auto marks = paramMarks(out);
  std::vector<std::string> numbers;
  bool inOrder = true;
  for (const auto& [from, to] : marks) {
    numbers.push_back(out.substr(from + 1, to - from - 1));
    if (numbers.back() != std::to_string(numbers.size())) inOrder = false;
  }
  std::string result;
  size_t done = 0;
  for (size_t k = 0; k < marks.size(); ++k) {
    result.append(out, done, marks[k].first - done);
    result += inOrder ? "?" : "?" + numbers[k];
    done = marks[k].second + 1;
  }
  result.append(out, done, std::string::npos);
  return result;
}

bool Translator::atNameToken() const {
  return cur().kind == JetTokenKind::Word || cur().kind == JetTokenKind::Name;
}

std::string Translator::parseName() {
  if (!atNameToken()) fail("Expected a name");
  return toks_[p_++].text;
}
}  // namespace qv::db::jet

namespace qv::db {

using jet::Translator;

namespace {

// A text SQLite could read as a number, where a column of numbers would compare it as one.
bool couldBeNumber(const std::string& text) {
  std::string t;
  for (char c : text) {
    if (!std::isspace(static_cast<unsigned char>(c)))
      t.push_back(static_cast<char>(std::tolower(c)));
  }
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.erase(0, 1);
  if (t.rfind("inf", 0) == 0 || t.rfind("nan", 0) == 0) return true;
  return t.find_first_not_of("0123456789+-.e") == std::string::npos;
}

}  // namespace

std::optional<NocaseRange> nocaseRangeOf(std::string_view text) {
  std::string low(text);
  while (!low.empty() && low.back() == ' ') low.pop_back();
  if (low.empty()) return std::nullopt;
  for (char& c : low) {
    if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // The first text past every one that begins with `low`: its last character raised, a
  // last DEL (the highest ASCII character) dropped and the one before raised instead.
  std::string high = low;
  while (!high.empty() && high.back() == '\x7f') high.pop_back();
  if (!high.empty()) high.back() = static_cast<char>(high.back() + 1);
  if (couldBeNumber(low) || (!high.empty() && couldBeNumber(high))) return std::nullopt;
  return NocaseRange{std::move(low), std::move(high)};
}

std::string translateJetSql(std::string_view jetSql) {
  // The translation depends on the text alone; the same few texts come again and again (a
  // posting run opens the same selects for every check), so each is translated once.
  thread_local std::unordered_map<std::string, std::string> translated;
  std::string key(jetSql);
  if (const auto found = translated.find(key); found != translated.end()) return found->second;
  std::string sql = Translator(jetSql).statement();
  if (translated.size() >= 512) translated.clear();
  translated.emplace(std::move(key), sql);
  return sql;
}

std::string translateJetCriterion(std::string_view criterion) {
  return Translator(criterion).criterion();
}

JetStatementKind jetStatementKind(std::string_view jetSql) {
  try {
    return Translator(jetSql).kind();
  } catch (const DbError&) {
    return JetStatementKind::Other;
  }
}

}  // namespace qv::db
