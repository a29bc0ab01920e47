#pragma once

// Exact figures written as literals in the payroll tests: 2.175_m is the amount 2.175 read
// from its digits (rounded half away to 2.18), 12.3456_r a rate of four places. The digits of
// the literal are read, never a double near them.

#include <cstdlib>
#include <ostream>

#include "platform/basic/Money.h"

namespace qv::basic {

// Test failures show a figure as its digits.
template <int Places>
void PrintTo(const Fixed<Places>& figure, std::ostream* out) {
  *out << figure.toString();
}

}  // namespace qv::basic

namespace qv::test::figures {

inline qv::basic::Money operator""_m(const char* digits) {
  const auto figure = qv::basic::Money::fromText(digits);
  if (!figure) std::abort();
  return *figure;
}

inline qv::basic::FourPlaces operator""_r(const char* digits) {
  const auto figure = qv::basic::FourPlaces::fromText(digits);
  if (!figure) std::abort();
  return *figure;
}

// A figure of a double a fixture is given (test data, not a result to compare).
inline qv::basic::Money money(double value) { return qv::basic::Money::ofDouble(value); }
inline qv::basic::FourPlaces rate(double value) { return qv::basic::FourPlaces::ofDouble(value); }

}  // namespace qv::test::figures
