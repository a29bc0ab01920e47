#pragma once

#include <atomic>

// A test's way to make the database fail where it otherwise would not, as SQLite's own tests
// do: the Nth database step from now fails with DbError. A step is one statement executed
// (Database::execute, a recordset's write, a table, field, index or view made or dropped), one
// recordset read, or a transaction begun or committed; a rollback is never failed, so a failed save
// can always be undone. The program never arms it; while it is not armed a step costs one test of a
// flag.
namespace qv::db {

class StepFault {
 public:
  // The nth step from now (1 = the next) fails; the count of steps starts again.
  static void failStep(long n);
  // No step fails any more; the count is kept.
  static void disarm();
  // Steps taken since failStep, the failed one included.
  static long steps();
  // Whether the armed step was reached (and failed).
  static bool fired();

  // Called by the layer before each step.
  static void point() {
    if (armed_.load(std::memory_order_relaxed)) [[unlikely]]
      count();
  }

  // The number of the injected failure.
  static constexpr int ErrorNumber = 3000;

 private:
  static void count();
  static inline std::atomic<bool> armed_{false};
};

}  // namespace qv::db
