#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Exact amounts. A figure is a whole number of its smallest units: cents for money, ten-
// thousandths for rates, unit prices and hours. Sums and comparisons are integer ones, and every
// rounding is half away from zero on the decimal value (2.175 gives 2.18, -2.175 gives -2.18).
// Doubles are met only where a figure is read from or written to a database or a text.
//
// A figure holds at most fifteen digits (10^15 - 1 units: 9,999,999,999,999.99 for money), so
// that it goes into a REAL column and comes back unchanged, and shows as it is; a result beyond
// that fails with run-time error 6 (Overflow).
namespace qv::basic {

namespace money {

inline constexpr std::int64_t MaxUnits = 999999999999999;  // fifteen digits

constexpr std::int64_t pow10(int n) {
  std::int64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// Fails with run-time error 6 (Overflow).
[[noreturn]] void overflow();

// units checked against the range.
std::int64_t checkedUnits(__int128 units);

// numerator / denominator rounded half away from zero (denominator not 0).
__int128 divideRounded(__int128 numerator, __int128 denominator);

// The units of a double that is the nearest one to a whole number of 10^-places units in range
// (a stored figure), told without printing; nothing for any other double, which may still show
// as a figure to fifteen digits.
std::optional<std::int64_t> figureUnits(double value, int places);

// The decimal value of a double as it is shown, to fifteen significant digits, in units of
// 10^-places, rounded half away from zero; nothing when not finite or out of range.
std::optional<std::int64_t> unitsOfDouble(double value, int places);

// A decimal text ([blanks] [sign] digits [. digits] [E|e [sign] digits] [blanks]) read exactly
// in units of 10^-places, rounded half away from zero; nothing when the text is not such a
// number or its value is out of range.
std::optional<std::int64_t> unitsOfText(std::string_view text, int places);

// The units of a double whose decimal value as it is shown (fifteen significant digits) is a
// whole number of 10^-places units, with nothing to round; nothing when it has digits beyond
// them, is not finite, or is out of range. What tells a stored figure from any other double.
std::optional<std::int64_t> exactUnitsOfDouble(double value, int places);

// The nearest double to units x 10^-places, for a total of any size.
double doubleOfUnits(__int128 units, int places);

// a + b exactly when both are figures of at most four places (as exactUnitsOfDouble tells),
// given as the nearest double to the exact sum (0.10 + 0.20 is 0.30); otherwise the double sum.
double addFigures(double a, double b);

// "-12.34" with exactly places digits after the point ("0.00"; no point when places is 0).
std::string textOfUnits(std::int64_t units, int places);

}  // namespace money

template <int Places>
class Fixed {
  static_assert(Places >= 0 && Places <= 8);

 public:
  static constexpr int places = Places;
  static constexpr std::int64_t Scale = money::pow10(Places);
  static constexpr std::int64_t MaxUnits = money::MaxUnits;

  constexpr Fixed() = default;

  // A figure of the given units (cents for Money); out of range fails with Overflow.
  static Fixed fromUnits(std::int64_t units) { return Fixed(money::checkedUnits(units)); }
  static Fixed whole(std::int64_t n) {
    return Fixed(money::checkedUnits(static_cast<__int128>(n) * Scale));
  }
  static constexpr Fixed largest() { return Fixed(MaxUnits); }

  // The decimal value of the double (as it is shown: fifteen significant digits) rounded half
  // away from zero; nothing when it is not finite or out of range.
  static std::optional<Fixed> fromDouble(double value) {
    if (auto u = money::unitsOfDouble(value, Places)) return Fixed(*u);
    return std::nullopt;
  }
  // The same, failing with Overflow: what a stored figure is read by.
  static Fixed ofDouble(double value) {
    if (auto u = money::unitsOfDouble(value, Places)) return Fixed(*u);
    money::overflow();
  }
  // A plain decimal text read exactly ("2.175", "-1e3", " 12 "), rounded half away from zero.
  static std::optional<Fixed> fromText(std::string_view text) {
    if (auto u = money::unitsOfText(text, Places)) return Fixed(*u);
    return std::nullopt;
  }

