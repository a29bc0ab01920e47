#pragma once

// bench_scale's figures as both sides key them: what an action leaves in the books, read from
// the file once a side is done, and what a screen shows (the register's pages, the
// Transactions screen's boxes and list), so that the two sides are compared key by key.

#include <QRegularExpression>
#include <QString>

#include "BenchScaleBooks.h"
#include "platform/report/ReportModel.h"

namespace {

std::string countOf(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
  std::string f = firstRow(db, sql);
  sqlite3_close(db);
  return f;
}

// What the report screen's opening leaves in the books: the tax year's tables, each row of the
// report chart by all its columns, and the rows of the schedule names and the forms.
qv::bench::KeyedCents taxYearTables(const fs::path& file) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
  sqlite3_stmt* s = nullptr;
  const char* sql =
      "SELECT Entity, Class, Account, Type, Indicator, TaxSchedule, TaxLine, ScheduleName, "
      "\"Order\" FROM Accounts2";
  check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql);
  qv::bench::KeyedCents keyed;
  while (sqlite3_step(s) == SQLITE_ROW) {
    std::string key = "Accounts2";
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
      key += "|" + std::string(t ? t : "null");
    }
    ++keyed[key];
  }
  sqlite3_finalize(s);
  for (const char* table : {"TaxForms", "TaxScheduleNames"})
    keyed[table] = std::stoll(firstRow(db, std::string("SELECT count(*) FROM ") + table));
  sqlite3_close(db);
  return keyed;
}

// A work table's balance per key (entity, account, enterprise, group), in cents, with the
// count of its rows.
qv::bench::KeyedCents keyedBalances(const fs::path& file, const std::string& table) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
  sqlite3_stmt* s = nullptr;
  const std::string sql =
      "SELECT Entity, Account, Enterprise, \"Group\", AccountBalance FROM " + table;
  check(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), db, sql.c_str());
  qv::bench::KeyedCents keyed;
  while (sqlite3_step(s) == SQLITE_ROW) {
    std::string key;
    for (int c = 0; c < 4; ++c) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
      key += (c ? "|" : "") + std::string(t ? t : "null");
    }
    keyed[key] += qv::bench::toCents(sqlite3_column_double(s, 4));
    ++keyed["rows"];
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return keyed;
}

// The rows a save wrote, read from the file once a side is done: the newest transaction's
// header and lines, every column by its name (a text by its bytes, a number in
// ten-thousandths), so that a column one side writes and the other leaves is told.
qv::bench::KeyedCents newTransactionRows(const fs::path& file) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
  qv::bench::KeyedCents keyed;
  for (const char* sql :
       {"SELECT * FROM Details WHERE \"Transaction\" = (SELECT max(\"Transaction\") FROM "
        "Details)",
        "SELECT * FROM Records WHERE \"Transaction\" = (SELECT max(\"Transaction\") FROM "
        "Details) ORDER BY Line"}) {
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql);
    const std::string table = std::string(sql).find("Records") < 20 ? "line " : "header ";
    long long row = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      ++row;
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        const std::string key = table + std::to_string(row) + " " + sqlite3_column_name(s, c);
        switch (sqlite3_column_type(s, c)) {
          case SQLITE_NULL:
            keyed[key + " null"] = 1;
            break;
          case SQLITE_INTEGER:
          case SQLITE_FLOAT:
            keyed[key] = std::llround(sqlite3_column_double(s, c) * 10000);
            break;
          default: {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            keyed[key + " text"] = textsKey(t ? t : "", "", "");
          }
        }
      }
    }
    sqlite3_finalize(s);
    keyed[table + "rows"] = row;
  }
  sqlite3_close(db);
  return keyed;
}

const char* const kActualFigures = "SELECT count(*), round(sum(Amount), 2) FROM ActualData";
const char* const kReconDate = "06/30/2026";
const char* const kRegisterDate = "06/01/2026";

// With QV_BENCH_TRACE set, every statement of the books that takes over 20 ms is told, and at
// the end how many times each statement ran, to find where an action spends its time.
std::map<std::string, int> gStatementRuns;

int traceStatements(unsigned event, void*, void* statement, void* nanoseconds) {
  auto* s = static_cast<sqlite3_stmt*>(statement);
  if (event == SQLITE_TRACE_STMT) {
    if (const char* sql = sqlite3_sql(s)) ++gStatementRuns[sql];
    return 0;
  }
  const auto ns = *static_cast<sqlite3_int64*>(nanoseconds);
  if (ns > 20000000) {
    char* sql = sqlite3_expanded_sql(s);
    std::fprintf(stderr, "%8.3f s  %s\n", static_cast<double>(ns) / 1e9, sql ? sql : "?");
    sqlite3_free(sql);
  }
  return 0;
}

void tellStatementRuns() {
  for (const auto& [sql, runs] : gStatementRuns)
    std::fprintf(stderr, "%6d runs  %.300s\n", runs, sql.c_str());
}

