#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/basic/Money.h"

namespace qv::db {

// One field value as the engine gives it: Null, a whole number, a double or text.
// Yes/No fields are whole numbers (-1 True, 0 False); dates are ISO text
// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS".
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(int v) : v_(static_cast<std::int64_t>(v)) {}
  Value(long v) : v_(static_cast<std::int64_t>(v)) {}
  Value(long long v) : v_(static_cast<std::int64_t>(v)) {}
  Value(double v) : v_(v) {}
  // An exact figure goes to the database as its double, whose fifteen-digit form it is.
  template <int Places>
  Value(qv::basic::Fixed<Places> v) : v_(v.toDouble()) {}
  Value(bool v) : v_(static_cast<std::int64_t>(v ? -1 : 0)) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(std::string_view v) : v_(std::string(v)) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  bool isInt() const { return std::holds_alternative<std::int64_t>(v_); }
  bool isDouble() const { return std::holds_alternative<double>(v_); }
  bool isText() const { return std::holds_alternative<std::string>(v_); }
  bool isNumber() const { return isInt() || isDouble(); }

  // Conversions as the original run time makes them: Null gives "", 0 or False; text is read
  // as a number by its leading numeric part.
  std::string toString() const;
  double toDouble() const;
  std::int64_t toInt() const;
  bool toBool() const;  // any non-zero number, or text "True"/"-1"
  // The value as an exact figure, rounded half away from zero on its decimal value (Null is 0,
  // text is read by its leading number); beyond what a figure holds it fails with DbError 6.
  qv::basic::Money toMoney() const;
  qv::basic::FourPlaces toFourPlaces() const;

  const std::string& text() const { return std::get<std::string>(v_); }

  friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

 private:
  std::variant<std::monostate, std::int64_t, double, std::string> v_;
};

}  // namespace qv::db
