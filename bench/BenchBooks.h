#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "BenchTiming.h"

// Filling a books database with raw SQLite: one bound INSERT per table, on a connection the
// caller has already put inside a transaction.
namespace qv::bench {

inline void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

// Purchases of 300.00 paid from Cash / Cash / group(t), each with linesPer lines of 100.00 to
// the farm entity's expense account(t, line), in the rows the transaction screen's save writes
// for them (a test of the ledger screens holds the two to each other, column by column).
inline void insertPurchases(sqlite3* db, int transactions, int linesPer,
                            const std::function<std::string(int)>& group,
                            const std::function<std::string(int, int)>& account) {
  // The books hold the bench's purchases alone: Sample Farm ships with a year of postings,
  // which would clash with these numbers and change the figures on both sides.
  for (const char* table : {"Records", "Details", "CapitalRecords"}) {
    const std::string sql = std::string("DELETE FROM ") + table;
    check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, "empty the ledger");
  }
  sqlite3_stmt* d = nullptr;
  sqlite3_stmt* r = nullptr;
  check(sqlite3_prepare_v2(db,
                           "INSERT INTO Details (\"Transaction\", Type, Date, Reference, Name, "
                           "Amount, Entity, Account, Enterprise, \"Group\", Indicator, DRorCR, "
                           "Adjustment, Address1, Address2, CSZ, CheckMemo, Deposited, Note) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,' ',' ',' ','',-1,'')",
                           -1, &d, nullptr),
        db, "prepare details");
  check(sqlite3_prepare_v2(db,
                           "INSERT INTO Records (\"Transaction\", Line, Entity, Account, "
                           "Enterprise, \"Group\", Amount, DBorCR, AmountAdjustment, ShowMe, "
                           "Date, AccountType, Comment, Deposited) VALUES "
                           "(?,?,?,?,?,?,?,?,?,?,?,'DB',' ',-1)",
                           -1, &r, nullptr),
        db, "prepare records");
  for (int t = 1; t <= transactions; ++t) {
    const std::string date = isoDate(t);
    const std::string ref = std::to_string(1000 + t);
    const std::string cashGroup = group(t);
    sqlite3_bind_int(d, 1, t);
    sqlite3_bind_text(d, 2, "Purchases", -1, SQLITE_STATIC);
    sqlite3_bind_text(d, 3, date.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(d, 4, ref.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(d, 5, "Farm Supply Co", -1, SQLITE_STATIC);
    sqlite3_bind_double(d, 6, 300.0);
    sqlite3_bind_text(d, 7, "Cash", -1, SQLITE_STATIC);
    sqlite3_bind_text(d, 8, "Cash", -1, SQLITE_STATIC);
    sqlite3_bind_text(d, 9, " ", -1, SQLITE_STATIC);
    sqlite3_bind_text(d, 10, cashGroup.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(d, 11, "DB", -1, SQLITE_STATIC);
    sqlite3_bind_text(d, 12, "CR", -1, SQLITE_STATIC);
    sqlite3_bind_double(d, 13, -300.0);
    check(sqlite3_step(d), db, "insert details");
    sqlite3_reset(d);
    for (int l = 1; l <= linesPer; ++l) {
      const std::string lineAccount = account(t, l);
      sqlite3_bind_int(r, 1, t);
      sqlite3_bind_int(r, 2, l);
      sqlite3_bind_text(r, 3, "Farm", -1, SQLITE_STATIC);
      sqlite3_bind_text(r, 4, lineAccount.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(r, 5, " ", -1, SQLITE_STATIC);
      sqlite3_bind_text(r, 6, " ", -1, SQLITE_STATIC);
      sqlite3_bind_double(r, 7, 100.0);
      sqlite3_bind_text(r, 8, "DB", -1, SQLITE_STATIC);
      sqlite3_bind_double(r, 9, 100.0);
      sqlite3_bind_int(r, 10, -1);
      sqlite3_bind_text(r, 11, date.c_str(), -1, SQLITE_TRANSIENT);
      check(sqlite3_step(r), db, "insert records");
      sqlite3_reset(r);
    }
  }
  sqlite3_finalize(d);
  sqlite3_finalize(r);
}

}  // namespace qv::bench
