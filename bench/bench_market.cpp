// Opening the market-value screen rebuilds its work table: on books of 100,000 postings over
// 5,000 asset groups with 2,000 asset items, the rebuild beside the plain SQLite statements that
// give the same lines and values (book lines, market values applied, items without a line
// added), in the same run, on the same connection.
//
//   bench_market            fills the books, times both, compares every line by its key,
//                           prints the ratio
#include <sqlite3.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BenchBooks.h"
#include "BenchReadAhead.h"
#include "BenchTiming.h"
#include "books/MarketWorkTable.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "reports/DateWindowQueries.h"

namespace {

using qv::bench::check;
using qv::bench::seconds;
namespace fs = std::filesystem;

const int kPostings = qv::bench::sized(100000, 2000);
const int kGroups = qv::bench::sized(5000, 100);
const int kItems = qv::bench::sized(2000, 40);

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

// The same lines and values with set statements on the layer's own connection: the balances
// to the period's end per key read once, typed by the report chart; the balance-sheet keys
// listed with each entity's income less its expenses as one line; the items' market values
// applied and the items without a line added.
void plain(sqlite3* db) {
  exec(db, "BEGIN");
  exec(db, "DROP TABLE IF EXISTS PlainMarket");
  exec(db,
       "CREATE TABLE PlainMarket AS WITH K AS MATERIALIZED (SELECT S.Entity, S.Account, "
       "S.Enterprise, S.\"Group\", sum(S.b) AS b, sum(S.u) AS u, sum(S.w) AS w, "
       "coalesce(trim(A.Type), '') AS Type FROM (SELECT Entity, Account, Enterprise, \"Group\", "
       "sum(Adjustment) + sum(AmountAdjustment) AS b, sum(UnitAdjustment) AS u, "
       "sum(WeightAdjustment) AS w FROM Details WHERE Date <= '2026-12-31' GROUP BY 1, 2, 3, 4 "
       "UNION ALL SELECT Entity, Account, Enterprise, \"Group\", sum(Adjustment) + "
       "sum(AmountAdjustment), sum(UnitAdjustment), sum(WeightAdjustment) FROM Records WHERE "
       "Date <= '2026-12-31' GROUP BY 1, 2, 3, 4) AS S LEFT JOIN Accounts2 AS A ON A.Entity = "
       "S.Entity AND A.Account = S.Account GROUP BY 1, 2, 3, 4, A.Type), L AS MATERIALIZED "
       "(SELECT * FROM K WHERE trim(Entity) <> '' AND trim(Account) <> '' AND Type NOT IN "
       "('Income', 'Expense')) SELECT L.Entity, "
       "L.Account, L.Enterprise, L.\"Group\", CASE WHEN M.Same = 0 THEN M.MarketValue ELSE "
       "round(L.b, 2) END AS AccountBalance, CASE WHEN M.Same = 0 THEN M.Units ELSE L.u END AS "
       "Units, CASE WHEN M.Same = 0 THEN M.Weight ELSE L.w END AS Weight FROM L LEFT JOIN "
       "AssetStuff AS M ON "
       "M.Entity = L.Entity AND M.Account = L.Account AND M.Enterprise = L.Enterprise AND "
       "M.\"Group\" = L.\"Group\" UNION ALL SELECT Entity, 'Income less Expenses to Date', ' ', "
       "' ', round(sum(CASE WHEN Type = 'Income' THEN b ELSE -b END), 2), 0, 0 FROM K WHERE Type "
       "IN ('Income', 'Expense') AND trim(Entity) <> '' GROUP BY Entity UNION ALL SELECT "
       "M.Entity, M.Account, M.Enterprise, M.\"Group\", M.MarketValue, M.Units, M.Weight FROM "
       "AssetStuff AS M LEFT JOIN L ON M.Entity = L.Entity AND M.Account = L.Account AND "
       "M.Enterprise = "
       "L.Enterprise AND M.\"Group\" = L.\"Group\" WHERE L.Entity IS NULL");
  exec(db, "COMMIT");
}

// Each line's balance (in cents), units and weight by its key, and the count of lines.
qv::bench::KeyedCents keyedLines(qv::db::Database& books, const char* table) {
  qv::bench::KeyedCents keyed;
  auto rs = books.openRecordset(
      std::string("SELECT Entity, Account, Enterprise, [Group], AccountBalance, Units, Weight "
                  "FROM ") +
      table);
  for (; !rs->EOF(); rs->MoveNext()) {
    const std::string key = rs->field("Entity").toString() + "|" + rs->field("Account").toString() +
                            "|" + rs->field("Enterprise").toString() + "|" +
                            rs->field("Group").toString();
    keyed[key + "|balance"] += qv::bench::toCents(rs->field("AccountBalance").toDouble());
    keyed[key + "|units"] += qv::bench::toCents(rs->field("Units").toDouble());
    keyed[key + "|weight"] += qv::bench::toCents(rs->field("Weight").toDouble());
    ++keyed["lines"];
  }
  return keyed;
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
  if (std::getenv("QV_BENCH_PARTS")) {
    // Where the rebuild's time goes: its steps one by one, in one transaction as it runs them.
    qv::db::TransactionGuard build(*books);
    if (books->hasTable(qv::books::MarketTable)) books->execute("Drop Table MarketValueStuff");
    std::vector<qv::books::MarketLine> lines;
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"create", [&] { qv::books::CreateMarketValueStuff(*books); }},
        {"fill from the net worth", [&] { lines = qv::books::FillMarketFromNetWorth(*books); }},
        {"apply market values", [&] { qv::books::ApplyAssetMarketValues(*books, lines); }},
        {"add missing items", [&] { qv::books::AddMissingAssetLines(*books, lines); }},
        {"label", [&] { qv::books::LabelMarketLines(lines); }},
        {"classify", [&] { qv::books::ClassifyMarketLines(*books, lines); }},
        {"write the lines", [&] { qv::books::WriteMarketLines(*books, lines); }}};
    for (const auto& [name, step] : steps) std::printf("  %-28s %8.4f s\n", name, seconds(step));
  }
  // The sides in turn, round after round; the ratio taken per round, with processor time.
  const qv::bench::Ratios r = qv::bench::interleaved(
      qv::bench::sized(5, 1), [&] { qv::books::BuildMarketWorkTable(*books); },
      [&] {
        // The books read ahead beside the read, as the rebuild reads them.
        const qv::bench::PlainReadAhead ahead(path);
        plain(books->handle());
      });
  const long long lines = count(*books, "MarketValueStuff");
  const long long plainLines = count(*books, "PlainMarket");
  const bool same =
      qv::bench::sameFigures("market work table", keyedLines(*books, "MarketValueStuff"),
                             keyedLines(*books, "PlainMarket"));
  std::printf("market work table: %lld lines (plain %lld)\n", lines, plainLines);
  qv::bench::printRatios("market work table", r, 2.0);
  books.reset();
  if (!std::getenv("QV_BENCH_KEEP")) fs::remove_all(dir);
  return same && lines == plainLines ? 0 : 1;
}
