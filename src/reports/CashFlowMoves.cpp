#include "reports/CashFlowMoves.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/JetSql.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statement.h"
#include "reports/CashFlowWindow.h"
#include "reports/RowCell.h"
#include "reports/TransactionIndex.h"

namespace qv::reports {

namespace {

using qv::basic::Money;
using qv::db::Value;

[[noreturn]] void movesFailed(sqlite3* db) { qv::db::throwStepFailure(db); }

// One statement on the books' own connection, stepped row by row.
class MovesQuery {
 public:
  MovesQuery(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) movesFailed(db);
  }
  ~MovesQuery() { sqlite3_finalize(s_); }
  MovesQuery(const MovesQuery&) = delete;
  MovesQuery& operator=(const MovesQuery&) = delete;

  void bind(int n, const std::string& text) {
    sqlite3_bind_text(s_, n, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  bool next() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) movesFailed(db_);
    return false;
  }
  int type(int c) const { return sqlite3_column_type(s_, c); }
  sqlite3_int64 integer(int c) const { return sqlite3_column_int64(s_, c); }
  sqlite3_stmt* get() const { return s_; }
  std::string_view text(int c) const {
    // The bytes as stored (the books are UTF-8): a text is read in place, not copied to be
    // ended with a zero as sqlite3_column_text would; a number is given as its text.
    const auto* t = static_cast<const char*>(sqlite3_column_blob(s_, c));
    return t ? std::string_view(t, static_cast<size_t>(sqlite3_column_bytes(s_, c)))
             : std::string_view();
  }
  // A stored figure as the books' records give it: Null is 0, each read to the cent.
  Money money(int c) const {
    return type(c) == SQLITE_NULL ? Money() : Money::ofDouble(sqlite3_column_double(s_, c));
  }

  RowCell cell(int c, bool bytes = true) const { return rowCell(s_, c, bytes); }

 private:
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

// The transaction types whose shown lines are cash moves; a journal entry's are when it has a
// line on the cash account.
constexpr std::array<const char*, 5> kCashTypes = {"Receipts", "Purchases", "CapitalP", "CapitalS",
                                                   "Payroll"};
constexpr const char* kJournalType = "DBorCR";

constexpr const char* kHeaderTypes = "SELECT \"Transaction\", Type FROM Details";
constexpr const char* kJournalsThroughCash =
    "SELECT DISTINCT \"Transaction\" FROM Records WHERE Entity = 'Cash' COLLATE JETTEXT AND "
    "Entity >= 'cash' COLLATE NOCASE AND Entity < 'casi' COLLATE NOCASE AND Account = 'Cash' "
    "COLLATE JETTEXT AND Account >= 'cash' COLLATE NOCASE AND Account < 'casi' COLLATE NOCASE AND "
    "AmountAdjustment <> 0";
// The shown lines of the window, in their stored order; those on the cash entity are left out
// by their sum's entity, once, not line by line. The dates are compared as the texts they are
// stored as ("+": not read as numbers first, row by row).
constexpr const char* kWindowLines =
    "SELECT \"Transaction\", Entity, Account, Enterprise, \"Group\", Date, AmountAdjustment FROM "
    "Records WHERE ShowMe = -1 AND +Date >= ?1 AND +Date < ?2";

// The type of each transaction whose lines may be cash moves, by number: an index into the
// types met (their texts as stored, each judged once).
struct HeaderTypes {
  std::vector<std::string> texts;
  std::vector<bool> journal;
  TransactionIndex of{{}};
  std::unordered_set<sqlite3_int64> journalsThroughCash;

