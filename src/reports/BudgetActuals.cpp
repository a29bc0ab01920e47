#include "reports/BudgetActuals.h"

#include <sqlite3.h>

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "reports/CashFlowClassification.h"

namespace qv::reports {

namespace {

using qv::db::Database;
using qv::db::DbError;

struct TypeRow {
  int code;
  const char* name;
};
constexpr std::array<TypeRow, 12> kTypes = {{{2, "Income"},
                                             {4, "Money Borrowed"},
                                             {6, "Capital Sales"},
                                             {8, "Capital Gain"},
                                             {10, "Other Assets Sold"},
                                             {12, "NetWorth Shares Sold"},
                                             {14, "Expense"},
                                             {16, "Loans Repaid"},
                                             {18, "Capital Purchases"},
                                             {20, "Capital Loss"},
                                             {22, "Other Assets Purchased"},
                                             {24, "NetWorth Shares Purchased"}}};

// Statements that span the books and the budget database run on the budget's connection with
// the books attached; they are fixed texts with no value pasted in.
constexpr const char* kBooks = "qvbooks";

[[noreturn]] void fail(sqlite3* db) { throw DbError(qv::db::err::Unexpected, sqlite3_errmsg(db)); }

void run(sqlite3* db, const std::string& sql, const std::string& text = {}) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) fail(db);
  if (!text.empty()) sqlite3_bind_text(s, 1, text.c_str(), -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(s);
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail(db);
}

void nameFunction(sqlite3_context* ctx, int, sqlite3_value** a) {
  const QByteArray name = BudgetTypeName(sqlite3_value_int(a[0])).toUtf8();
  sqlite3_result_text(ctx, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
}

// The budget lines' names come from the one table of names.
void registerRules(sqlite3* db) {
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_function_v2(db, "qv_budget_name", 1, flags, nullptr, nameFunction, nullptr,
                             nullptr, nullptr);
}

class AttachedBooks {
 public:
  AttachedBooks(Database& budget, Database& books) : db_(budget.handle()) {
    run(db_, std::string("ATTACH DATABASE ? AS ") + kBooks, books.path());
  }
  ~AttachedBooks() {
    char* e = nullptr;
    sqlite3_exec(db_, (std::string("DETACH DATABASE ") + kBooks).c_str(), nullptr, nullptr, &e);
    sqlite3_free(e);
  }
  AttachedBooks(const AttachedBooks&) = delete;
  AttachedBooks& operator=(const AttachedBooks&) = delete;

 private:
  sqlite3* db_;
};

std::string iso(const qv::basic::Date& d) { return d.isoText(); }

// The cash lines, read straight from the books: shown lines of the five cash types but their
// bank side, and the bank side of a charge; never a line without entity or account; only
// lines whose account is in the chart (its first row per key). Texts compare as the books'
// Jet statements compare them (case-blind, trailing blanks ignored).
constexpr const char* kCashLines =
    "SELECT r.Date, r.Entity, r.Account, r.Enterprise, r.\"Group\", r.Adjustment, "
    "r.AmountAdjustment, a.Type, a.Indicator FROM qvbooks.Records AS r JOIN qvbooks.Details AS h "
    "ON h.\"Transaction\" = r.\"Transaction\" JOIN (SELECT Entity, Account, Type, Indicator, "
    "min(rowid) FROM qvbooks.Accounts GROUP BY Entity, Account) AS a ON a.Entity = r.Entity AND "
    "a.Account = r.Account WHERE r.Entity <> ' ' COLLATE JETTEXT AND r.Account <> ' ' COLLATE "
    "JETTEXT AND ((r.ShowMe = -1 AND r.Entity <> 'Cash' COLLATE JETTEXT AND h.Type COLLATE "
    "JETTEXT IN ('Receipts', 'Purchases', 'CapitalP', 'CapitalS', 'Payroll')) OR (r.Entity = "
    "'Cash' COLLATE JETTEXT AND h.Type = 'Charge It' COLLATE JETTEXT))";

void markBooks(Database& books) {
  books.replaceEmptyText("Details", "Enterprise", " ");
  books.replaceEmptyText("Records", "Enterprise", " ");
  books.replaceEmptyText("Details", "Group", " ");
  books.replaceEmptyText("Records", "Group", " ");
}

// A column's value as the key and the row keep it: its kind and its bytes.
void appendValue(std::string& key, sqlite3_stmt* s, int column) {
  const int kind = sqlite3_column_type(s, column);
  key.push_back(static_cast<char>('0' + kind));
  if (kind != SQLITE_NULL) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    key.append(text, static_cast<size_t>(sqlite3_column_bytes(s, column)));
  }
  key.push_back('\0');
}

// One actual row: the cash lines of one day and sub-account whose effects fall on the same
// side of zero (the side decides the cash-flow type), their effects summed exactly.
struct ActualRow {
  std::string date;  // the key's first part: the date's kind and bytes
  bool nullDate = false;
  std::string entity, account, enterprise, group, type, indicator;
  bool below = false;
  qv::basic::Money effect;
  int code = 0;
};

std::string textOf(sqlite3_stmt* s, int column) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

// A line's effect on its account: its two adjustments summed to the cent (an empty one is 0).
qv::basic::Money effectOf(sqlite3_stmt* s, int adjustment, int amount) {
  qv::basic::Money effect;
  for (int c : {adjustment, amount})
    if (sqlite3_column_type(s, c) != SQLITE_NULL)
      effect += qv::basic::Money::ofDouble(sqlite3_column_double(s, c));
  return effect;
}

// The actual rows are what every reader of ActualData sums (by month, window and line): the
// lines of one day, sub-account and cash-flow type are one row with their sum, so that the
// table holds what the budget shows, not a copy of every line of the books.
std::vector<ActualRow> gatherRows(sqlite3* db) {
  std::vector<ActualRow> rows;
  std::unordered_map<std::string, size_t> at;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, kCashLines, -1, &s, nullptr) != SQLITE_OK) fail(db);
  std::string key;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    qv::basic::Money effect;
    try {
      effect = effectOf(s, 5, 6);
    } catch (...) {
      sqlite3_finalize(s);
      throw;
    }
    key.clear();
    for (int c = 0; c < 5; ++c) appendValue(key, s, c);
    key.push_back(effect.sign() < 0 ? '-' : '+');
    auto [it, added] = at.try_emplace(key, rows.size());
    if (added) {
      ActualRow row;
      row.nullDate = sqlite3_column_type(s, 0) == SQLITE_NULL;
      row.date = textOf(s, 0);
      row.entity = textOf(s, 1);
      row.account = textOf(s, 2);
      row.enterprise = textOf(s, 3);
      row.group = textOf(s, 4);
      row.type = textOf(s, 7);
      row.indicator = textOf(s, 8);
      row.below = effect.sign() < 0;
      rows.push_back(std::move(row));
    }
    try {
      rows[it->second].effect += effect;
    } catch (...) {
      sqlite3_finalize(s);
      throw;
    }
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) fail(db);
  return rows;
}

