// The trial balance and the detailed income statement on books of 100,000 transactions of
// three lines, each beside the fastest plain SQLite statement that gives the same figures, in
// the same run. Every measurement runs in a fresh process (no cache of an earlier one helps);
// the sides run in turn, round after round, and their figures are compared key by key (entity,
// account, enterprise, group and column) to the cent.
//
//   bench_statements [--rounds=n]   fills the books, runs every measurement, prints the ratios
//   bench_statements <mode> <books> <settings>   one measurement; prints its seconds, then one
//                                                line per key and column: key, tab, cents
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchBooks.h"
#include "BenchTiming.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "reports/DateWindowQueries.h"
#include "reports/TaxYearTables.h"
#include "reports/TrialBalanceRun.h"

namespace {

using qv::bench::check;
using qv::bench::seconds;
namespace fs = std::filesystem;

const int kTransactions = qv::bench::sized(100000, 2000);
const char* const kExpenses[] = {
    "Feed Purchased", "Seeds and Plants",        "Fertilizers and Lime",  "Chemicals",
    "Labor Hired",    "Repairs and Maintenance", "Gasoline Fuel and Oil", "Utilities",
    "Insurance"};
const char* const kIncomes[] = {"Sales Crops and Grain", "Sales Raised Livestock",
                                "Custom Hire Income"};
const char* const kEnterprises[] = {" ", "Corn", "Beans", "Hogs", "Wheat"};

std::string dayOf(int t) {
  // 2024-01-01 on, one day in every 1,096 (three years), dates spread evenly.
  const long serial = qv::basic::Date{2024, 1, 1}.daySerial() + (t * 7L) % 1096;
  return qv::basic::Date::fromSerial(static_cast<double>(serial)).isoText();
}

// Rows as the transaction screen's save writes them: the header's signed effect in
// Details.Adjustment (AmountAdjustment 0), each line's in Records.AmountAdjustment (Adjustment 0).
void fill(const std::string& books) {
  sqlite3* db = nullptr;
  check(sqlite3_open(books.c_str(), &db), db, "open");
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  sqlite3_stmt* a = nullptr;
  check(sqlite3_prepare_v2(
            db,
            "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, "
            "\"Tax Schedule\", Visible) VALUES ('Farm', ?, 'Taxable', ?, ?, '   F', -1)",
            -1, &a, nullptr),
        db, "prepare accounts");
  for (const char* e : kExpenses) {
    sqlite3_bind_text(a, 1, e, -1, SQLITE_STATIC);
    sqlite3_bind_text(a, 2, "Expense", -1, SQLITE_STATIC);
    sqlite3_bind_text(a, 3, "DB", -1, SQLITE_STATIC);
    check(sqlite3_step(a), db, "account");
    sqlite3_reset(a);
  }
  for (const char* i : kIncomes) {
    sqlite3_bind_text(a, 1, i, -1, SQLITE_STATIC);
    sqlite3_bind_text(a, 2, "Income", -1, SQLITE_STATIC);
    sqlite3_bind_text(a, 3, "CR", -1, SQLITE_STATIC);
    check(sqlite3_step(a), db, "account");
    sqlite3_reset(a);
  }
  sqlite3_finalize(a);
  sqlite3_stmt* d = nullptr;
  sqlite3_stmt* r = nullptr;
  check(sqlite3_prepare_v2(
            db,
            "INSERT INTO Details (\"Transaction\", Type, Date, Reference, Name, Amount, "
            "Entity, Account, Enterprise, \"Group\", Indicator, DRorCR, Adjustment, "
            "AmountAdjustment, UnitAdjustment, WeightAdjustment, Line, Reconciled, "
            "Deposited, Comment, UseMe) VALUES (?,?,?,?,?,?,'Cash','Cash',' ',?,'DB',?,?,"
            "0,0,0,0,?,?,' ',0)",
            -1, &d, nullptr),
        db, "prepare details");
  check(
      sqlite3_prepare_v2(db,
                         "INSERT INTO Records (\"Transaction\", Line, Entity, Account, Enterprise, "
                         "\"Group\", Units, Weight, Amount, Percent, Balance, AccountType, DBorCR, "
                         "UnitAdjustment, WeightAdjustment, AmountAdjustment, Adjustment, ShowMe, "
                         "Reconciled, Deposited, Date, Comment, UseMe) VALUES (?,?,'Farm',?,?,' ',"
                         "0,0,?,0,0,?,?,0,0,?,0,-1,0,-1,?,' ',0)",
                         -1, &r, nullptr),
      db, "prepare records");
  for (int t = 1; t <= kTransactions; ++t) {
    const bool receipt = t % 4 == 0;
    const std::string date = dayOf(t);
    const double cents = static_cast<double>(t % 97) / 100.0;
    const double line[3] = {100 + cents, 50.25, 12.5 + cents};
    const double total = line[0] + line[1] + line[2];
    const std::string ref = std::to_string(1000 + t);
    sqlite3_bind_int(d, 1, t);
    sqlite3_bind_text(d, 2, receipt ? "Receipts" : "Purchases", -1, SQLITE_STATIC);
    sqlite3_bind_text(d, 3, date.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(d, 4, ref.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(d, 5, receipt ? "Grain Elevator" : "Farm Supply Co", -1, SQLITE_STATIC);
    sqlite3_bind_double(d, 6, total);
    sqlite3_bind_text(d, 7, receipt ? "Undistributed Cash" : "Checking", -1, SQLITE_STATIC);
    sqlite3_bind_text(d, 8, receipt ? "DB" : "CR", -1, SQLITE_STATIC);
    sqlite3_bind_double(d, 9, receipt ? total : -total);
    sqlite3_bind_int(d, 10, receipt ? -1 : 0);
    sqlite3_bind_int(d, 11, receipt ? 0 : -1);
    check(sqlite3_step(d), db, "details");
    sqlite3_reset(d);
    for (int l = 0; l < 3; ++l) {
      const char* account = receipt ? kIncomes[(t + l) % 3] : kExpenses[(t + l) % 9];
      sqlite3_bind_int(r, 1, t);
      sqlite3_bind_int(r, 2, l + 1);
      sqlite3_bind_text(r, 3, account, -1, SQLITE_STATIC);
      sqlite3_bind_text(r, 4, kEnterprises[(t + l) % 5], -1, SQLITE_STATIC);
      sqlite3_bind_double(r, 5, line[l]);
      sqlite3_bind_text(r, 6, receipt ? "CR" : "DB", -1, SQLITE_STATIC);
      sqlite3_bind_text(r, 7, receipt ? "CR" : "DB", -1, SQLITE_STATIC);
      sqlite3_bind_double(r, 8, line[l]);
      sqlite3_bind_text(r, 9, date.c_str(), -1, SQLITE_TRANSIENT);
      check(sqlite3_step(r), db, "records");
      sqlite3_reset(r);
    }
  }
  sqlite3_finalize(d);
  sqlite3_finalize(r);
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  sqlite3_close(db);
}

// The report's period and the trial balance's windows.
const qv::basic::Date kBegin{2026, 3, 1}, kEnd{2026, 12, 31}, kYear{2026, 1, 1};

// Figures by key and column, summed where a key comes twice. A figure of zero is no figure:
// a key the work table keeps with nothing in it equals a key the plain side never groups.
class Figures {
 public:
  void add(const std::string& key, const char* column, double v) {
    figures_[key + "|" + column] += qv::bench::toCents(v);
  }
  void print(double s) const {
    std::printf("%.6f\n", s);
    for (const auto& [key, cents] : figures_)
      if (cents != 0) std::printf("%s\t%lld\n", key.c_str(), cents);
  }

 private:
  qv::bench::KeyedCents figures_;
};

std::string keyOf(const std::string& entity, const std::string& account,
                  const std::string& enterprise, const std::string& group) {
  return entity + "|" + account + "|" + enterprise + "|" + group;
}

std::string columnText(sqlite3_stmt* st, int col) {
  const unsigned char* t = sqlite3_column_text(st, col);
  return t ? reinterpret_cast<const char*>(t) : "";
}

std::string fieldText(qv::db::Recordset& rs, const char* name) {
  const qv::db::Value v = rs.field(name);
  return v.isNull() ? "" : v.toString();
}

const char* const kTrialColumns[] = {"DB00",      "CR00", "Balance00", "DB11",     "CR11",
                                     "Balance11", "DB22", "CR22",      "Balance22"};
const char* const kIncomeColumns[] = {"Debits", "Credits", "AccountBalance"};

void runTrialBalance(const std::string& books, const std::string& settings) {
  Figures figures;
  const double s = seconds([&] {
    auto b = qv::db::Database::open(books);
    auto st = qv::db::Database::open(settings);
    const auto dates = qv::reports::ComputeTrialBalanceDates(kYear, kBegin, kEnd);
    qv::reports::RunTrialBalance(*b, *st, dates);
    auto rs = st->openRecordset("TrialBalData");
    for (; !rs->EOF(); rs->MoveNext()) {
      const std::string key = keyOf(fieldText(*rs, "Entity"), fieldText(*rs, "Account"),
                                    fieldText(*rs, "Enterprise"), fieldText(*rs, "Group"));
      for (const char* c : kTrialColumns) figures.add(key, c, rs->field(c).toDouble());
    }
  });
  // "D&one": the report screen's period back in the base queries (not timed).
  auto b = qv::db::Database::open(books);
  qv::reports::RestoreReportWindows(*b, kBegin, kEnd);
  figures.print(s);
}

// One pass over both tables: per key the three windows' debits, credits and balances. The
// plans: every line into the windows' sums; each table summed per key first; each table
// summed per key and day first (a day falls in one window whole), the days then into the
// windows.
enum class TrialPlan { Lines, PerTable, DayTotals };

void rawTrialBalance(const std::string& books, TrialPlan plan) {
  Figures figures;
  const double s = seconds([&] {
    sqlite3* db = nullptr;
    check(sqlite3_open(books.c_str(), &db), db, "open");
    const std::string cols =
        "sum(CASE WHEN Date < '2026-01-01' THEN d END) AS d0, "
        "sum(CASE WHEN Date < '2026-01-01' THEN c END) AS c0, "
        "sum(CASE WHEN Date < '2026-01-01' THEN b END) AS b0, "
        "sum(CASE WHEN Date BETWEEN '2026-01-01' AND '2026-02-28' THEN d END) AS d1, "
        "sum(CASE WHEN Date BETWEEN '2026-01-01' AND '2026-02-28' THEN c END) AS c1, "
        "sum(CASE WHEN Date BETWEEN '2026-01-01' AND '2026-02-28' THEN b END) AS b1, "
        "sum(CASE WHEN Date BETWEEN '2026-03-01' AND '2026-12-31' THEN d END) AS d2, "
        "sum(CASE WHEN Date BETWEEN '2026-03-01' AND '2026-12-31' THEN c END) AS c2, "
        "sum(CASE WHEN Date BETWEEN '2026-03-01' AND '2026-12-31' THEN b END) AS b2 ";
    auto part = [&](const char* table, const char* side) {
      return std::string("SELECT Entity, Account, Enterprise, \"Group\", Date, CASE WHEN ") + side +
             "='DB' THEN abs(Adjustment+AmountAdjustment) ELSE 0 END AS d, CASE WHEN " + side +
             "='CR' THEN abs(Adjustment+AmountAdjustment) ELSE 0 END AS c, "
             "Adjustment+AmountAdjustment AS b FROM " +
             table;
    };
    std::string sql;
    if (plan == TrialPlan::DayTotals) {
      auto days = [&](const char* table, const char* side) {
        return std::string("SELECT Entity, Account, Enterprise, \"Group\", Date, sum(CASE WHEN ") +
               side +
               "='DB' THEN abs(Adjustment+AmountAdjustment) ELSE 0 END) AS d, sum(CASE WHEN " +
               side +
               "='CR' THEN abs(Adjustment+AmountAdjustment) ELSE 0 END) AS c, "
               "sum(Adjustment+AmountAdjustment) AS b FROM " +
               table + " GROUP BY Entity, Account, Enterprise, \"Group\", Date";
      };
      sql = "SELECT Entity, Account, Enterprise, \"Group\", " + cols + "FROM (" +
            days("Details", "DRorCR") + " UNION ALL " + days("Records", "DBorCR") +
            ") GROUP BY Entity, Account, Enterprise, \"Group\"";
    } else if (plan == TrialPlan::PerTable) {
      auto grouped = [&](const char* table, const char* side) {
        return "SELECT Entity, Account, Enterprise, \"Group\", " + cols + "FROM (" +
               part(table, side) + ") GROUP BY Entity, Account, Enterprise, \"Group\"";
      };
      sql =
          "SELECT Entity, Account, Enterprise, \"Group\", sum(d0), sum(c0), sum(b0), sum(d1), "
          "sum(c1), sum(b1), sum(d2), sum(c2), sum(b2) FROM (" +
          grouped("Details", "DRorCR") + " UNION ALL " + grouped("Records", "DBorCR") +
          ") GROUP BY Entity, Account, Enterprise, \"Group\"";
    } else {
      sql = "SELECT Entity, Account, Enterprise, \"Group\", " + cols + "FROM (" +
            part("Details", "DRorCR") + " UNION ALL " + part("Records", "DBorCR") +
            ") GROUP BY Entity, Account, Enterprise, \"Group\"";
    }
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db, "prepare");
    while (sqlite3_step(st) == SQLITE_ROW) {
      const std::string key =
          keyOf(columnText(st, 0), columnText(st, 1), columnText(st, 2), columnText(st, 3));
      for (int i = 0; i < 9; ++i)
        figures.add(key, kTrialColumns[i], sqlite3_column_double(st, 4 + i));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
  });
  figures.print(s);
}

void runIncomeStatement(const std::string& books) {
  Figures figures;
  const double s = seconds([&] {
    auto b = qv::db::Database::open(books);
    auto rs = b->openRecordset("DetailedIncomeStatement");
    for (; !rs->EOF(); rs->MoveNext()) {
      const std::string key = keyOf(fieldText(*rs, "Entity"), fieldText(*rs, "Account"),
                                    fieldText(*rs, "Enterprise"), fieldText(*rs, "Group"));
      for (const char* c : kIncomeColumns) figures.add(key, c, rs->field(c).toDouble());
    }
  });
  figures.print(s);
}

void rawIncomeStatement(const std::string& books, bool perTable) {
  Figures figures;
  const double s = seconds([&] {
    sqlite3* db = nullptr;
    check(sqlite3_open(books.c_str(), &db), db, "open");
    auto part = [&](const char* table, const char* side, bool group) {
      std::string p = std::string("SELECT Entity, Account, Enterprise, \"Group\", ") +
                      (group ? "sum(" : "(") + "CASE WHEN " + side +
                      "='DB' THEN abs(Adjustment+AmountAdjustment) ELSE 0 END) AS d, " +
                      (group ? "sum(" : "(") + "CASE WHEN " + side +
                      "='CR' THEN abs(Adjustment+AmountAdjustment) ELSE 0 END) AS c, " +
                      (group ? "sum(" : "(") + "Adjustment+AmountAdjustment) AS b FROM " + table +
                      " WHERE Date BETWEEN '2026-03-01' AND '2026-12-31'";
      if (group) p += " GROUP BY Entity, Account, Enterprise, \"Group\"";
      return p;
    };
    const std::string sql =
        "SELECT u.Entity, u.Account, u.Enterprise, u.\"Group\", sum(d), sum(c), sum(b) FROM (" +
        part("Details", "DRorCR", perTable) + " UNION ALL " + part("Records", "DBorCR", perTable) +
        ") AS u JOIN Accounts2 AS a ON a.Entity = u.Entity AND a.Account = u.Account WHERE "
        "rtrim(a.Type) IN ('Income', 'Expense') GROUP BY u.Entity, u.Account, u.Enterprise, "
        "u.\"Group\"";
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db, "prepare");
    while (sqlite3_step(st) == SQLITE_ROW) {
      const std::string key =
          keyOf(columnText(st, 0), columnText(st, 1), columnText(st, 2), columnText(st, 3));
      for (int i = 0; i < 3; ++i)
        figures.add(key, kIncomeColumns[i], sqlite3_column_double(st, 4 + i));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
  });
  figures.print(s);
}

struct Result {
  double seconds = 0;
  qv::bench::KeyedCents figures;
};

// One measurement in a fresh process: its seconds and its figures by key.
Result measure(const std::string& self, const std::string& mode, const std::string& books,
               const std::string& settings) {
  const std::string cmd = "\"" + self + "\" " + mode + " \"" + books + "\" \"" + settings + "\"";
  FILE* p = popen(cmd.c_str(), "r");
  Result r;
  if (!p) return r;
  std::string out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  bool first = true;
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(at, end - at);
    at = end + 1;
    if (first) {
      r.seconds = std::atof(line.c_str());
      first = false;
      continue;
    }
    const size_t tab = line.rfind('\t');
    if (tab != std::string::npos)
      r.figures[line.substr(0, tab)] = std::atoll(line.c_str() + tab + 1);
  }
  pclose(p);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = qv::bench::sized(5, 1);
  if (argc == 2 && std::string(argv[1]).rfind("--rounds=", 0) == 0)
    rounds = std::max(1, std::atoi(argv[1] + 9));
  if (argc == 4) {
    const std::string mode = argv[1];
    if (mode == "tb") runTrialBalance(argv[2], argv[3]);
    if (mode == "tb-raw") rawTrialBalance(argv[2], TrialPlan::Lines);
    if (mode == "tb-raw-grouped") rawTrialBalance(argv[2], TrialPlan::PerTable);
    if (mode == "tb-raw-days") rawTrialBalance(argv[2], TrialPlan::DayTotals);
    if (mode == "is") runIncomeStatement(argv[2]);
    if (mode == "is-raw") rawIncomeStatement(argv[2], false);
    if (mode == "is-raw-grouped") rawIncomeStatement(argv[2], true);
    if (mode == "strip") {
      // An experiment: the six base views without their ORDER BY (the windows kept).
      auto b = qv::db::Database::open(argv[2]);
      for (const char* v : {"DetailDBorCR", "RecordDBorCR", "DetailDBorCRT", "RecordDBorCRT",
                            "DetailDBorCRBT", "RecordDBorCRBT"}) {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(b->handle(), "SELECT sql FROM sqlite_master WHERE name = ?", -1,
                                 &st, nullptr),
              b->handle(), "sql");
        sqlite3_bind_text(st, 1, v, -1, SQLITE_STATIC);
        std::string sql;
        if (sqlite3_step(st) == SQLITE_ROW)
          sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        const size_t order = sql.rfind("ORDER BY");
        if (order == std::string::npos) continue;
        sql = sql.substr(0, order);
        check(sqlite3_exec(b->handle(), (std::string("DROP VIEW \"") + v + "\"").c_str(), nullptr,
                           nullptr, nullptr),
              b->handle(), "drop");
        check(sqlite3_exec(b->handle(), sql.c_str(), nullptr, nullptr, nullptr), b->handle(),
              "create");
      }
    }
    if (mode == "plan") {
      auto b = qv::db::Database::open(argv[2]);
      sqlite3_stmt* st = nullptr;
      const std::string sql = std::string("EXPLAIN QUERY PLAN SELECT * FROM \"") + argv[3] + "\"";
      check(sqlite3_prepare_v2(b->handle(), sql.c_str(), -1, &st, nullptr), b->handle(), "plan");
      while (sqlite3_step(st) == SQLITE_ROW)
        std::printf("%d %d %s\n", sqlite3_column_int(st, 0), sqlite3_column_int(st, 1),
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
      sqlite3_finalize(st);
    }
    return 0;
  }
  const fs::path dir = fs::temp_directory_path() / "bench_statements";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string books = (dir / "CompanyDefault.MDB").string();
  const std::string settings = (dir / "CompanyDefault2.MDB").string();
  fs::copy_file(fs::path(QV_PROGRAM_DIR) / "CompanyDefault.MDB", books);
  fs::copy_file(fs::path(QV_PROGRAM_DIR) / "CompanyDefault2.MDB", settings);
  std::printf("filling %d transactions of three lines...\n", kTransactions);
  fill(books);
  {
    // The report screen's load: the tax year copied and the period's windows set up.
    auto b = qv::db::Database::open(books);
    auto d = qv::db::Database::open((fs::path(QV_PROGRAM_DIR) / "1QvDefault.MDB").string());
    qv::reports::CopyTaxYear(*b, *d, "1999");
    qv::reports::DateWindowQueries(*b, kBegin, kEnd);
  }
  struct Pair {
    const char* name;
    const char* ours;
    std::vector<const char*> raw;
  };
  bool allSame = true;
  for (const Pair& p : {Pair{"trial balance", "tb", {"tb-raw", "tb-raw-grouped", "tb-raw-days"}},
                        Pair{"detailed income statement", "is", {"is-raw", "is-raw-grouped"}}}) {
    // Round after round: ours, then each plain plan; the round's ratio is against its
    // fastest plain plan. Every run's figures are held to ours of the first round.
    std::vector<double> oursTimes, plainTimes, ratios;
    qv::bench::KeyedCents expected;
    bool same = true;
    for (int round = 0; round < rounds; ++round) {
      const Result ours = measure(argv[0], p.ours, books, settings);
      if (round == 0) expected = ours.figures;
      same = qv::bench::sameFigures(p.ours, ours.figures, expected) && same;
      double fastest = 0;
      for (const char* raw : p.raw) {
        const Result r = measure(argv[0], raw, books, settings);
        same = qv::bench::sameFigures(raw, expected, r.figures) && same;
        if (fastest == 0 || r.seconds < fastest) fastest = r.seconds;
      }
      oursTimes.push_back(ours.seconds);
      plainTimes.push_back(fastest);
      ratios.push_back(ours.seconds / std::max(fastest, 1e-9));
    }
    if (expected.empty()) same = false;
    qv::bench::Ratios r;
    r.min = *std::min_element(ratios.begin(), ratios.end());
    r.max = *std::max_element(ratios.begin(), ratios.end());
    r.median = qv::bench::median(ratios);
    r.ours = qv::bench::median(oursTimes);
    r.plain = qv::bench::median(plainTimes);
    qv::bench::printRatios(p.name, r, 1.5);
    std::printf("  %zu figures by key, %s\n", expected.size(), same ? "equal" : "DIFFER");
    allSame = allSame && same;
  }
  if (!std::getenv("QV_BENCH_KEEP")) fs::remove_all(dir);
  return allSame ? 0 : 1;
}
