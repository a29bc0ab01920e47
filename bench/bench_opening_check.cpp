// What the program costs a user when a company is in many hands, on books of purchases of three
// lines as the program's own save writes them:
//
// - the check of the books the program has the engine make when it opens a company (the
//   opening check, run beside the menu; the first save waits for it), beside the plain engine's
//   check made the fastest way it goes: PRAGMA quick_check(Records) and quick_check(Details) each
//   on a thread and a connection of its own, the other tables and the free pages on a third.
//   Both sides' findings are compared: "ok" on the books, and damage found on a copy with a page
//   of garbage;
// - the same check from the disk beside the file's plain read alone, front to back (its floor:
//   every page must come from the disk);
// - the longest hold a save waits out: the backup utility's copy of the books made under one
//   read transaction, by the engine's online backup (sqlite3_backup_step(-1)) into a file of its
//   own and by a plain byte copy. Both copies are compared with the books (their rows and sums).
//
// Each measurement runs in a fresh process, with the books in the page cache (read once before)
// and cold (dropped from the system's cache before), the sides in turn round after round, each
// side first in every other round.
//
// Both sides run on the same two processors, unless with --as-started: on those the bench was
// started on (taskset), every one of them for ours and the plain side alike.
//
//   bench_opening_check [transactions...] [--rounds=n] [--as-started]   (100000 1000000, 3 rounds)
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BenchBooks.h"
#include "BenchChild.h"
#include "BenchReadAhead.h"
#include "BenchTiming.h"
#include "platform/db/Database.h"
#include "platform/db/FileChecks.h"

namespace fs = std::filesystem;
using qv::bench::check;

namespace {

fs::path workDir() { return fs::temp_directory_path() / "qv_bench_opening_check"; }

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "bench_opening_check: %s\n", what.c_str());
  std::exit(1);
}

// The books of n purchases, made once and kept between runs.
// With QV_BENCH_BOOKS=<folder>, kept in that folder for other runs and other benches.
fs::path booksOf(int transactions) {
  const fs::path books = qv::bench::keptBooksPath(
      "bench_opening_check", "books-" + std::to_string(transactions) + ".MDB", workDir());
  // The work folder holds the copies the rounds check, also when the books are kept elsewhere.
  fs::create_directories(workDir());
  if (fs::exists(books)) return books;
  const fs::path making = books.string() + ".making";
  fs::copy_file(fs::path(QV_PROGRAM_DIR) / "Sample Farm" / "2CompanyDefault.MDB", making,
                fs::copy_options::overwrite_existing);
  sqlite3* db = nullptr;
  check(sqlite3_open(making.c_str(), &db), db, "open the books");
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  const auto& accounts = qv::bench::farmExpenseAccounts();
  qv::bench::insertPurchases(
      db, transactions, 3, [](int t) { return std::string(t % 2 ? "Checking" : "Savings"); },
      [&](int t, int l) { return accounts[static_cast<std::size_t>(t + l) % accounts.size()]; });
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  sqlite3_close(db);
  fs::rename(making, books);
  return books;
}

// One side's run in a fresh process: its seconds and what it found.
struct Run {
  double seconds = 0;
  std::string found;
};

Run inAFreshProcess(const std::function<std::string()>& work) {
  const qv::bench::ChildRun run = qv::bench::runInAChild([&] {
    std::string found;
    const double s = qv::bench::seconds([&] { found = work(); });
    return std::to_string(s) + "\n" + found;
  });
  if (!run.started) die("pipe");
  if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) die("a side did not run to its end");
  const std::size_t line = run.said.find('\n');
  return {std::atof(run.said.substr(0, line).c_str()), run.said.substr(line + 1)};
}

// The rows of one check on a read-only connection of its own, "ok" for each part found whole.
std::string plainRows(const fs::path& file, const std::vector<std::string>& statements) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::string rows;
  for (const std::string& sql : statements) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    while (rc == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      rows += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    if (rc != SQLITE_OK || (sqlite3_errcode(db) != SQLITE_DONE && sqlite3_errcode(db) != SQLITE_OK))
      rows += sqlite3_errmsg(db);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return rows;
}

