#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

}  // namespace qv::bench
