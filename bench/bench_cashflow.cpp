// The cash-flow calculation on books of 100,000 purchases of three lines, beside the fastest
// plain SQLite plan known for the same work table, the sides in turn, round after round. The
// plain side: the transactions' types read once into memory, the cash lines of the window
// read once in their stored order and summed in cents by account key, transaction type, month
// and side of zero, each distinct sum classified once (the classification written out here),
// the rows, the opening cash and the balance and total rows written with one bound insert in
// one transaction. After each round both sides' work tables are read back and every figure is
// compared per line of the report, account key, transaction type and month to the cent (the
// amount, each month and each quarter column), with the opening cash.
//
//   bench_cashflow [transactions] [rounds]   (100,000 and 5 unless told)
#include <sqlite3.h>
#include <strings.h>

#include <QString>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "BenchBooks.h"
#include "BenchChild.h"
#include "BenchTiming.h"
#include "platform/db/Database.h"
#include "reports/CashFlowCalculation.h"

namespace fs = std::filesystem;

namespace {

const char* const kAccounts[] = {"Seed", "Fertilizer", "Fuel"};
const char* const kEnterprises[] = {" ", "Corn", "Beans", "Hogs"};
const char* const kStart = "2026-01-01";
const char* const kEnd = "2027-01-01";

void exec(sqlite3* db, const std::string& sql) {
  char* e = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &e) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n%s\n", sql.c_str(), e ? e : "");
    std::exit(1);
  }
}

std::string column(sqlite3_stmt* s, int c) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
  return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(s, c))) : std::string();
}

sqlite3_stmt* prepared(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  qv::bench::check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql);
  return s;
}

// --- the plain side ------------------------------------------------------------------------

// A sum of cash moves: the key as stored (a Null column kept apart from a text), its
// transaction type, month and side, in cents.
struct MoveSum {
  std::string key[4];
  bool null[4] = {false, false, false, false};
  std::string type;
  int month = 0;
  bool below = false, charge = false;
  long long cents = 0;
};

struct Chart {
  std::string type, indicator;
  bool secondary, inv, capital;
};

// The chart's first row of each key, folded as its index compares: letters of ASCII in lower
// case, trailing blanks off.
std::string folded(std::string entity, std::string account) {
  std::string k;
  for (std::string* t : {&entity, &account}) {
    while (t->size() > 1 && t->back() == ' ') t->pop_back();
    for (char& c : *t)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    k += *t + '\x1f';
  }
  return k;
}

bool begins(std::string_view t, std::string_view p) { return t.substr(0, p.size()) == p; }

// The report line of a sum of moves on an account: the tests in order, the last match winning.
int classify(const MoveSum& m, const Chart& c) {
  int code = 0;
  if (begins(c.type, "I")) code = 2;
  if (begins(c.type, "E")) code = 14;
  if (m.key[0] == "Liabilities") code = m.below ? 16 : 4;
  if (begins(m.key[1], "Cap Sales")) code = 6;
  if (begins(m.key[1], "Cap Pur")) code = 18;
  if (begins(m.key[1], "Capital Gain")) code = 8;
  if (begins(m.key[1], "Capital Loss")) code = 20;
  std::string normal = c.indicator;
  while (!normal.empty() && normal.back() == ' ') normal.pop_back();
  while (!normal.empty() && normal.front() == ' ') normal.erase(0, 1);
  if (normal != "DB" && normal != "CR") normal = begins(c.type, "N") ? "CR" : "DB";
  const bool credited = (normal == "CR") != m.below;
  if (begins(c.type, "A")) code = credited ? 10 : 22;
  if (begins(c.type, "N")) code = credited ? 12 : 24;
  return code;
}