// The plain engine's check, the fastest way it goes: the ledger's two large tables each with its
// indexes on a thread and a connection of its own (PRAGMA quick_check(table)), the other tables
// and the free pages (the check of the schema's own table takes them in) on a third, the file
// read ahead in long runs beside them by as many readers side by side as the program's check
// has (one for each 64 MB, four at most).
std::string plainCheck(const fs::path& file) {
  const int readers = static_cast<int>(
      std::clamp<std::uintmax_t>(fs::file_size(file) / (std::uintmax_t{64} << 20), 1, 4));
  std::vector<std::unique_ptr<qv::bench::PlainReadAhead>> ahead;
  for (int part = 0; part < readers; ++part)
    ahead.push_back(std::make_unique<qv::bench::PlainReadAhead>(file.string(), part, readers));
  std::vector<std::string> rest;
  {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND rootpage > 0 "
                           "AND name NOT IN ('Records', 'Details') ORDER BY rootpage",
                           -1, &s, nullptr) == SQLITE_OK)
      while (sqlite3_step(s) == SQLITE_ROW)
        rest.push_back(std::string("PRAGMA quick_check('") +
                       reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) + "')");
    sqlite3_finalize(s);
    sqlite3_close(db);
  }
  rest.emplace_back("PRAGMA quick_check(sqlite_master)");
  std::string records, details;
  std::thread a([&] { records = plainRows(file, {"PRAGMA quick_check(Records)"}); });
  std::thread b([&] { details = plainRows(file, {"PRAGMA quick_check(Details)"}); });
  const std::string others = plainRows(file, rest);
  a.join();
  b.join();
  std::string whole;
  for (std::size_t i = 0; i < rest.size(); ++i) whole += "ok";
  return records == "ok" && details == "ok" && others == whole ? "whole" : "damaged";
}

// The file read from the disk as a plain program reads it, front to back: the floor of a check
// of books out of the cache, which must read every page.
std::string plainRead(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "unread";
  std::vector<char> buffer(std::size_t{1} << 20);
  std::uintmax_t read = 0;
  for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
    read += static_cast<std::uintmax_t>(n);
  ::close(fd);
  return read == fs::file_size(file) ? "whole" : "short";
}

std::string oursCheck(const fs::path& file) {
  return qv::db::FileChecks::check(file.string()) ? "damaged" : "whole";
}

// The books' rows as both copies must hold them: counts and sums of the ledger's two tables.
std::string rowsOf(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::string out;
  for (const char* sql : {"SELECT count(*), sum(Amount) FROM Details",
                          "SELECT count(*), sum(AmountAdjustment) FROM Records"}) {
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql);
    if (sqlite3_step(s) == SQLITE_ROW)
      out += std::to_string(sqlite3_column_int64(s, 0)) + " " +
             std::to_string(qv::bench::toCents(sqlite3_column_double(s, 1))) + ";";
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return out;
}

