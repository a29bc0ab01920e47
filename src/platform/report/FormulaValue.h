#pragma once

#include <QString>

namespace qv::report {

// A value of the report's formula language. Dates are day serials (0 is 12/30/1899, the
// fraction the time of day), as the date functions of the run time count them.
struct FormulaValue {
  enum class Kind : unsigned char { Null, Number, Text, Bool, Date };
  Kind kind = Kind::Null;
  double number = 0;  // Number, Bool (1 or 0) and Date
  QString text;

  static FormulaValue null() { return {}; }
  static FormulaValue ofNumber(double v) { return {Kind::Number, v, {}}; }
  static FormulaValue ofText(QString v) { return {Kind::Text, 0, std::move(v)}; }
  static FormulaValue ofBool(bool v) { return {Kind::Bool, v ? 1.0 : 0.0, {}}; }
  static FormulaValue ofDate(double serial) { return {Kind::Date, serial, {}}; }

  bool isNull() const { return kind == Kind::Null; }
  bool truth() const;       // Bool, non-zero Number, "True" text
  double toNumber() const;  // Null 0, text by its leading number
  QString toText() const;   // the default shown form (see FORMAT.md)
  // -1, 0, 1 as the report sorts and compares: Null first, numbers and dates by value, text
  // without regard to letter case.
  static int compare(const FormulaValue& a, const FormulaValue& b);
};

}  // namespace qv::report
