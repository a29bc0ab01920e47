#pragma once

#include <optional>

#include "platform/basic/Date.h"

namespace qv::test {

// A day of Sample Farm's business year (the shipped books' year), in the morning.
inline constexpr qv::basic::Date kSampleYearDay{2026, 6, 15, 10, 0, 0};

// The program's today fixed while the object lives (a fixture's member): what the screens
// propose from today, and what the test works out from it, are the same on whatever day the
// tests run. The machine's clock comes back when it goes.
class FixedToday {
 public:
  explicit FixedToday(const qv::basic::Date& moment = kSampleYearDay) { set(moment); }
  ~FixedToday() { qv::basic::Date::setClockForTests(std::nullopt); }
  FixedToday(const FixedToday&) = delete;
  FixedToday& operator=(const FixedToday&) = delete;

  // The clock moved on, for what a later moment gives.
  void set(const qv::basic::Date& moment) { qv::basic::Date::setClockForTests(moment); }
};

}  // namespace qv::test