// A copy of the books made under one read transaction of the books.
std::string snapshot(const fs::path& books, const fs::path& copy, bool online) {
  fs::remove(copy);
  sqlite3* db = nullptr;
  sqlite3_open_v2(books.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  check(sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr),
        db, "read");
  int in = -1;
  if (online) {
    sqlite3* to = nullptr;
    sqlite3_open(copy.c_str(), &to);
    sqlite3_backup* b = sqlite3_backup_init(to, "main", db, "main");
    if (!b || sqlite3_backup_step(b, -1) != SQLITE_DONE) die("backup");
    sqlite3_backup_finish(b);
    sqlite3_close(to);
  } else {
    // Its descriptor is closed only once the read is over: closing one of the books'
    // descriptors lets go of every lock the process holds on them.
    in = ::open(books.c_str(), O_RDONLY);
    const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    static char buffer[1 << 20];
    for (ssize_t n; (n = ::read(in, buffer, sizeof buffer)) > 0;)
      if (::write(out, buffer, static_cast<std::size_t>(n)) != n) die("write");
    ::close(out);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  if (in >= 0) ::close(in);
  return rowsOf(copy);
}

struct Sides {
  const char* what;
  std::function<std::string()> ours, plain;
  double goal;  // none: two ways of the same copy, timed side by side
};

bool runRounds(const Sides& sides, const fs::path& books, bool cold, int rounds) {
  qv::bench::RoundSeries series;
  std::string oursFound, plainFound;
  for (int i = 0; i < rounds; ++i) {
    // Each side goes first in every other round: neither always finds what the other left.
    auto run = [&](const std::function<std::string()>& side) {
      cold ? qv::bench::dropFromCache(books) : qv::bench::readWhole(books);
      return inAFreshProcess(side);
    };
    Run o, p;
    if (i % 2 == 0) {
      o = run(sides.ours);
      p = run(sides.plain);
    } else {
      p = run(sides.plain);
      o = run(sides.ours);
    }
    series.add(o.seconds, p.seconds);
    oursFound = o.found;
    plainFound = p.found;
  }
  const std::string what = std::string(sides.what) + (cold ? ", cold" : ", cached");
  if (sides.goal > 0) {
    series.print(what.c_str(), sides.goal);
  } else {
    const double online = qv::bench::median(series.ours), bytes = qv::bench::median(series.plain);
    std::printf(
        "%-40s online backup %8.4f s  byte copy %8.4f s  the program waits %d s: %.1f "
        "times the longer\n",
        what.c_str(), online, bytes, qv::db::Database::lockWaitLimit() / 1000,
        qv::db::Database::lockWaitLimit() / 1000.0 / std::max(online, bytes));
  }
  if (oursFound != plainFound) {
    std::printf("  %s differs: ours \"%s\", plain \"%s\"\n", sides.what, oursFound.c_str(),
                plainFound.c_str());
    return false;
  }
  std::printf("  both found: %s\n", oursFound.c_str());
  return true;
}

fs::path garbledCopy(const fs::path& books) {
  const fs::path copy = workDir() / "garbled.MDB";
  fs::copy_file(books, copy, fs::copy_options::overwrite_existing);
  sqlite3* db = nullptr;
  sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'TaxForms'", -1, &s,
                     nullptr);
  const long long page = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 39;
  sqlite3_finalize(s);
  sqlite3_close(db);
  std::string garbage(4096, '\0');
  std::mt19937 random(39);
  for (char& c : garbage) c = static_cast<char>(random());
  std::fstream f(copy, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp((page - 1) * 4096);
  f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  return copy;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  int rounds = qv::bench::sized(3, 1);
  bool asStarted = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rounds=", 9) == 0)
      rounds = std::atoi(argv[i] + 9);
    else if (std::strcmp(argv[i], "--as-started") == 0)
      asStarted = true;
    else
      sizes.push_back(std::atoi(argv[i]));
  }
  if (sizes.empty())
    sizes = qv::bench::smallRun() ? std::vector<int>{2000} : std::vector<int>{100000, 1000000};
  if (!asStarted) qv::bench::sameProcessorsForBothSides();
  bool agree = true;
  for (int transactions : sizes) {
    const fs::path books = booksOf(transactions);
    std::printf("%d transactions, %.1f MB of books, %d rounds\n", transactions,
                static_cast<double>(fs::file_size(books)) / 1e6, rounds);
    const Sides opening{"opening check (quick_check)", [&] { return oursCheck(books); },
                        [&] { return plainCheck(books); }, 1.1};
    const fs::path garbled = garbledCopy(books);
    const Sides damaged{"opening check of damaged books", [&] { return oursCheck(garbled); },
                        [&] { return plainCheck(garbled); }, 1.1};
    const fs::path copy = workDir() / "snapshot.MDB";
    const std::string rows = rowsOf(books);
    const Sides snapshots{
        "snapshot under one read",
        [&] { return snapshot(books, copy, true) == rows ? "whole" : "differs"; },
        [&] { return snapshot(books, copy, false) == rows ? "whole" : "differs"; }, 0};
    // From the disk, the check beside the read of the file alone (both find the books whole).
    const Sides againstRead{"opening check from the disk, against its read",
                            [&] { return oursCheck(books); }, [&] { return plainRead(books); },
                            1.5};
    for (bool cold : {false, true}) {
      agree = runRounds(opening, books, cold, rounds) && agree;
      agree = runRounds(snapshots, books, cold, rounds) && agree;
    }
    agree = runRounds(againstRead, books, true, rounds) && agree;
    agree = runRounds(damaged, garbled, false, rounds) && agree;
    fs::remove(copy);
    fs::remove(garbled);
  }
  return agree ? 0 : 1;
}