void copyActualRows(sqlite3* db) {
  run(db, "DELETE FROM ActualData");
  std::vector<ActualRow> rows = gatherRows(db);
  // The cash-flow type of each row by the one rule, from its account's type and side and its
  // lines' side of zero; rows of a day and sub-account that meet in one type are one row.
  std::unordered_map<std::string, size_t> merged;
  std::vector<size_t> kept;
  for (size_t i = 0; i < rows.size(); ++i) {
    ActualRow& row = rows[i];
    const auto side = row.below ? qv::basic::Money::fromUnits(-1) : qv::basic::Money();
    row.code = BudgetCashFlowCode(
        QString::fromStdString(row.type), QString::fromStdString(row.indicator),
        QString::fromStdString(row.entity), QString::fromStdString(row.account), side);
    std::string key = row.date;
    for (const std::string* t : {&row.entity, &row.account, &row.enterprise, &row.group}) {
      key.push_back('\0');
      key += *t;
    }
    key += '\0' + std::to_string(row.code) + (row.nullDate ? "n" : "");
    auto [it, added] = merged.try_emplace(key, i);
    if (added)
      kept.push_back(i);
    else
      rows[it->second].effect += row.effect;
  }
  sqlite3_stmt* s = nullptr;
  const char* insert =
      "INSERT INTO ActualData (Date, TheMonth, TypeCodeName, TopBottom, Entity, Account, "
      "Enterprise, \"Group\", Type, Amount, TypeCode, TheYear, UseMe) VALUES (?1, CAST(substr(?1, "
      "6, 2) AS INTEGER), ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, CAST(substr(?1, 1, 4) AS INTEGER), "
      "0)";
  if (sqlite3_prepare_v2(db, insert, -1, &s, nullptr) != SQLITE_OK) fail(db);
  auto text = [&](int n, const std::string& t) {
    sqlite3_bind_text(s, n, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
  };
  for (size_t i : kept) {
    const ActualRow& row = rows[i];
    const QByteArray name = BudgetTypeName(row.code).toUtf8();
    const QString indicator = QString::fromStdString(row.indicator);
    if (row.nullDate)
      sqlite3_bind_null(s, 1);
    else
      text(1, row.date);
    sqlite3_bind_text(s, 2, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, row.code > 13 ? "B" : "A", 1, SQLITE_STATIC);
    text(4, row.entity);
    text(5, row.account);
    text(6, row.enterprise);
    text(7, row.group);
    text(8, row.type);
    sqlite3_bind_double(s, 9, BudgetStoredAmount(row.code, indicator, row.effect).toDouble());
    sqlite3_bind_int(s, 10, row.code);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
      sqlite3_finalize(s);
      fail(db);
    }
  }
  sqlite3_finalize(s);
}

