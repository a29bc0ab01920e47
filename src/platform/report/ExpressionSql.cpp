/*
 * Walks the tree of a selection formula from left to right and appends SQL text for SQLite, adding
 * a parameter for each "?" at the moment it is written. The two outputs must grow in step, because
 * the parameters are matched to the marks by position. The environment supplies column names and
 * the trees of other formulas by index. What has no SQL form here, such as a total or an unlisted
 * function, ends the walk with a FormulaError, and the text and parameters are then left half
 * filled.
 */
#include <cmath>

#include "platform/basic/Date.h"
#include "platform/db/JetSql.h"
#include "platform/report/Expression.h"
#include "platform/report/ExpressionParts.h"

// A selection formula translated to a SQL condition, its literals bound as parameters.

namespace qv::report {

namespace {

[[noreturn]] void sqlFail(const ExprNode& n, const QString& what) {
  throw FormulaError(n.position,
                     QStringLiteral("%1 cannot be used in a selection formula").arg(what));
}

void toSql(const ExprNode& n, const SqlEnv& env, std::string& sql, std::vector<db::Value>& params,
           int depth);

void literalSql(const FormulaValue& v, std::string& sql, std::vector<db::Value>& params) {
  switch (v.kind) {
    case FormulaValue::Kind::Null:
      // Null is written as a keyword and adds no parameter.
      sql += "NULL";
      return;
    case FormulaValue::Kind::Number:
      sql += "?";
      // Whole values are bound as integers, so 5.0 goes as 5 and 2.5 stays a double. Below 9e15 a
      // double holds whole numbers exactly, and the limit also keeps infinity and huge values out
      // of the integer conversion.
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
  // The field may stand on either side of the "=". If neither side is a field, or the other side
  // is not a text literal, nothing is added.
  const ExprNode& field = a.kind == ExprNode::Kind::Field ? a : b;
  const ExprNode& text = a.kind == ExprNode::Kind::Field ? b : a;
  if (field.kind != ExprNode::Kind::Field || !isTextLiteral(text)) return;
  const auto range = db::nocaseRangeOf(text.value.text.toStdString());
  if (!range) return;
  const std::string column = env.column(field.index);
  // The range is added beside the "=", which still decides the match. For one field the condition
  // reads: column = ? COLLATE JETTEXT AND column >= ? AND column < ?, with the text, the low and
  // the high bound as parameters in that order.
  sql += " AND likelihood(" + column + " >= ? COLLATE NOCASE, 0.05)";
  params.emplace_back(range->low);
  // An empty high bound means that only the lower one can be stated.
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
    // Only plain literals pass. A signed number such as -1 is a Unary node, so Date (2024, -1, 1)
    // is refused here.
    for (const auto& a : n.args) literal = literal && a->kind == ExprNode::Kind::Literal;
    if (!literal) sqlFail(n, QStringLiteral("Date of anything but numbers"));
    auto part = [&](int i) { return expression::wholeNumber(n, n.args[i]->value.toNumber()); };
    literalSql(expression::dateValue(n, part(0), part(1), part(2)), sql, params);
    return;
  }
  // These jet_ functions and the JETTEXT collation are not built into SQLite, so the connection
  // that runs the condition must have them registered.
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
      // The depth counts formula references only, not nesting in general. References at depths 0
      // to 20 are expanded and the next is refused, which is what stops a cycle.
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
      // The parentheses also keep two minus signs apart: -(-5) becomes (-(-?)), where a bare "--"
      // would start an SQL comment.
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
      // An If without Else yields NULL when its condition does not hold.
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
  // Operators not named below are spelled the same in SQL and pass through unchanged.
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
  // Each binary node gets its own parentheses, so the grouping of the tree holds whatever SQL's
  // precedence is. In SQL || binds tighter than +, the reverse of & in a formula.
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
  // This must come before the closing parenthesis, so that the added conditions stay with their
  // "=" under a surrounding OR or NOT.
  if (op == u"=" && env.indexRanges()) nocaseRangeSql(*n.args[0], *n.args[1], env, sql, params);
  sql += ')';
}

}  // namespace

void translateToSql(const ExprNode& node, const SqlEnv& env, std::string& sql,
                    std::vector<db::Value>& params) {
  toSql(node, env, sql, params, 0);
}

}  // namespace qv::report
