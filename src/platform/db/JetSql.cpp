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

namespace qv::db {

namespace {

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

// Where a "?" parameter stands in the output before the final numbering.
const char kParamMark = '\x01';

// A translated expression with what the rules above it need to know of it.
struct Expr {
  enum Kind { Column, Text, DateText, Number, Param, Other };
  std::string sql;
  Kind kind = Other;
  bool atomic = true;    // needs no parentheses as an operand
  std::string text;      // the value of a Text literal
  bool boolean = false;  // a comparison or logical result
  // Arithmetic SQLite can do itself: `native` gives the value Jet gives whenever every one of
  // `guards` holds a number (or Null), and `jet` gives it always, through the Jet functions.
  // Empty `native`: none. The guards are the expression's columns; a literal number or a sum
  // needs none.
  std::string native;
  std::string jet;
  std::vector<std::string> guards;
};

// A truth as a value: Jet's True is -1 where SQLite gives 1, so a comparison used as a value
// (a field set from it, a sum of it) is negated.
std::string value(const Expr& e) { return e.boolean ? "(-(" + e.sql + "))" : e.sql; }

// An operand of a value operator: parenthesised unless it stands alone.
std::string operand(const Expr& e) {
  if (e.boolean) return value(e);
  return e.atomic ? e.sql : "(" + e.sql + ")";
}

// An operand of And, Or and Not, where a truth stays a truth.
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

Expr atom(std::string sql, Expr::Kind kind = Expr::Other) {
  Expr e;
  e.sql = std::move(sql);
  e.kind = kind;
  return e;
}

// ---- arithmetic done by SQLite where it gives Jet's value
//
// Jet's "+" also joins texts and moves dates, its "-" gives the days between dates, and both
// read a text as the number it shows (or refuse it); on two numbers, or a Null, SQLite's own
// "+" and "-" give the same value of the same type (whole numbers stay whole, an overflow goes
// to a double), and so does a sign test for Abs. So arithmetic over columns and literal numbers
// is written twice: SQLite's own, taken when every column holds a number or Null, and the Jet
// functions' otherwise. A value is a number exactly when it sorts below the empty text (numbers
// sort before every text and blob; Null compares to nothing), which SQLite tests without a
// function call.

// An expression SQLite's arithmetic may take, known to be a number or Null: a literal number,
// or a sum, count or average.
Expr knownNumber(Expr e) {
  e.native = e.sql;
  e.jet = e.sql;
  return e;
}

bool hasNative(const Expr& e) { return !e.native.empty() && !e.boolean; }

// Past this length a native form is not repeated inside another (Abs writes its argument twice).
constexpr size_t kMaxNative = 400;

std::string nativeOperand(const Expr& e) {
  return e.kind == Expr::Column || e.kind == Expr::Number ? e.native : "(" + e.native + ")";
}

std::string jetValue(const Expr& e) { return hasNative(e) ? e.jet : value(e); }

// The SQL of an expression with its native form: that form alone when nothing needs testing,
// else the test of its columns choosing between the two.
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

// Jet functions the translated SQL calls as jet_<name>.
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

class Translator {
 public:
  explicit Translator(std::string_view text) : text_(text), toks_(tokenizeJetSql(text)) {}

  std::string statement() {
    std::string out = parseStatement();
    if (isOp(";")) ++p_;
    if (cur().kind != JetTokenKind::End) fail("Unexpected text");
    return finish(out);
  }

  std::string criterion() {
    Expr e = parseExpr();
    if (cur().kind != JetTokenKind::End) fail("Unexpected text");
    return finish(e.sql);
  }

