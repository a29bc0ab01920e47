#include "reports/BudgetActuals.h"

#include <sqlite3.h>

#include <array>
#include <optional>
#include <string>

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

QString argText(sqlite3_value* v) {
  const auto* t = sqlite3_value_text(v);
  return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
}

// A line's effect on its account: its two adjustments summed to the cent (an empty one is 0).
// Nothing when a stored figure is beyond what a figure holds.
std::optional<qv::basic::Money> effectOf(sqlite3_value* adjustment, sqlite3_value* amount) {
  qv::basic::Money effect;
  for (sqlite3_value* v : {adjustment, amount}) {
    if (sqlite3_value_type(v) == SQLITE_NULL) continue;
    const auto figure = qv::basic::Money::fromDouble(sqlite3_value_double(v));
    if (!figure) return std::nullopt;
    effect += *figure;
  }
  return effect;
}

void tooLarge(sqlite3_context* ctx) { sqlite3_result_error(ctx, "Overflow", -1); }

void codeFunction(sqlite3_context* ctx, int, sqlite3_value** a) {
  const auto effect = effectOf(a[4], a[5]);
  if (!effect) return tooLarge(ctx);
  sqlite3_result_int(
      ctx, BudgetCashFlowCode(argText(a[0]), argText(a[1]), argText(a[2]), argText(a[3]), *effect));
}

void amountFunction(sqlite3_context* ctx, int, sqlite3_value** a) {
  const auto effect = effectOf(a[2], a[3]);
  if (!effect) return tooLarge(ctx);
  sqlite3_result_double(
      ctx, BudgetStoredAmount(sqlite3_value_int(a[0]), argText(a[1]), *effect).toDouble());
}

void nameFunction(sqlite3_context* ctx, int, sqlite3_value** a) {
  const QByteArray name = BudgetTypeName(sqlite3_value_int(a[0])).toUtf8();
  sqlite3_result_text(ctx, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
}

// The classification is one C++ rule; the set-based statements call it per row.
void registerRules(sqlite3* db) {
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_function_v2(db, "qv_budget_code", 6, flags, nullptr, codeFunction, nullptr,
                             nullptr, nullptr);
  sqlite3_create_function_v2(db, "qv_budget_amount", 4, flags, nullptr, amountFunction, nullptr,
                             nullptr, nullptr);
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

// The cash lines: shown lines of the five cash types but their bank side, and the bank side
// of a charge; never a line without entity or account.
constexpr const char* kCashLine =
    "Entity <> ' ' And Account <> ' ' And ((ShowMe = True And Entity <> 'Cash' And "
    "[Transaction] In (Select [Transaction] From Details Where UseMe = True)) Or (Entity = "
    "'Cash' And [Transaction] In (Select [Transaction] From Details Where Type = 'Charge It')))";
constexpr const char* kCashType =
    "Type In ('Receipts', 'Purchases', 'CapitalP', 'CapitalS', 'Payroll')";

void markBooks(Database& books) {
  // Only rows whose mark changes are written, so a second opening writes nothing.
  books.execute(std::string("Update Details Set UseMe = IIf(") + kCashType +
                ", True, False) Where UseMe <> IIf(" + kCashType + ", True, False)");
  books.replaceEmptyText("Details", "Enterprise", " ");
  books.replaceEmptyText("Records", "Enterprise", " ");
  books.replaceEmptyText("Details", "Group", " ");
  books.replaceEmptyText("Records", "Group", " ");
  books.execute(std::string("Update Records Set UseMe = IIf(") + kCashLine +
                ", True, False) Where UseMe <> IIf(" + kCashLine + ", True, False)");
}

// The first chart row of each account key.
constexpr const char* kFirstAccounts =
    "(SELECT Entity, Account, Type, Indicator, min(rowid) FROM qvbooks.Accounts "
    "GROUP BY Entity, Account)";

void copyActualRows(sqlite3* db) {
  run(db, "DELETE FROM ActualData");
  // Lines whose account is not in the chart are left out.
  run(db, std::string(
              "INSERT INTO ActualData (Date, TheMonth, TypeCodeName, TopBottom, Entity, Account, "
              "Enterprise, \"Group\", Type, Amount, TypeCode, TheYear, UseMe) "
              "SELECT d, CAST(substr(d, 6, 2) AS INTEGER), qv_budget_name(code), "
              "CASE WHEN code > 13 THEN 'B' ELSE 'A' END, e, ac, en, g, t, "
              "qv_budget_amount(code, ind, adj, amt), code, CAST(substr(d, 1, 4) AS INTEGER), 0 "
              "FROM (SELECT r.Date AS d, r.Entity AS e, r.Account AS ac, r.Enterprise AS en, "
              "r.\"Group\" AS g, a.Type AS t, a.Indicator AS ind, r.Adjustment AS adj, "
              "r.AmountAdjustment AS amt, qv_budget_code(a.Type, a.Indicator, r.Entity, "
              "r.Account, r.Adjustment, r.AmountAdjustment) AS code "
              "FROM qvbooks.Records AS r JOIN ") +
              kFirstAccounts +
              " AS a ON a.Entity = r.Entity AND a.Account = r.Account WHERE r.UseMe <> 0)");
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
