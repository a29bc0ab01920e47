// Times the database layer against the raw SQLite C API on a books database holding
// 100,000 transactions of three lines each:
//   (a) writing the transactions through Recordset AddNew/Update,
//   (b) the balance of one account key (header adjustments plus line amount adjustments),
//   (c) a trial-balance GROUP BY over every line.
// Each measurement is the median of several runs; the ratio is layer time / raw time.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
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
using qv::bench::median;
using qv::bench::seconds;

fs::path freshBooks(const fs::path& dir, const char* name) {
  fs::path target = dir / name;
  fs::remove(target);
  fs::copy_file(fs::path(QV_PROGRAM_DIR) / "Sample Farm" / "2CompanyDefault.MDB", target);
  return target;
}

void writeThroughLayer(const fs::path& file) {
  auto db = Database::open(file.string());
  qv::db::TransactionGuard guard(*db);
  qv::bench::emptyLedger(db->handle());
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
    details->Update();
    for (int l = 1; l <= kLinesPer; ++l) {
      records->AddNew();
      records->setField("Transaction", t);
      records->setField("Line", l);
      records->setField("Entity", "Farm");
      records->setField("Account", lineAccount(t, l));
      records->setField("Enterprise", " ");
      records->setField("Group", " ");
      records->setField("Amount", 100.0);
      records->setField("DBorCR", "DB");
      records->setField("AmountAdjustment", 100.0);
      records->setField("Adjustment", 100.0);
      records->setField("ShowMe", true);
      records->setField("AccountType", "DB");
      records->setField("Date", date);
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

void report(const char* what, double layer, double raw, double goal) {
  const double ratio = layer / raw;
  std::printf("%-44s layer %9.4f s  raw %9.4f s  ratio %5.2fx  (goal <= %.1fx) %s\n", what, layer,
              raw, ratio, goal, ratio <= goal ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : qv::bench::sized(3, 1);
  const fs::path dir = fs::temp_directory_path() / "qv_bench_books";
  fs::create_directories(dir);

  std::vector<double> layerWrite, rawWrite;
  for (int i = 0; i < runs; ++i) {
    fs::path a = freshBooks(dir, "Layer.MDB");
    layerWrite.push_back(seconds([&] { writeThroughLayer(a); }));
    fs::path b = freshBooks(dir, "Raw.MDB");
    rawWrite.push_back(seconds([&] { writeRaw(b); }));
  }

  // The layer and the raw API read the same file.
  const fs::path books = dir / "Layer.MDB";
  auto db = Database::open(books.string());
  sqlite3* raw = nullptr;
  sqlite3_open_v2(books.string().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);

  std::vector<double> layerBalance, rawBalance, layerTrial, rawTrial;
  double b1 = 0, b2 = 0;
  qv::bench::KeyedCents t1, t2;
  for (int i = 0; i < runs * 3; ++i) {
    layerBalance.push_back(seconds([&] { b1 = balanceThroughLayer(*db); }));
    rawBalance.push_back(
        seconds([&] { b2 = rawSum(raw, kBalanceDetailsRaw) + rawSum(raw, kBalanceRecordsRaw); }));
    layerTrial.push_back(seconds([&] { t1 = trialThroughLayer(*db); }));
    rawTrial.push_back(seconds([&] { t2 = trialRaw(raw); }));
  }
  sqlite3_close(raw);
  const bool sameTrial = qv::bench::sameFigures("trial balance", t1, t2);
  if (qv::bench::toCents(b1) != qv::bench::toCents(b2) || !sameTrial || t1.empty()) {
    std::fprintf(stderr, "results differ: balance %.2f vs %.2f, %zu and %zu trial keys\n", b1, b2,
                 t1.size(), t2.size());
    return 1;
  }

  std::printf("%d transactions of %d lines each, median of %d runs\n", transactions(), kLinesPer,
              runs);
  report("(a) write through Recordset", median(layerWrite), median(rawWrite), 3.0);
  report("(b) balance of one account key", median(layerBalance), median(rawBalance), 1.5);
  report("(c) trial-balance GROUP BY over all lines", median(layerTrial), median(rawTrial), 1.5);
  return 0;
}
