// The cash-flow calculation on books of 100,000 purchases of three lines, beside the plain
// SQLite plan that writes the same work table in one set statement (the cash lines classified
// by the program's one classification rule, called as an SQL function), the sides in turn.
// Both sides' figures are read back per key (line, account key, month) and compared to the
// cent, with the opening cash.
//
//   bench_cashflow [transactions] [rounds]
#include <sqlite3.h>

#include <QString>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchBooks.h"
#include "BenchTiming.h"
#include "platform/db/Database.h"
#include "reports/CashFlowCalculation.h"
#include "reports/CashFlowClassification.h"

namespace fs = std::filesystem;
using qv::reports::CashFlowClassification;

namespace {

const char* kAccounts[] = {"Seed", "Fertilizer", "Fuel"};

QString textArg(sqlite3_value* v) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return QString::fromUtf8(t ? t : "");
}

CashFlowClassification::Move moveOf(sqlite3_value** argv) {
  return {textArg(argv[0]), textArg(argv[1]), textArg(argv[2]), textArg(argv[3]),
          qv::basic::Money::ofDouble(sqlite3_value_double(argv[4]))};
}

void codeOf(sqlite3_context* c, int, sqlite3_value** argv) {
  sqlite3_result_int(c, CashFlowClassification::classify(moveOf(argv)).typeCode);
}

void textOf(sqlite3_context* c, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  sqlite3_result_text(c, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void nameOf(sqlite3_context* c, int, sqlite3_value** argv) {
  textOf(c, CashFlowClassification::typeCodeName(sqlite3_value_int(argv[0])));
}

void sideOf(sqlite3_context* c, int, sqlite3_value** argv) {
  textOf(c, CashFlowClassification::topBottom(sqlite3_value_int(argv[0])));
}

void registerClassification(sqlite3* db) {
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_function(db, "cf_code", 5, flags, nullptr, codeOf, nullptr, nullptr);
  sqlite3_create_function(db, "cf_name", 1, flags, nullptr, nameOf, nullptr, nullptr);
  sqlite3_create_function(db, "cf_side", 1, flags, nullptr, sideOf, nullptr, nullptr);
}

void exec(sqlite3* db, const std::string& sql) {
  char* e = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &e) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n%s\n", sql.c_str(), e ? e : "");
    std::exit(1);
  }
}

// The cash lines of 2026 into CFlow, classified, in one statement; the opening cash.
double plainCalculation(sqlite3* db) {
  std::string months, quarters;
  for (int i = 1; i <= 12; ++i)
    months += ", CASE WHEN mo = " + std::to_string(i) + " THEN amt ELSE 0 END";
  for (int i = 1; i <= 4; ++i)
    quarters += ", CASE WHEN (mo + 2) / 3 = " + std::to_string(i) + " THEN amt ELSE 0 END";
  std::string names =
      "\"Transaction\", Date, TheMonth, TypeCodeName, TopBottom, Entity, "
      "Account, Enterprise, \"Group\", Type, MoIndex, QIndex, Amount";
  for (int i = 1; i <= 12; ++i) names += ", M" + std::to_string(i);
  for (int i = 1; i <= 4; ++i) names += ", Q" + std::to_string(i);
  names += ", TypeCode, Secondary, Inv, Capital, Header";
  // Each line is classified once; the moves that count by their size take it as the rule does.
  using C = CashFlowClassification;
  std::string bySize;
  for (int code : {C::OtherAssetsSold, C::NetWorthSharesSold, C::LoansRepaid,
                   C::OtherAssetsPurchased, C::NetWorthSharesPurchased})
    bySize += (bySize.empty() ? "" : ", ") + std::to_string(code);
  exec(db, "BEGIN");
  exec(db, "DELETE FROM CFlow");
  exec(db,
       "WITH x AS MATERIALIZED (SELECT r.\"Transaction\" AS t, r.Date AS d, r.Entity AS e, "
       "r.Account AS a, CASE WHEN r.Enterprise = '' THEN ' ' ELSE r.Enterprise END AS p, CASE "
       "WHEN r.\"Group\" = '' THEN ' ' ELSE r.\"Group\" END AS g, d.Type AS ty, "
       "CAST(substr(r.Date, 6, 2) AS INTEGER) AS mo, cf_code(r.Entity, r.Account, a.Type, "
       "a.Indicator, coalesce(r.AmountAdjustment, 0)) AS code, coalesce(r.AmountAdjustment, 0) AS "
       "mv, a.Secondary AS s, a.Inv AS "
       "i, a.Capital AS c FROM Records r JOIN Details d ON r.\"Transaction\" = d.\"Transaction\" "
       "JOIN Accounts a ON a.Entity = r.Entity AND a.Account = r.Account WHERE d.Type IN "
       "('Receipts','Purchases','CapitalP','CapitalS','Payroll') AND r.ShowMe <> 0 AND r.Entity "
       "<> 'Cash' AND r.Entity <> ' ' AND r.Account <> ' ' AND r.Date >= '2026-01-01' AND "
       "r.Date < '2027-01-01'), y AS (SELECT *, CASE WHEN code IN (" +
           bySize + ") THEN abs(mv) ELSE mv END AS amt FROM x) INSERT INTO CFlow (" + names +
           ") SELECT t, d, substr('JanFebMarAprMayJunJulAugSepOctNovDec', mo * 3 - 2, 3), "
           "cf_name(code), cf_side(code), e, a, p, g, ty, mo, (mo + 2) / 3, amt" +
           months + quarters + ", code, s, i, c, 0 FROM y");
  exec(db, "COMMIT");
  sqlite3_stmt* s = nullptr;
  qv::bench::check(
      sqlite3_prepare_v2(db,
                         "SELECT (SELECT coalesce(sum(Adjustment), 0) + "
                         "coalesce(sum(AmountAdjustment), 0) FROM Details WHERE Entity = 'Cash' "
                         "AND Account = 'Cash' AND Date < '2026-01-01') + (SELECT "
                         "coalesce(sum(Adjustment), 0) + coalesce(sum(AmountAdjustment), 0) FROM "
                         "Records WHERE Entity = 'Cash' AND Account = 'Cash' AND Date < "
                         "'2026-01-01')",
                         -1, &s, nullptr),
      db, "opening");
  sqlite3_step(s);
  const double opening = sqlite3_column_double(s, 0);
  sqlite3_finalize(s);
  return opening;
}

