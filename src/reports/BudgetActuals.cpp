#include "reports/BudgetActuals.h"

#include <sqlite3.h>

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FileReadAhead.h"
#include "platform/db/JetSql.h"
#include "platform/db/Statement.h"
#include "reports/CashFlowClassification.h"
#include "reports/RowCell.h"
#include "reports/TransactionIndex.h"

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

[[noreturn]] void fail(sqlite3* db) { qv::db::throwStepFailure(db); }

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

// The cash lines, read straight from the books in two passes in their stored order: the
// transactions' types, then the lines. A line is taken when it is a shown line of a
// transaction of the five cash types but not its bank side, or the bank side (entity Cash) of
// a charge; never a line without entity or account; only when its account is in the chart
// (its first row per key). Texts compare as the books' Jet statements compare them (case-blind,
// trailing blanks ignored). The tests are made here, on each line's texts, rather than by the
// engine's collation: a line of a transaction of no cash type is passed over before its texts
// are read.
constexpr const char* kTransactionTypes = "SELECT \"Transaction\", Type FROM qvbooks.Details";
constexpr const char* kCashLines =
    "SELECT \"Transaction\", Date, Entity, Account, Enterprise, \"Group\", Adjustment, "
    "AmountAdjustment, ShowMe FROM qvbooks.Records";
constexpr const char* kChart =
    "SELECT Entity, Account, Type, Indicator FROM qvbooks.Accounts ORDER BY rowid";
constexpr std::array<const char*, 5> kCashTypes = {"Receipts", "Purchases", "CapitalP", "CapitalS",
                                                   "Payroll"};

void markBooks(Database& books) {
  books.replaceEmptyText("Details", "Enterprise", " ");
  books.replaceEmptyText("Records", "Enterprise", " ");
  books.replaceEmptyText("Details", "Group", " ");
  books.replaceEmptyText("Records", "Group", " ");
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) fail(db);
  }
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  // The next row; false at the end, a failure raised.
  bool next() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail(db_);
    return false;
  }
  sqlite3_stmt* get() const { return s_; }
  std::string_view text(int column) const {
    // The bytes as stored (the books are UTF-8): a text is read in place, not copied to be
    // ended with a zero as sqlite3_column_text would; a number is given as its text.
    const auto* t = static_cast<const char*>(sqlite3_column_blob(s_, column));
    return t ? std::string_view(t, static_cast<size_t>(sqlite3_column_bytes(s_, column)))
             : std::string_view();
  }
  bool isNull(int column) const { return sqlite3_column_type(s_, column) == SQLITE_NULL; }

 private:
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

// What a transaction's type makes of its lines.
enum class Kind : char { None, Cash, Charge };

// The kind of every transaction that gives actual rows, by its number.
TransactionIndex transactionKinds(sqlite3* db) {
  std::vector<std::pair<long long, std::int32_t>> kinds;
  std::unordered_map<std::string, Kind> ofType;  // the few type texts, each judged once
  Statement s(db, kTransactionTypes);
  while (s.next()) {
    if (s.isNull(0) || s.isNull(1)) continue;
    const std::string_view type = s.text(1);
    auto found = ofType.find(std::string(type));
    if (found == ofType.end()) {
      Kind kind = Kind::None;
      for (const char* cash : kCashTypes)
        if (qv::db::jetTextEquals(type, cash)) kind = Kind::Cash;
      if (qv::db::jetTextEquals(type, "Charge It")) kind = Kind::Charge;
      found = ofType.emplace(std::string(type), kind).first;
    }
    if (found->second != Kind::None)
      kinds.emplace_back(sqlite3_column_int64(s.get(), 0),
                         static_cast<std::int32_t>(found->second));
  }
  return TransactionIndex(kinds);
}

// A key's texts as the chart's index compares them: letters of ASCII folded, nothing trimmed.
std::string chartKey(std::string_view entity, std::string_view account) {
  std::string key;
  key.reserve(entity.size() + account.size() + 1);
  for (std::string_view t : {entity, account}) {
    for (char c : t) key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    key.push_back('\0');
  }
  return key;
}

struct ChartRow {
  std::string type, indicator;
};

// The first chart row of each account key.
std::unordered_map<std::string, ChartRow> firstChartRows(sqlite3* db) {
  std::unordered_map<std::string, ChartRow> chart;
  Statement s(db, kChart);
  while (s.next())
    if (!s.isNull(0) && !s.isNull(1))
      chart.try_emplace(chartKey(s.text(0), s.text(1)),
                        ChartRow{std::string(s.text(2)), std::string(s.text(3))});
  return chart;
}

// One actual row: the cash lines of one month and sub-account whose effects fall on the same
// side of zero (the side decides the cash-flow type), their effects summed exactly. The row
// carries the month's first day: every reader takes the actuals by month (the windows it
// marks are whole months), so the days within one tell nothing more.
struct ActualRow {
  std::string date;
  bool nullDate = false;
  std::string entity, account, enterprise, group;
  const ChartRow* chart = nullptr;
  bool below = false;
  qv::basic::Money effect;
  int code = 0;
};

