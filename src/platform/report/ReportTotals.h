#pragma once

// The totals a report keeps: a running total or a summary object's, added up row by row as the
// layout passes the rows, or group by group when the engine has added up each group's rows
// (the same adding, done in the read).

#include <cmath>
#include <cstdint>

#include "platform/basic/Money.h"
#include "platform/report/FormulaValue.h"
#include "platform/report/ReportTemplate.h"

namespace qv::report::engine {

// A sum kept as the exact sum of the decimal figures its numbers show (to fifteen digits), so
// that a running total of amounts never drifts from the sum of what each row shows. A number
// that is no such figure of at most eight places (a third) leaves the sum to the doubles.
class DecimalSum {
 public:
  void reset() { *this = DecimalSum(); }
  void add(double v) {
    doubles_ += v;
    if (inexact_ || v == 0) return;
    std::int64_t units = 0;
    int places = 0;
    if (!figureOf(v, units, places)) {
      inexact_ = true;
      return;
    }
    addUnits(units, places);
  }
  // Another sum's figures added to these: exact while both are (a sum of doubles depends on
  // the order its numbers came in, so two of them do not add up to the one of every number).
  void merge(const DecimalSum& other) {
    doubles_ += other.doubles_;
    if (inexact_) return;
    if (other.inexact_) {
      inexact_ = true;
      return;
    }
    if (other.units_ != 0) addUnits(other.units_, other.places_);
  }
  bool exact() const { return !inexact_; }
  double value() const {
    if (inexact_) return doubles_;
    return qv::basic::money::doubleOfUnits(units_, places_);
  }

 private:
  static constexpr __int128 kLimit = static_cast<__int128>(1) << 100;

  void addUnits(__int128 units, int places) {
    if (places > places_) {
      units_ *= qv::basic::money::pow10(places - places_);
      places_ = places;
    }
    units_ += units * qv::basic::money::pow10(places_ - places);
    // Far beyond any figure: the doubles carry on.
    if (units_ > kLimit || units_ < -kLimit) inexact_ = true;
  }

  // The figure v is the nearest double to: units of 10^-places, the fewest places that give it.
  static bool figureOf(double v, std::int64_t& units, int& places) {
    for (places = 0; places <= 8; ++places) {
      const double scale = static_cast<double>(qv::basic::money::pow10(places));
      const double scaled = v * scale;
      if (!(std::fabs(scaled) <= static_cast<double>(qv::basic::money::MaxUnits))) return false;
      units = std::llround(scaled);
      if (static_cast<double>(units) / scale == v) return true;
    }
    return false;
  }

  __int128 units_ = 0;
  int places_ = 0;
  bool inexact_ = false;
  double doubles_ = 0;
};

struct TotalState {
  SummaryKind kind = SummaryKind::Sum;
  DecimalSum sum;
  long long count = 0;
  FormulaValue low, high;

  void reset() {
    sum.reset();
    count = 0;
    low = high = FormulaValue();
  }
  void add(const FormulaValue& v) {
    if (v.isNull()) return;
    ++count;
    if (kind == SummaryKind::Sum || kind == SummaryKind::Average) {
      sum.add(v.toNumber());
    } else if (kind == SummaryKind::Minimum) {
      if (low.isNull() || FormulaValue::compare(v, low) < 0) low = v;
    } else if (kind == SummaryKind::Maximum) {
      if (high.isNull() || FormulaValue::compare(v, high) > 0) high = v;
    }
  }
  // The rows of a group, added up already (sums and counts; the grouped read keeps no lowest
  // or highest value).
  void merge(const TotalState& group) {
    count += group.count;
    sum.merge(group.sum);
  }
  FormulaValue value() const {
    switch (kind) {
      case SummaryKind::Sum:
        return FormulaValue::ofNumber(sum.value());
      case SummaryKind::Count:
        return FormulaValue::ofNumber(static_cast<double>(count));
      case SummaryKind::Average:
        return count ? FormulaValue::ofNumber(sum.value() / static_cast<double>(count))
                     : FormulaValue();
      case SummaryKind::Minimum:
        return low;
      case SummaryKind::Maximum:
        return high;
    }
    return {};
  }
};

}  // namespace qv::report::engine
