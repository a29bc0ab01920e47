#pragma once

// bench_scale's books: the helpers both sides share, the outcome a timed process hands back,
// the books of many transactions filled once and kept, and the fresh copy each timed process
// meets.

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchBooks.h"
#include "BenchPosting.h"
#include "BenchProgramFolder.h"
#include "BenchTiming.h"
#include "platform/db/Database.h"
#include "platform/db/JetSql.h"
#include "platform/db/Recordset.h"

namespace fs = std::filesystem;
using qv::bench::check;

namespace {

// The processor time (every thread's) a child spends in what it times: where the machine is
// loaded, the wall times of both sides wait for it, the processor times do not.
double gProcessorSeconds = 0;

double seconds(const std::function<void()>& work) {
  const double cpu = qv::bench::processorSeconds();
  const double wall = qv::bench::seconds(work);
  gProcessorSeconds += qv::bench::processorSeconds() - cpu;
  return wall;
}

fs::path workDir() { return fs::temp_directory_path() / "qv_bench_scale"; }
int gTransactions = qv::bench::sized(1000000, 2000);
int gRounds = qv::bench::sized(3, 1);
fs::path programDir() { return workDir() / ("program-" + std::to_string(gTransactions)); }
fs::path booksIn(const fs::path& program) { return program / "Sample Farm" / "CompanyDefault.MDB"; }
// The books filled once, kept for the next runs: in the run's folder, or with
// QV_BENCH_BOOKS=<folder> in that folder, kept there for other runs and other benches.
fs::path keptBooks(int transactions) {
  return qv::bench::keptBooksPath("bench_scale",
                                  "books-" + std::to_string(transactions) + "-keys.MDB", workDir());
}

void exec(sqlite3* db, const std::string& sql) {
  char* e = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &e) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n%s\n", sql.c_str(), e ? e : "");
    std::exit(1);
  }
}

// The first row's columns of a statement, joined by "|" (numbers to the cent).
std::string firstRow(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  check(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), db, sql.c_str());
  std::string out;
  if (sqlite3_step(s) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
      if (c) out += "|";
      char buf[64];
      switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER:
          out += std::to_string(sqlite3_column_int64(s, c));
          break;
        case SQLITE_FLOAT:
          std::snprintf(buf, sizeof buf, "%.2f", sqlite3_column_double(s, c));
          out += buf;
          break;
        case SQLITE_NULL:
          out += "null";
          break;
        default:
          out += reinterpret_cast<const char*>(sqlite3_column_text(s, c));
      }
    }
  }
  sqlite3_finalize(s);
  return out;
}

// Every row of a statement, each column by its name as text ("" for none).
std::vector<std::map<std::string, std::string>> rowsOf(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  check(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), db, sql.c_str());
  std::vector<std::map<std::string, std::string>> rows;
  while (sqlite3_step(s) == SQLITE_ROW) {
    auto& row = rows.emplace_back();
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
      row[sqlite3_column_name(s, c)] = t ? t : "";
    }
  }
  sqlite3_finalize(s);
  return rows;
}

