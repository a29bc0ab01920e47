#pragma once

#include <QTest>

namespace qv::test {

// How long a screen test waits for what it needs (a window shown or closed, a timer's work, a
// click's effect): long, since only a condition never met costs the whole of it, so that a
// loaded machine makes the tests slower, never red.
inline constexpr int kWaitLimitMs = 60000;

// Runs the events until `condition` holds, at most kWaitLimitMs; whether it holds.
template <typename Condition>
bool waitFor(Condition condition) {
  return QTest::qWaitFor(condition, kWaitLimitMs);
}

}  // namespace qv::test