// The first day of a date's month as the books write dates ("2024-04-01" of "2024-04-17"); a
// text that is no date as it is.
void monthOf(std::string_view date, std::string& month) {
  const auto digit = [&](size_t i) { return date[i] >= '0' && date[i] <= '9'; };
  month.assign(date);
  if (date.size() >= 7 && digit(0) && digit(1) && digit(2) && digit(3) && date[4] == '-' &&
      digit(5) && digit(6))
    month.assign(date.substr(0, 7)).append("-01");
}

// The actual rows are what every reader of ActualData sums (by month, window and line): the
// lines of one month, sub-account and cash-flow type are one row with their sum, so that the
// table holds what the budget shows, not a copy of every line of the books.
std::vector<ActualRow> gatherRows(sqlite3* db) {
  const TransactionIndex kinds = transactionKinds(db);
  std::vector<ActualRow> rows;
  std::unordered_map<std::string, size_t> at;
  Statement s(db, kCashLines);
  std::string key, month;
  sqlite3_int64 lastTransaction = 0;
  Kind lastKind = Kind::None;
  bool known = false;
  RowCell cells[9];
  while (s.next()) {
    cells[0] = rowCell(s.get(), 0, false);
    if (cells[0].isNull()) continue;
    const sqlite3_int64 transaction = sqlite3_value_int64(cells[0].value);
    if (!known || transaction != lastTransaction) {  // a transaction's lines come together
      const std::int32_t kind = kinds[transaction];
      lastKind = kind < 0 ? Kind::None : static_cast<Kind>(kind);
      lastTransaction = transaction;
      known = true;
    }
    if (lastKind == Kind::None) continue;
    for (int c = 1; c < 9; ++c) cells[c] = rowCell(s.get(), c, c < 6);
    const RowCell& entity = cells[2];
    const RowCell& account = cells[3];
    // A key of blanks alone is no key; a Null one neither.
    if (entity.isNull() || account.isNull() || entity.bytes == " " || account.bytes == " ")
      continue;
    const bool bank = qv::db::jetTextEquals(entity.bytes, "Cash");
    if (lastKind == Kind::Charge ? !bank : bank || !cells[8].isTrue()) continue;
    const qv::basic::Money effect = cells[6].money() + cells[7].money();
    monthOf(cells[1].bytes, month);
    key.assign(1, static_cast<char>('0' + cells[1].type));
    key += month;
    key.push_back('\0');
    for (int c = 2; c < 6; ++c) {
      key.push_back(static_cast<char>('0' + cells[c].type));
      key += cells[c].bytes;
      key.push_back('\0');
    }
    key.push_back(effect.sign() < 0 ? '-' : '+');
    auto [it, added] = at.try_emplace(key, rows.size());
    if (added) {
      ActualRow row;
      row.nullDate = cells[1].isNull();
      row.date = month;
      row.entity = entity.bytes;
      row.account = account.bytes;
      row.enterprise = cells[4].bytes;
      row.group = cells[5].bytes;
      row.below = effect.sign() < 0;
      rows.push_back(std::move(row));
    }
    rows[it->second].effect += effect;
  }
  return rows;
}

void copyActualRows(sqlite3* db) {
  run(db, "DELETE FROM ActualData");
  const auto chart = firstChartRows(db);
  std::vector<ActualRow> rows = gatherRows(db);
  // The cash-flow type of each row by the one rule, from its account's type and side and its
  // lines' side of zero; rows of a day and sub-account that meet in one type are one row. Lines
  // whose account is not in the chart are left out.
  std::unordered_map<std::string, size_t> merged;
  std::vector<size_t> kept;
  for (size_t i = 0; i < rows.size(); ++i) {
    ActualRow& row = rows[i];
    const auto account = chart.find(chartKey(row.entity, row.account));
    if (account == chart.end()) continue;
    row.chart = &account->second;
    const auto side = row.below ? qv::basic::Money::fromUnits(-1) : qv::basic::Money();
    row.code = BudgetCashFlowCode(
        QString::fromStdString(row.chart->type), QString::fromStdString(row.chart->indicator),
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
  Statement insert(
      db,
      "INSERT INTO ActualData (Date, TheMonth, TypeCodeName, TopBottom, Entity, Account, "
      "Enterprise, \"Group\", Type, Amount, TypeCode, TheYear, UseMe) VALUES (?1, CAST(substr(?1, "
      "6, 2) AS INTEGER), ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, CAST(substr(?1, 1, 4) AS INTEGER), "
      "0)");
  sqlite3_stmt* s = insert.get();
  auto text = [&](int n, const std::string& t) {
    sqlite3_bind_text(s, n, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
  };
  for (size_t i : kept) {
    const ActualRow& row = rows[i];
    const QByteArray name = BudgetTypeName(row.code).toUtf8();
    const QString indicator = QString::fromStdString(row.chart->indicator);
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
    text(8, row.chart->type);
    sqlite3_bind_double(s, 9, BudgetStoredAmount(row.code, indicator, row.effect).toDouble());
    sqlite3_bind_int(s, 10, row.code);
    insert.next();
    sqlite3_reset(s);
  }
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
  // Every line of the books is read, most of the file: it is read ahead in long runs rather
  // than page by page as the reads meet its pages.
  const qv::db::FileReadAhead ahead(books);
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
