// Sums of the books' figures, exact.
//
// The engine's own sum() adds doubles, so a column of figures kept to the cent sums to a total
// a little off its true value (0.1 + 0.2 + ... ), and the error grows with the rows. Every
// figure the program stores is the nearest double to a whole number of cents or of
// ten-thousandths, so sum() here adds those numbers as integers and gives the nearest double to
// the exact total. A column holding any other double (a third of an hour) is summed as doubles,
// compensated, as before.
#include <sqlite3.h>

#include <cmath>
#include <cstdint>

#include "platform/basic/Money.h"
#include "platform/db/JetSql.h"

namespace qv::db {

namespace {

constexpr int kPlaces = 4;
constexpr std::int64_t kScale = 10000;

// Made by the engine as zero bytes: every member starts as zero, false.
struct ExactTotal {
  std::int64_t rows = 0;  // values that were not Null
  bool anyDouble = false;
  bool integerOverflow = false;
  bool inexact = false;  // a value that is no whole number of ten-thousandths was met
  std::int64_t integers = 0;
  // The exact total in ten-thousandths until then (past 922 trillion dollars the total is
  // taken as doubles too). 64 bits: the engine's memory for it is aligned for no more.
  std::int64_t units = 0;
  // The same values as doubles, compensated (Kahan-Babuska-Neumaier), for when one is not.
  double sum = 0;
  double compensation = 0;

  void addDouble(double v) {
    const double t = sum + v;
    if (std::fabs(sum) >= std::fabs(v)) {
      compensation += (sum - t) + v;
    } else {
      compensation += (v - t) + sum;
    }
    sum = t;
  }

  void addUnits(__int128 more) {
    const __int128 total = units + more;
    if (total > INT64_MAX || total < -INT64_MAX) {
      inexact = true;
    } else {
      units = static_cast<std::int64_t>(total);
    }
  }

  void add(sqlite3_value* value, int sign) {
    const int type = sqlite3_value_numeric_type(value);
    if (type == SQLITE_NULL) return;
    rows += sign;
    if (type == SQLITE_INTEGER) {
      const std::int64_t i = sqlite3_value_int64(value);
      if (!anyDouble && !integerOverflow &&
          (sign > 0 ? __builtin_add_overflow(integers, i, &integers)
                    : __builtin_sub_overflow(integers, i, &integers)))
        integerOverflow = true;
      if (!inexact) addUnits(static_cast<__int128>(i) * kScale * sign);
      addDouble(static_cast<double>(i) * sign);
      return;
    }
    anyDouble = true;
    const double d = sqlite3_value_double(value);
    if (!inexact) {
      if (auto u = qv::basic::money::exactUnitsOfDouble(d, kPlaces)) {
        addUnits(static_cast<__int128>(*u) * sign);
      } else {
        inexact = true;
      }
    }
    addDouble(d * sign);
  }

  void result(sqlite3_context* context) const {
    if (rows == 0) {
      sqlite3_result_null(context);
    } else if (!anyDouble) {
      if (integerOverflow) {
        sqlite3_result_error(context, "integer overflow", -1);
      } else {
        sqlite3_result_int64(context, integers);
      }
    } else if (!inexact) {
      sqlite3_result_double(context, qv::basic::money::doubleOfUnits(units, kPlaces));
    } else {
      sqlite3_result_double(context, sum + compensation);
    }
  }
};

ExactTotal* totalOf(sqlite3_context* context, bool make) {
  return static_cast<ExactTotal*>(
      sqlite3_aggregate_context(context, make ? static_cast<int>(sizeof(ExactTotal)) : 0));
}

void step(sqlite3_context* context, int, sqlite3_value** argv) {
  if (ExactTotal* t = totalOf(context, true)) t->add(argv[0], 1);
}

void inverse(sqlite3_context* context, int, sqlite3_value** argv) {
  if (ExactTotal* t = totalOf(context, true)) t->add(argv[0], -1);
}

void value(sqlite3_context* context) {
  if (ExactTotal* t = totalOf(context, false)) {
    t->result(context);
  } else {
    sqlite3_result_null(context);
  }
}

// qv_add(a, b): a + b, exact when both are figures, as sum() adds them; for totals kept by
// triggers, so that a long run of additions never drifts.
void addTwo(sqlite3_context* context, int, sqlite3_value** argv) {
  ExactTotal total;
  total.add(argv[0], 1);
  total.add(argv[1], 1);
  total.result(context);
}

}  // namespace

void registerExactSum(sqlite3* db) {
  sqlite3_create_window_function(db, "sum", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, step, value,
                                 value, inverse, nullptr);
  sqlite3_create_function_v2(db, "qv_add", 2, SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC,
                             nullptr, addTwo, nullptr, nullptr, nullptr);
}

}  // namespace qv::db