// The register's keys: the opening balance, then each listed row by its place and number
// with its date, texts, movement and running balance, and the closing balance.
std::string registerKey(long long row, long long transaction, const char* what) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%06lld|%lld|%s", row, transaction, what);
  return buf;
}

// A row's reference, name and type as one number, so that its texts are compared too.
long long textsKey(const std::string& reference, const std::string& name, const std::string& type) {
  unsigned long long h = 1469598103934665603ULL;  // FNV-1a
  for (const std::string* t : {&reference, &name, &type}) {
    for (unsigned char c : *t) h = (h ^ c) * 1099511628211ULL;
    h = (h ^ 0x1f) * 1099511628211ULL;
  }
  return static_cast<long long>(h >> 1);
}

long long printedCents(const QString& text) {
  QString t = text.trimmed();
  t.remove(QLatin1Char(','));
  return qv::bench::toCents(t.toDouble());
}

// The figures as the printed register shows them, read from its pages: in each detail row the
// date, the number, the reference, name and type, the deposit or check and the balance, at
// their columns; the opening and closing balances.
qv::bench::KeyedCents printedRegister(const qv::report::ReportModel& report) {
  enum Column {
    Date = 0,
    Number = 1200,
    Reference = 2100,
    Name = 3500,
    Type = 7800,
    Deposits = 9200,
    Checks = 10800,
    Balance = 12400
  };
  qv::bench::KeyedCents keyed;
  long long row = 0;
  for (const auto& page : report.pages)
    for (const auto& band : page.bands) {
      auto at = [&](int column) -> const qv::report::ReportItem* {
        for (const auto& item : band.items)
          if (item.kind == qv::report::ReportItem::Kind::Text &&
              item.x - report.marginLeft == column)
            return &item;
        return nullptr;
      };
      auto text = [&](int column) { return at(column) ? at(column)->text.toStdString() : ""; };
      if (band.section == QLatin1String("ReportHeader")) {
        if (const auto* opening = at(Balance)) keyed["opening"] = printedCents(opening->text);
      } else if (band.section == QLatin1String("ReportFooter")) {
        if (const auto* closing = at(Balance)) keyed["closing"] = printedCents(closing->text);
      } else if (band.section == QLatin1String("Detail")) {
        ++row;
        const long long number = at(Number) ? at(Number)->text.toLongLong() : -1;
        const QStringList mdy = at(Date) ? at(Date)->text.split(QLatin1Char('/')) : QStringList();
        if (mdy.size() == 3)
          keyed[registerKey(row, number, "date")] =
              mdy[2].toLongLong() * 10000 + mdy[0].toLongLong() * 100 + mdy[1].toLongLong();
        keyed[registerKey(row, number, "texts")] =
            textsKey(text(Reference), text(Name), text(Type));
        long long movement = 0;
        if (const auto* in = at(Deposits)) movement += printedCents(in->text);
        if (const auto* out = at(Checks)) movement -= printedCents(out->text);
        keyed[registerKey(row, number, "movement")] = movement;
        if (const auto* balance = at(Balance))
          keyed[registerKey(row, number, "balance")] = printedCents(balance->text);
      }
    }
  keyed["rows"] = row;
  return keyed;
}

// The purchase rows the reconciliation's repair marks reconciled at opening, as its own index
// holds them.
const char* const kPurchaseMarksToMend =
    "(((\"Reconciled\" = 0) AND (\"RecDate\" <> '1940-01-01')) AND (\"RecDate\" <> "
    "'2040-01-01')) AND (\"Type\" = 'Purchases' COLLATE JETTEXT AND \"Type\" >= 'purchases' "
    "COLLATE NOCASE AND \"Type\" < 'purchaset' COLLATE NOCASE)";

// What an opened reconciliation leaves in the books, read from the file once a side is done:
// the work table's columns as the file declares them (place, name, type, default, not null,
// key) and its rows; the rows the repair marked and the rows it left to mend.
qv::bench::KeyedCents openedReconciliation(const fs::path& books, long long repaired) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(books.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
  qv::db::registerJetFunctions(db);
  qv::bench::KeyedCents keyed;
  sqlite3_stmt* s = nullptr;
  check(sqlite3_prepare_v2(db, "PRAGMA table_info(ReconStuff)", -1, &s, nullptr), db, "columns");
  while (sqlite3_step(s) == SQLITE_ROW) {
    auto text = [&](int c) {
      const auto* t = sqlite3_column_text(s, c);
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string("null");
    };
    keyed["work table column " + text(0) + ": " + text(1) + " " + text(2) + " default " + text(4) +
          (sqlite3_column_int(s, 3) ? " not null" : "") +
          (sqlite3_column_int(s, 5) ? " key" : "")] = 1;
  }
  sqlite3_finalize(s);
  auto count = [&](const std::string& sql) {
    return std::stoll(firstRow(db, "SELECT count(*) FROM " + sql));
  };
  keyed["work table rows"] = count("ReconStuff");
  // The index of the uncleared headers the first opening makes: its definition and its entries.
  const std::string uncleared =
      firstRow(db,
               "SELECT coalesce(max(sql), 'none') FROM sqlite_master WHERE name = "
               "'Details_Uncleared'");
  keyed["uncleared index: " + uncleared] = 1;
  if (uncleared != "none")
    keyed["uncleared index entries"] =
        count("Details INDEXED BY Details_Uncleared WHERE Reconciled = 0");
  keyed["repair: rows marked"] = repaired;
  keyed["repair: rows left to mend"] = count(
      std::string("Details INDEXED BY Details_PurchaseReconMarks WHERE ") + kPurchaseMarksToMend);
  sqlite3_close(db);
  return keyed;
}