const char* const kNames[] = {"",
                              "Income",
                              "Money Borrowed",
                              "Capital Sales",
                              "Capital Gains",
                              "Other Assets Sold",
                              "NetWorth Shares Sold",
                              "Expense",
                              "Loans Repaid",
                              "Capital Purchases",
                              "Capital Loss",
                              "Other Assets Purchased",
                              "NetWorth Shares Purchased"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The cash moves of 2026 summed by key, type, month and side in one read of the lines.
std::vector<MoveSum> plainMoves(sqlite3* db) {
  std::vector<int> typeOf;  // index into types, by number (the bench's run from 1)
  std::vector<std::string> types;
  std::vector<bool> journal;
  {
    sqlite3_stmt* s = prepared(db, "SELECT \"Transaction\", Type FROM Details");
    std::unordered_map<std::string, int> index;
    while (sqlite3_step(s) == SQLITE_ROW) {
      const std::string type = column(s, 1);
      auto [it, added] = index.try_emplace(type, -1);
      if (added && (type == "Receipts" || type == "Purchases" || type == "CapitalP" ||
                    type == "CapitalS" || type == "Payroll" || type == "DBorCR")) {
        it->second = static_cast<int>(types.size());
        types.push_back(type);
        journal.push_back(type == "DBorCR");
      }
      const sqlite3_int64 t = sqlite3_column_int64(s, 0);
      if (t < 0 || t > 100000000) {
        std::fprintf(stderr, "transaction number %lld out of the bench's range\n", t);
        std::exit(1);
      }
      if (static_cast<size_t>(t) >= typeOf.size()) typeOf.resize(static_cast<size_t>(t) + 1, -1);
      typeOf[static_cast<size_t>(t)] = it->second;
    }
    sqlite3_finalize(s);
  }
  std::unordered_set<sqlite3_int64> throughCash;
  {
    sqlite3_stmt* s = prepared(db,
                               "SELECT DISTINCT \"Transaction\" FROM Records WHERE Entity = "
                               "'Cash' AND Account = 'Cash' AND AmountAdjustment <> 0");
    while (sqlite3_step(s) == SQLITE_ROW) throughCash.insert(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
  }
  std::vector<MoveSum> sums;
  std::unordered_map<std::string, size_t> at;
  std::string key;
  auto add = [&](sqlite3_stmt* s, int first, const std::string& type, int month, bool charge,
                 long long cents) {
    key.assign(type).push_back('\x1e');
    key.push_back(static_cast<char>(month));
    key.push_back(cents < 0 ? '-' : '+');
    key.push_back(charge ? 'c' : 'w');
    for (int c = first; c < first + 4; ++c) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
      key.push_back(t ? 't' : 'n');
      key.append(t ? t : "").push_back('\x1f');
    }
    auto [it, added] = at.try_emplace(key, sums.size());
    if (added) {
      MoveSum m;
      for (int c = 0; c < 4; ++c) {
        m.key[c] = column(s, first + c);
        m.null[c] = sqlite3_column_type(s, first + c) == SQLITE_NULL;
      }
      m.type = type;
      m.month = month;
      m.below = cents < 0;
      m.charge = charge;
      sums.push_back(m);
    }
    sums[it->second].cents += cents;
  };
  {
    sqlite3_stmt* s =
        prepared(db,
                 "SELECT \"Transaction\", Entity, Account, Enterprise, \"Group\", "
                 "Date, AmountAdjustment FROM Records WHERE ShowMe <> 0 AND +Date >= ?1 "
                 "AND +Date < ?2");
    sqlite3_bind_text(s, 1, kStart, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, kEnd, -1, SQLITE_STATIC);
    sqlite3_int64 last = -1;
    int type = -1;
    while (sqlite3_step(s) == SQLITE_ROW) {
      const sqlite3_int64 t = sqlite3_column_int64(s, 0);
      if (t != last) {  // a transaction's lines come together
        type =
            t >= 0 && static_cast<size_t>(t) < typeOf.size() ? typeOf[static_cast<size_t>(t)] : -1;
        if (type >= 0 && journal[static_cast<size_t>(type)] && !throughCash.count(t)) type = -1;
        last = t;
      }
      if (type < 0) continue;
      const auto* date = reinterpret_cast<const char*>(sqlite3_column_text(s, 5));
      add(s, 1, types[static_cast<size_t>(type)], (date[5] - '0') * 10 + (date[6] - '0'), false,
          qv::bench::toCents(sqlite3_column_double(s, 6)));
    }
    sqlite3_finalize(s);
  }
  {
    sqlite3_stmt* s = prepared(
        db,
        "SELECT d.Entity, d.Account, d.Enterprise, d.\"Group\", d.Date, r.AmountAdjustment FROM "
        "Details d JOIN Records r ON r.\"Transaction\" = d.\"Transaction\" WHERE d.Type = 'Charge "
        "It' AND r.Entity = 'Cash' AND d.Date >= ?1 AND d.Date < ?2");
    sqlite3_bind_text(s, 1, kStart, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, kEnd, -1, SQLITE_STATIC);
    while (sqlite3_step(s) == SQLITE_ROW) {
      const auto* date = reinterpret_cast<const char*>(sqlite3_column_text(s, 4));
      add(s, 0, "Charge It", (date[5] - '0') * 10 + (date[6] - '0'), true,
          qv::bench::toCents(sqlite3_column_double(s, 5)));
    }
    sqlite3_finalize(s);
  }
  return sums;
}

long long plainOpening(sqlite3* db) {
  long long cents = 0;
  for (const char* table : {"Details", "Records"}) {
    const std::string sql =
        std::string(
            "SELECT coalesce(sum(CAST(round(Adjustment * 100) AS INTEGER)), 0) + "
            "coalesce(sum(CAST(round(AmountAdjustment * 100) AS INTEGER)), 0) FROM ") +
        table + " WHERE Entity = 'Cash' AND Account = 'Cash' AND +Date < ?1";
    sqlite3_stmt* s = prepared(db, sql.c_str());
    sqlite3_bind_text(s, 1, kStart, -1, SQLITE_STATIC);
    if (sqlite3_step(s) == SQLITE_ROW) cents += sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
  }
  return cents;
}

// The whole calculation into CFlow and MonthHeaders, in one transaction.
void plainCalculation(sqlite3* db) {
  std::unordered_map<std::string, Chart> chart;
  {
    sqlite3_stmt* s = prepared(db,
                               "SELECT Entity, Account, Type, Indicator, Secondary, Inv, Capital "
                               "FROM Accounts WHERE Entity IS NOT NULL AND Account IS NOT NULL "
                               "ORDER BY rowid");
    while (sqlite3_step(s) == SQLITE_ROW)
      chart.try_emplace(folded(column(s, 0), column(s, 1)),
                        Chart{column(s, 2), column(s, 3), sqlite3_column_int(s, 4) != 0,
                              sqlite3_column_int(s, 5) != 0, sqlite3_column_int(s, 6) != 0});
    sqlite3_finalize(s);
  }
  // Each sum classified once; sums that meet on one row (an empty enterprise is one blank) add.
  struct Row {
    const MoveSum* sum;
    const Chart* chart;
    std::string enterprise, group;
    bool nullEnterprise, nullGroup;
    int code;
    long long cents;
  };
  std::vector<Row> rows;
  std::unordered_map<std::string, size_t> at;
  const std::vector<MoveSum> sums = plainMoves(db);
  std::array<long long, 13> in{}, out{};
  for (const MoveSum& m : sums) {
    // Lines on the cash entity itself are no moves: told by each sum's entity.
    if (m.null[0] || m.null[1] || m.key[0] == " " || m.key[1] == " ") continue;
    if (!m.charge && strcasecmp(m.key[0].c_str(), "Cash") == 0) continue;
    const auto found = chart.find(folded(m.key[0], m.key[1]));
    if (found == chart.end()) continue;
    const int code = classify(m, found->second);
    const bool positive = code == 10 || code == 12 || code == 16 || code == 22 || code == 24;
    const long long cents = positive && m.cents < 0 ? -m.cents : m.cents;
    Row r{&m, &found->second, m.key[2], m.key[3], m.null[2], m.null[3], code, cents};
    if (!m.charge) {
      if (!r.nullEnterprise && r.enterprise.empty()) r.enterprise = " ";
      if (!r.nullGroup && r.group.empty()) r.group = " ";
    }
    const std::string key = std::to_string(code) + '|' + std::to_string(m.month) + '|' + m.type +
                            '|' + m.key[0] + '\x1f' + m.key[1] + '\x1f' +
                            (r.nullEnterprise ? "\x01" : r.enterprise) + '\x1f' +
                            (r.nullGroup ? "\x01" : r.group);
    (code > 13 ? out : in)[static_cast<size_t>(m.month)] += cents;
    auto [it, added] = at.try_emplace(key, rows.size());
    if (added)
      rows.push_back(r);
    else
      rows[it->second].cents += cents;
  }
  exec(db, "BEGIN");
  exec(db, "DELETE FROM CFlow");
  exec(db, "DELETE FROM MonthHeaders");
  sqlite3_stmt* header = prepared(db, "INSERT INTO MonthHeaders (MoIndex, TheMonth) VALUES (?, ?)");
  for (int m = 1; m <= 12; ++m) {
    sqlite3_bind_int(header, 1, m);
    sqlite3_bind_text(header, 2, kMonths[m - 1], -1, SQLITE_STATIC);
    qv::bench::check(sqlite3_step(header), db, "month header");
    sqlite3_reset(header);
  }
  sqlite3_finalize(header);
  std::string names =
      "\"Transaction\", Date, TheMonth, TypeCodeName, TopBottom, Entity, Account, Enterprise, "
      "\"Group\", Type, MoIndex, QIndex, Amount";
  for (int i = 1; i <= 12; ++i) names += ", M" + std::to_string(i);
  for (int i = 1; i <= 4; ++i) names += ", Q" + std::to_string(i);
  names += ", TypeCode, Secondary, Inv, Capital, Header";
  std::string marks = "?";
  for (int i = 1; i < 34; ++i) marks += ", ?";
  sqlite3_stmt* insert =
      prepared(db, ("INSERT INTO CFlow (" + names + ") VALUES (" + marks + ")").c_str());
  // One row: its month's (or balance row's) figure in the month column, the quarter's in the
  // quarter column (given as the figure of the quarter, or none).
  auto write = [&](const char* date, const char* name, const char* side, const std::string* key,
                   const Row* r, const char* type, int month, bool amount, long long cents,
                   bool quarter, long long quarterCents, int code, bool flags) {
    sqlite3_bind_int(insert, 1, 0);
    if (date)
      sqlite3_bind_text(insert, 2, date, -1, SQLITE_TRANSIENT);
    else
      sqlite3_bind_null(insert, 2);
    sqlite3_bind_text(insert, 3, r ? kMonths[month - 1] : "Jan", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, name, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 5, side, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 6, key[0].c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 7, key[1].c_str(), -1, SQLITE_STATIC);
    if (r && r->nullEnterprise)
      sqlite3_bind_null(insert, 8);
    else
      sqlite3_bind_text(insert, 8, r ? r->enterprise.c_str() : " ", -1, SQLITE_STATIC);
    if (r && r->nullGroup)
      sqlite3_bind_null(insert, 9);
    else
      sqlite3_bind_text(insert, 9, r ? r->group.c_str() : " ", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 10, type, -1, SQLITE_STATIC);
    sqlite3_bind_int(insert, 11, month);
    sqlite3_bind_int(insert, 12, (month + 2) / 3);
    if (amount)
      sqlite3_bind_double(insert, 13, static_cast<double>(cents) / 100.0);
    else
      sqlite3_bind_null(insert, 13);
    for (int m = 1; m <= 12; ++m)
      sqlite3_bind_double(insert, 13 + m, m == month ? static_cast<double>(cents) / 100.0 : 0.0);
    for (int q = 1; q <= 4; ++q)
      sqlite3_bind_double(
          insert, 25 + q,
          quarter && q == (month + 2) / 3 ? static_cast<double>(quarterCents) / 100.0 : 0.0);
    sqlite3_bind_int(insert, 30, code);
    for (int c = 31; c <= 33; ++c)
      sqlite3_bind_int(insert, c,
                       flags ? -1
                       : r   ? -static_cast<int>((c == 31   ? r->chart->secondary
                                                  : c == 32 ? r->chart->inv
                                                            : r->chart->capital))
                             : 0);
    sqlite3_bind_int(insert, 34, flags ? -1 : 0);
    qv::bench::check(sqlite3_step(insert), db, "insert");
    sqlite3_reset(insert);
  };
  for (const Row& r : rows) {
    char date[11];
    std::snprintf(date, sizeof date, "2026-%02d-01", r.sum->month);
    write(date, kNames[r.code / 2], r.code > 13 ? "B" : "A", r.sum->key, &r, r.sum->type.c_str(),
          r.sum->month, true, r.cents, true, r.cents, r.code, false);
  }
  // The cash before the window and at each month's end; the balance and total rows.
  std::array<long long, 13> cash{};
  cash[0] = plainOpening(db);
  for (size_t m = 1; m <= 12; ++m) cash[m] = cash[m - 1] + in[m] - out[m];
  struct Kind {
    const char* caption;
    int code;
  };
  for (const Kind k : {Kind{"Cash at Beginning of Month", 1}, Kind{"Cash at End of Month", 26},
                       Kind{"TOTAL INFLOWS", 13}, Kind{"TOTAL OUTFLOWS", 25}}) {
    const std::string key[2] = {"*****", k.caption};
    for (int m = 1; m <= 12; ++m) {
      auto figure = [&](int month) {
        switch (k.code) {
          case 1:
            return cash[static_cast<size_t>(month - 1)];
          case 26:
            return cash[static_cast<size_t>(month)];
          case 13:
            return in[static_cast<size_t>(month)];
          default:
            return out[static_cast<size_t>(month)];
        }
      };
      const int q = (m + 2) / 3;
      long long quarter = 0;
      if (k.code == 1)
        quarter = cash[static_cast<size_t>(3 * q - 3)];
      else if (k.code == 26)
        quarter = cash[static_cast<size_t>(3 * q)];
      else
        for (int i = 3 * q - 2; i <= 3 * q; ++i) quarter += figure(i);
      write(nullptr, "*Beginning", k.code > 13 ? "B" : "A", key, nullptr, "*Beginning", m, false,
            figure(m), m % 3 == 1, quarter, k.code, true);
    }
  }
  sqlite3_finalize(insert);
  exec(db, "COMMIT");
}

// --- the figures ---------------------------------------------------------------------------

// Every figure of CFlow by the report line, account key, transaction type and month of its
// row: the amount, each month column and each quarter column, in cents; and the rows of
// MonthHeaders.
qv::bench::KeyedCents cashFigures(sqlite3* db) {
  qv::bench::KeyedCents out;
  std::string sql =
      "SELECT TypeCode || '|' || TypeCodeName || '|' || TopBottom || '|' || Entity || '|' || "
      "Account || '|' || coalesce(Enterprise, '(null)') || '|' || coalesce(\"Group\", '(null)') "
      "|| '|' || Type || '|' || MoIndex || '|' || QIndex || '|' || TheMonth || '|' || Header || "
      "Secondary || Inv || Capital, Amount";
  for (int i = 1; i <= 12; ++i) sql += ", M" + std::to_string(i);
  for (int i = 1; i <= 4; ++i) sql += ", Q" + std::to_string(i);
  sql += " FROM CFlow";
  sqlite3_stmt* s = prepared(db, sql.c_str());
  while (sqlite3_step(s) == SQLITE_ROW) {
    const std::string key = column(s, 0);
    out[key + "|amount"] += qv::bench::toCents(sqlite3_column_double(s, 1));
    for (int i = 1; i <= 16; ++i) {
      const long long cents = qv::bench::toCents(sqlite3_column_double(s, 1 + i));
      if (cents) out[key + (i <= 12 ? "|M" : "|Q") + std::to_string(i <= 12 ? i : i - 12)] += cents;
    }
  }
  sqlite3_finalize(s);
  s = prepared(db, "SELECT MoIndex || ' ' || TheMonth FROM MonthHeaders");
  while (sqlite3_step(s) == SQLITE_ROW) ++out["month header " + column(s, 0)];
  sqlite3_finalize(s);
  return out;
}

}  // namespace

