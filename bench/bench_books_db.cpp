// Times the database layer against the raw SQLite C API on a books database holding
// 100,000 transactions of three lines each:
//   (a) writing the transactions through Recordset AddNew/Update, beside the same rows written
//       with one bound INSERT per table (BenchBooks.h) in one transaction; each side writes a
//       fresh file of its own, and both files are read back and compared row by row, column by
//       column (type and text), a difference failing the run;
//   (b) the balance of one account key (header adjustments plus line amount adjustments), each
//       side on its own file: two sums on the key indexes;
//   (c) a trial-balance GROUP BY over every line, each side on its own file, compared key by
//       key (sum to the cent and line count).
// The sides run in turn, round after round; the ratio (layer time / raw time) is taken per
// round and told as its minimum, median and maximum.
//
//   bench_books_db [write rounds=3]   (each read runs three times as many rounds)
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchBooks.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace fs = std::filesystem;
using qv::db::Database;
using qv::db::Value;

namespace {

int transactions() { return qv::bench::sized(100000, 2000); }
constexpr int kLinesPer = 3;

const char* kGroups[] = {"Checking", "Savings", "Undistributed Cash", "Cash"};
std::string lineAccount(int t, int l) {
  const auto& accounts = qv::bench::farmExpenseAccounts();
  return accounts[static_cast<std::size_t>(t + l) % accounts.size()];
}

using qv::bench::check;
using qv::bench::isoDate;

fs::path freshBooks(const fs::path& dir, const char* name) {
  fs::path target = dir / name;
  fs::remove(target);
  fs::copy_file(fs::path(QV_PROGRAM_DIR) / "Sample Farm" / "2CompanyDefault.MDB", target);
  return target;
}

// The rows the raw side writes (BenchBooks.h's purchases, as the transaction screen's save
// writes them), through the record layer: one AddNew/Update per row, in one transaction.
void writeThroughLayer(const fs::path& file) {
  auto db = Database::open(file.string());
  qv::db::TransactionGuard guard(*db);
  qv::bench::emptyLedger(db->handle());
  const std::map<std::string, std::string> sides = qv::bench::chartSides(db->handle(), "Farm");
  auto details = db->openRecordset("Details");
  auto records = db->openRecordset("Records");
  for (int t = 1; t <= transactions(); ++t) {
    const std::string date = isoDate(t);
    details->AddNew();
    details->setField("Transaction", t);
    details->setField("Type", "Purchases");
    details->setField("Date", date);
    details->setField("Reference", std::to_string(1000 + t));
    details->setField("Name", "Farm Supply Co");
    details->setField("Amount", 300.0);
    details->setField("Entity", "Cash");
    details->setField("Account", "Cash");
    details->setField("Enterprise", " ");
    details->setField("Group", kGroups[t % 4]);
    details->setField("Indicator", "DB");
    details->setField("DRorCR", "CR");
    details->setField("Adjustment", -300.0);
    for (const char* blank : {"Address1", "Address2", "CSZ"}) details->setField(blank, " ");
    details->setField("CheckMemo", "");
    details->setField("Deposited", true);
    details->setField("Note", "");
    details->Update();
    for (int l = 1; l <= kLinesPer; ++l) {
      const std::string account = lineAccount(t, l);
      const std::string& side = sides.at(account);
      records->AddNew();
      records->setField("Transaction", t);
      records->setField("Line", l);
      records->setField("Entity", "Farm");
      records->setField("Account", account);
      records->setField("Enterprise", " ");
      records->setField("Group", " ");
      records->setField("Amount", 100.0);
      records->setField("DBorCR", "DB");
      records->setField("AmountAdjustment", side != "DB" ? -100.0 : 100.0);
      records->setField("ShowMe", true);
      records->setField("Date", date);
      records->setField("AccountType", side);
      records->setField("Comment", " ");
      records->setField("Deposited", true);
      records->Update();
    }
  }
  guard.commit();
}

void writeRaw(const fs::path& file) {
  sqlite3* db = nullptr;
  check(sqlite3_open(file.string().c_str(), &db), db, "open");
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  qv::bench::insertPurchases(
      db, transactions(), kLinesPer, [](int t) { return std::string(kGroups[t % 4]); },
      lineAccount);
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  sqlite3_close(db);
}

const char* kBalanceDetailsJet =
    "Select Sum([Adjustment]) as Total1 from Details where [Entity] = ? and [Account] = ? "
    "and [Group] = ? and [Enterprise] = ?";
const char* kBalanceRecordsJet =
    "Select Sum([AmountAdjustment]) as Total2 from Records where [Entity] = ? and [Account] = ? "
    "and [Group] = ? and [Enterprise] = ?";
const char* kBalanceDetailsRaw =
    "SELECT sum(Adjustment) FROM Details WHERE Entity = ? AND Account = ? AND \"Group\" = ? "
    "AND Enterprise = ?";
const char* kBalanceRecordsRaw =
    "SELECT sum(AmountAdjustment) FROM Records WHERE Entity = ? AND Account = ? AND \"Group\" = ? "
    "AND Enterprise = ?";

double balanceThroughLayer(Database& db) {
  const std::vector<Value> key = {"Cash", "Cash", "Checking", " "};
  auto r1 = db.openRecordset(kBalanceDetailsJet, key);
  auto r2 = db.openRecordset(kBalanceRecordsJet, key);
  return r1->field("Total1").toDouble() + r2->field("Total2").toDouble();
}

double rawSum(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, "prepare balance");
  const char* key[] = {"Cash", "Cash", "Checking", " "};
  for (int i = 0; i < 4; ++i) sqlite3_bind_text(s, i + 1, key[i], -1, SQLITE_STATIC);
  check(sqlite3_step(s), db, "balance");
  double v = sqlite3_column_double(s, 0);
  sqlite3_finalize(s);
  return v;
}

