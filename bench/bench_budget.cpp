// Opening the budget screen's data on books of 100,000 purchases of three lines: the gathering
// of the actual cash, its classification and the budget lines, through our layer, beside the
// same work written as plain SQLite statements, in the same run. Each timed opening runs in a
// fresh process on a fresh copy of the books (the first opening after posting, which also
// writes every selection mark). Both sides' figures are checked against each other.

#include <sqlite3.h>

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
#include "reports/BudgetActuals.h"

namespace fs = std::filesystem;
using namespace qv::bench;

namespace {

const int kTransactions = qv::bench::sized(100000, 2000);

void exec(sqlite3* db, const char* sql) {
  char* e = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &e) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n%s\n", sql, e ? e : "");
    std::exit(1);
  }
}

// The figures both sides must agree on: rows, amounts by cash-flow type, budget lines.
std::string figures(sqlite3* db) {
  std::string out;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT 'A', TypeCode, count(*), round(sum(Amount), 2) FROM ActualData GROUP "
                     "BY TypeCode UNION ALL SELECT 'L', TypeCode, count(*), 0 FROM BudgetAccounts "
                     "GROUP BY TypeCode UNION ALL SELECT 'E', 0, count(*), 0 FROM BudgetEntities "
                     "ORDER BY 1, 2",
                     -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s%d:%d:%.2f ", sqlite3_column_text(s, 0),
                  sqlite3_column_int(s, 1), sqlite3_column_int(s, 2), sqlite3_column_double(s, 3));
    out += buf;
  }
  sqlite3_finalize(s);
  return out;
}

std::string layerFigures(const std::string& budgetPath) {
  sqlite3* db = nullptr;
  sqlite3_open(budgetPath.c_str(), &db);
  std::string f = figures(db);
  sqlite3_close(db);
  return f;
}

void runLayer(const std::string& books, const std::string& budget) {
  auto b = qv::db::Database::open(books);
  auto q = qv::db::Database::open(budget);
  qv::reports::GatherActualData(*b, *q);
}

