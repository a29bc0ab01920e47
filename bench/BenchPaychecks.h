#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "ledger/PostTransaction.h"
#include "payroll/paychecks/PaycheckStore.h"

// Helpers the paycheck benchmarks share: plain SQL on the payroll file and the checks they
// store through the program's own save.
namespace qv::bench {

// Runs plain SQL; a failure ends the benchmark.
inline void exec(sqlite3* db, const std::string& sql) {
  char* e = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &e) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n%s\n", sql.c_str(), e ? e : "");
    std::exit(1);
  }
}

// Stores one paycheck by the program's save; a refusal ends the benchmark.
inline void saveOrExit(qv::payroll::PaycheckStore& store, const qv::payroll::PaycheckSave& save,
                       const qv::ledger::PostingContext& context) {
  const qv::payroll::PaycheckSaveResult saved = store.save(save, context);
  if (!saved.Done) {
    std::fprintf(stderr, "not saved: %s\n", saved.Message.toStdString().c_str());
    std::exit(1);
  }
}

// The first employee's `checks` stored paychecks (sequences 1 to `checks`) copied to employees
// 2 to `employees`, each copy under sequences of its own; the caller holds the transaction.
inline void copyChecksToEmployees(sqlite3* db, int checks, int employees) {
  for (const char* table : {"PayRecord", "RegularPay", "OtherPay", "Deductions"}) {
    const std::string t = table;
    exec(db, "CREATE TEMP TABLE c AS SELECT * FROM " + t +
                 " WHERE Sequence <= " + std::to_string(checks));
    for (int e = 2; e <= employees; ++e) {
      exec(db, "UPDATE c SET Sequence = Sequence + " + std::to_string(checks) +
                   (t == "PayRecord" ? ", EmployeeID = " + std::to_string(e) : std::string()));
      exec(db, "INSERT INTO " + t + " SELECT * FROM c");
    }
    exec(db, "DROP TABLE c");
  }
}

// --- a paycheck's taxes worked plainly: whole cents and ten-thousandths of a percent in plain
// integers, from the tax database's own tables

struct PlainBracket {
  long long over, butNotOver, flat, rate, excess;  // cents; the rate in 1/10,000 of a percent
};

struct PlainTaxTable {
  long long perExemption = 0, maxBase = 0;
  std::vector<PlainBracket> brackets;
};

// A table of the tax database (Descriptions and Brackets) by its name; empty when missing.
inline PlainTaxTable plainTaxTable(sqlite3* tax, const char* name) {
  PlainTaxTable t;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(tax, "SELECT PerExemption, MaxBase FROM Descriptions WHERE TableName = ?", -1,
                     &s, nullptr);
  sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
  if (sqlite3_step(s) == SQLITE_ROW) {
    t.perExemption = toCents(sqlite3_column_double(s, 0));
    t.maxBase = toCents(sqlite3_column_double(s, 1));
  }
  sqlite3_finalize(s);
  sqlite3_prepare_v2(tax,
                     "SELECT Over, ButNotOver, FlatTax, TaxRate, OfExcessOver FROM Brackets "
                     "WHERE TableName = ? ORDER BY BracketNumber",
                     -1, &s, nullptr);
  sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
  while (sqlite3_step(s) == SQLITE_ROW)
    t.brackets.push_back(
        {toCents(sqlite3_column_double(s, 0)), toCents(sqlite3_column_double(s, 1)),
         toCents(sqlite3_column_double(s, 2)), std::llround(sqlite3_column_double(s, 3) * 10000),
         toCents(sqlite3_column_double(s, 4))});
  sqlite3_finalize(s);
  return t;
}

// The bracket tax of an amount of cents, in millionths of a cent; `top` takes an amount on a
// bracket's end into that bracket (federal), else into the next (state).
inline __int128 plainBracketTax(const PlainTaxTable& t, long long a, bool top) {
  const auto taxOf = [&](const PlainBracket& b) {
    return static_cast<__int128>(b.flat) * 1000000 + static_cast<__int128>(b.rate) * (a - b.excess);
  };
  for (const PlainBracket& b : t.brackets)
    if (b.over <= a && (top ? b.butNotOver >= a : b.butNotOver > a)) return taxOf(b);
  for (const PlainBracket& b : t.brackets)
    if (b.over <= a && b.butNotOver == 0) return taxOf(b);
  return 0;
}

// n / d to the nearest whole, halves away from zero (d > 0).
inline long long roundHalfAway(__int128 n, __int128 d) {
  const __int128 q = (n < 0 ? -n : n) * 2 + d;
  const long long whole = static_cast<long long>(q / (2 * d));
  return n < 0 ? -whole : whole;
}

// A check's federal tax in cents: its taxable wages over the year of `cycle` checks, less the
// whole allowances, by the table's brackets; the extra amount (cents a check) is in the one
// rounding of the tax. Never below zero.
inline long long plainFederalTax(const PlainTaxTable& federal, long long taxable,
                                 long long allowances, long long extra, long long cycle) {
  const long long annual = cycle * taxable - allowances * federal.perExemption;
  return std::max(0LL, roundHalfAway(plainBracketTax(federal, annual, true) +
                                         static_cast<__int128>(extra) * 1000000 * cycle,
                                     static_cast<__int128>(cycle) * 1000000));
}

// The social security or Medicare tax of wages in cents, to the cent.
inline long long plainWageTax(const PlainTaxTable& t, long long wages) {
  return roundHalfAway(plainBracketTax(t, wages, false), 1000000);
}

// A tax on the year's wages (the additional Medicare tax) that falls on a check: the table's
// tax on the year's wages through the check less its tax on those before it, to the cent;
// nothing below 0.
inline long long plainYearWageTax(const PlainTaxTable& t, long long earlier, long long wages) {
  const __int128 tax =
      plainBracketTax(t, earlier + wages, true) - plainBracketTax(t, earlier, true);
  return tax > 0 ? roundHalfAway(tax, 1000000) : 0;
}

}  // namespace qv::bench
