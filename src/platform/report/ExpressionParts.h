#pragma once

// What the sources of the report formulas share: the codes a node's operator or function is
// resolved to, and the checks the functions and the selection's SQL both make.

#include <QString>

#include "platform/report/Expression.h"

namespace qv::report::expression {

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

unsigned char resolveOp(ExprNode::Kind kind, const QString& name);
// A node made by the parser carries its code; any other is resolved here.
inline unsigned char opOf(const ExprNode& n) { return n.op ? n.op : resolveOp(n.kind, n.name); }

[[noreturn]] void evalFail(const ExprNode& n, const QString& message);
// A number a function takes as a whole number (a year, a month, a count of characters): one out
// of range is refused, never converted.
int wholeNumber(const ExprNode& n, double x);
FormulaValue dateValue(const ExprNode& n, int y, int m, int d);

// A function call worked out for one row.
FormulaValue callFunction(const ExprNode& n, EvalEnv& env);

}  // namespace qv::report::expression