// The same gathering as plain SQLite statements, the classification written out as SQL.
void runRaw(const std::string& books, const std::string& budget) {
  sqlite3* db = nullptr;
  sqlite3_open(books.c_str(), &db);
  exec(db, "BEGIN");
  exec(db,
       "UPDATE Details SET UseMe = CASE WHEN Type IN ('Receipts','Purchases','CapitalP',"
       "'CapitalS','Payroll') THEN -1 ELSE 0 END WHERE UseMe <> CASE WHEN Type IN ('Receipts',"
       "'Purchases','CapitalP','CapitalS','Payroll') THEN -1 ELSE 0 END");
  exec(db, "UPDATE Details SET Enterprise = ' ' WHERE Enterprise = ''");
  exec(db, "UPDATE Records SET Enterprise = ' ' WHERE Enterprise = ''");
  exec(db, "UPDATE Details SET \"Group\" = ' ' WHERE \"Group\" = ''");
  exec(db, "UPDATE Records SET \"Group\" = ' ' WHERE \"Group\" = ''");
  const std::string line =
      "CASE WHEN Entity <> ' ' AND Account <> ' ' AND ((ShowMe <> 0 AND Entity <> 'Cash' AND "
      "\"Transaction\" IN (SELECT \"Transaction\" FROM Details WHERE UseMe <> 0)) OR (Entity = "
      "'Cash' AND \"Transaction\" IN (SELECT \"Transaction\" FROM Details WHERE Type = 'Charge "
      "It'))) THEN -1 ELSE 0 END";
  exec(db, ("UPDATE Records SET UseMe = " + line + " WHERE UseMe <> " + line).c_str());
  exec(db, "COMMIT");
  sqlite3_close(db);

  sqlite3_open(budget.c_str(), &db);
  exec(db, ("ATTACH DATABASE '" + books + "' AS bk").c_str());
  exec(db, "BEGIN");
  exec(db, "DELETE FROM ActualData");
  exec(db,
       "INSERT INTO ActualData (Date, TheMonth, TypeCodeName, TopBottom, Entity, Account, "
       "Enterprise, \"Group\", Type, Amount, TypeCode, TheYear, UseMe) SELECT d, "
       "CAST(substr(d, 6, 2) AS INTEGER), CASE code WHEN 2 THEN 'Income' WHEN 4 THEN 'Money "
       "Borrowed' WHEN 6 THEN 'Capital Sales' WHEN 8 THEN 'Capital Gain' WHEN 10 THEN 'Other "
       "Assets Sold' WHEN 12 THEN 'NetWorth Shares Sold' WHEN 14 THEN 'Expense' WHEN 16 THEN "
       "'Loans Repaid' WHEN 18 THEN 'Capital Purchases' WHEN 20 THEN 'Capital Loss' WHEN 22 THEN "
       "'Other Assets Purchased' WHEN 24 THEN 'NetWorth Shares Purchased' ELSE ' ' END, CASE WHEN "
       "code > 13 THEN 'B' ELSE 'A' END, e, ac, en, g, t, CASE WHEN code IN (10, 16) THEN -amt "
       "WHEN code = 12 THEN CASE WHEN rtrim(ind) = 'DB' THEN -amt ELSE amt END WHEN code = 24 "
       "THEN CASE WHEN rtrim(ind) = 'DB' THEN amt ELSE -amt END ELSE amt END, code, "
       "CAST(substr(d, 1, 4) AS INTEGER), 0 FROM (SELECT *, CASE WHEN substr(t, 1, 1) = 'N' THEN "
       "CASE WHEN (CASE WHEN rtrim(ind) = 'DB' THEN -amt ELSE amt END) > 0 THEN 12 ELSE 24 END "
       "WHEN substr(t, 1, 1) = 'A' THEN CASE WHEN amt < 0 THEN 10 ELSE 22 END WHEN substr(ac, 1, "
       "12) = 'Capital Loss' THEN 20 WHEN substr(ac, 1, 12) = 'Capital Gain' THEN 8 WHEN "
       "substr(ac, 1, 7) = 'Cap Pur' THEN 18 WHEN substr(ac, 1, 9) = 'Cap Sales' THEN 6 WHEN e = "
       "'Liabilities' COLLATE BINARY THEN CASE WHEN amt < 0 THEN 16 ELSE 4 END WHEN substr(t, 1, "
       "1) = 'E' THEN 14 WHEN substr(t, 1, 1) = 'I' THEN 2 ELSE 0 END AS code FROM (SELECT r.Date "
       "AS d, r.Entity AS e, r.Account AS ac, r.Enterprise AS en, r.\"Group\" AS g, a.Type AS t, "
       "a.Indicator AS ind, coalesce(r.AmountAdjustment, 0) + coalesce(r.Adjustment, 0) AS amt "
       "FROM bk.Records AS r JOIN (SELECT Entity, Account, Type, Indicator, min(rowid) FROM "
       "bk.Accounts GROUP BY Entity, Account) AS a ON a.Entity = r.Entity AND a.Account = "
       "r.Account WHERE r.UseMe <> 0))");
  exec(db, "DELETE FROM BudgetAccounts");
  exec(db, "DELETE FROM BudgetEntities");
  struct Rule {
    const char* where;
    int a, b;
    const char* na;
    const char* nb;
  };
  const Rule rules[] = {
      {"rtrim(Type) = 'Income' COLLATE NOCASE AND Visible <> 0 AND Secondary = 0", 2, 0, "Income",
       ""},
      {"rtrim(Type) = 'Liability' COLLATE NOCASE AND Visible <> 0 AND Secondary = 0", 4, 16,
       "Money Borrowed", "Loans Repaid"},
      {"substr(Account, 1, 9) = 'Cap Sales' COLLATE NOCASE AND Visible <> 0", 6, 0, "Capital Sales",
       ""},
      {"substr(Account, 1, 12) = 'Capital Gain' COLLATE NOCASE AND Visible <> 0", 8, 0,
       "Capital Gain", ""},
      {"rtrim(Entity) = 'Assets' COLLATE NOCASE AND upper(substr(Type, 1, 1)) = 'A' AND "
       "Visible <> 0",
       10, 22, "Other Assets Sold", "Other Assets Purchased"},
      {"upper(substr(Type, 1, 1)) = 'N' AND Visible <> 0", 12, 24, "NetWorth Shares Sold",
       "NetWorth Shares Purchased"},
      {"rtrim(Type) = 'Expense' COLLATE NOCASE AND Visible <> 0 AND Secondary = 0", 14, 0,
       "Expense", ""},
      {"substr(Account, 1, 7) = 'Cap Pur' COLLATE NOCASE AND Visible <> 0", 18, 0,
       "Capital Purchases", ""},
      {"substr(Account, 1, 12) = 'Capital Loss' COLLATE NOCASE AND Visible <> 0", 20, 0,
       "Capital Loss", ""},
  };
  for (const Rule& r : rules) {
    for (int k = 0; k < 2; ++k) {
      const int code = k ? r.b : r.a;
      if (!code) continue;
      const std::string sql =
          "INSERT INTO BudgetAccounts (TypeCodeName, TopBottom, Entity, Account, Type, TypeCode, "
          "Enterprise, \"Group\") SELECT '" +
          std::string(k ? r.nb : r.na) + "', '" + (code > 13 ? "B" : "A") + "', Entity, " +
          "Account, Type, " + std::to_string(code) + ", ' ', ' ' FROM bk.Accounts WHERE " + r.where;
      exec(db, sql.c_str());
    }
  }
  exec(db,
       "INSERT INTO BudgetEntities (Entity, TypeCode, TypeCodeName) SELECT DISTINCT Entity, "
       "TypeCode, TypeCodeName FROM BudgetAccounts ORDER BY Entity, TypeCode, TypeCodeName");
  exec(db, "COMMIT");
  exec(db, "DETACH DATABASE bk");
  sqlite3_close(db);
}

