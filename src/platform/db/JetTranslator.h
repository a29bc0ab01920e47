#pragma once

// The Jet SQL translator: the translated expression, the helpers its rules share and the
// translator itself, a recursive descent over the tokens. Its token helpers and entry points
// are in JetSql.cpp, its statements in JetSqlStatements.cpp, its expressions in
// JetSqlExpressions.cpp.

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/FieldInfo.h"
#include "platform/db/JetSql.h"
#include "platform/db/JetTokenizer.h"

namespace qv::db::jet {

std::string lower(std::string_view s);

std::string quoteName(std::string_view name);

std::string quoteText(std::string_view text);

// Where a "?" parameter stands in the output before the final numbering.
inline constexpr char kParamMark = '\x01';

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
std::string value(const Expr& e);

// An operand of a value operator: parenthesised unless it stands alone.
std::string operand(const Expr& e);

// An operand of And, Or and Not, where a truth stays a truth.
std::string condition(const Expr& e);

Expr truth(std::string sql);

Expr compound(std::string sql);

Expr atom(std::string sql, Expr::Kind kind = Expr::Other);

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
Expr knownNumber(Expr e);

bool hasNative(const Expr& e);

// Past this length a native form is not repeated inside another (Abs writes its argument twice).
inline constexpr size_t kMaxNative = 400;

std::string nativeOperand(const Expr& e);

std::string jetValue(const Expr& e);

// The SQL of an expression with its native form: that form alone when nothing needs testing,
// else the test of its columns choosing between the two.
Expr guarded(std::string native, std::string jet, std::vector<std::string> guards);

std::vector<std::string> guardsOf(const Expr& a, const Expr& b);

// Jet functions the translated SQL calls as jet_<name>.
const std::set<std::string>& jetFunctionNames();

class Translator {
 public:
  explicit Translator(std::string_view text) : text_(text), toks_(tokenizeJetSql(text)) {}

  std::string statement();

  std::string criterion();

  JetStatementKind kind();

 private:
  std::string_view text_;
  std::vector<JetToken> toks_;
  size_t p_ = 0;
  int params_ = 0;

  // ---- token helpers

  const JetToken& cur() const { return toks_[p_]; }
  const JetToken& at(size_t ahead) const { return toks_[std::min(p_ + ahead, toks_.size() - 1)]; }
  bool isWord(std::string_view w) const { return isWordAt(0, w); }
  bool isWordAt(size_t ahead, std::string_view w) const;
  bool isOp(std::string_view op) const { return isOpAt(0, op); }
  bool isOpAt(size_t ahead, std::string_view op) const;
  bool acceptWord(std::string_view w);
  bool acceptOp(std::string_view op);
  void expectWord(std::string_view w);
  void expectOp(std::string_view op);

  [[noreturn]] void fail(const std::string& what) const;

  // Parameters keep plain "?" when they stay in their order; a statement whose rewriting
  // moved or repeated one numbers them all (?1, ?2 ...) so that binding by position holds.
  // Marks are looked for outside quoted texts and names only: a literal may hold any
  // character, the mark's among them, and must reach SQLite as it was written.
  static std::vector<std::pair<size_t, size_t>> paramMarks(const std::string& out);

  std::string finish(const std::string& out) const;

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

  bool atNameToken() const;

  // A name of a table, field, index or alias.
  std::string parseName();

  // ---- statements

  std::string parseStatement();

  // ---- Select

  struct SelectCore {
    std::string sql;  // SELECT ... FROM ... WHERE ... GROUP BY ... HAVING ...
    std::string top;  // the Top number, when any
    bool topPercent = false;
    std::string into;  // Select ... Into table
  };

  std::string parseSelectStatement();

  std::string withTop(const SelectCore& core, const std::string& order);

  // A select of a union, possibly in parentheses.
  SelectCore parseSelectOperand();

  SelectCore parseSelectCore();

  std::string parseSelectList();

  std::string parseOrderBy();

  std::string parseExprList();

  // A sort or group term. Jet sorts and groups texts without regard to case, as a text column
  // of the books does by its NOCASE collation; a computed text has none of its own, so it is
  // given NOCASE (a number is not touched by it).
  std::string sortTerm();

  std::string parseSortTerms();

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

  static bool isClauseWord(const std::string& w);

  std::string parseFromList();

  FromItem parseTableRef();

  FromItem parseJoin();

  // ---- Insert, Update, Delete

  std::string parseInsert();

  // A field name, possibly qualified by its table ("T.F", "[T]![F]"): the field alone.
  std::string parseFieldName();

  std::string parseUpdate();

  std::string parseDelete();

  // ---- Data definition

  // A Jet field type with its size, as a FieldInfo.
  FieldInfo parseFieldType(const std::string& name);

  // A literal of a Default clause.
  Value parseLiteralValue();

  // A column of Create Table or Alter Table Add: its definition and whether it is the key.
  std::string parseColumnDef(bool inCreate);

  std::string parseNameList();

  // A table constraint: "Constraint PK Primary Key (A, B)", "Unique (A)".
  bool parseTableConstraint(std::string& out);

  std::string parseCreate();

  std::string parseAlter();

  std::string parseDrop();

  // ---- Expressions, lowest precedence first

  Expr parseExpr();

  Expr parseOr();

  Expr parseAnd();

  Expr parseNot();

  // Text compares as Jet's "=" does: case-blind, trailing blanks ignored ("Expense     " equals
  // "Expense"; a text of blanks alone stays itself), by the JETTEXT collation. A compare of a
  // column with a text literal says so too, for padded values and for columns made by Select Into;
  // a column compared with anything else keeps its own collation so that its index still serves.
  static std::string caseBlind(const Expr& left, const Expr& right);

  // The JETTEXT "=" of a column with a text serves from no index, as the text columns and their
  // indexes are NOCASE: beside it goes the NOCASE range of nocaseRangeOf, so that the column's
  // index can serve; the JETTEXT compare still decides, and where it is Null so is the range.
  static std::string nocaseRange(const Expr& left, const Expr& right);

  Expr parseCompare();

  // Jet's Like: case-blind, "*" any run, "?" one character, "#" one digit, "[...]" a class.
  // A literal pattern without "#" or "[" becomes SQLite's LIKE; any other goes to jet_like.
  Expr like(const Expr& subject, const Expr& pattern, bool negated);

  Expr parseConcat();

  Expr parseAdditive();

  // "+" adds numbers, joins texts and moves dates; "-" also gives the days between dates.
  // Two number literals need none of that.
  static Expr arith(const char* fn, const char* op, const Expr& a, const Expr& b);

  Expr parseMod();

  Expr parseIntDiv();

  Expr parseMul();

  Expr parseUnary();

  Expr parsePow();

  std::string dateLiteral(const JetToken& t);

  Expr parsePrimary();

  Expr parseCall();
};

}  // namespace qv::db::jet