std::string cents(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// --- the books, filled once --------------------------------------------------------------

struct Outcome {
  double seconds = 0;
  double processorSeconds = 0;  // of what was timed
  std::string figures;          // the figures shown in the table, compared as they stand
  qv::bench::KeyedCents keyed;  // figures per key, compared key by key (the register's rows)
  std::map<std::string, double> phases;  // where our side's seconds went, printed only
};

Outcome runChild(const QStringList& args);

// The books as a check-number proposal meets them, made the same for both sides before either
// is timed: a deposit on Checking as the newest transaction (its slip number 14), and the three
// oldest checks renumbered past the newest check, so that the proposal passes over numbers in
// use.
inline void prepareProposal(const fs::path& books) {
  sqlite3* db = nullptr;
  check(sqlite3_open(books.string().c_str(), &db), db, "open");
  qv::db::registerJetFunctions(db);
  exec(db, "BEGIN");
  exec(db,
       "INSERT INTO Details (\"Transaction\", Type, Date, Reference, Name, Amount, Entity, "
       "Account, Enterprise, \"Group\", Adjustment) SELECT max(\"Transaction\") + 1, 'Banking', "
       "'2026-12-31', '14', 'Checking', 10, 'Cash', 'Cash', ' ', 'Checking', 10 FROM Details");
  exec(db,
       "UPDATE Details SET Reference = CAST((SELECT max(\"Transaction\") FROM Details WHERE Type "
       "= 'Purchases') + 1000 + \"Transaction\" AS TEXT) WHERE \"Transaction\" BETWEEN 1 AND 3");
  exec(db, "COMMIT");
  sqlite3_close(db);
}

// Purchases paid from Cash / Checking, three lines each to the farm chart; then the program
// is started once on them and its bank reconciliation opened once, so that what a first start
// and a first opening do once to older books (their indexes) is done.
void fillBooks(int transactions) {
  const fs::path kept = keptBooks(transactions);
  if (fs::exists(kept)) return;
  std::printf("filling books of %d transactions (kept as %s)\n", transactions,
              kept.string().c_str());
  std::fflush(stdout);
  qv::bench::installProgramFolder(programDir());
  const fs::path books = booksIn(programDir());
  const double s = seconds([&] {
    sqlite3* db = nullptr;
    check(sqlite3_open(books.string().c_str(), &db), db, "open");
    const std::vector<std::string>& accounts = qv::bench::farmExpenseAccounts();
    auto chartOf = [&](const char* entity, const char* type) {
      std::vector<std::string> names;
      sqlite3_stmt* s = nullptr;
      const std::string sql = std::string("SELECT Account FROM Accounts WHERE Entity = '") +
                              entity + "' AND trim(Type) = '" + type + "' ORDER BY rowid";
      check(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), db, sql.c_str());
      while (sqlite3_step(s) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
      sqlite3_finalize(s);
      return names;
    };
    const std::vector<std::string> loans = chartOf("Liabilities", "Liability");
    const std::vector<std::string> assets = chartOf("Farm", "Asset");
    exec(db, "BEGIN");
    // The third line of every fourth purchase pays a note (a liability key of its own, some 400
    // in all), of every fourth other one buys into an asset lot (some 450 keys): the look-up
    // window's two grids have many keys each.
    qv::bench::insertPurchaseLines(
        db, transactions, 3, [](int) { return std::string("Checking"); },
        [&](int t, int l) -> qv::bench::LineKey {
          const std::size_t k = static_cast<std::size_t>(t / 4);
          if (l == 3 && t % 4 == 0)
            return {"Liabilities", loans[k % loans.size()], " ", "Note " + std::to_string(k % 23)};
          if (l == 3 && t % 4 == 2)
            return {"Farm", assets[k % assets.size()], " ", "Lot " + std::to_string(k % 29)};
          return {"Farm", accounts[static_cast<std::size_t>(t + l) % accounts.size()]};
        });
    // The reports' period is the year of the transactions, as its user would have set it.
    exec(db, "UPDATE DateRanges SET BeginningDate = '2026-01-01', EndingDate = '2026-12-31'");
    exec(db, "COMMIT");
    sqlite3_close(db);
  });
  for (const char* once : {"menu", "reconciliation"})
    runChild({QStringLiteral("--ours"), QString::fromLatin1(once),
              QString::fromStdString(programDir().string())});
  fs::copy_file(books, kept.string() + ".part", fs::copy_options::overwrite_existing);
  fs::rename(kept.string() + ".part", kept);
  std::printf("filled in %.1f s\n", s);
}

long long textsKey(const std::string& reference, const std::string& name, const std::string& type);

// What older books hold that the start-up repairs, and what a side leaves of it.
const char* const kRepairsToMake[] = {
    "BEGIN",
    "UPDATE Records SET Enterprise = '' WHERE \"Transaction\" BETWEEN 1 AND 40 AND Line = 1",
    "UPDATE Records SET \"Group\" = '' WHERE \"Transaction\" BETWEEN 21 AND 60 AND Line = 2",
    "UPDATE Details SET Enterprise = '' WHERE \"Transaction\" BETWEEN 1 AND 30",
    "UPDATE Details SET \"Group\" = '' WHERE \"Transaction\" BETWEEN 31 AND 40",
    "UPDATE Details SET RecDate = '2040-01-01', Reconciled = -1 WHERE \"Transaction\" BETWEEN "
    "100 AND 130",
    "INSERT INTO Entities (Entity) VALUES (''), (' ')",
    "COMMIT",
};

// The rows the repairs are about, read from the file once a side is done: each seeded row's
// enterprise and group, or mark and date, and the counts still to repair.
qv::bench::KeyedCents startUpRepairs(const fs::path& file) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
  qv::bench::KeyedCents keyed;
  const char* const reads[] = {
      "SELECT 'Records', \"Transaction\", Line, Enterprise, \"Group\" FROM Records WHERE "
      "\"Transaction\" BETWEEN 1 AND 60",
      "SELECT 'Details', \"Transaction\", 0, Enterprise, \"Group\" FROM Details WHERE "
      "\"Transaction\" BETWEEN 1 AND 40",
      "SELECT 'Details marks', \"Transaction\", 0, Reconciled, RecDate FROM Details WHERE "
      "\"Transaction\" BETWEEN 100 AND 130",
      "SELECT 'Entities', rowid, 0, Entity, '' FROM Entities",
  };
  for (const char* sql : reads) {
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql);
    while (sqlite3_step(s) == SQLITE_ROW) {
      auto text = [&](int c) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        return std::string(t ? t : "null");
      };
      keyed[text(0) + " " + text(1) + "|" + text(2)] = textsKey(text(3), text(4), "");
    }
    sqlite3_finalize(s);
  }
  for (const char* t : {"Details", "Records"})
    for (const char* c : {"Enterprise", "\"Group\""})
      keyed[std::string(t) + " " + c + " still empty"] = std::stoll(
          firstRow(db, std::string("SELECT count(*) FROM ") + t + " WHERE " + c + " = ''"));
  keyed["marks of 2040 still set"] = std::stoll(firstRow(
      db, "SELECT count(*) FROM Details WHERE RecDate = '2040-01-01' AND Reconciled = -1"));
  sqlite3_close(db);
  return keyed;
}