// One timed opening in a child process; returns its seconds.
double child(const char* self, const char* side, const fs::path& books, const fs::path& budget) {
  const std::string out = (fs::temp_directory_path() / "qv_bench_budget.out").string();
  const std::string cmd = std::string("\"") + self + "\" " + side + " \"" + books.string() +
                          "\" \"" + budget.string() + "\" > \"" + out + "\"";
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "child %s failed\n", side);
    std::exit(1);
  }
  double s = 0;
  FILE* f = std::fopen(out.c_str(), "r");
  if (!f || std::fscanf(f, "%lf", &s) != 1) std::exit(1);
  std::fclose(f);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4) {
    const std::string side = argv[1];
    const double s =
        seconds([&] { side == "layer" ? runLayer(argv[2], argv[3]) : runRaw(argv[2], argv[3]); });
    std::printf("%.6f\n", s);
    return 0;
  }
  const fs::path program = QV_PROGRAM_DIR;
  const fs::path dir = fs::temp_directory_path() / "qv_bench_budget";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path master = dir / "Books.MDB";
  fs::copy_file(program / "Sample Farm" / "2CompanyDefault.MDB", master);
  {
    sqlite3* db = nullptr;
    sqlite3_open(master.string().c_str(), &db);
    exec(db, "BEGIN");
    static const char* accounts[] = {"Feed Purchased", "Seeds and Plants", "Chemicals",
                                     "Cap Pur Vehicles", "Fertilizers and Lime"};
    insertPurchases(
        db, kTransactions, 3, [](int t) { return t % 2 ? "Checking" : "Savings"; },
        [](int t, int l) { return std::string(accounts[(t + l) % 5]); });
    // Dates over three years, so the windows have something to mark.
    exec(db, "UPDATE Records SET Date = (2024 + \"Transaction\" % 3) || substr(Date, 5) ");
    exec(db, "COMMIT");
    sqlite3_close(db);
  }
  // First openings on fresh books (every mark written), then a second opening of the same
  // books (the marks already in place), each in a fresh process.
  std::vector<double> layer, raw, layerAgain, rawAgain;
  std::string figuresLayer, figuresRaw;
  for (int run = 0; run < qv::bench::sized(3, 1); ++run) {
    for (const char* side : {"raw", "layer"}) {
      const bool isRaw = std::string(side) == "raw";
      const fs::path books = dir / (std::string(side) + "_books.MDB");
      const fs::path budget = dir / (std::string(side) + "_budget.MDB");
      fs::remove(books);
      fs::remove(budget);
      fs::copy_file(master, books);
      fs::copy_file(program / "QvBudget.MDB", budget);
      (isRaw ? raw : layer).push_back(child(argv[0], side, books, budget));
      (isRaw ? figuresRaw : figuresLayer) = layerFigures(budget.string());
      (isRaw ? rawAgain : layerAgain).push_back(child(argv[0], side, books, budget));
      if (layerFigures(budget.string()) != (isRaw ? figuresRaw : figuresLayer)) {
        std::fprintf(stderr, "a second opening changed the figures\n");
        return 1;
      }
    }
  }
  if (figuresRaw != figuresLayer || figuresRaw.find("A14:") == std::string::npos) {
    std::fprintf(stderr, "figures differ:\n raw   %s\n layer %s\n", figuresRaw.c_str(),
                 figuresLayer.c_str());
    return 1;
  }
  const double l = median(layer), r = median(raw);
  std::printf("figures (both sides): %s\n", figuresRaw.c_str());
  std::printf(
      "first opening, %d transactions of 3 lines: layer %.3f s, raw SQLite %.3f s, "
      "ratio %.2fx (goal < 2x)\n",
      kTransactions, l, r, l / r);
  const double la = median(layerAgain), ra = median(rawAgain);
  std::printf("second opening of the same books: layer %.3f s, raw SQLite %.3f s, ratio %.2fx\n",
              la, ra, la / ra);
  fs::remove_all(dir);
  return 0;
}