// One timed calculation in a fresh process on its own books, as the cash-flow screen meets it:
// the books opened and the work tables made when the screen loads (not timed), then the
// calculation. Prints its wall and processor seconds.
int child(const std::string& side, const std::string& books) {
  double seconds = 0, processor = 0;
  if (side == "ours") {
    auto db = qv::db::Database::open(books);
    qv::reports::CashFlowCalculation calc(*db);
    calc.RebuildCashFlowTables();
    const double cpu = qv::bench::processorSeconds();
    seconds = qv::bench::seconds([&] { calc.Calculate(qv::reports::CashFlowWindow(1, 2026)); });
    processor = qv::bench::processorSeconds() - cpu;
  } else {
    sqlite3* raw = nullptr;
    qv::bench::check(
        sqlite3_open_v2(books.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
        raw, "open");
    const double cpu = qv::bench::processorSeconds();
    seconds = qv::bench::seconds([&] { plainCalculation(raw); });
    processor = qv::bench::processorSeconds() - cpu;
    sqlite3_close(raw);
  }
  std::printf("%.6f %.6f\n", seconds, processor);
  return 0;
}

struct Timed {
  double seconds = 0, processor = 0;
};

Timed runChild(const char* self, const char* side, const fs::path& books) {
  const fs::path out = books.parent_path() / "child.out";
  const std::string cmd = std::string("\"") + self + "\" " + side + " \"" + books.string() +
                          "\" > \"" + out.string() + "\"";
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "the %s side failed\n", side);
    std::exit(1);
  }
  Timed t;
  FILE* f = std::fopen(out.string().c_str(), "r");
  if (!f || std::fscanf(f, "%lf %lf", &t.seconds, &t.processor) != 2) std::exit(1);
  std::fclose(f);
  return t;
}

