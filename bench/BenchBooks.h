#pragma once

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchTiming.h"

// Filling a books database with raw SQLite: one bound INSERT per table, on a connection the
// caller has already put inside a transaction.
namespace qv::bench {

// Where a benchmark keeps the books it fills once, for its next runs: with QV_BENCH_BOOKS=<folder>
// (and not a small run) in that folder, made if need be, under the benchmark's name, kept there
// for other runs and other benches; else as `name` in the benchmark's own work folder.
inline std::filesystem::path keptBooksPath(const std::string& bench, const std::string& name,
                                           const std::filesystem::path& workDir) {
  const char* kept = std::getenv("QV_BENCH_BOOKS");
  if (!kept || !*kept || smallRun()) return workDir / name;
  std::filesystem::create_directories(kept);
  return std::filesystem::path(kept) / (bench + "-" + name);
}

inline void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

// The rows of a statement whose first column is each row's key, added to `rows`: the other
// columns of a row told by their names, their types and their texts, the image by which two
// sides' rows are compared. A statement that fails, or two rows of one key, end the benchmark.
inline void keyedRows(sqlite3* db, const std::string& sql, KeyedTexts& rows) {
  sqlite3_stmt* s = nullptr;
  check(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), db, sql.c_str());
  const int n = sqlite3_column_count(s);
  while (sqlite3_step(s) == SQLITE_ROW) {
    std::string row;
    for (int c = 1; c < n; ++c) {
      const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
      row += std::string(sqlite3_column_name(s, c)) + "=" +
             std::to_string(sqlite3_column_type(s, c)) + ":" + (v ? v : "") + " ";
    }
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    if (!rows.emplace(key ? key : "", row).second) {
      std::fprintf(stderr, "two rows of the key %s: %s\n", key ? key : "", sql.c_str());
      std::exit(1);
    }
  }
  sqlite3_finalize(s);
}

// Eight expense accounts of Sample Farm's farm chart, as the benches' purchase lines spread
// over them.
inline const std::vector<std::string>& farmExpenseAccounts() {
  static const std::vector<std::string> accounts = {"Chemicals",        "Fertilizers and Lime",
                                                    "Feed Purchased",   "Repairs and Maintenance",
                                                    "Seeds and Plants", "Utilities",
                                                    "Insurance",        "Custom Hire"};
  return accounts;
}

// The books hold the bench's rows alone: Sample Farm ships with a year of postings, which
// would clash with the bench's numbers and change the figures on both sides.
inline void emptyLedger(sqlite3* db) {
  for (const char* table : {"Records", "Details", "CapitalRecords"}) {
    const std::string sql = std::string("DELETE FROM ") + table;
    check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, "empty the ledger");
  }
}

// The normal side of each account of an entity's chart ("DB" or "CR"), as the save reads it.
inline std::map<std::string, std::string> chartSides(sqlite3* db, const std::string& entity) {
  std::map<std::string, std::string> sides;
  sqlite3_stmt* s = nullptr;
  check(sqlite3_prepare_v2(db, "SELECT Account, Indicator FROM Accounts WHERE Entity = ?", -1, &s,
                           nullptr),
        db, "chart");
  sqlite3_bind_text(s, 1, entity.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(s) == SQLITE_ROW) {
    const auto* account = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    const auto* side = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    if (account) sides.emplace(account, side ? side : "");
  }
  sqlite3_finalize(s);
  return sides;
}

// The account key of a purchase line.
struct LineKey {
  std::string entity, account, enterprise = " ", group = " ";
};

// Purchases of 300.00 paid from Cash / Cash / group(t), each with linesPer lines of 100.00 to
// the key line(t, line), in the rows the transaction screen's save writes for them (a test of
// the ledger screens holds the two to each other, column by column): a line to a credit
// account lowers it, as the save signs it. A line account its entity's chart lacks is refused,
// as the save refuses it.
inline void insertPurchaseLines(sqlite3* db, int transactions, int linesPer,
                                const std::function<std::string(int)>& group,
                                const std::function<LineKey(int, int)>& line) {
  emptyLedger(db);
  std::map<std::string, std::map<std::string, std::string>> sides;  // per entity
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
                           "(?,?,?,?,?,?,?,?,?,?,?,?,' ',-1)",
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
      const LineKey key = line(t, l);
      auto chart = sides.find(key.entity);
      if (chart == sides.end()) chart = sides.emplace(key.entity, chartSides(db, key.entity)).first;
      const auto side = chart->second.find(key.account);
      if (side == chart->second.end()) {
        std::fprintf(stderr, "the account %s of entity %s is not in the chart of accounts\n",
                     key.account.c_str(), key.entity.c_str());
        std::exit(1);
      }
      const bool credit = side->second != "DB";
      sqlite3_bind_int(r, 1, t);
      sqlite3_bind_int(r, 2, l);
      sqlite3_bind_text(r, 3, key.entity.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(r, 4, key.account.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(r, 5, key.enterprise.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(r, 6, key.group.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(r, 7, 100.0);
      sqlite3_bind_text(r, 8, "DB", -1, SQLITE_STATIC);
      sqlite3_bind_double(r, 9, credit ? -100.0 : 100.0);
      sqlite3_bind_int(r, 10, -1);
      sqlite3_bind_text(r, 11, date.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(r, 12, side->second.c_str(), -1, SQLITE_TRANSIENT);
      check(sqlite3_step(r), db, "insert records");
      sqlite3_reset(r);
    }
  }
  sqlite3_finalize(d);
  sqlite3_finalize(r);
}

// The same purchases with every line to the farm entity's account(t, line).
inline void insertPurchases(sqlite3* db, int transactions, int linesPer,
                            const std::function<std::string(int)>& group,
                            const std::function<std::string(int, int)>& account) {
  insertPurchaseLines(db, transactions, linesPer, group, [&](int t, int l) {
    return LineKey{"Farm", account(t, l)};
  });
}

// A file's pages written out and read into the system's cache, as books just opened have them.
inline void readWhole(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) return;
  ::fdatasync(fd);
  std::vector<char> buffer(1 << 20);
  while (::read(fd, buffer.data(), buffer.size()) > 0) {
  }
  ::close(fd);
}

// A file's pages written out and dropped from the system's cache: what is read next comes from
// the disk, as after a restart of the machine.
inline void dropFromCache(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) return;
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

}  // namespace qv::bench
