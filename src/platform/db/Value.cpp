#include "platform/db/Value.h"

#include <cmath>
#include <limits>

#include "platform/basic/Strings.h"
#include "platform/db/DbError.h"
#include "platform/db/DbInternal.h"

namespace qv::db {

namespace {

using detail::equalsNoCase;

std::int64_t roundToInt(double d) {
  if (std::isnan(d)) return 0;
  // Whole-number conversions round half to even, as the run time does.
  double r = std::nearbyint(d);
  // The bounds lie just inside the 64-bit range (about 9.223e18), so the cast below never meets a
  // number it cannot hold.
  if (r >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

template <int Places>
qv::basic::Fixed<Places> figureOf(const Value& v) {
  using Figure = qv::basic::Fixed<Places>;
  if (v.isInt()) {
    const std::int64_t n = v.toInt();
    // A whole number outside these bounds is not refused here: it goes on to the conversion from a
    // double below.
    if (n > -Figure::MaxUnits / Figure::Scale && n < Figure::MaxUnits / Figure::Scale)
      return Figure::whole(n);
  } else if (v.isText()) {
    if (auto exact = Figure::fromText(v.text())) return *exact;
  }
  if (auto figure = Figure::fromDouble(v.toDouble())) return *figure;
  throw DbError(6, "Overflow");
}

}  // namespace

qv::basic::Money Value::toMoney() const { return figureOf<2>(*this); }
qv::basic::FourPlaces Value::toFourPlaces() const { return figureOf<4>(*this); }

std::string Value::toString() const {
  if (isNull()) return {};
  if (isInt()) return std::to_string(std::get<std::int64_t>(v_));
  if (isDouble()) return qv::basic::CStr(std::get<double>(v_));
  return std::get<std::string>(v_);
}

double Value::toDouble() const {
  if (isNull()) return 0.0;
  if (isInt()) return static_cast<double>(std::get<std::int64_t>(v_));
  if (isDouble()) return std::get<double>(v_);
  const std::string& t = std::get<std::string>(v_);
  if (equalsNoCase(t, "True")) return -1.0;
  if (equalsNoCase(t, "False")) return 0.0;
  return qv::basic::Val(t);
}

std::int64_t Value::toInt() const {
  if (isNull()) return 0;
  if (isInt()) return std::get<std::int64_t>(v_);
  // Text is rounded too: "2.5" gives 2, "3.5" gives 4.
  return roundToInt(toDouble());
}

bool Value::toBool() const {
  if (isNull()) return false;
  if (isInt()) return std::get<std::int64_t>(v_) != 0;
  if (isDouble()) return std::get<double>(v_) != 0.0;
  const std::string& t = std::get<std::string>(v_);
  if (equalsNoCase(t, "True")) return true;
  if (equalsNoCase(t, "False")) return false;
  // Nothing is rounded here: "0.4" is true, though toInt gives 0 for it.
  return qv::basic::Val(t) != 0.0;
}

}  // namespace qv::db