// The nine selections of budget lines, in order; each account gets a row per code.
struct LineRule {
  const char* where;
  std::array<int, 2> codes;  // 0: none
};
constexpr std::array<LineRule, 9> kLineRules = {{
    {"rtrim(Type) = 'Income' COLLATE NOCASE AND Visible <> 0 AND Secondary = 0", {2, 0}},
    {"rtrim(Type) = 'Liability' COLLATE NOCASE AND Visible <> 0 AND Secondary = 0", {4, 16}},
    {"substr(Account, 1, 9) = 'Cap Sales' COLLATE NOCASE AND Visible <> 0", {6, 0}},
    {"substr(Account, 1, 12) = 'Capital Gain' COLLATE NOCASE AND Visible <> 0", {8, 0}},
    {"rtrim(Entity) = 'Assets' COLLATE NOCASE AND upper(substr(Type, 1, 1)) = 'A' AND "
     "Visible <> 0",
     {10, 22}},
    {"upper(substr(Type, 1, 1)) = 'N' AND Visible <> 0", {12, 24}},
    {"rtrim(Type) = 'Expense' COLLATE NOCASE AND Visible <> 0 AND Secondary = 0", {14, 0}},
    {"substr(Account, 1, 7) = 'Cap Pur' COLLATE NOCASE AND Visible <> 0", {18, 0}},
    {"substr(Account, 1, 12) = 'Capital Loss' COLLATE NOCASE AND Visible <> 0", {20, 0}},
}};

void buildBudgetLines(sqlite3* db) {
  run(db, "DELETE FROM BudgetAccounts");
  run(db, "DELETE FROM BudgetEntities");
  for (const LineRule& rule : kLineRules) {
    std::string codes = "SELECT " + std::to_string(rule.codes[0]) + " AS c, 1 AS k";
    if (rule.codes[1]) codes += " UNION ALL SELECT " + std::to_string(rule.codes[1]) + ", 2";
    run(db,
        "INSERT INTO BudgetAccounts (TypeCodeName, TopBottom, Entity, Account, Type, TypeCode, "
        "Enterprise, \"Group\") SELECT qv_budget_name(c), CASE WHEN c > 13 THEN 'B' ELSE 'A' END, "
        "Entity, Account, Type, c, ' ', ' ' FROM qvbooks.Accounts CROSS JOIN (" +
            codes + ") WHERE " + rule.where + " ORDER BY qvbooks.Accounts.rowid, k");
  }
  run(db,
      "INSERT INTO BudgetEntities (Entity, TypeCode, TypeCodeName) SELECT DISTINCT Entity, "
      "TypeCode, TypeCodeName FROM BudgetAccounts ORDER BY Entity, TypeCode, TypeCodeName");
}

}  // namespace

QString BudgetTypeName(int code) {
  for (const TypeRow& t : kTypes)
    if (t.code == code) return QString::fromLatin1(t.name);
  return QStringLiteral(" ");
}

QString BudgetTopBottom(int code) { return code > 13 ? QStringLiteral("B") : QStringLiteral("A"); }