const char* kTrialJet =
    "Select [Entity], [Account], [Enterprise], [Group], Sum([Adjustment]) as SumOfAdjustment, "
    "Count(*) as Lines from Records Group By [Entity], [Account], [Enterprise], [Group] "
    "Order By [Entity], [Account]";
const char* kTrialRaw =
    "SELECT Entity, Account, Enterprise, \"Group\", sum(Adjustment), count(*) FROM Records "
    "GROUP BY Entity, Account, Enterprise, \"Group\" ORDER BY Entity, Account";

// Each key's sum (in cents) and line count.
qv::bench::KeyedCents trialThroughLayer(Database& db) {
  qv::bench::KeyedCents keyed;
  auto rs = db.openRecordset(kTrialJet);
  for (; !rs->EOF(); rs->MoveNext()) {
    const std::string key = rs->field("Entity").toString() + "|" + rs->field("Account").toString() +
                            "|" + rs->field("Enterprise").toString() + "|" +
                            rs->field("Group").toString();
    keyed[key + "|sum"] = qv::bench::toCents(rs->field("SumOfAdjustment").toDouble());
    keyed[key + "|lines"] = rs->field("Lines").toInt();
  }
  return keyed;
}

qv::bench::KeyedCents trialRaw(sqlite3* db) {
  qv::bench::KeyedCents keyed;
  sqlite3_stmt* s = nullptr;
  check(sqlite3_prepare_v2(db, kTrialRaw, -1, &s, nullptr), db, "prepare trial");
  while (sqlite3_step(s) == SQLITE_ROW) {
    std::string key;
    for (int c = 0; c < 4; ++c) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
      key += (c ? "|" : "") + std::string(t ? t : "");
    }
    keyed[key + "|sum"] = qv::bench::toCents(sqlite3_column_double(s, 4));
    keyed[key + "|lines"] = sqlite3_column_int64(s, 5);
  }
  sqlite3_finalize(s);
  return keyed;
}

// Every row of the ledger's two tables, column by column (its type and its text), keyed by the
// transaction and line: what the two sides' files are compared by.
std::map<std::string, std::string> ledgerRows(const fs::path& file) {
  std::map<std::string, std::string> rows;
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
  qv::bench::keyedRows(db, "SELECT 'Details ' || \"Transaction\", * FROM Details", rows);
  qv::bench::keyedRows(db, "SELECT 'Records ' || \"Transaction\" || '/' || Line, * FROM Records",
                       rows);
  sqlite3_close(db);
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : qv::bench::sized(3, 1);
  const int readRounds = std::max(3, runs * 3);
  const fs::path dir = fs::temp_directory_path() / "qv_bench_books";
  fs::create_directories(dir);
  const fs::path layerBooks = dir / "Layer.MDB";
  const fs::path rawBooks = dir / "Raw.MDB";

  // (a) Each side writes fresh books of its own; both files are read back and compared row by
  // row, column by column.
  bool same = true;
  qv::bench::Rounds writes;
  for (int r = 0; r < runs; ++r) {
    freshBooks(dir, "Layer.MDB");
    freshBooks(dir, "Raw.MDB");
    writes.run([&] { writeThroughLayer(layerBooks); }, [&] { writeRaw(rawBooks); });
    const auto layerRows = ledgerRows(layerBooks);
    const auto rawRows = ledgerRows(rawBooks);
    same = qv::bench::sameTexts("the written rows", layerRows, rawRows) &&
           layerRows.size() == static_cast<std::size_t>(transactions()) * (1 + kLinesPer) && same;
  }
  const qv::bench::Ratios write = writes.ratios();
  if (!same) {
    std::fprintf(stderr, "the two sides wrote different rows\n");
    return 1;
  }

  // (b) and (c): each side reads the books it wrote.
  auto db = Database::open(layerBooks.string());
  sqlite3* raw = nullptr;
  check(sqlite3_open_v2(rawBooks.string().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), raw,
        "open raw");
  double b1 = 0, b2 = 0;
  qv::bench::KeyedCents t1, t2;
  const qv::bench::Ratios balance = qv::bench::interleaved(
      readRounds, [&] { b1 = balanceThroughLayer(*db); },
      [&] { b2 = rawSum(raw, kBalanceDetailsRaw) + rawSum(raw, kBalanceRecordsRaw); });
  const qv::bench::Ratios trial = qv::bench::interleaved(
      readRounds, [&] { t1 = trialThroughLayer(*db); }, [&] { t2 = trialRaw(raw); });
  sqlite3_close(raw);
  const bool sameTrial = qv::bench::sameFigures("trial balance", t1, t2);
  if (qv::bench::toCents(b1) != qv::bench::toCents(b2) || !sameTrial || t1.empty()) {
    std::fprintf(stderr, "results differ: balance %.2f vs %.2f, %zu and %zu trial keys\n", b1, b2,
                 t1.size(), t2.size());
    return 1;
  }

  std::printf("%d transactions of %d lines each; %d rounds of the write, %d of each read\n",
              transactions(), kLinesPer, runs, readRounds);
  std::printf("(a) every row of both files agrees, column by column\n");
  qv::bench::printRatios("(a) write through Recordset", write, 3.0);
  qv::bench::printRatios("(b) balance of one account key", balance, 1.5);
  qv::bench::printRatios("(c) trial-balance GROUP BY over all lines", trial, 1.5);
  db.reset();
  fs::remove_all(dir);
  return 0;
}
