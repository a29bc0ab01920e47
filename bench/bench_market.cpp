// Opening the market-value screen rebuilds its work table: on books of 100,000 postings over
// 5,000 asset groups with 2,000 asset items, the rebuild beside the plain SQLite statements that
// give the same lines and values (book lines, market values applied, items without a line
// added), in the same run, on the same connection.
//
//   bench_market            fills the books, times both, prints the ratio
#include <sqlite3.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchBooks.h"
#include "BenchTiming.h"
#include "books/MarketWorkTable.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "reports/DateWindowQueries.h"

namespace {

using qv::bench::check;
using qv::bench::seconds;
namespace fs = std::filesystem;

constexpr int kPostings = 100000;
constexpr int kGroups = 5000;
constexpr int kItems = 2000;

void exec(sqlite3* db, const std::string& sql) {
  check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, sql.c_str());
}

void fill(const std::string& path) {
  sqlite3* db = nullptr;
  check(sqlite3_open(path.c_str(), &db), db, "open");
  exec(db, "BEGIN");
  exec(db,
       "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, \"Tax Schedule\", Visible) "
       "VALUES ('Farm', 'Machinery', 'Non-Taxable', 'Asset', 'DB', 'Mach', -1)");
  exec(db, "DELETE FROM Accounts2");
  exec(db,
       "INSERT INTO Accounts2 (Entity, Account, Type, Indicator, TaxLine) VALUES ('Farm', "
       "'Machinery', 'Asset', 'DB', ' 735')");
  exec(db, "DELETE FROM DateRanges");
  exec(db,
       "INSERT INTO DateRanges (BeginningDate, EndingDate) VALUES ('2026-01-01', '2026-12-31')");
  sqlite3_stmt* d = nullptr;
  check(sqlite3_prepare_v2(db,
                           "INSERT INTO Details (\"Transaction\", Type, Date, Amount, Entity, "
                           "Account, Enterprise, \"Group\", DRorCR, Adjustment, AmountAdjustment, "
                           "UnitAdjustment, WeightAdjustment, Line) VALUES (?, 'Beginning', ?, "
                           "10, 'Farm', 'Machinery', ' ', ?, 'DB', 10, 0, 1, 0, 0)",
                           -1, &d, nullptr),
        db, "prepare details");
  for (int t = 1; t <= kPostings; ++t) {
    const std::string date = qv::bench::isoDate(t);
    const std::string group = "G" + std::to_string(t % kGroups);
    sqlite3_bind_int(d, 1, t);
    sqlite3_bind_text(d, 2, date.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(d, 3, group.c_str(), -1, SQLITE_TRANSIENT);
    check(sqlite3_step(d), db, "details");
    sqlite3_reset(d);
  }
  sqlite3_finalize(d);
  sqlite3_stmt* a = nullptr;
  check(sqlite3_prepare_v2(db,
                           "INSERT INTO AssetStuff (Entity, Account, Enterprise, \"Group\", "
                           "MarketValue, Same) VALUES ('Farm', 'Machinery', ' ', ?, 55, 0)",
                           -1, &a, nullptr),
        db, "prepare items");
  // Half the items carry market values of book lines, half have no line of their own.
  for (int i = 0; i < kItems; ++i) {
    const std::string group = "G" + std::to_string(i % 2 == 0 ? i : kGroups + i);
    sqlite3_bind_text(a, 1, group.c_str(), -1, SQLITE_TRANSIENT);
    check(sqlite3_step(a), db, "items");
    sqlite3_reset(a);
  }
  sqlite3_finalize(a);
  exec(db, "COMMIT");
  sqlite3_close(db);
}

// The same lines and values with set statements on the layer's own connection.
void plain(sqlite3* db) {
  exec(db, "BEGIN");
  exec(db, "DROP TABLE IF EXISTS PlainMarket");
  exec(db,
       "CREATE TABLE PlainMarket AS SELECT Entity, Account, Enterprise, \"Group\", Type, "
       "round(AccountBalance, 2) AS AccountBalance, Units, Weight, TaxLine FROM "
       "DetailedNetWorthAfter WHERE trim(Entity) <> '' AND trim(Account) <> ''");
  exec(db,
       "UPDATE PlainMarket SET AccountBalance = (SELECT a.MarketValue FROM AssetStuff a WHERE "
       "a.Entity = PlainMarket.Entity AND a.Account = PlainMarket.Account AND a.Enterprise = "
       "PlainMarket.Enterprise AND a.\"Group\" = PlainMarket.\"Group\" AND a.Same = 0) WHERE "
       "EXISTS (SELECT 1 FROM AssetStuff a WHERE a.Entity = PlainMarket.Entity AND a.Account = "
       "PlainMarket.Account AND a.Enterprise = PlainMarket.Enterprise AND a.\"Group\" = "
       "PlainMarket.\"Group\" AND a.Same = 0)");
  exec(db,
       "INSERT INTO PlainMarket SELECT Entity, Account, Enterprise, \"Group\", 'Asset', "
       "MarketValue, Units, Weight, ' 735' FROM AssetStuff a WHERE NOT EXISTS (SELECT 1 FROM "
       "PlainMarket p WHERE p.Entity = a.Entity AND p.Account = a.Account AND p.Enterprise = "
       "a.Enterprise AND p.\"Group\" = a.\"Group\")");
  exec(db, "COMMIT");
}

long long count(qv::db::Database& books, const char* table) {
  return books.openRecordset(std::string("SELECT Count(*) AS N FROM ") + table)->field("N").toInt();
}

}  // namespace

int main() {
  const fs::path dir =
      fs::temp_directory_path() / ("qv_bench_market_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "CompanyDefault.MDB").string();
  fs::copy_file(fs::path(QV_PROGRAM_DIR) / "CompanyDefault.MDB", path);
  fill(path);
  auto books = qv::db::Database::open(path);
  qv::reports::DateWindowQueries(*books, {2026, 1, 1}, {2026, 12, 31});
  std::vector<double> ours, theirs;
  for (int run = 0; run < 5; ++run) {
    theirs.push_back(seconds([&] { plain(books->handle()); }));
    ours.push_back(seconds([&] { qv::books::BuildMarketWorkTable(*books); }));
  }
  const long long lines = count(*books, "MarketValueStuff");
  const long long plainLines = count(*books, "PlainMarket");
  const double a = qv::bench::median(ours);
  const double b = qv::bench::median(theirs);
  std::printf("market work table: %lld lines (plain %lld), %.3f s against %.3f s: %.2fx\n", lines,
              plainLines, a, b, a / b);
  books.reset();
  fs::remove_all(dir);
  return lines == plainLines ? 0 : 1;
}
