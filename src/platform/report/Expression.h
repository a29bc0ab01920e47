#pragma once

#include <QString>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Value.h"
#include "platform/report/FormulaValue.h"

namespace qv::report {

// A fault in a formula text: what is wrong and the character (from 1) where it was found.
class FormulaError : public std::runtime_error {
 public:
  FormulaError(int position, const QString& message)
      : std::runtime_error(message.toStdString()), position_(position), message_(message) {}
  int position() const { return position_; }
  const QString& message() const { return message_; }

 private:
  int position_;
  QString message_;
};

// One node of a parsed formula.
struct ExprNode {
  enum class Kind { Literal, Field, Formula, Total, Unary, Binary, If, Call };
  Kind kind = Kind::Literal;
  int position = 1;
  FormulaValue value;    // Literal
  QString table;         // Field: the table part of {Table.Field}
  QString name;          // Field: the field; Formula, Total: the name; Call: the function (lower
                         // case); Unary, Binary: the operator ("and", "or", "not", "+", "<=", ...)
  int index = -1;        // the field's column, the formula's or total's number, once bound
  unsigned char op = 0;  // Unary, Binary, Call: the operator or function, resolved when parsed
  std::vector<std::unique_ptr<ExprNode>> args;
};
using ExprPtr = std::unique_ptr<ExprNode>;

// Parses a formula of the report language (see data/reports/FORMAT.md). Throws FormulaError.
ExprPtr parseExpression(const QString& text);

// Calls visit on every node, parents first.
template <typename F>
void forEachNode(ExprNode& node, F&& visit) {
  visit(node);
  for (auto& a : node.args) forEachNode(*a, visit);
}

// What a formula reads while it is evaluated for one row.
class EvalEnv {
 public:
  virtual ~EvalEnv() = default;
  virtual FormulaValue field(int column) const = 0;
  virtual FormulaValue formula(int index) = 0;
  virtual FormulaValue total(int index) const = 0;
  virtual int pageNumber() const = 0;
  virtual long long recordNumber() const = 0;
};

// The text TotalPageCount gives while pages are still being laid out; the report puts the
// page count in its place when it is finished.
QString totalPageCountMark();

FormulaValue evaluate(const ExprNode& node, EvalEnv& env);

// Whether a call gives the moment's value rather than one of its arguments': the page or record
// number, the date or time of printing.
bool isMomentCall(const ExprNode& node);
// Whether a node is TotalPageCount (whose text is the mark above).
bool isTotalPageCountCall(const ExprNode& node);

// A value shown through a number or date format ("#0.00", "mm/dd/yyyy"); an empty format
// gives the default form.
QString formatFormulaValue(const FormulaValue& value, const QString& format);
QString formatFormulaValue(const FormulaValue& value, std::string_view format);

// What a selection condition is translated against: the SQL name of a field's column and the
// parsed formula behind {@Name}.
class SqlEnv {
 public:
  virtual ~SqlEnv() = default;
  virtual std::string column(int index) const = 0;
  virtual const ExprNode* formula(int index) const = 0;
  // Whether a field's "=" to a text also gives the NOCASE range that lets the column's index
  // serve (the "=" still decides).
  virtual bool indexRanges() const { return false; }
};

// Appends the SQL of a condition to sql, every literal as a bound "?" parameter appended to
// params. Throws FormulaError on what has no SQL form.
void translateToSql(const ExprNode& node, const SqlEnv& env, std::string& sql,
                    std::vector<db::Value>& params);

// Writes an amount as a check writes it: "One Thousand Two Hundred Thirty-Four and 50/100".
QString amountInWords(double amount);

}  // namespace qv::report