  JetStatementKind kind() {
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

 private:
  std::string_view text_;
  std::vector<JetToken> toks_;
  size_t p_ = 0;
  int params_ = 0;

  // ---- token helpers

  const JetToken& cur() const { return toks_[p_]; }
  const JetToken& at(size_t ahead) const { return toks_[std::min(p_ + ahead, toks_.size() - 1)]; }
  bool isWord(std::string_view w) const { return isWordAt(0, w); }
  bool isWordAt(size_t ahead, std::string_view w) const {
    const JetToken& t = at(ahead);
    return t.kind == JetTokenKind::Word && lower(t.text) == w;
  }
  bool isOp(std::string_view op) const { return isOpAt(0, op); }
  bool isOpAt(size_t ahead, std::string_view op) const {
    const JetToken& t = at(ahead);
    return t.kind == JetTokenKind::Op && t.text == op;
  }
  bool acceptWord(std::string_view w) {
    if (!isWord(w)) return false;
    ++p_;
    return true;
  }
  bool acceptOp(std::string_view op) {
    if (!isOp(op)) return false;
    ++p_;
    return true;
  }
  void expectWord(std::string_view w) {
    if (!acceptWord(w)) fail("Expected '" + std::string(w) + "'");
  }
  void expectOp(std::string_view op) {
    if (!acceptOp(op)) fail("Expected '" + std::string(op) + "'");
  }

  [[noreturn]] void fail(const std::string& what) const {
    const JetToken& t = cur();
    std::string near = t.kind == JetTokenKind::End ? "the end" : "'" + t.text + "'";
    throw DbError(err::SyntaxError, "Syntax error in SQL statement: " + what + " near " + near +
                                        " (character " + std::to_string(t.pos + 1) + ") in '" +
                                        std::string(text_) + "'.");
  }

  // Parameters keep plain "?" when they stay in their order; a statement whose rewriting
  // moved or repeated one numbers them all (?1, ?2 ...) so that binding by position holds.
  // Marks are looked for outside quoted texts and names only: a literal may hold any
  // character, the mark's among them, and must reach SQLite as it was written.
  static std::vector<std::pair<size_t, size_t>> paramMarks(const std::string& out) {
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

  std::string finish(const std::string& out) const {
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

  // Nesting (parentheses, Not, signs, subqueries) is read by recursion; a text nested deeper
  // than any real statement is refused rather than let it exhaust the stack.
  static constexpr int kMaxNesting = 200;
  int nesting_ = 0;
  class Nested {
   public:
    explicit Nested(Translator& t) : t_(t) {
      if (++t_.nesting_ > kMaxNesting) {
        --t_.nesting_;
        t_.fail("Expression nested too deeply");
      }
    }
    ~Nested() { --t_.nesting_; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

   private:
    Translator& t_;
  };

  // Inside a value (a function's argument, a select's column, a sort or group term, a value
  // written) a compare serves no index: the NOCASE range that lets one serve a condition is left
  // out there. A sub-select's own conditions are conditions again.
  int valueDepth_ = 0;
  class InValue {
   public:
    explicit InValue(Translator& t, bool value = true) : t_(t), saved_(t.valueDepth_) {
      t_.valueDepth_ = value ? saved_ + 1 : 0;
    }
    ~InValue() { t_.valueDepth_ = saved_; }
    InValue(const InValue&) = delete;
    InValue& operator=(const InValue&) = delete;

   private:
    Translator& t_;
    int saved_;
  };

  bool atNameToken() const {
    return cur().kind == JetTokenKind::Word || cur().kind == JetTokenKind::Name;
  }

  // A name of a table, field, index or alias.
  std::string parseName() {
    if (!atNameToken()) fail("Expected a name");
    return toks_[p_++].text;
  }

  // ---- statements

  std::string parseStatement() {
    if (isWord("select") || isOp("(")) return parseSelectStatement();
    if (acceptWord("insert")) return parseInsert();
    if (acceptWord("update")) return parseUpdate();
    if (acceptWord("delete")) return parseDelete();
    if (acceptWord("create")) return parseCreate();
    if (acceptWord("alter")) return parseAlter();
    if (acceptWord("drop")) return parseDrop();
    fail("Unknown statement");
  }

  // ---- Select

  struct SelectCore {
    std::string sql;  // SELECT ... FROM ... WHERE ... GROUP BY ... HAVING ...
    std::string top;  // the Top number, when any
    bool topPercent = false;
    std::string into;  // Select ... Into table
  };

  std::string parseSelectStatement() {
    Nested guard(*this);
    std::vector<std::pair<std::string, SelectCore>> parts;  // operator before, select
    std::string intoTable;
    std::string op;
    for (;;) {
      SelectCore core = parseSelectOperand();
      if (!core.into.empty()) {
        if (!parts.empty()) fail("Into in a union");
        intoTable = core.into;
      }
      parts.emplace_back(op, std::move(core));
      if (acceptWord("union")) {
        op = acceptWord("all") ? " UNION ALL " : " UNION ";
        continue;
      }
      break;
    }
    std::string order = parseOrderBy();
    std::string out;
    if (parts.size() == 1) {
      out = withTop(parts[0].second, order);
    } else {
      for (auto& [before, core] : parts) {
        out += before;
        if (!core.top.empty()) {
          out += "SELECT * FROM (" + withTop(core, "") + ")";
        } else {
          out += core.sql;
        }
      }
      out += order;
    }
    if (!intoTable.empty()) out = "CREATE TABLE " + quoteName(intoTable) + " AS " + out;
    return out;
  }

  std::string withTop(const SelectCore& core, const std::string& order) {
    std::string out = core.sql + order;
    if (core.top.empty()) return out;
    if (core.topPercent) {
      return out + " LIMIT (SELECT (COUNT(*) * " + core.top + " + 99) / 100 FROM (" + core.sql +
             "))";
    }
    return out + " LIMIT " + core.top;
  }

  // A select of a union, possibly in parentheses.
  SelectCore parseSelectOperand() {
    if (acceptOp("(")) {
      SelectCore inner;
      inner.sql = "SELECT * FROM (" + parseSelectStatement() + ")";
      expectOp(")");
      return inner;
    }
    return parseSelectCore();
  }

  SelectCore parseSelectCore() {
    InValue conditions(*this, false);
    SelectCore core;
    expectWord("select");
    std::string out = "SELECT ";
    if (acceptWord("distinct") || acceptWord("distinctrow")) {
      out += "DISTINCT ";
    } else {
      acceptWord("all");
    }
    if (acceptWord("top")) {
      if (cur().kind != JetTokenKind::Number) fail("Expected a number after Top");
      core.top = toks_[p_++].text;
      core.topPercent = acceptWord("percent");
    }
    out += parseSelectList();
    if (acceptWord("into")) {
      core.into = parseName();
      if (acceptWord("in")) fail("Into another database is not supported");
    }
    if (acceptWord("from")) out += " FROM " + parseFromList();
    if (acceptWord("where")) out += " WHERE " + parseExpr().sql;
    if (isWord("group") && isWordAt(1, "by")) {
      p_ += 2;
      out += " GROUP BY " + parseSortTerms();
    }
    if (acceptWord("having")) out += " HAVING " + parseExpr().sql;
    core.sql = out;
    return core;
  }

  std::string parseSelectList() {
    std::string out;
    do {
      if (!out.empty()) out += ", ";
      if (acceptOp("*")) {
        out += "*";
        continue;
      }
      // Table.* and [Table].*
      if (atNameToken() && (isOpAt(1, ".") || isOpAt(1, "!")) && isOpAt(2, "*")) {
        out += quoteName(toks_[p_].text) + ".*";
        p_ += 3;
        continue;
      }
      Expr e = [&] {
        InValue column(*this);
        return parseExpr();
      }();
      out += value(e);
      if (acceptWord("as")) {
        if (cur().kind == JetTokenKind::String) {
          out += " AS " + quoteName(toks_[p_++].text);
        } else {
          out += " AS " + quoteName(parseName());
        }
      }
    } while (acceptOp(","));
    return out;
  }

  std::string parseOrderBy() {
    if (!(isWord("order") && isWordAt(1, "by"))) return "";
    p_ += 2;
    std::string out = " ORDER BY ";
    bool first = true;
    do {
      if (!first) out += ", ";
      first = false;
      out += sortTerm();
      if (acceptWord("asc")) {
        out += " ASC";
      } else if (acceptWord("desc")) {
        out += " DESC";
      }
    } while (acceptOp(","));
    return out;
  }

  std::string parseExprList() {
    InValue values(*this);
    std::string out;
    do {
      if (!out.empty()) out += ", ";
      out += value(parseExpr());
    } while (acceptOp(","));
    return out;
  }

  // A sort or group term. Jet sorts and groups texts without regard to case, as a text column
  // of the books does by its NOCASE collation; a computed text has none of its own, so it is
  // given NOCASE (a number is not touched by it).
  std::string sortTerm() {
    InValue term(*this);
    Expr e = parseExpr();
    if (e.kind == Expr::Other && !e.boolean) return operand(e) + " COLLATE NOCASE";
    return value(e);
  }

  std::string parseSortTerms() {
    std::string out;
    do {
      if (!out.empty()) out += ", ";
      out += sortTerm();
    } while (acceptOp(","));
    return out;
  }

  // ---- From

  // The tables of a From clause: the SQL and, for a chain of inner joins, its tables and
  // join conditions apart (Update and Delete with joins need them).
  struct FromItem {
    std::string sql;
    std::vector<std::string> tables;  // table SQL of each joined table, in order
    std::vector<std::string> conditions;
    std::string firstTableName;  // the name of the first plain table
    bool innerOnly = true;
  };

  static bool isClauseWord(const std::string& w) {
    static const std::set<std::string> words = {
        "where",  "inner", "left",   "right",  "full", "join",  "on",
        "group",  "order", "having", "union",  "set",  "outer", "in",
        "select", "from",  "into",   "values", "with", "cross", "natural"};
    return words.count(lower(w)) > 0;
  }

  std::string parseFromList() {
    std::string out;
    do {
      if (!out.empty()) out += ", ";
      out += parseJoin().sql;
    } while (acceptOp(","));
    return out;
  }

  FromItem parseTableRef() {
    Nested guard(*this);
    FromItem item;
    if (acceptOp("(")) {
      if (isWord("select")) {
        item.sql = "(" + parseSelectStatement() + ")";
        expectOp(")");
        item.innerOnly = false;
      } else {
        FromItem inner = parseJoin();
        expectOp(")");
        inner.sql = "(" + inner.sql + ")";
        return inner;
      }
    } else if (cur().kind == JetTokenKind::Name && lower(cur().text).rfind("select", 0) == 0) {
      // The older form of a sub-select in From: [Select ...]. As Q
      Translator inner(cur().text);
      std::string sub = inner.parseSelectStatement();
      if (inner.cur().kind != JetTokenKind::End) inner.fail("Unexpected text");
      if (inner.params_ > 0) fail("Parameters in a bracketed sub-select are not supported");
      ++p_;
      acceptOp(".");
      item.sql = "(" + sub + ")";
      item.innerOnly = false;
    } else {
      std::string name = parseName();
      // A table of another database ([Other].[Table]) is not reachable here.
      if (isOp(".") && (at(1).kind == JetTokenKind::Word || at(1).kind == JetTokenKind::Name)) {
        fail("A table of another database is not supported");
      }
      item.sql = quoteName(name);
      item.firstTableName = name;
    }
    bool as = acceptWord("as");
    if ((as || atNameToken()) && !(cur().kind == JetTokenKind::Word && isClauseWord(cur().text))) {
      item.sql += " AS " + quoteName(parseName());
    } else if (as) {
      fail("Expected an alias");
    }
    item.tables.push_back(item.sql);
    return item;
  }

  FromItem parseJoin() {
    FromItem left = parseTableRef();
    for (;;) {
      std::string type;
      bool inner = false;
      if (isWord("inner") && isWordAt(1, "join")) {
        p_ += 2;
        type = " INNER JOIN ";
        inner = true;
      } else if (isWord("join")) {
        ++p_;
        type = " INNER JOIN ";
        inner = true;
      } else if (isWord("left") || isWord("right")) {
        bool isLeft = isWord("left");
        size_t k = isWordAt(1, "outer") ? 2 : 1;
        if (!isWordAt(k, "join")) break;
        p_ += k + 1;
        type = isLeft ? " LEFT JOIN " : " RIGHT JOIN ";
      } else {
        break;
      }
      FromItem right = parseTableRef();
      expectWord("on");
      Expr cond = parseExpr();
      left.sql += type + right.sql + " ON " + cond.sql;
      left.innerOnly = left.innerOnly && inner && right.innerOnly;
      left.tables.insert(left.tables.end(), right.tables.begin(), right.tables.end());
      left.conditions.insert(left.conditions.end(), right.conditions.begin(),
                             right.conditions.end());
      left.conditions.push_back(cond.sql);
    }
    return left;
  }

  // ---- Insert, Update, Delete

  std::string parseInsert() {
    expectWord("into");
    std::string out = "INSERT INTO " + quoteName(parseName());
    if (isOp("(") && !isWordAt(1, "select")) {
      ++p_;
      std::string cols;
      do {
        if (!cols.empty()) cols += ", ";
        cols += quoteName(parseFieldName());
      } while (acceptOp(","));
      expectOp(")");
      out += " (" + cols + ")";
    }
    if (acceptWord("values")) {
      expectOp("(");
      out += " VALUES (" + parseExprList() + ")";
      expectOp(")");
    } else if (isWord("select") || isOp("(")) {
      out += " " + parseSelectStatement();
    } else {
      fail("Expected Values or Select");
    }
    return out;
  }

  // A field name, possibly qualified by its table ("T.F", "[T]![F]"): the field alone.
  std::string parseFieldName() {
    std::string name = parseName();
    while (acceptOp(".") || acceptOp("!")) name = parseName();
    return name;
  }

  std::string parseUpdate() {
    FromItem target = parseJoin();
    expectWord("set");
    std::string sets;
    do {
      if (!sets.empty()) sets += ", ";
      sets += quoteName(parseFieldName());
      expectOp("=");
      InValue set(*this);
      sets += " = " + value(parseExpr());
    } while (acceptOp(","));
    std::string where;
    if (acceptWord("where")) where = parseExpr().sql;
    if (target.tables.size() == 1) {
      return "UPDATE " + target.sql + " SET " + sets + (where.empty() ? "" : " WHERE " + where);
    }
    if (!target.innerOnly || target.firstTableName.empty()) {
      fail("Update through this join is not supported");
    }
    // Update A Inner Join B On c Set ... becomes UPDATE A SET ... FROM B WHERE c.
    std::string out = "UPDATE " + target.tables[0] + " SET " + sets + " FROM ";
    for (size_t i = 1; i < target.tables.size(); ++i) {
      out += (i > 1 ? ", " : "") + target.tables[i];
    }
    std::string conds;
    for (const std::string& c : target.conditions)
      conds += (conds.empty() ? "" : " AND ") + ("(" + c + ")");
    if (!where.empty()) conds += " AND (" + where + ")";
    return out + " WHERE " + conds;
  }

  std::string parseDelete() {
    std::string named;
    if (acceptOp("*")) {
    } else if (atNameToken() && !isWord("from")) {
      named = parseName();
      if (acceptOp(".") || acceptOp("!")) expectOp("*");
    }
    expectWord("from");
    FromItem from = parseJoin();
    std::string where;
    if (acceptWord("where")) where = parseExpr().sql;
    if (from.tables.size() == 1) {
      return "DELETE FROM " + from.sql + (where.empty() ? "" : " WHERE " + where);
    }
    std::string table = named.empty() ? from.firstTableName : named;
    if (table.empty()) fail("Delete through this join is not supported");
    return "DELETE FROM " + quoteName(table) + " WHERE rowid IN (SELECT " + quoteName(table) +
           ".rowid FROM " + from.sql + (where.empty() ? "" : " WHERE " + where) + ")";
  }

  // ---- Data definition

  // A Jet field type with its size, as a FieldInfo.
  FieldInfo parseFieldType(const std::string& name) {
    FieldInfo f;
    f.name = name;
    std::string type = lower(parseName());
    static const std::map<std::string, FieldType> types = {{"text", FieldType::Text},
                                                           {"char", FieldType::Text},
                                                           {"varchar", FieldType::Text},
                                                           {"character", FieldType::Text},
                                                           {"string", FieldType::Text},
                                                           {"alphanumeric", FieldType::Text},
                                                           {"nchar", FieldType::Text},
                                                           {"nvarchar", FieldType::Text},
                                                           {"memo", FieldType::Memo},
                                                           {"longtext", FieldType::Memo},
                                                           {"longchar", FieldType::Memo},
                                                           {"note", FieldType::Memo},
                                                           {"ntext", FieldType::Memo},
                                                           {"yesno", FieldType::YesNo},
                                                           {"bit", FieldType::YesNo},
                                                           {"logical", FieldType::YesNo},
                                                           {"logical1", FieldType::YesNo},
                                                           {"boolean", FieldType::YesNo},
                                                           {"byte", FieldType::Byte},
                                                           {"tinyint", FieldType::Byte},
                                                           {"integer1", FieldType::Byte},
                                                           {"short", FieldType::Integer},
                                                           {"smallint", FieldType::Integer},
                                                           {"integer2", FieldType::Integer},
                                                           {"long", FieldType::Long},
                                                           {"int", FieldType::Long},
                                                           {"integer", FieldType::Long},
                                                           {"integer4", FieldType::Long},
                                                           {"single", FieldType::Single},
                                                           {"real", FieldType::Single},
                                                           {"float4", FieldType::Single},
                                                           {"ieeesingle", FieldType::Single},
                                                           {"double", FieldType::Double},
                                                           {"float", FieldType::Double},
                                                           {"float8", FieldType::Double},
                                                           {"number", FieldType::Double},
                                                           {"numeric", FieldType::Double},
                                                           {"ieeedouble", FieldType::Double},
                                                           {"decimal", FieldType::Double},
                                                           {"currency", FieldType::Currency},
                                                           {"money", FieldType::Currency},
                                                           {"datetime", FieldType::Date},
                                                           {"date", FieldType::Date},
                                                           {"time", FieldType::Date},
                                                           {"timestamp", FieldType::Date},
                                                           {"counter", FieldType::Counter},
                                                           {"autoincrement", FieldType::Counter},
                                                           {"identity", FieldType::Counter}};
    auto it = types.find(type);
    if (it == types.end()) {
      --p_;
      fail("Unknown field type");
    }
    f.type = it->second;
    f.size = 255;
    if (acceptOp("(")) {
      if (cur().kind != JetTokenKind::Number) fail("Expected a size");
      int size = std::atoi(toks_[p_++].text.c_str());
      while (acceptOp(",")) {  // Counter(seed, step), Decimal(p, s)
        if (cur().kind != JetTokenKind::Number) fail("Expected a number");
        ++p_;
      }
      expectOp(")");
      if (f.type == FieldType::Text) {
        if (size < 1 || size > 255) fail("Text size out of range");
        f.size = size;
      }
    }
    return f;
  }

  // A literal of a Default clause.
  Value parseLiteralValue() {
    bool negative = acceptOp("-");
    const JetToken& t = cur();
    if (t.kind == JetTokenKind::Number) {
      ++p_;
      std::string s = (negative ? "-" : "") + t.text;
      if (s.find_first_of(".eE") == std::string::npos) return Value(std::stoll(s));
      return Value(std::stod(s));
    }
    if (negative) fail("Expected a number");
    if (t.kind == JetTokenKind::String) {
      ++p_;
      return Value(t.text);
    }
    if (t.kind == JetTokenKind::Date) {
      ++p_;
      return Value(dateLiteral(t));
    }
    if (acceptWord("true") || acceptWord("yes")) return Value(-1);
    if (acceptWord("false") || acceptWord("no")) return Value(0);
    if (acceptWord("null")) return Value();
    fail("Expected a default value");
  }

  // A column of Create Table or Alter Table Add: its definition and whether it is the key.
  std::string parseColumnDef(bool inCreate) {
    std::string name = parseName();
    FieldInfo f = parseFieldType(name);
    bool primary = false, unique = false;
    for (;;) {
      if (isWord("not") && isWordAt(1, "null")) {
        p_ += 2;
        f.required = true;
      } else if (acceptWord("null")) {
      } else if (acceptWord("default")) {
        f.defaultValue = parseLiteralValue();
      } else if (acceptWord("constraint")) {
        parseName();
      } else if (isWord("primary") && isWordAt(1, "key")) {
        p_ += 2;
        primary = true;
      } else if (acceptWord("unique")) {
        unique = true;
      } else {
        break;
      }
    }
    if (!inCreate && (primary || unique || f.type == FieldType::Counter)) {
      fail("A key or counter on an added field is not supported");
    }
    std::string def = sqliteColumnDef(f);
    if (def.empty() || def[0] != '"') def = quoteName(name) + " " + def;
    if (primary && def.find("PRIMARY KEY") == std::string::npos) def += " PRIMARY KEY";
    if (unique) def += " UNIQUE";
    return def;
  }

  std::string parseNameList() {
    expectOp("(");
    std::string out;
    do {
      if (!out.empty()) out += ", ";
      out += quoteName(parseName());
      if (acceptWord("asc")) {
      } else if (acceptWord("desc")) {
        out += " DESC";
      }
    } while (acceptOp(","));
    expectOp(")");
    return "(" + out + ")";
  }

  // A table constraint: "Constraint PK Primary Key (A, B)", "Unique (A)".
  bool parseTableConstraint(std::string& out) {
    size_t start = p_;
    if (acceptWord("constraint")) parseName();
    if (isWord("primary") && isWordAt(1, "key")) {
      p_ += 2;
      out = "PRIMARY KEY " + parseNameList();
      return true;
    }
    if (acceptWord("unique")) {
      out = "UNIQUE " + parseNameList();
      return true;
    }
    p_ = start;
    return false;
  }

  std::string parseCreate() {
    if (acceptWord("table")) {
      std::string out = "CREATE TABLE " + quoteName(parseName()) + " (";
      expectOp("(");
      std::vector<std::string> columns, constraints;
      do {
        std::string constraint;
        if (parseTableConstraint(constraint)) {
          constraints.push_back(constraint);
        } else {
          columns.push_back(parseColumnDef(true));
        }
      } while (acceptOp(","));
      expectOp(")");
      // A Counter is the row id and so already the key: a key constraint beside it keeps
      // its uniqueness only.
      bool counterKey = false;
      for (const std::string& c : columns) {
        if (c.find("PRIMARY KEY") != std::string::npos) counterKey = true;
      }
      std::string body;
      for (const std::string& c : columns) body += (body.empty() ? "" : ", ") + c;
      for (std::string c : constraints) {
        if (counterKey && c.rfind("PRIMARY KEY", 0) == 0) c = "UNIQUE" + c.substr(11);
        body += ", " + c;
      }
      return out + body + ")";
    }
    bool unique = acceptWord("unique");
    expectWord("index");
    std::string index = parseName();
    expectWord("on");
    std::string table = parseName();
    std::string cols = parseNameList();
    if (acceptWord("with")) {
      do {
        if (acceptWord("primary")) {
          unique = true;
        } else if (acceptWord("disallow") || acceptWord("ignore")) {
          expectWord("null");
        } else {
          fail("Expected Primary, Disallow Null or Ignore Null");
        }
      } while (isWord("primary") || isWord("disallow") || isWord("ignore"));
    }
    return std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + quoteName(index) +
           " ON " + quoteName(table) + " " + cols;
  }

  std::string parseAlter() {
    expectWord("table");
    std::string table = parseName();
    if (acceptWord("add")) {
      if (isWord("constraint") || isWord("primary") || isWord("unique")) {
        std::string constraintName = isWord("constraint") ? at(1).text : "Key";
        std::string constraint;
        if (!parseTableConstraint(constraint)) fail("Expected a constraint");
        std::string cols = constraint.substr(constraint.find('('));
        return "CREATE UNIQUE INDEX " + quoteName(table + "_" + constraintName) + " ON " +
               quoteName(table) + " " + cols;
      }
      acceptWord("column");
      return "ALTER TABLE " + quoteName(table) + " ADD COLUMN " + parseColumnDef(false);
    }
    if (acceptWord("drop")) {
      if (acceptWord("constraint")) {
        return "DROP INDEX " + quoteName(table + "_" + parseName());
      }
      acceptWord("column");
      return "ALTER TABLE " + quoteName(table) + " DROP COLUMN " + quoteName(parseName());
    }
    if (isWord("alter")) fail("Changing the type of a field is not supported");
    fail("Expected Add or Drop");
  }

  std::string parseDrop() {
    if (acceptWord("table")) return "DROP TABLE " + quoteName(parseName());
    if (acceptWord("view") || acceptWord("procedure")) return "DROP VIEW " + quoteName(parseName());
    if (acceptWord("index")) {
      std::string index = parseName();
      if (acceptWord("on")) parseName();
      return "DROP INDEX " + quoteName(index);
    }
    fail("Expected Table or Index");
  }

  // ---- Expressions, lowest precedence first

  Expr parseExpr() {
    Nested guard(*this);
    return parseOr();
  }

  Expr parseOr() {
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

  Expr parseAnd() {
    Expr left = parseNot();
    while (acceptWord("and")) left = truth(condition(left) + " AND " + condition(parseNot()));
    return left;
  }

  Expr parseNot() {
    Nested guard(*this);
    if (acceptWord("not")) return truth("NOT " + condition(parseNot()));
    return parseCompare();
  }

  // Text compares as Jet's "=" does: case-blind, trailing blanks ignored ("Expense     " equals
  // "Expense"; a text of blanks alone stays itself), by the JETTEXT collation. A compare of a
  // column with a text literal says so too, for padded values and for columns made by Select Into;
  // a column compared with anything else keeps its own collation so that its index still serves.
  static std::string caseBlind(const Expr& left, const Expr& right) {
    if (left.kind == Expr::Number || right.kind == Expr::Number) return "";
    if (left.kind == Expr::DateText || right.kind == Expr::DateText) return "";
    bool column = left.kind == Expr::Column || right.kind == Expr::Column;
    bool text = left.kind == Expr::Text || right.kind == Expr::Text;
    if (column && !text) return "";
    return " COLLATE JETTEXT";
  }

  // The JETTEXT "=" of a column with a text serves from no index, as the text columns and their
  // indexes are NOCASE: beside it goes the NOCASE range of nocaseRangeOf, so that the column's
  // index can serve; the JETTEXT compare still decides, and where it is Null so is the range.
  static std::string nocaseRange(const Expr& left, const Expr& right) {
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

  Expr parseCompare() {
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
        left = truth(operand(left) + collate + (negated ? " NOT" : "") + " BETWEEN " +
                     operand(low) + " AND " + operand(high));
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

  // Jet's Like: case-blind, "*" any run, "?" one character, "#" one digit, "[...]" a class.
  // A literal pattern without "#" or "[" becomes SQLite's LIKE; any other goes to jet_like.
  Expr like(const Expr& subject, const Expr& pattern, bool negated) {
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

  Expr parseConcat() {
    Expr left = parseAdditive();
    if (!isOp("&")) return left;
    std::string args = value(left);
    while (acceptOp("&")) args += ", " + value(parseAdditive());
    return atom("jet_concat(" + args + ")");
  }

  Expr parseAdditive() {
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

  // "+" adds numbers, joins texts and moves dates; "-" also gives the days between dates.
  // Two number literals need none of that.
  static Expr arith(const char* fn, const char* op, const Expr& a, const Expr& b) {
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

  Expr parseMod() {
    Expr left = parseIntDiv();
    while (acceptWord("mod"))
      left = atom("jet_mod(" + value(left) + ", " + value(parseIntDiv()) + ")");
    return left;
  }

  Expr parseIntDiv() {
    Expr left = parseMul();
    while (acceptOp("\\"))
      left = atom("jet_intdiv(" + value(left) + ", " + value(parseMul()) + ")");
    return left;
  }

  Expr parseMul() {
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

  Expr parseUnary() {
    Nested guard(*this);
    if (acceptOp("-")) {
      Expr e = parseUnary();
      if (hasNative(e) && e.native.size() < kMaxNative) {
        Expr r =
            guarded("-" + nativeOperand(e),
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

  Expr parsePow() {
    Expr left = parsePrimary();
    while (acceptOp("^")) {
      Expr right = isOp("-") || isOp("+") ? parseUnary() : parsePrimary();
      left = atom("jet_pow(" + value(left) + ", " + value(right) + ")");
    }
    return left;
  }

  std::string dateLiteral(const JetToken& t) {
    auto d = basic::parseDate(t.text);
    if (!d) fail("Invalid date #" + t.text + "#");
    return d->isoText();
  }

  Expr parsePrimary() {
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

  Expr parseCall() {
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
};

}  // namespace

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
