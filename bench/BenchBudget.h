#pragma once

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "BenchBooks.h"
#include "BenchReadAhead.h"
#include "BenchTiming.h"

// The budget screen's gathering written as plain SQLite, and the figures both sides leave in
// the budget database, for the benches that time the budget's opening.
namespace qv::bench {

// A column's text of the current row; a Null as an empty text.
inline std::string columnString(sqlite3_stmt* s, int c) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
  return std::string(t ? t : "");
}

inline void execPlain(sqlite3* db, const std::string& sql) {
  char* e = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &e) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n%s\n", sql.c_str(), e ? e : "");
    std::exit(1);
  }
}

// The budget's actual rows on a connection to the budget database with the books attached as
// bk, the fastest plain way known: the transactions' types read once into memory, the lines
// read once in stored order with the entity tests in the statement, each line's effect summed
// in cents per month, sub-account and side of zero, the account's first chart row and its
// cash-flow type (the classification written out) found once per sum, and the sums written
// with one bound insert, inside the caller's transaction. No mark is written in the books.
// Texts compare by the columns' own collation (the books' texts are plain).
inline void plainActuals(sqlite3* db) {
  std::unordered_map<sqlite3_int64, char> kinds;  // 'c' the five cash types, 'h' a charge
  {
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db,
                             "SELECT \"Transaction\", CASE WHEN Type IN ('Receipts', "
                             "'Purchases', 'CapitalP', 'CapitalS', 'Payroll') THEN 'c' WHEN Type "
                             "= 'Charge It' THEN 'h' END FROM bk.Details",
                             -1, &s, nullptr),
          db, "types");
    while (sqlite3_step(s) == SQLITE_ROW)
      if (const auto* k = sqlite3_column_text(s, 1))
        kinds[sqlite3_column_int64(s, 0)] = static_cast<char>(k[0]);
    sqlite3_finalize(s);
  }
  struct Sum {
    std::string date, entity, account, enterprise, group;
    bool below;
    long long cents = 0;
  };
  std::vector<Sum> sums;
  std::unordered_map<std::string, size_t> at;
  {
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(
              db,
              "SELECT \"Transaction\", Date, Entity, Account, Enterprise, \"Group\", "
              "coalesce(Adjustment, 0) + coalesce(AmountAdjustment, 0), Entity = 'Cash' FROM "
              "bk.Records WHERE Entity <> ' ' AND Account <> ' ' AND ((ShowMe = -1 AND Entity <> "
              "'Cash') OR Entity = 'Cash')",
              -1, &s, nullptr),
          db, "lines");
    std::string key;
    sqlite3_int64 last = -1;
    char lastKind = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      const sqlite3_int64 transaction = sqlite3_column_int64(s, 0);
      if (transaction != last) {  // a transaction's lines come together
        const auto kind = kinds.find(transaction);
        lastKind = kind == kinds.end() ? 0 : kind->second;
        last = transaction;
      }
      if (lastKind != (sqlite3_column_int(s, 7) ? 'h' : 'c')) continue;
      const long long cents = toCents(sqlite3_column_double(s, 6));
      // The month's first day: the rows are by month.
      std::string month = columnString(s, 1);
      if (month.size() >= 7) month = month.substr(0, 7) + "-01";
      key = month;
      key.push_back('\x1f');
      for (int c = 2; c <= 5; ++c) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        key.append(t ? t : "").push_back('\x1f');
      }
      key.push_back(cents < 0 ? '-' : '+');
      auto [it, added] = at.try_emplace(key, sums.size());
      if (added)
        sums.push_back({month, columnString(s, 2), columnString(s, 3), columnString(s, 4),
                        columnString(s, 5), cents < 0});
      sums[it->second].cents += cents;
    }
    sqlite3_finalize(s);
  }
  // The first chart row of each key, as the books' index folds it.
  struct Chart {
    std::string type, indicator;
  };
  std::unordered_map<std::string, Chart> chart;
  auto folded = [](const std::string& entity, const std::string& account) {
    std::string k = entity + '\x1f' + account;
    for (char& c : k)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return k;
  };
  {
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db,
                             "SELECT Entity, Account, Type, Indicator FROM bk.Accounts WHERE "
                             "Entity IS NOT NULL AND Account IS NOT NULL ORDER BY rowid",
                             -1, &s, nullptr),
          db, "chart");
    while (sqlite3_step(s) == SQLITE_ROW)
      chart.try_emplace(folded(columnString(s, 0), columnString(s, 1)),
                        Chart{columnString(s, 2), columnString(s, 3)});
    sqlite3_finalize(s);
  }
  static const char* const names[] = {" ",
                                      "Income",
                                      "Money Borrowed",
                                      "Capital Sales",
                                      "Capital Gain",
                                      "Other Assets Sold",
                                      "NetWorth Shares Sold",
                                      "Expense",
                                      "Loans Repaid",
                                      "Capital Purchases",
                                      "Capital Loss",
                                      "Other Assets Purchased",
                                      "NetWorth Shares Purchased"};
  struct Row {
    const Sum* sum;
    const Chart* chart;
    int code;
    long long cents;
  };
  std::vector<Row> rows;
  std::unordered_map<std::string, size_t> merged;
  for (const Sum& sum : sums) {
    const auto found = chart.find(folded(sum.entity, sum.account));
    if (found == chart.end()) continue;
    const std::string& type = found->second.type;
    std::string indicator = found->second.indicator;
    while (!indicator.empty() && indicator.back() == ' ') indicator.pop_back();
    while (!indicator.empty() && indicator.front() == ' ') indicator.erase(0, 1);
    auto begins = [](std::string_view t, std::string_view p) { return t.substr(0, p.size()) == p; };
    int code = 0;
    if (begins(type, "I")) code = 2;
    if (begins(type, "E")) code = 14;
    if (sum.entity == "Liabilities") code = sum.below ? 16 : 4;
    if (begins(sum.account, "Cap Sales")) code = 6;
    if (begins(sum.account, "Cap Pur")) code = 18;
    if (begins(sum.account, "Capital Gain")) code = 8;
    if (begins(sum.account, "Capital Loss")) code = 20;
    const std::string normal = indicator == "DB" || indicator == "CR" ? indicator
                               : begins(type, "N")                    ? "CR"
                                                                      : "DB";
    const bool credited = (normal == "CR") != sum.below;
    if (begins(type, "A")) code = credited ? 10 : 22;
    if (begins(type, "N")) code = credited ? 12 : 24;
    long long cents = sum.cents;
    if (code == 10 || code == 16 || (code == 12 && indicator == "DB") ||
        (code == 24 && indicator != "DB"))
      cents = -cents;
    const std::string key = sum.date + '\x1f' + sum.entity + '\x1f' + sum.account + '\x1f' +
                            sum.enterprise + '\x1f' + sum.group + '\x1f' + std::to_string(code);
    auto [it, added] = merged.try_emplace(key, rows.size());
    if (added)
      rows.push_back({&sum, &found->second, code, cents});
    else
      rows[it->second].cents += cents;
  }
  sqlite3_stmt* insert = nullptr;
  check(sqlite3_prepare_v2(
            db,
            "INSERT INTO ActualData (Date, TheMonth, TypeCodeName, TopBottom, Entity, Account, "
            "Enterprise, \"Group\", Type, Amount, TypeCode, TheYear, UseMe) VALUES (?1, "
            "CAST(substr(?1, 6, 2) AS INTEGER), ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
            "CAST(substr(?1, 1, 4) AS INTEGER), 0)",
            -1, &insert, nullptr),
        db, "insert");
  execPlain(db, "DELETE FROM ActualData");
  for (const Row& r : rows) {
    sqlite3_bind_text(insert, 1, r.sum->date.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, names[r.code / 2], -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, r.code > 13 ? "B" : "A", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, r.sum->entity.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 5, r.sum->account.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 6, r.sum->enterprise.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 7, r.sum->group.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 8, r.chart->type.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_double(insert, 9, static_cast<double>(r.cents) / 100.0);
    sqlite3_bind_int(insert, 10, r.code);
    check(sqlite3_step(insert), db, "insert actual");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
}

// The budget lines of the chart by the nine selections, in their order, and the entities of
// each cash-flow type, on the same connection (the books attached as bk).
inline void plainBudgetLines(sqlite3* db) {
  execPlain(db, "DELETE FROM BudgetAccounts");
  execPlain(db, "DELETE FROM BudgetEntities");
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
      execPlain(db,
                "INSERT INTO BudgetAccounts (TypeCodeName, TopBottom, Entity, Account, Type, "
                "TypeCode, Enterprise, \"Group\") SELECT '" +
                    std::string(k ? r.nb : r.na) + "', '" + (code > 13 ? "B" : "A") +
                    "', Entity, Account, Type, " + std::to_string(code) +
                    ", ' ', ' ' FROM bk.Accounts WHERE " + r.where);
    }
  }
  execPlain(db,
            "INSERT INTO BudgetEntities (Entity, TypeCode, TypeCodeName) SELECT DISTINCT Entity, "
            "TypeCode, TypeCodeName FROM BudgetAccounts ORDER BY Entity, TypeCode, TypeCodeName");
}