qv::bench::KeyedCents figuresOf(const fs::path& books) {
  sqlite3* db = nullptr;
  qv::bench::check(sqlite3_open_v2(books.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db,
                   "open");
  qv::bench::KeyedCents figures = cashFigures(db);
  sqlite3_close(db);
  return figures;
}

int main(int argc, char** argv) {
  if (argc == 3 && (std::string(argv[1]) == "ours" || std::string(argv[1]) == "plain"))
    return child(argv[1], argv[2]);
  const int transactions =
      argc > 1 ? std::max(1000, std::atoi(argv[1])) : qv::bench::sized(100000, 1000);
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : qv::bench::sized(5, 1);
  const fs::path dir = fs::temp_directory_path() / "qv_bench_cashflow";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path books = dir / "Books.MDB";
  fs::copy_file(fs::path(QV_PROGRAM_DIR) / "CompanyDefault.MDB", books);
  {
    sqlite3* raw = nullptr;
    sqlite3_open(books.string().c_str(), &raw);
    exec(raw, "BEGIN");
    for (const char* a : kAccounts)
      exec(raw, std::string("INSERT INTO Accounts (Entity, Account, Type, Indicator) VALUES "
                            "('Farm', '") +
                    a + "', 'Expense', 'DB')");
    exec(raw,
         "INSERT INTO Accounts (Entity, Account, Type, Indicator) VALUES ('Assets', 'Tractor', "
         "'Asset', 'DB')");
    // The third line of every fourth purchase pays a note, of every fourth other one buys into
    // a tractor: lines of a liability (repaid) and of an asset (bought) besides the expenses.
    qv::bench::insertPurchaseLines(
        raw, transactions, 3, [](int) { return std::string("Checking"); },
        [](int t, int l) -> qv::bench::LineKey {
          if (l == 3 && t % 4 == 0) return {"Liabilities", "Principle Payable - ST"};
          if (l == 3 && t % 4 == 2) return {"Assets", "Tractor"};
          return {"Farm", kAccounts[l - 1], kEnterprises[(t + l) % 4]};
        });
    exec(raw, "COMMIT");
    sqlite3_close(raw);
  }
  {
    // The work tables as the screen's first load makes them, on both sides' books.
    auto db = qv::db::Database::open(books.string());
    qv::reports::CashFlowCalculation(*db).RebuildCashFlowTables();
  }
  // Each side on its own copy of the books (in the page cache, as books the screen has just
  // opened), so that neither meets the other's writes.
  const fs::path sides[2] = {dir / "Ours.MDB", dir / "Plain.MDB"};
  for (const fs::path& p : sides) fs::copy_file(books, p);

  qv::bench::sameProcessorsForBothSides();
  qv::bench::Rounds timed;
  bool same = true;
  size_t figures = 0;
  for (int round = 0; round < rounds; ++round) {
    const Timed o = runChild(argv[0], "ours", sides[0]);
    const Timed p = runChild(argv[0], "plain", sides[1]);
    timed.add(o.seconds, p.seconds, o.processor, p.processor);
    if (std::getenv("QV_BENCH_VERBOSE"))
      std::printf("  round %d: ours %.3f s (processor %.3f), plain %.3f s (processor %.3f)\n",
                  round + 1, o.seconds, o.processor, p.seconds, p.processor);
    const qv::bench::KeyedCents ours = figuresOf(sides[0]), plain = figuresOf(sides[1]);
    same = qv::bench::sameFigures("cash flow", ours, plain) && same;
    figures = ours.size();
  }
  if (!std::getenv("QV_BENCH_KEEP")) fs::remove_all(dir);
  std::printf("cash flow of %d transactions, each side in a fresh process (%zu keyed figures)\n",
              transactions, figures);
  qv::bench::printRatios("cash-flow calculation", timed.ratios(), 1.5);
  std::printf(
      "%-40s ours %.3f to %.3f s, plain %.3f to %.3f s (goal: under 1 s at 100,000, "
      "10 s at 1,000,000)\n",
      "  seconds, least to most", *std::min_element(timed.ours.begin(), timed.ours.end()),
      *std::max_element(timed.ours.begin(), timed.ours.end()),
      *std::min_element(timed.plain.begin(), timed.plain.end()),
      *std::max_element(timed.plain.begin(), timed.plain.end()));
  std::printf("figures %s\n", same ? "equal per key" : "DIFFER");
  return same ? 0 : 1;
}