  // The type index of a transaction's lines, -1 when they are no cash moves.
  int typeOf(sqlite3_int64 transaction) const {
    const int type = of[transaction];
    if (type >= 0 && journal[static_cast<size_t>(type)] && !journalsThroughCash.count(transaction))
      return -1;
    return type;
  }
};

HeaderTypes readHeaderTypes(sqlite3* db) {
  HeaderTypes h;
  std::vector<std::pair<long long, std::int32_t>> of;
  std::vector<int> judged;  // per distinct text met: its index in texts, or -1
  std::vector<std::string> seen;
  MovesQuery q(db, kHeaderTypes);
  while (q.next()) {
    if (q.type(0) == SQLITE_NULL || q.type(1) == SQLITE_NULL) continue;
    const std::string_view type = q.text(1);
    size_t i = 0;
    while (i < seen.size() && seen[i] != type) ++i;
    if (i == seen.size()) {
      seen.emplace_back(type);
      int index = -1;
      bool journal = qv::db::jetTextEquals(type, kJournalType);
      bool cash = false;
      for (const char* c : kCashTypes) cash = cash || qv::db::jetTextEquals(type, c);
      if (cash || journal) {
        index = static_cast<int>(h.texts.size());
        h.texts.emplace_back(type);
        h.journal.push_back(journal);
      }
      judged.push_back(index);
    }
    if (judged[i] >= 0) of.emplace_back(q.integer(0), judged[i]);
  }
  h.of = TransactionIndex(of);
  bool anyJournal = false;
  for (bool j : h.journal) anyJournal = anyJournal || j;
  if (anyJournal) {
    MovesQuery c(db, kJournalsThroughCash);
    while (c.next())
      if (c.type(0) != SQLITE_NULL) h.journalsThroughCash.insert(c.integer(0));
  }
  return h;
}

// A column's value as a key holds it: its kind and its bytes.
void appendKey(std::string& key, const Value& v) {
  key.push_back(v.isNull() ? 'n' : v.isText() ? 't' : 'v');
  key += v.toString();
  key.push_back('\0');
}

int monthOfIso(std::string_view date) {
  if (date.size() < 7 || date[5] < '0' || date[5] > '9' || date[6] < '0' || date[6] > '9') return 0;
  return (date[5] - '0') * 10 + (date[6] - '0');
}

// The sums, in the order their first move was met.
class MoveSums {
 public:
  // The sum a key belongs to, made on its first move.
  template <class Make>
  CashMoveSum& at(const std::string& key, Make make) {
    auto [it, added] = at_.try_emplace(key, sums_.size());
    if (added) sums_.push_back(make());
    return sums_[it->second];
  }
  std::vector<CashMoveSum> take() { return std::move(sums_); }
  // The sums that are no cash moves: a line of a cash transaction on the cash entity itself.
  void dropCashEntity() {
    std::vector<CashMoveSum> kept;
    kept.reserve(sums_.size());
    for (CashMoveSum& s : sums_)
      if (s.charge || s.entity.isNull() || !qv::db::jetTextEquals(s.entity.toString(), "Cash"))
        kept.push_back(std::move(s));
    sums_ = std::move(kept);
    at_.clear();
  }