int BudgetTypeCodeOf(const QString& name) {
  const QString wanted = name;
  QString trimmed = wanted;
  while (trimmed.endsWith(QLatin1Char(' '))) trimmed.chop(1);
  for (const TypeRow& t : kTypes)
    if (trimmed.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return t.code;
  return 0;
}

int BudgetCashFlowCode(const QString& accountType, const QString& indicator, const QString& entity,
                       const QString& account, qv::basic::Money amount) {
  // The budget's actuals are classed by the same rule as the cash-flow reports.
  CashFlowClassification::Move move;
  move.entity = entity;
  move.account = account;
  move.accountType = accountType;
  move.indicator = indicator;
  move.amount = amount;
  return CashFlowClassification::typeCode(move);
}

qv::basic::Money BudgetStoredAmount(int code, const QString& indicator, qv::basic::Money amount) {
  const bool debitSide = indicator.trimmed() == QLatin1String("DB");
  switch (code) {
    case 10:
    case 16:
      return -amount;
    case 12:
      return debitSide ? -amount : amount;
    case 24:
      return debitSide ? amount : -amount;
    default:
      return amount;
  }
}

BudgetWindow ActualWindow(int startMonth, int startYear) {
  const auto start = qv::basic::DateSerial(startYear - 2, startMonth, 1);
  const auto end = qv::basic::DateSerial(startYear + 1, startMonth, 0);
  return {start, end};
}

BudgetWindow TwelveMonthWindow(int startMonth, int startYear) {
  return {qv::basic::DateSerial(startYear, startMonth, 1),
          qv::basic::DateSerial(startYear + 1, startMonth, 0)};
}

void GatherActualData(Database& books, Database& budget,
                      const std::function<void(const QString&)>& step) {
  auto tell = [&](const char* text) {
    if (step) step(QString::fromLatin1(text));
  };
  tell("Getting Actual Data");
  {
    qv::db::TransactionGuard guard(books);
    markBooks(books);
    guard.commit();
  }
  sqlite3* db = budget.handle();
  registerRules(db);
  AttachedBooks attached(budget, books);
  qv::db::TransactionGuard guard(budget);
  copyActualRows(db);
  tell("Getting Budget Data");
  tell("Getting Budget Accounts");
  buildBudgetLines(db);
  guard.commit();
}

void MarkActualWindow(Database& budget, int startMonth, int startYear) {
  const BudgetWindow w = ActualWindow(startMonth, startYear);
  qv::db::TransactionGuard guard(budget);
  // Only rows whose mark changes are written.
  budget.execute(
      "Update ActualData Set UseMe = IIf([Date] < ? Or [Date] > ?, False, True) Where UseMe <> "
      "IIf([Date] < ? Or [Date] > ?, False, True)",
      {iso(w.start), iso(w.end), iso(w.start), iso(w.end)});
  CreateActualQueries(budget);
  guard.commit();
}

void CreateActualQueries(Database& budget) {
  static const std::array<std::pair<const char*, const char*>, 3> queries = {{
      {"ActualDetailedAccounts",
       "SELECT TypeCode, TypeCodeName, Entity, Account, Enterprise, [Group], TopBottom, Type From "
       "ActualData Where UseMe = True Group By TypeCode, TypeCodeName, Entity, Account, "
       "Enterprise, [Group], TopBottom, Type Order By TypeCode, TypeCodeName, Entity, Account, "
       "Enterprise, [Group] "},
      {"ActualGeneralAccounts",
       "SELECT TypeCode, TypeCodeName, Entity, Account, TopBottom, Type From ActualData Where "
       "UseMe = True Group By TypeCode, TypeCodeName, Entity, Account, TopBottom, Type Order By "
       "TypeCode, TypeCodeName, Entity, Account "},
      {"ActualEntities",
       "SELECT Distinct Entity, TypeCode, TypeCodeName, UseMe From ActualData Where UseMe = True "
       "Order By Entity, TypeCode "},
  }};
  qv::db::TransactionGuard guard(budget);
  for (const auto& [name, sql] : queries) {
    try {
      budget.deleteQueryDef(name);
    } catch (const DbError& e) {
      if (e.number() != qv::db::err::ItemNotFound) throw;
    }
    budget.createQueryDef(name, sql);
  }
  guard.commit();
}

}  // namespace qv::reports
