// The cash-flow calculation on books of 100,000 purchases of three lines, beside the plain
// SQLite statements that gather the same cash lines of the window, in the same run.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "BenchBooks.h"
#include "BenchTiming.h"
#include "platform/db/Database.h"
#include "reports/CashFlowCalculation.h"

namespace fs = std::filesystem;

namespace {

const char* kAccounts[] = {"Seed", "Fertilizer", "Fuel"};

long rawCashLines(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  qv::bench::check(sqlite3_prepare_v2(
                       db,
                       "SELECT r.\"Transaction\", r.Entity, r.Account, r.Enterprise, r.\"Group\", "
                       "r.Date, r.AmountAdjustment, a.Type, a.Indicator FROM Records r JOIN "
                       "Details d ON r.\"Transaction\" = d.\"Transaction\" JOIN Accounts a ON "
                       "a.Entity = r.Entity AND a.Account = r.Account WHERE d.Type IN "
                       "('Receipts','Purchases','CapitalP','CapitalS','Payroll') AND r.ShowMe "
                       "<> 0 AND r.Entity <> 'Cash' AND r.Date >= '2026-01-01' AND r.Date < "
                       "'2027-01-01'",
                       -1, &st, nullptr),
                   db, "prepare");
  long n = 0;
  while (sqlite3_step(st) == SQLITE_ROW) ++n;
  sqlite3_finalize(st);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  const int transactions = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
  const fs::path dir = fs::temp_directory_path() / "qv_bench_cashflow";
  fs::create_directories(dir);
  const fs::path books = dir / "Books.MDB";
  fs::remove(books);
  fs::copy_file(fs::path(QV_PROGRAM_DIR) / "CompanyDefault.MDB", books);
  {
    sqlite3* raw = nullptr;
    sqlite3_open(books.string().c_str(), &raw);
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    for (const char* a : kAccounts) {
      const std::string sql = std::string(
                                  "INSERT INTO Accounts (Entity, Account, Type, Indicator) "
                                  "VALUES ('Farm', '") +
                              a + "', 'Expense', 'DB')";
      sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
    }
    qv::bench::insertPurchases(
        raw, transactions, 3, [](int) { return std::string("Checking"); },
        [](int, int l) { return std::string(kAccounts[l - 1]); });
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
  }

  auto db = qv::db::Database::open(books.string());
  qv::reports::CashFlowCalculation calc(*db);
  calc.RebuildCashFlowTables();
  const double layer =
      qv::bench::seconds([&] { calc.Calculate(qv::reports::CashFlowWindow(1, 2026)); });
  sqlite3* raw = nullptr;
  sqlite3_open_v2(books.string().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  long lines = 0;
  const double plain = qv::bench::seconds([&] { lines = rawCashLines(raw); });
  sqlite3_close(raw);
  std::printf(
      "cash flow of %d transactions (%ld cash lines): %.3f s; plain select %.3f s; "
      "ratio %.1fx\n",
      transactions, lines, layer, plain, layer / plain);
  return 0;
}