// A fresh program folder holding a fresh copy of the books, the books' file out of the page
// cache: the next process meets them as after a restart of the machine. Cached: the whole file
// in the page cache instead, so that the next process reads nothing from the disk.
// With `repairs`, the copy also holds rows the start-up repairs (blank entities, empty
// enterprises and groups, reconciled marks of the old year 2040), as older books hold them.
// With `olderBooks`, the copy lacks the index of the uncleared bank headers, as books the
// reconciliation was never opened on do (the index's pages left free in the file, as a drop
// leaves them).
void freshBooks(int transactions, bool cached = false, bool repairs = false,
                bool olderBooks = false) {
  qv::bench::installProgramFolder(programDir());
  const fs::path books = booksIn(programDir());
  fs::copy_file(keptBooks(transactions), books, fs::copy_options::overwrite_existing);
  if (repairs || olderBooks) {
    sqlite3* db = nullptr;
    check(sqlite3_open(books.string().c_str(), &db), db, "open");
    qv::db::registerJetFunctions(db);
    if (repairs)
      for (const char* sql : kRepairsToMake) exec(db, sql);
    if (olderBooks) exec(db, "DROP INDEX IF EXISTS Details_Uncleared");
    sqlite3_close(db);
  }
  cached ? qv::bench::readWhole(books) : qv::bench::dropFromCache(books);
}

}  // namespace