// The whole opening's gathering, plain: the books read ahead, their blank enterprises and
// groups made one blank (each through its own partial index, as the program's repair finds
// them), then the actual rows and the budget lines in one transaction of the budget database,
// on a connection of one thread.
inline void plainGathering(const std::string& books, const std::string& budget) {
  const PlainReadAhead ahead(books);
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(budget.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
        db, "open budget");
  execPlain(db, "ATTACH DATABASE '" + books + "' AS bk");
  execPlain(db, "BEGIN");
  for (const char* t : {"Details", "Records"})
    for (const char* c : {"Enterprise", "\"Group\""})
      execPlain(db, std::string("UPDATE bk.") + t + " SET " + c + " = ' ' WHERE " + c + " = ''");
  execPlain(db, "COMMIT");
  execPlain(db, "BEGIN");
  plainActuals(db);
  plainBudgetLines(db);
  execPlain(db, "COMMIT");
  sqlite3_close(db);
}

// What a gathering leaves in the budget database, per key: each ActualData row by all its
// columns but the amount (its count and its amount in cents), each budget line and entity row
// by all its columns (its count), and each table's count of rows.
inline KeyedCents budgetFigures(const std::string& budgetPath) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(budgetPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
  KeyedCents keyed;
  auto read = [&](const char* table, const std::string& columns, bool amount) {
    const std::string sql = "SELECT " + columns + (amount ? ", Amount" : "") + " FROM " + table;
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), db, sql.c_str());
    const int keys = sqlite3_column_count(s) - (amount ? 1 : 0);
    long long rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::string key = table;
      for (int c = 0; c < keys; ++c) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        key.append("|").append(t ? t : "null");
      }
      ++keyed[key + "|rows"];
      if (amount) keyed[key + "|amount"] += toCents(sqlite3_column_double(s, keys));
      ++rows;
    }
    sqlite3_finalize(s);
    keyed[std::string(table) + " rows"] = rows;
  };
  read("ActualData",
       "Date, TheMonth, TypeCodeName, TopBottom, Entity, Account, Enterprise, \"Group\", Type, "
       "TypeCode, TheYear, UseMe",
       true);
  read("BudgetAccounts",
       "TypeCodeName, TopBottom, Entity, Account, Type, TypeCode, Enterprise, \"Group\"", false);
  read("BudgetEntities", "Entity, TypeCode, TypeCodeName", false);
  sqlite3_close(db);
  return keyed;
}

}  // namespace qv::bench