 private:
  std::unordered_map<std::string, size_t> at_;
  std::vector<CashMoveSum> sums_;
};

void sumWindowLines(sqlite3* db, const HeaderTypes& types, const CashFlowWindow& window,
                    MoveSums& sums) {
  MovesQuery q(db, kWindowLines);
  q.bind(1, window.startDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString());
  q.bind(2, window.endDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString());
  std::string key;
  sqlite3_int64 last = 0;
  int lastType = -1;
  bool known = false;
  RowCell cells[4];
  while (q.next()) {
    sqlite3_value* number = sqlite3_column_value(q.get(), 0);
    if (sqlite3_value_type(number) == SQLITE_NULL) continue;
    const sqlite3_int64 transaction = sqlite3_value_int64(number);
    if (!known || transaction != last) {  // a transaction's lines come together
      lastType = types.typeOf(transaction);
      last = transaction;
      known = true;
    }
    if (lastType < 0) continue;
    const Money amount = q.cell(6, false).money();
    const int month = monthOfIso(q.cell(5).bytes);
    key.assign(1, 'w');
    key.push_back(static_cast<char>(lastType & 0x7f));
    key.push_back(static_cast<char>(lastType >> 7));
    key.push_back(static_cast<char>(month));
    key.push_back(amount.sign() < 0 ? '-' : '+');
    for (int c = 0; c < 4; ++c) {
      cells[c] = q.cell(c + 1);
      key.push_back(static_cast<char>('0' + cells[c].type));
      key += cells[c].bytes;
      key.push_back('\0');
    }
    CashMoveSum& sum = sums.at(key, [&] {
      CashMoveSum s;
      s.entity = cells[0].toValue();
      s.account = cells[1].toValue();
      s.enterprise = cells[2].toValue();
      s.group = cells[3].toValue();
      s.type = types.texts[static_cast<size_t>(lastType)];
      s.month = month;
      s.below = amount.sign() < 0;
      return s;
    });
    sum.amount += amount;
  }
}

// Cash drawn on a credit line: each cash-entity line of a charge of the window, seen from the
// liability its header names. Charges are few; their statement is the books' own.
void sumCharges(qv::db::Database& books, const CashFlowWindow& window, MoveSums& sums) {
  const std::string start = window.StartDateText().toStdString();
  const std::string end = window.EndDateText().toStdString();
  auto rs = books.openRecordset(
      "Select Details.Entity as E, Details.Account as A, Details.Enterprise as P, "
      "Details.[Group] as G, Details.[Date] as D, Records.AmountAdjustment as X from Details "
      "Inner Join Records On Records.[Transaction] = Details.[Transaction] where Details.[Type] = "
      "'Charge It' and Records.Entity = 'Cash' and Details.[Date] >= " +
      start + " and Details.[Date] < " + end);
  std::string key;
  for (; !rs->EOF(); rs->MoveNext()) {
    const Money amount = rs->field("X").toMoney();
    const int month = monthOfIso(rs->field("D").toString());
    key.assign(1, 'c');
    key.push_back(static_cast<char>(month));
    key.push_back(amount.sign() < 0 ? '-' : '+');
    for (const char* c : {"E", "A", "P", "G"}) appendKey(key, rs->field(c));
    CashMoveSum& sum = sums.at(key, [&] {
      CashMoveSum s;
      s.entity = rs->field("E");
      s.account = rs->field("A");
      s.enterprise = rs->field("P");
      s.group = rs->field("G");
      s.type = "Charge It";
      s.month = month;
      s.below = amount.sign() < 0;
      s.charge = true;
      return s;
    });
    sum.amount += amount;
  }
}

// The cash-account rows of a table before the window: the rows of the entities the index finds
// near "Cash", summed by entity and account as the index groups them (letter case folded,
// each figure exactly), and the groups that are the cash account taken.
Money cashBefore(sqlite3* db, const char* sql, const std::string& start) {
  MovesQuery q(db, sql);
  q.bind(1, start);
  Money cash;
  while (q.next())
    if (q.type(0) != SQLITE_NULL && q.type(1) != SQLITE_NULL &&
        qv::db::jetTextEquals(q.text(0), "Cash") && qv::db::jetTextEquals(q.text(1), "Cash"))
      cash += q.money(2) + q.money(3);
  return cash;
}

}  // namespace

Money OpeningCash(qv::db::Database& books, const CashFlowWindow& window) {
  const std::string start = window.startDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
  Money cash;
  for (const char* table : {"Details", "Records"})
    cash +=
        cashBefore(books.handle(),
                   (std::string("SELECT Entity, Account, sum(Adjustment), sum(AmountAdjustment) "
                                "FROM ") +
                    table +
                    " WHERE Entity >= 'cash' COLLATE NOCASE AND Entity < 'casi' COLLATE "
                    "NOCASE AND Account >= 'cash' COLLATE NOCASE AND Account < 'casi' COLLATE "
                    "NOCASE AND +Date < ?1 GROUP BY Entity, Account")
                       .c_str(),
                   start);
  return cash;
}

std::vector<CashMoveSum> SumCashMoves(qv::db::Database& books, const CashFlowWindow& window) {
  sqlite3* db = books.handle();
  MoveSums sums;
  sumWindowLines(db, readHeaderTypes(db), window, sums);
  sums.dropCashEntity();
  sumCharges(books, window, sums);
  return sums.take();
}

}  // namespace qv::reports