  constexpr std::int64_t units() const { return units_; }
  // The nearest double: its fifteen-digit form is the figure.
  double toDouble() const { return static_cast<double>(units_) / static_cast<double>(Scale); }
  // "-12.34": every place written, no grouping.
  std::string toString() const { return money::textOfUnits(units_, Places); }

  constexpr bool isZero() const { return units_ == 0; }
  constexpr int sign() const { return (units_ > 0) - (units_ < 0); }
  constexpr Fixed abs() const { return Fixed(units_ < 0 ? -units_ : units_); }

  Fixed operator-() const { return Fixed(-units_); }
  Fixed operator+(Fixed o) const {
    return Fixed(money::checkedUnits(static_cast<__int128>(units_) + o.units_));
  }
  Fixed operator-(Fixed o) const {
    return Fixed(money::checkedUnits(static_cast<__int128>(units_) - o.units_));
  }
  Fixed& operator+=(Fixed o) { return *this = *this + o; }
  Fixed& operator-=(Fixed o) { return *this = *this - o; }
  Fixed operator*(std::int64_t n) const {
    return Fixed(money::checkedUnits(static_cast<__int128>(units_) * n));
  }

  // The figure at another number of places: more places keep it exactly, fewer round it half
  // away from zero (Fixed<4> 2.1750 gives Money 2.18).
  template <int P>
  Fixed<P> to() const {
    if constexpr (P >= Places) {
      return Fixed<P>::fromUnits(
          money::checkedUnits(static_cast<__int128>(units_) * money::pow10(P - Places)));
    } else {
      return Fixed<P>::fromUnits(
          static_cast<std::int64_t>(money::divideRounded(units_, money::pow10(Places - P))));
    }
  }

  friend constexpr auto operator<=>(Fixed, Fixed) = default;
  friend constexpr bool operator==(Fixed, Fixed) = default;

 private:
  constexpr explicit Fixed(std::int64_t units) : units_(units) {}
  std::int64_t units_ = 0;
};

// Money in cents.
using Money = Fixed<2>;
// Rates, unit prices, hours and units kept to four places.
using FourPlaces = Fixed<4>;

// a times b, rounded once, half away from zero, to R places: a tax is the wages in cents times
// the rate, rounded once.
template <int R, int A, int B>
Fixed<R> multiply(Fixed<A> a, Fixed<B> b) {
  const __int128 product = static_cast<__int128>(a.units()) * b.units();  // 10^-(A+B) units
  constexpr int shift = A + B - R;
  if constexpr (shift >= 0) {
    return Fixed<R>::fromUnits(
        money::checkedUnits(money::divideRounded(product, money::pow10(shift))));
  } else {
    return Fixed<R>::fromUnits(money::checkedUnits(product * money::pow10(-shift)));
  }
}

// a times numerator / denominator, rounded once, half away from zero, to R places: a share of
// an amount, a yearly figure per pay period. The denominator may not be 0.
template <int R, int A>
Fixed<R> mulDiv(Fixed<A> a, std::int64_t numerator, std::int64_t denominator) {
  __int128 n = static_cast<__int128>(a.units()) * numerator;
  __int128 d = denominator;
  if constexpr (R >= A) {
    n *= money::pow10(R - A);
  } else {
    d *= money::pow10(A - R);
  }
  return Fixed<R>::fromUnits(money::checkedUnits(money::divideRounded(n, d)));
}

// part / whole as a figure of R places, rounded half away from zero; whole may not be 0.
template <int R, int A>
Fixed<R> ratio(Fixed<A> part, Fixed<A> whole) {
  return mulDiv<R>(Fixed<R>::whole(1), part.units(), whole.units());
}

}  // namespace qv::basic