// What a listing leaves in the work table, read from the file once a side is done: each
// item's row by its transaction and line (its texts and marks as one number, its amount in
// cents, its reference's number in hundredths), and the count of rows. The rows' order in the
// table is no part of it: the listing is read back sorted.
void keyWorkTable(qv::bench::KeyedCents& keyed, const fs::path& books) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(books.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
  sqlite3_stmt* s = nullptr;
  const char* sql =
      "SELECT \"Transaction\", Line, Indexer, Reconciled, DRorCR, Date, Reference, Name, Amount, "
      "RefValue FROM ReconStuff";
  check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql);
  long long rows = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    ++rows;
    auto text = [&](int c) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
      return std::string(t ? t : "null");
    };
    const std::string item = "table " + text(0) + "|" + text(1) + "|";
    keyed[item + "texts"] =
        textsKey(text(2) + "|" + text(3) + "|" + text(4), text(5) + "|" + text(6), text(7));
    keyed[item + "amount"] = qv::bench::toCents(sqlite3_column_double(s, 8));
    keyed[item + "refvalue"] = qv::bench::toCents(sqlite3_column_double(s, 9));
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  keyed["table rows"] = rows;
}

// A figure of the process's own memory from /proc/self/status ("VmRSS:", "VmHWM:"), in MiB.
double memoryMiB(const char* field) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kib = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, std::strlen(field)) == 0)
      kib = std::atof(line + std::strlen(field));
  std::fclose(f);
  return kib / 1024;
}

// A listed reconciliation item as both sides key it.
struct StatementItem {
  long long transaction, line, side, date, amount, cleared;
};

void keyStatementItem(qv::bench::KeyedCents& keyed, long long row, const StatementItem& item) {
  keyed[registerKey(row, item.transaction, "line")] = item.line;
  keyed[registerKey(row, item.transaction, "side")] = item.side;
  keyed[registerKey(row, item.transaction, "date")] = item.date;
  keyed[registerKey(row, item.transaction, "amount")] = item.amount;
  keyed[registerKey(row, item.transaction, "cleared")] = item.cleared;
}

// A date as a screen shows it ("09, 13, 2026", "9/13/26"): month, day and year as yyyymmdd.
long long shownDate(const QString& text) {
  const QStringList parts =
      text.split(QRegularExpression(QStringLiteral("[^0-9]+")), Qt::SkipEmptyParts);
  if (parts.size() != 3) return 0;
  long long year = parts[2].toLongLong();
  if (year < 100) year += 2000;
  return year * 10000 + parts[0].toLongLong() * 100 + parts[1].toLongLong();
}

long long isoDate(const char* iso) {
  return iso ? std::atoll(iso) * 10000 + std::atoll(iso + 5) * 100 + std::atoll(iso + 8) : 0;
}

// What the Transactions screen shows at its opening, as both sides key it.
constexpr int kListPage = 40;
struct ShownTransaction {
  long long number = 0, date = 0, texts = 0, amount = 0, sides = 0, adjustment = 0, key = 0;
  struct Line {
    long long key, amount, side;
  };
  std::vector<Line> lines;
  struct Listed {
    long long number, date, texts, amount;
  };
  std::vector<Listed> list;
};

qv::bench::KeyedCents keyShownTransaction(const ShownTransaction& t, long long count,
                                          long long balance) {
  qv::bench::KeyedCents k;
  k["count"] = count;
  k["balance shown"] = balance;
  k["header number"] = t.number;
  k["header date"] = t.date;
  k["header texts"] = t.texts;
  k["header amount"] = t.amount;
  k["header sides"] = t.sides;
  k["header adjustment"] = t.adjustment;
  k["header key"] = t.key;
  for (size_t i = 0; i < t.lines.size(); ++i) {
    const std::string line = "line " + std::to_string(i + 1) + " ";
    k[line + "key"] = t.lines[i].key;
    k[line + "amount"] = t.lines[i].amount;
    k[line + "side"] = t.lines[i].side;
  }
  k["lines"] = static_cast<long long>(t.lines.size());
  for (size_t i = 0; i < t.list.size(); ++i) {
    const std::string row = "list " + std::to_string(i + 1) + " ";
    k[row + "number"] = t.list[i].number;
    k[row + "date"] = t.list[i].date;
    k[row + "texts"] = t.list[i].texts;
    k[row + "amount"] = t.list[i].amount;
  }
  k["list rows"] = static_cast<long long>(t.list.size());
  return k;
}

}  // namespace
