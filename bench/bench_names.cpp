// Times the books' compare of names (the JETTEXT collation, every letter folded) beside SQLite's
// own NOCASE (ASCII letters folded) on one table of a million lines' keys (entity, account,
// group; a sixth of the names beyond ASCII), in one file, both sides on the same rows:
//   (a) "=" with ASCII texts on all three keys, as the ledger's look-ups compare: the same count
//       on both sides;
//   (b) "=" with texts beyond ASCII in other capitals ("CAFÉ STORE"): ours matches every
//       spelling, the plain side lists the spellings; the same count on both sides;
//   (c) a sort of every line by the three keys.
// The sides run in turn, round after round; the ratio (ours / plain) is told as its minimum,
// median and maximum.
//
//   bench_names [rounds=5]
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchBooks.h"
#include "BenchTiming.h"
#include "platform/db/JetSql.h"

namespace fs = std::filesystem;

namespace {

int lines() { return qv::bench::sized(1000000, 3000); }

const char* kEntities[] = {"Cash", "Farm", "Liabilities", "Assets", "Partnership", "Café Store"};
const char* kAccounts[] = {"Cash", "Feed Purchased", "Grain Sales", "Principle Payable - ST",
                           "Seed", "Étang Rent"};
const char* kGroups[] = {"Checking", "Undistributed Cash", "North Field", "Zeller Field", " ",
                         "Öl Tank"};
const char* kSpellings[] = {"Café Store", "CAFÉ STORE", "café store"};

long long countOf(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  qv::bench::check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql);
  long long n = 0;
  while (sqlite3_step(s) == SQLITE_ROW) n += sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  return n;
}

void fill(sqlite3* db) {
  qv::bench::check(sqlite3_exec(db,
                                "CREATE TABLE Lines (Entity TEXT COLLATE NOCASE, Account TEXT "
                                "COLLATE NOCASE, Grp TEXT COLLATE NOCASE)",
                                nullptr, nullptr, nullptr),
                   db, "create");
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* s = nullptr;
  qv::bench::check(sqlite3_prepare_v2(db, "INSERT INTO Lines VALUES (?, ?, ?)", -1, &s, nullptr),
                   db, "insert");
  for (int i = 0; i < lines(); ++i) {
    const char* entity = i % 6 == 5 ? kSpellings[(i / 6) % 3] : kEntities[i % 6];
    sqlite3_bind_text(s, 1, entity, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, kAccounts[(i / 6) % 6], -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 3, kGroups[(i / 36) % 6], -1, SQLITE_STATIC);
    sqlite3_step(s);
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void report(const char* what, const qv::bench::Ratios& r) {
  std::printf("%-40s ours %8.1f ms  plain %8.1f ms  ratio min %.2f median %.2f max %.2f\n", what,
              r.ours * 1000, r.plain * 1000, r.min, r.median, r.max);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = qv::bench::smallRun() ? 1 : argc > 1 ? std::atoi(argv[1]) : 5;
  const fs::path path = fs::temp_directory_path() / "bench_names.db";
  fs::remove(path);
  sqlite3* db = nullptr;
  qv::bench::check(sqlite3_open(path.string().c_str(), &db), db, "open");
  fill(db);
  qv::db::registerJetFunctions(db);

  struct Compare {
    const char* what;
    const char* ours;
    const char* plain;
    bool sameCount;
  } compares[] = {
      {"(a) = with ASCII texts",
       "SELECT count(*) FROM Lines WHERE Entity = 'cash' COLLATE JETTEXT AND Account = 'CASH' "
       "COLLATE JETTEXT AND Grp = 'checking' COLLATE JETTEXT",
       "SELECT count(*) FROM Lines WHERE Entity = 'cash' COLLATE NOCASE AND Account = 'CASH' "
       "COLLATE NOCASE AND Grp = 'checking' COLLATE NOCASE",
       true},
      {"(b) = with texts beyond ASCII",
       "SELECT count(*) FROM Lines WHERE Entity = 'CAFÉ STORE' COLLATE JETTEXT AND Account = "
       "'étang rent' COLLATE JETTEXT",
       "SELECT count(*) FROM Lines WHERE Entity IN ('Café Store', 'CAFÉ STORE', 'café store') "
       "COLLATE NOCASE AND Account = 'Étang Rent' COLLATE NOCASE",
       true},
      {"(c) sort by the three keys",
       "SELECT count(*) FROM (SELECT Entity FROM Lines ORDER BY Entity COLLATE JETTEXT, Account "
       "COLLATE JETTEXT, Grp COLLATE JETTEXT)",
       "SELECT count(*) FROM (SELECT Entity FROM Lines ORDER BY Entity COLLATE NOCASE, Account "
       "COLLATE NOCASE, Grp COLLATE NOCASE)",
       true},
  };
  std::printf("%d lines, %d rounds\n", lines(), rounds);
  int failures = 0;
  for (const Compare& c : compares) {
    long long ours = 0, plain = 0;
    const qv::bench::Ratios r = qv::bench::interleaved(
        rounds, [&] { ours = countOf(db, c.ours); }, [&] { plain = countOf(db, c.plain); });
    report(c.what, r);
    if (c.sameCount && ours != plain) {
      std::fprintf(stderr, "%s: %lld rows beside %lld\n", c.what, ours, plain);
      ++failures;
    }
    if (ours == 0) {
      std::fprintf(stderr, "%s: no row found\n", c.what);
      ++failures;
    }
  }
  sqlite3_close(db);
  fs::remove(path);
  return failures ? 1 : 0;
}