// The moves of CFlow by line, account key and month, in cents.
qv::bench::KeyedCents cashFigures(sqlite3* db, double opening) {
  qv::bench::KeyedCents out;
  sqlite3_stmt* s = nullptr;
  qv::bench::check(
      sqlite3_prepare_v2(db,
                         "SELECT TypeCode || '|' || Entity || '|' || Account || '|' || Enterprise "
                         "|| '|' || \"Group\" || '|' || MoIndex || '|' || TopBottom, sum(Amount), "
                         "sum(M1 + M2 + M3 + M4 + M5 + M6 + M7 + M8 + M9 + M10 + M11 + M12), "
                         "sum(Q1 + Q2 + Q3 + Q4) FROM CFlow WHERE TypeCode NOT IN (1, 13, 25, 26) "
                         "GROUP BY 1",
                         -1, &s, nullptr),
      db, "figures");
  while (sqlite3_step(s) == SQLITE_ROW) {
    const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    out[key + "|amount"] = qv::bench::toCents(sqlite3_column_double(s, 1));
    out[key + "|months"] = qv::bench::toCents(sqlite3_column_double(s, 2));
    out[key + "|quarters"] = qv::bench::toCents(sqlite3_column_double(s, 3));
  }
  sqlite3_finalize(s);
  out["opening cash"] = qv::bench::toCents(opening);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int transactions =
      argc > 1 ? std::max(1000, std::atoi(argv[1])) : qv::bench::sized(100000, 1000);
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : qv::bench::sized(5, 1);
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
  // The plain side runs on its own connection, as a plain program would.
  sqlite3* raw = nullptr;
  sqlite3_open(books.string().c_str(), &raw);
  registerClassification(raw);

  qv::bench::KeyedCents ours, plain;
  const qv::bench::Ratios r = qv::bench::interleaved(
      rounds,
      [&] {
        calc.Calculate(qv::reports::CashFlowWindow(1, 2026));
        ours = cashFigures(db->handle(), calc.cash()[0].toDouble());
      },
      [&] {
        const double opening = plainCalculation(raw);
        plain = cashFigures(raw, opening);
      });
  sqlite3_close(raw);
  std::printf("cash flow of %d transactions (%zu keyed figures)\n", transactions, ours.size());
  qv::bench::printRatios("cash-flow calculation", r, 2.0);
  const bool same = qv::bench::sameFigures("cash flow", ours, plain);
  std::printf("figures %s\n", same ? "equal per key" : "DIFFER");
  return same ? 0 : 1;
}
