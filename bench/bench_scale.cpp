// The program as a user meets it on books of a million transactions (purchases of three lines,
// rows as the program's own save writes them): each action timed from the click to the finished
// screen or report, in a fresh process on a fresh copy of the books with the books' file out of
// the page cache, beside the fastest plain SQLite statements that give the same figures, timed
// the same way. Both sides print their figures; a difference is reported and fails the run.
//
//   bench_scale [transactions]   fills the books once (kept under the temporary folder between
//                                runs), times every action, prints the table
//   bench_scale [transactions] name...   only the actions named
//   --rounds=n                   rounds of the two sides in turn (3); min, median and max of
//                                the ratio are printed
#include <fcntl.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchBooks.h"
#include "BenchBudget.h"
#include "BenchPosting.h"
#include "BenchProgramFolder.h"
#include "BenchTiming.h"
#include "books/screens/AL.h"
#include "books/screens/BooksScreens.h"
#include "books/screens/MarketValues.h"
#include "ledger/screens/CheckRegister.h"
#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/Reconciliation.h"
#include "ledger/screens/Transactions.h"
#include "platform/db/Database.h"
#include "platform/db/JetSql.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Screens.h"
#include "platform/forms/ScriptedPrompter.h"
#include "platform/forms/TextBox.h"
#include "platform/print/PrinterDialog.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportModel.h"
#include "reports/screens/CFlowScreens.h"
#include "reports/screens/QvBudget.h"
#include "reports/screens/ReportForm.h"
#include "reports/screens/ReportsScreens.h"
#include "shell/ProgramState.h"
#include "shell/screens/MenuStartUp.h"
#include "shell/screens/QvMenu.h"

namespace fs = std::filesystem;
using qv::bench::check;
using qv::forms::FlexGrid;
using qv::forms::Screens;

namespace {

// The processor time (every thread's) a child spends in what it times: where the machine is
// loaded, the wall times of both sides wait for it, the processor times do not.
double gProcessorSeconds = 0;

double seconds(const std::function<void()>& work) {
  const double cpu = qv::bench::processorSeconds();
  const double wall = qv::bench::seconds(work);
  gProcessorSeconds += qv::bench::processorSeconds() - cpu;
  return wall;
}

fs::path workDir() { return fs::temp_directory_path() / "qv_bench_scale"; }
int gTransactions = qv::bench::sized(1000000, 2000);
int gRounds = qv::bench::sized(3, 1);
fs::path programDir() { return workDir() / ("program-" + std::to_string(gTransactions)); }
fs::path booksIn(const fs::path& program) { return program / "Sample Farm" / "CompanyDefault.MDB"; }
fs::path keptBooks(int transactions) {
  return workDir() / ("books-" + std::to_string(transactions) + "-keys.MDB");
}

void exec(sqlite3* db, const std::string& sql) {
  char* e = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &e) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n%s\n", sql.c_str(), e ? e : "");
    std::exit(1);
  }
}

// The first row's columns of a statement, joined by "|" (numbers to the cent).
std::string firstRow(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  check(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), db, sql.c_str());
  std::string out;
  if (sqlite3_step(s) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
      if (c) out += "|";
      char buf[64];
      switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER:
          out += std::to_string(sqlite3_column_int64(s, c));
          break;
        case SQLITE_FLOAT:
          std::snprintf(buf, sizeof buf, "%.2f", sqlite3_column_double(s, c));
          out += buf;
          break;
        case SQLITE_NULL:
          out += "null";
          break;
        default:
          out += reinterpret_cast<const char*>(sqlite3_column_text(s, c));
      }
    }
  }
  sqlite3_finalize(s);
  return out;
}

// Every row of a statement, each column by its name as text ("" for none).
std::vector<std::map<std::string, std::string>> rowsOf(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  check(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), db, sql.c_str());
  std::vector<std::map<std::string, std::string>> rows;
  while (sqlite3_step(s) == SQLITE_ROW) {
    auto& row = rows.emplace_back();
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
      row[sqlite3_column_name(s, c)] = t ? t : "";
    }
  }
  sqlite3_finalize(s);
  return rows;
}

std::string cents(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// --- the books, filled once --------------------------------------------------------------

struct Outcome {
  double seconds = 0;
  double processorSeconds = 0;  // of what was timed
  std::string figures;          // the figures shown in the table, compared as they stand
  qv::bench::KeyedCents keyed;  // figures per key, compared key by key (the register's rows)
  std::map<std::string, double> phases;  // where our side's seconds went, printed only
};

Outcome runChild(const QStringList& args);

// Purchases paid from Cash / Checking, three lines each to the farm chart; then the program
// is started once on them and its bank reconciliation opened once, so that what a first start
// and a first opening do once to older books (their indexes) is done.
void fillBooks(int transactions) {
  const fs::path kept = keptBooks(transactions);
  if (fs::exists(kept)) return;
  std::printf("filling books of %d transactions (kept as %s)\n", transactions,
              kept.string().c_str());
  std::fflush(stdout);
  qv::bench::installProgramFolder(programDir());
  const fs::path books = booksIn(programDir());
  const double s = seconds([&] {
    sqlite3* db = nullptr;
    check(sqlite3_open(books.string().c_str(), &db), db, "open");
    const std::vector<std::string>& accounts = qv::bench::farmExpenseAccounts();
    auto chartOf = [&](const char* entity, const char* type) {
      std::vector<std::string> names;
      sqlite3_stmt* s = nullptr;
      const std::string sql = std::string("SELECT Account FROM Accounts WHERE Entity = '") +
                              entity + "' AND trim(Type) = '" + type + "' ORDER BY rowid";
      check(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), db, sql.c_str());
      while (sqlite3_step(s) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
      sqlite3_finalize(s);
      return names;
    };
    const std::vector<std::string> loans = chartOf("Liabilities", "Liability");
    const std::vector<std::string> assets = chartOf("Farm", "Asset");
    exec(db, "BEGIN");
    // The third line of every fourth purchase pays a note (a liability key of its own, some 400
    // in all), of every fourth other one buys into an asset lot (some 450 keys): the look-up
    // window's two grids have many keys each.
    qv::bench::insertPurchaseLines(
        db, transactions, 3, [](int) { return std::string("Checking"); },
        [&](int t, int l) -> qv::bench::LineKey {
          const std::size_t k = static_cast<std::size_t>(t / 4);
          if (l == 3 && t % 4 == 0)
            return {"Liabilities", loans[k % loans.size()], " ", "Note " + std::to_string(k % 23)};
          if (l == 3 && t % 4 == 2)
            return {"Farm", assets[k % assets.size()], " ", "Lot " + std::to_string(k % 29)};
          return {"Farm", accounts[static_cast<std::size_t>(t + l) % accounts.size()]};
        });
    // The reports' period is the year of the transactions, as its user would have set it.
    exec(db, "UPDATE DateRanges SET BeginningDate = '2026-01-01', EndingDate = '2026-12-31'");
    exec(db, "COMMIT");
    sqlite3_close(db);
  });
  for (const char* once : {"menu", "reconciliation"})
    runChild({QStringLiteral("--ours"), QString::fromLatin1(once),
              QString::fromStdString(programDir().string())});
  fs::copy_file(books, kept.string() + ".part", fs::copy_options::overwrite_existing);
  fs::rename(kept.string() + ".part", kept);
  std::printf("filled in %.1f s\n", s);
}

long long textsKey(const std::string& reference, const std::string& name, const std::string& type);

// What older books hold that the start-up repairs, and what a side leaves of it.
const char* const kRepairsToMake[] = {
    "BEGIN",
    "UPDATE Records SET Enterprise = '' WHERE \"Transaction\" BETWEEN 1 AND 40 AND Line = 1",
    "UPDATE Records SET \"Group\" = '' WHERE \"Transaction\" BETWEEN 21 AND 60 AND Line = 2",
    "UPDATE Details SET Enterprise = '' WHERE \"Transaction\" BETWEEN 1 AND 30",
    "UPDATE Details SET \"Group\" = '' WHERE \"Transaction\" BETWEEN 31 AND 40",
    "UPDATE Details SET RecDate = '2040-01-01', Reconciled = -1 WHERE \"Transaction\" BETWEEN "
    "100 AND 130",
    "INSERT INTO Entities (Entity) VALUES (''), (' ')",
    "COMMIT",
};

// The rows the repairs are about, read from the file once a side is done: each seeded row's
// enterprise and group, or mark and date, and the counts still to repair.
qv::bench::KeyedCents startUpRepairs(const fs::path& file) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
  qv::bench::KeyedCents keyed;
  const char* const reads[] = {
      "SELECT 'Records', \"Transaction\", Line, Enterprise, \"Group\" FROM Records WHERE "
      "\"Transaction\" BETWEEN 1 AND 60",
      "SELECT 'Details', \"Transaction\", 0, Enterprise, \"Group\" FROM Details WHERE "
      "\"Transaction\" BETWEEN 1 AND 40",
      "SELECT 'Details marks', \"Transaction\", 0, Reconciled, RecDate FROM Details WHERE "
      "\"Transaction\" BETWEEN 100 AND 130",
      "SELECT 'Entities', rowid, 0, Entity, '' FROM Entities",
  };
  for (const char* sql : reads) {
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql);
    while (sqlite3_step(s) == SQLITE_ROW) {
      auto text = [&](int c) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        return std::string(t ? t : "null");
      };
      keyed[text(0) + " " + text(1) + "|" + text(2)] = textsKey(text(3), text(4), "");
    }
    sqlite3_finalize(s);
  }
  for (const char* t : {"Details", "Records"})
    for (const char* c : {"Enterprise", "\"Group\""})
      keyed[std::string(t) + " " + c + " still empty"] = std::stoll(
          firstRow(db, std::string("SELECT count(*) FROM ") + t + " WHERE " + c + " = ''"));
  keyed["marks of 2040 still set"] = std::stoll(firstRow(
      db, "SELECT count(*) FROM Details WHERE RecDate = '2040-01-01' AND Reconciled = -1"));
  sqlite3_close(db);
  return keyed;
}

// A fresh program folder holding a fresh copy of the books, the books' file out of the page
// cache: the next process meets them as after a restart of the machine. Cached: the whole file
// in the page cache instead, so that the next process reads nothing from the disk.
// With `repairs`, the copy also holds rows the start-up repairs (blank entities, empty
// enterprises and groups, reconciled marks of the old year 2040), as older books hold them.
void freshBooks(int transactions, bool cached = false, bool repairs = false) {
  qv::bench::installProgramFolder(programDir());
  const fs::path books = booksIn(programDir());
  fs::copy_file(keptBooks(transactions), books, fs::copy_options::overwrite_existing);
  if (repairs) {
    sqlite3* db = nullptr;
    check(sqlite3_open(books.string().c_str(), &db), db, "open");
    qv::db::registerJetFunctions(db);
    for (const char* sql : kRepairsToMake) exec(db, sql);
    sqlite3_close(db);
  }
  const int fd = ::open(books.string().c_str(), O_RDONLY);
  if (fd >= 0) {
    ::fdatasync(fd);
    if (cached) {
      std::vector<char> buffer(1 << 20);
      while (::read(fd, buffer.data(), buffer.size()) > 0) {
      }
    } else {
      ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    }
    ::close(fd);
  }
}

// --- our side: the program's screens ---------------------------------------------------------

// Paints what the screen has pending, as the user's display would: the events delivered, the
// pending regions painted into the window and shown. No grab: a grab renders the whole window
// once more into a picture, which no user waits for. A pending update is painted once the
// platform's idle time has passed; the children run with none (QT_QPA_UPDATE_IDLE_TIME=0), so
// that the events delivered twice paint it.
void finish(QWidget*) {
  QApplication::processEvents();
  QApplication::processEvents();
}

qv::shell::QvMenu& openMenu() {
  auto& menu = Screens::get<qv::shell::QvMenu>();
  menu.showForm();
  finish(&menu);
  return menu;
}

// An empty window of a screen's size (every screen here is maximized) and font, shown and
// painted; with a line of text in it, for the first window of a process (the fonts are found
// when the first text is laid out).
void emptyWindow(bool withText = false) {
  auto* w = new QWidget;
  w->setWindowState(Qt::WindowMaximized);
  QFont f(QStringLiteral("Times New Roman"));
  f.setPointSizeF(8.25);
  w->setFont(f);
  if (withText) new QLabel(QStringLiteral("Qv Accounting"), w);
  w->show();
  finish(w);
}

void click(const char* button) {
  Screens::get<qv::shell::QvMenu>().button(QString::fromLatin1(button))->click();
}

double sumColumn(QTableWidget* grid, int column) {
  double total = 0;
  for (int r = 0; r < grid->rowCount(); ++r)
    if (auto* item = grid->item(r, column)) total += item->text().toDouble();
  return total;
}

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

// What the Transactions screen shows of its browsed transaction: the boxes, the lines in the
// grid and the list's first page.
ShownTransaction shownOn(const qv::ledger::Transactions& t) {
  ShownTransaction shown;
  shown.number = t.transactionNumberBox->text().toLongLong();
  shown.date = shownDate(t.dateBox->text());
  shown.texts = textsKey(t.typeBox->text().toStdString(), t.referenceBox->text().toStdString(),
                         t.nameBox->text().toStdString());
  shown.amount = printedCents(t.amountBox->text());
  shown.sides = textsKey(t.indicatorBox->text().toStdString(), t.sideBox->text().toStdString(), "");
  shown.adjustment = printedCents(t.adjustmentBox->text());
  shown.key = textsKey(
      t.entityCombo->currentText().toStdString(), t.accountCombo->currentText().toStdString(),
      (t.enterpriseCombo->currentText() + QLatin1Char('|') + t.groupCombo->currentText())
          .toStdString());
  const FlexGrid& grid = *t.distributionGrid;
  for (int r = 1; r < grid.Rows(); ++r) {
    if (grid.TextMatrix(r, 0).isEmpty()) continue;
    shown.lines.push_back(
        {textsKey(grid.TextMatrix(r, 0).toStdString(), grid.TextMatrix(r, 1).toStdString(),
                  (grid.TextMatrix(r, 2) + QLatin1Char('|') + grid.TextMatrix(r, 3)).toStdString()),
         printedCents(grid.TextMatrix(r, 6)),
         textsKey(grid.TextMatrix(r, 9).toStdString(), "", "")});
  }
  const auto* list = t.browseGrid->list();
  for (int r = 0; r < std::min(kListPage, list->rowCount()); ++r)
    shown.list.push_back({list->text(r, 0).toLongLong(), shownDate(list->text(r, 3)),
                          textsKey(list->text(r, 1).toStdString(), list->text(r, 2).toStdString(),
                                   list->text(r, 4).toStdString()),
                          printedCents(list->text(r, 5))});
  return shown;
}

Outcome ours(const std::string& action, const fs::path& program) {
  qv::forms::ScriptedPrompter prompter;
  qv::forms::ScopedPrompter scoped(prompter);
  qv::report::KeepingReportSink sink;
  qv::print::ScriptedPrinterDialog printerDialog;
  qv::print::ScopedPrinterDialog scopedDialog(printerDialog);
  qv::books::registerBooksScreens();
  qv::ledger::registerLedgerScreens();
  qv::reports::registerReportsScreens();
  qv::reports::registerCashFlowScreens();
  qv::reports::registerBudgetScreens();
  qv::files::ProgramFolder::setPath(QString::fromStdString(program.string()));
  qv::shell::resetState();
  const fs::path books = booksIn(program);
  std::shared_ptr<qv::db::Database> traced;
  if (!qEnvironmentVariableIsEmpty("QV_BENCH_TRACE")) {
    traced = qv::db::Database::open(books.string());
    sqlite3_trace_v2(traced->handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, traceStatements,
                     nullptr);
  }
  Outcome o;
  if (action == "menu") {
    // In its parts, as the reconciliation's below.
    qv::shell::QvMenu* menu = nullptr;
    QElapsedTimer part;
    o.seconds = seconds([&] {
      part.start();
      menu = &Screens::get<qv::shell::QvMenu>();
      menu->showForm();
      o.phases["1 built and loaded"] = part.nsecsElapsed() / 1e9;
      part.restart();
      finish(menu);
      o.phases["2 laid out and painted"] = part.nsecsElapsed() / 1e9;
    });
    o.figures = menu->windowTitle().toStdString();
    o.keyed = startUpRepairs(books);
    return o;
  }
  if (action == "startup") {
    // The start-up the menu's load runs, alone: the current company read and the books
    // repaired, with no window made.
    qv::shell::MenuStartUpResult r;
    o.seconds = seconds([&] { r = qv::shell::MenuStartUp().run(); });
    o.figures = qv::shell::QvMenu::caption(r.companyName).toStdString();
    o.keyed = startUpRepairs(books);
    return o;
  }
  if (action == "firstwindow") {
    // Qt's own cost of the first window of a process, taken off the start-up: a window of the
    // menu's size and font with one line of text, shown and painted as it is.
    o.seconds = seconds([] { emptyWindow(true); });
    o.figures = "shown";
    return o;
  }
  openMenu();
  gStatementRuns.clear();  // the action's own statements, not the start-up's
  if (action == "transactions") {
    o.seconds = seconds([] {
      click("Command5");
      finish(Screens::find<qv::ledger::Transactions>());
    });
    // What the opened screen shows: the tab's count, its newest transaction in the boxes with
    // its lines in the grid and the cash account's balance, and the list's first page.
    auto& t = Screens::get<qv::ledger::Transactions>();
    o.figures = std::to_string(t.browseGrid->list()->rowCount());
    o.keyed = keyShownTransaction(shownOn(t), t.browseGrid->list()->rowCount(),
                                  printedCents(t.accountBalanceBox->text()));
  } else if (action == "save") {
    click("Command5");
    auto& screen = Screens::get<qv::ledger::Transactions>();
    finish(&screen);
    // The opening's own late layout (its grid asks for one while it is painted) painted too:
    // the user saves on the screen as it stands once opened.
    finish(&screen);
    gStatementRuns.clear();  // the save's own statements, not the opening's
    qv::ledger::PostingResult r;
    QElapsedTimer part;
    o.seconds = seconds([&] {
      part.start();
      r = screen.post(qv::bench::purchase(QStringLiteral("Chemicals")));
      o.phases["1 posted, the list and balance shown"] = part.nsecsElapsed() / 1e9;
      part.restart();
      finish(&screen);
      o.phases["2 painted"] = part.nsecsElapsed() / 1e9;
    });
    if (!r.Done) {
      std::fprintf(stderr, "not saved: %s\n", prompter.last().text.toStdString().c_str());
      std::exit(1);
    }
    // What the screen shows after it, as the opened screen is compared, and the rows written.
    o.keyed = keyShownTransaction(shownOn(screen), screen.browseGrid->list()->rowCount(),
                                  printedCents(screen.accountBalanceBox->text()));
    for (const auto& [key, value] : newTransactionRows(books)) o.keyed[key] = value;
    screen.unloadForm();
    o.figures = countOf(books, "SELECT count(*), max([Transaction]) FROM Details");
  } else if (action == "reports") {
    QElapsedTimer part;
    o.seconds = seconds([&] {
      part.start();
      click("Command9");
      o.phases["1 click: built and loaded"] = part.nsecsElapsed() / 1e9;
      part.restart();
      finish(Screens::find<qv::reports::ReportForm>());
      o.phases["2 laid out and painted"] = part.nsecsElapsed() / 1e9;
    });
    o.figures =
        std::to_string(Screens::get<qv::reports::ReportForm>().incomeEntityCombo->ListCount());
    o.keyed = taxYearTables(books);
  } else if (action == "lookup") {
    qv::books::AL* al = nullptr;
    o.seconds = seconds([&] {
      qv::books::ShowLookupWindow();
      al = Screens::find<qv::books::AL>();
      finish(al);
    });
    o.figures = std::to_string(al->assetsGrid->rowCount()) + "|" +
                cents(sumColumn(al->assetsGrid, 6)) + "|" +
                std::to_string(al->liabilitiesGrid->rowCount()) + "|" +
                cents(sumColumn(al->liabilitiesGrid, 6));
    // Each grid's rows by their key, with units, weight and balance as shown.
    for (auto [grid, side] :
         {std::pair{al->assetsGrid, "asset"}, {al->liabilitiesGrid, "liability"}})
      for (int r = 0; r < grid->rowCount(); ++r) {
        std::string key = side;
        for (int c = 0; c < 4; ++c) key += "|" + grid->item(r, c)->text().toStdString();
        for (int c = 4; c < 7; ++c)
          o.keyed[key + "|" + std::to_string(c)] = printedCents(grid->item(r, c)->text());
      }
  } else if (action == "market") {
    click("Command9");
    auto& reports = Screens::get<qv::reports::ReportForm>();
    finish(&reports);
    o.seconds = seconds([&] {
      reports.reportOptions[20]->click();
      finish(Screens::find<qv::books::MarketValues>());
    });
    o.figures = countOf(books,
                        "SELECT count(*), round(sum(AccountBalance), 2) FROM "
                        "MarketValueStuff");
    o.keyed = keyedBalances(books, "MarketValueStuff");
  } else if (action == "budget") {
    o.seconds = seconds([] {
      click("Command24");
      finish(Screens::find<qv::reports::QvBudget>());
    });
    o.figures = countOf(program / "Sample Farm" / "QvBudget.MDB", kActualFigures);
    o.keyed = qv::bench::budgetFigures((program / "Sample Farm" / "QvBudget.MDB").string());
  } else if (action == "register") {
    click("Command12");
    auto& screen = Screens::get<qv::ledger::CheckRegister>();
    finish(&screen);
    screen.accountCombo->setText(QStringLiteral("Checking"));
    screen.dateBox->setText(QString::fromLatin1(kRegisterDate));
    o.seconds = seconds([&] { screen.reportButton->click(); });
    if (sink.reports.empty()) {
      std::fprintf(stderr, "no register: %s\n", prompter.last().text.toStdString().c_str());
      std::exit(1);
    }
    o.keyed = printedRegister(sink.lastReport());
    o.figures = std::to_string(sink.lastReport().recordCount) + "|" +
                cents(screen.OpeningBalance.toDouble());
  } else if (action == "reconciliation") {
    // In its parts: the click (the screen built and loaded, its work table made), then the
    // events (polish, layout, the first paint of the window).
    QElapsedTimer part;
    gStatementRuns.clear();  // the opening's own statements, not the start-up's
    o.seconds = seconds([&] {
      part.start();
      click("Command11");
      o.phases["1 click: built and loaded"] = part.nsecsElapsed() / 1e9;
      part.restart();
      finish(Screens::find<qv::ledger::Reconciliation>());
      o.phases["2 laid out and painted"] = part.nsecsElapsed() / 1e9;
    });
    const auto& screen = Screens::get<qv::ledger::Reconciliation>();
    o.keyed = openedReconciliation(books, screen.RepairedPurchaseMarks);
    o.figures = screen.windowTitle().toStdString();
  } else if (action == "window") {
    // Qt's own cost of a window, taken off the opening of a screen from the menu: an empty
    // window of the screen's size and font in its place (the menu hidden), shown and painted as
    // it is.
    o.seconds = seconds([] {
      Screens::get<qv::shell::QvMenu>().hideForm();
      emptyWindow();
    });
    o.figures = "shown";
  } else if (action == "statement") {
    click("Command11");
    auto& screen = Screens::get<qv::ledger::Reconciliation>();
    finish(&screen);
    screen.newStatementButton->click();
    screen.accountCombo->setText(QStringLiteral("Checking"));
    screen.statementDateBox->setText(QString::fromLatin1(kReconDate));
    const double before = memoryMiB("VmRSS:");
    o.seconds = seconds([&] {
      screen.clearButton->click();
      finish(&screen);
    });
    // What the listing holds: the process's growth, at its peak and after, beside the texts the
    // two grids show (two bytes a character).
    o.phases["3 memory held, MiB"] = memoryMiB("VmRSS:") - before;
    malloc_trim(0);  // what is left once the freed memory goes back to the system
    o.phases["3b memory live, MiB"] = memoryMiB("VmRSS:") - before;
    o.phases["4 memory at the peak, MiB"] = memoryMiB("VmHWM:") - before;
    double shown = 0;
    for (const FlexGrid* g : {screen.unclearedGrid, screen.clearedMarksGrid})
      for (int r = 1; r < g->Rows(); ++r)
        for (int c = 0; c < g->Cols(); ++c) shown += 2.0 * g->TextMatrix(r, c).size();
    o.phases["5 the texts shown, MiB"] = shown / (1 << 20);
    // Each listed row by its place: its item (transaction and line), side, date, amount and
    // state, as the grid shows them; the row count and the starting balance.
    FlexGrid& grid = *screen.unclearedGrid;
    double total = 0;
    for (int r = 1; r < grid.Rows(); ++r) {
      const long long transaction = grid.TextMatrix(r, 6).toLongLong();
      const QStringList mdy = grid.TextMatrix(r, 2).split(QLatin1Char('/'));
      StatementItem item{transaction,
                         grid.TextMatrix(r, 7).toLongLong(),
                         grid.TextMatrix(r, 1) == QLatin1String("D(DB)") ? 0 : 1,
                         mdy.size() == 3 ? mdy[2].toLongLong() * 10000 + mdy[0].toLongLong() * 100 +
                                               mdy[1].toLongLong()
                                         : 0,
                         printedCents(grid.TextMatrix(r, 5)),
                         grid.TextMatrix(r, 0) == QLatin1String("Cleared") ? 1 : 0};
      keyStatementItem(o.keyed, r, item);
      total += grid.TextMatrix(r, 5).toDouble();
    }
    o.keyed["rows"] = grid.Rows() - 1;
    o.keyed["start"] = printedCents(screen.startingBalanceBox->text());
    keyWorkTable(o.keyed, books);
    o.figures = std::to_string(grid.Rows() - 1) + "|" + cents(total) + "|" +
                screen.startingBalanceBox->text().toStdString();
  } else {
    std::fprintf(stderr, "no action %s\n", action.c_str());
    std::exit(1);
  }
  if (!prompter.errors().isEmpty())
    std::fprintf(stderr, "prompter: %s\n", prompter.errors().join("; ").toStdString().c_str());
  if (traced) tellStatementRuns();
  return o;
}

// --- the plain side: the fewest SQLite statements giving the same figures ------------------

// What opening Transactions reads: the tab's count, its newest transactions with the newest
// one's lines, the defaults and the balance of the proposed cash account.
const char* const kTransactionsOpening[] = {
    "SELECT count(*) FROM Details WHERE Type = 'Purchases'",
    "SELECT [Transaction] FROM Details WHERE Type = 'Purchases' ORDER BY [Transaction] DESC "
    "LIMIT 40",
    "SELECT * FROM Details WHERE Type = 'Purchases' ORDER BY [Transaction] DESC LIMIT 40",
    "SELECT [Transaction] FROM Details ORDER BY [Transaction] DESC LIMIT 1",
    "SELECT * FROM Details ORDER BY [Date] DESC LIMIT 1",
    "SELECT * FROM Records WHERE [Transaction] = (SELECT max([Transaction]) FROM Details "
    "WHERE Type = 'Purchases') ORDER BY Line",
    "SELECT sum(Adjustment) FROM Details WHERE Entity = 'Cash' AND Account = 'Cash' AND "
    "Enterprise = ' ' AND [Group] = 'Checking'",
    "SELECT sum(AmountAdjustment) FROM Records WHERE Entity = 'Cash' AND Account = 'Cash' "
    "AND Enterprise = ' ' AND [Group] = 'Checking'",
};

// The newest purchase, as the list's top row shows it.
const char* const kNewestPurchase =
    "SELECT * FROM Details WHERE Type = 'Purchases' ORDER BY [Transaction] DESC LIMIT 1";

// A column of a row as rowsOf gives it, as a number and as a text.
double rowNumber(const std::map<std::string, std::string>& row, const char* column) {
  const auto it = row.find(column);
  return it == row.end() ? 0.0 : std::atof(it->second.c_str());
}
std::string rowText(const std::map<std::string, std::string>& row, const char* column) {
  const auto it = row.find(column);
  return it == row.end() ? std::string() : it->second;
}

// What the Transactions screen shows, from the rows that hold it: the list's page of headers,
// the first of them in the boxes, and its lines.
ShownTransaction shownByRows(const std::vector<std::map<std::string, std::string>>& page,
                             const std::vector<std::map<std::string, std::string>>& lines) {
  auto number = rowNumber;
  auto text = rowText;
  ShownTransaction shown;
  if (!page.empty()) {
    const auto& h = page.front();
    shown.number = static_cast<long long>(number(h, "Transaction"));
    shown.date = isoDate(text(h, "Date").c_str());
    shown.texts = textsKey(text(h, "Type"), text(h, "Reference"), text(h, "Name"));
    shown.amount = qv::bench::toCents(number(h, "Amount"));
    shown.sides = textsKey(text(h, "Indicator"), text(h, "DRorCR"), "");
    shown.adjustment = qv::bench::toCents(number(h, "Adjustment"));
    shown.key = textsKey(text(h, "Entity"), text(h, "Account"),
                         text(h, "Enterprise") + "|" + text(h, "Group"));
  }
  for (const auto& l : lines)
    shown.lines.push_back({textsKey(text(l, "Entity"), text(l, "Account"),
                                    text(l, "Enterprise") + "|" + text(l, "Group")),
                           qv::bench::toCents(number(l, "Amount")),
                           textsKey(text(l, "AccountType"), "", "")});  // the chart's side
  for (const auto& h : page)
    shown.list.push_back({static_cast<long long>(number(h, "Transaction")),
                          isoDate(text(h, "Date").c_str()),
                          textsKey(text(h, "Type"), text(h, "Reference"), text(h, "Name")),
                          qv::bench::toCents(number(h, "Amount"))});
  return shown;
}

Outcome plain(const std::string& action, const fs::path& program) {
  const fs::path books = booksIn(program);
  sqlite3* db = nullptr;
  check(sqlite3_open(books.string().c_str(), &db), db, "open");
  // The books' schema names the program's text collation (a partial index the reconciliation
  // makes compares with it), so a write to Details needs it; the plain statements use none.
  qv::db::registerJetFunctions(db);
  if (!qEnvironmentVariableIsEmpty("QV_BENCH_TRACE"))
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, traceStatements, nullptr);
  Outcome o;
  auto timed = [&](const std::function<void()>& work) { o.seconds = seconds(work); };
  if (action == "menu") {
    // The current company, the start-up's repairs of the books (blank keys, the reconciled
    // marks), the books' own lists the menu reads.
    timed([&] {
      sqlite3* last = nullptr;
      check(sqlite3_open((program / "QvLast.MDB").string().c_str(), &last), last, "open");
      o.figures = "Menu for " + firstRow(last, "SELECT LastPath FROM [Last Path]");
      sqlite3_close(last);
      // Books that must be mended are checked whole first, by the engine on a read-only
      // connection of its own reading every page once from the system's cache (as the
      // program's check of a company's files reads them), and written only when whole.
      sqlite3* checker = nullptr;
      check(sqlite3_open_v2(books.string().c_str(), &checker, SQLITE_OPEN_READONLY, nullptr),
            checker, "open");
      exec(checker, "PRAGMA mmap_size = " + std::to_string(fs::file_size(books)));
      const std::string found = firstRow(checker, "PRAGMA quick_check");
      sqlite3_close(checker);
      if (found != "ok") {
        std::fprintf(stderr, "the books' check: %s\n", found.c_str());
        std::exit(1);
      }
      exec(db, "BEGIN");
      for (const char* t : {"Details", "Records"})
        for (const char* c : {"Enterprise", "\"Group\""})
          exec(db, std::string("UPDATE ") + t + " SET " + c + " = ' ' WHERE " + c + " = ''");
      exec(db,
           "UPDATE Details SET Reconciled = 0 WHERE RecDate = '2040-01-01' AND Reconciled = -1 "
           "AND Entity = 'Cash' AND Account = 'Cash' AND \"Group\" <> 'Undistributed Cash'");
      exec(db, "DELETE FROM Entities WHERE Entity IN ('', ' ')");
      exec(db, "COMMIT");
    });
    o.keyed = startUpRepairs(books);
  } else if (action == "transactions") {
    // Each statement once, its rows kept as the screen keeps what it shows.
    std::vector<std::vector<std::map<std::string, std::string>>> results;
    timed([&] {
      for (const char* sql : kTransactionsOpening) results.push_back(rowsOf(db, sql));
    });
    o.figures = rowText(results[0].at(0), "count(*)");
    o.keyed = keyShownTransaction(
        shownByRows(results[2], results[5]), std::atoll(o.figures.c_str()),
        qv::bench::toCents(rowNumber(results[6].at(0), "sum(Adjustment)") +
                           rowNumber(results[7].at(0), "sum(AmountAdjustment)")));
  } else if (action == "save") {
    // From where the opened screen leaves the books, as ours starts (its opening untimed): the
    // opening's reads done, the cash account's balance known. Then what the save must do
    // beyond the two rows: the next number, the line's account in the chart (a line to an
    // account the chart lacks is refused), no companion rule for it (a rule would add its
    // lines); and what the screen shows after it: the tab's newest transactions and the new
    // one's line, and the balance kept since the opening moved by what the check wrote to the
    // cash account (its header's adjustment; its line is another account's), as ours moves the
    // balance it keeps.
    // The list the opened screen holds, as ours holds its list (read with the opening).
    std::vector<std::map<std::string, std::string>> page = rowsOf(db, kTransactionsOpening[2]);
    const long long listed = std::stoll(firstRow(db, kTransactionsOpening[0]));
    for (const char* sql : kTransactionsOpening) firstRow(db, sql);
    auto sumOf = [&](const char* sql) {
      const std::string t = firstRow(db, sql);
      return t == "null" ? 0.0 : std::stod(t);
    };
    const long long opened = qv::bench::toCents(sumOf(kTransactionsOpening[6])) +
                             qv::bench::toCents(sumOf(kTransactionsOpening[7]));
    constexpr long long kCheckAdjustment = -10000;  // the header's Adjustment written, -100.00
    long long balance = 0;
    std::string chart, companions;
    std::vector<std::map<std::string, std::string>> saved, lines;
    timed([&] {
      exec(db, "BEGIN");
      chart = firstRow(db,
                       "SELECT Indicator FROM Accounts WHERE Entity = 'Farm' AND Account = "
                       "'Chemicals'");
      companions = firstRow(db,
                            "SELECT count(*) FROM Adjustments WHERE EntityUsed = 'Farm' AND "
                            "AccountUsed = 'Chemicals'");
      exec(db,
           "INSERT INTO Details (\"Transaction\", Type, Date, Reference, Name, Amount, Entity, "
           "Account, Enterprise, \"Group\", Indicator, DRorCR, Adjustment, Address1, Address2, "
           "CSZ, CheckMemo, Deposited, Note) SELECT max(\"Transaction\") + 1, 'Purchases', "
           "'2026-06-01', '', 'Farm Supply Co', 100, 'Cash', 'Cash', ' ', 'Checking', 'DB', 'CR', "
           "-100, ' ', ' ', ' ', '', -1, '' FROM Details");
      exec(db,
           "INSERT INTO Records (\"Transaction\", Line, Entity, Account, Enterprise, \"Group\", "
           "Amount, DBorCR, AmountAdjustment, ShowMe, Date, AccountType, Comment, Deposited) "
           "SELECT max(\"Transaction\"), 1, 'Farm', 'Chemicals', ' ', ' ', 100, 'DB', 100, -1, "
           "'2026-06-01', 'DB', ' ', -1 FROM Details");
      exec(db, "COMMIT");
      // The new header and its line, read back; the list keeps the rest.
      saved = rowsOf(db, kNewestPurchase);
      lines = rowsOf(db, kTransactionsOpening[5]);
      balance = opened + kCheckAdjustment;
    });
    if (chart.empty() || companions != "0") {
      std::fprintf(stderr, "the plain save's line account: %s, companion rules %s\n", chart.c_str(),
                   companions.c_str());
      std::exit(1);
    }
    page.insert(page.begin(), saved.begin(), saved.end());
    if (page.size() > static_cast<size_t>(kListPage)) page.resize(kListPage);
    o.figures = firstRow(db, "SELECT count(*), max([Transaction]) FROM Details");
    o.keyed = keyShownTransaction(shownByRows(page, lines), listed + 1, balance);
    for (const auto& [key, value] : newTransactionRows(books)) o.keyed[key] = value;
  } else if (action == "reports") {
    // What the opening writes, as few statements, in one transaction as the opening writes
    // it: the period stamped with the company and the time; the blank enterprises made one
    // blank; the period's tax year copied from the program's defaults into the books (schedule
    // names, forms, and the report chart made from the chart with each account's tax line and
    // schedule); the period's six date-window queries made again (their views as they stand:
    // the same writes); the income entities listed.
    const char* const windows[] = {"DetailDBorCR", "DetailDBorCRBT", "DetailDBorCRT",
                                   "RecordDBorCR", "RecordDBorCRBT", "RecordDBorCRT"};
    timed([&] {
      exec(db, "ATTACH '" + (program / "QvDefault.MDB").string() + "' AS d");
      exec(db, "BEGIN");
      exec(db,
           "UPDATE DateRanges SET WhoAmI = 'Sample Farm', TextTime = strftime('%H:%M', 'now'), "
           "TextDate = date('now')");
      for (const char* t : {"Details", "Records"})
        exec(db, std::string("UPDATE ") + t + " SET Enterprise = ' ' WHERE Enterprise = ''");
      exec(db, "DELETE FROM TaxScheduleNames");
      exec(db,
           "INSERT INTO TaxScheduleNames (ScheduleName, FormNumber, \"Order\") SELECT "
           "ScheduleName, FormNumber, \"Order\" FROM d.\"Tax Schedule Names\" WHERE Year = "
           "(SELECT MyYear FROM DateRanges)");
      exec(db, "DELETE FROM TaxForms");
      exec(db,
           "INSERT INTO TaxForms (Account, FormNumber, TaxLine) SELECT Description, FormNumber, "
           "Line FROM d.\"Tax Forms\" WHERE Year = (SELECT MyYear FROM DateRanges)");
      exec(db, "DELETE FROM Accounts2");
      exec(db,
           "INSERT INTO Accounts2 (Entity, Class, Account, Type, Indicator, TaxSchedule, "
           "TaxLine, ScheduleName, \"Order\") SELECT A.Entity, A.Class, A.Account, A.Type, "
           "A.Indicator, A.\"Tax Schedule\", coalesce((SELECT F.TaxLine FROM TaxForms F WHERE "
           "F.Account = A.Account AND rtrim(F.FormNumber) = rtrim(A.\"Tax Schedule\") ORDER BY "
           "F.rowid LIMIT 1), ' '), coalesce((SELECT N.ScheduleName FROM TaxScheduleNames N "
           "WHERE rtrim(N.FormNumber) = rtrim(A.\"Tax Schedule\") ORDER BY N.rowid LIMIT 1), ' '), "
           "coalesce((SELECT N.\"Order\" FROM TaxScheduleNames N WHERE rtrim(N.FormNumber) = "
           "rtrim(A.\"Tax Schedule\") ORDER BY N.rowid LIMIT 1), ' ') FROM Accounts A ORDER BY "
           "A.rowid");
      for (const char* view : windows) {
        const std::string sql =
            firstRow(db, std::string("SELECT sql FROM sqlite_master WHERE type = 'view' AND "
                                     "name = '") +
                             view + "'");
        exec(db, std::string("DROP VIEW \"") + view + "\"");
        exec(db, sql);
        exec(db, std::string("UPDATE _QvQueries SET JetSql = JetSql WHERE Name = '") + view + "'");
      }
      exec(db, "COMMIT");
      o.figures = firstRow(db,
                           "SELECT count(DISTINCT Entity) + 1 FROM Accounts WHERE Type = "
                           "'Income'");
    });
    o.keyed = taxYearTables(books);
  } else if (action == "lookup") {
    // Balances per key of the balance-sheet accounts, as the chart types them, both grids in
    // one pass over the postings, in the window's order.
    const std::string perKey =
        "SELECT S.Entity, S.Account, S.Enterprise, S.\"Group\", sum(S.u), sum(S.w), sum(S.b) FROM "
        "(SELECT Entity, Account, Enterprise, \"Group\", sum(UnitAdjustment) AS u, "
        "sum(WeightAdjustment) AS w, sum(Adjustment) + sum(AmountAdjustment) AS b FROM Details "
        "GROUP BY 1, 2, 3, 4 UNION ALL SELECT Entity, Account, Enterprise, \"Group\", "
        "sum(UnitAdjustment), sum(WeightAdjustment), sum(Adjustment) + sum(AmountAdjustment) "
        "FROM Records GROUP BY 1, 2, 3, 4) AS S GROUP BY 1, 2, 3, 4";
    const std::string sides =
        "SELECT T.Type = 'Asset', K.* FROM (" + perKey +
        ") AS K JOIN (SELECT Entity, Account, trim(Type) AS Type FROM Accounts GROUP BY 1, 2) AS "
        "T ON T.Entity = K.Entity AND T.Account = K.Account WHERE T.Type IN ('Asset', "
        "'Liability') ORDER BY 2, 3, 4, 5";
    struct Row {
      bool asset;
      std::string key;
      double units, weight, balance;
    };
    std::vector<Row> rows;
    timed([&] {
      const qv::bench::PlainReadAhead ahead(books.string());
      sqlite3_stmt* s = nullptr;
      check(sqlite3_prepare_v2(db, sides.c_str(), -1, &s, nullptr), db, sides.c_str());
      while (sqlite3_step(s) == SQLITE_ROW) {
        std::string key;
        for (int c = 1; c <= 4; ++c) {
          const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
          key += "|" + std::string(t ? t : "");
        }
        rows.push_back({sqlite3_column_int(s, 0) != 0, key, sqlite3_column_double(s, 5),
                        sqlite3_column_double(s, 6), sqlite3_column_double(s, 7)});
      }
      sqlite3_finalize(s);
    });
    long long counts[2] = {0, 0};
    double totals[2] = {0, 0};
    for (const Row& r : rows) {
      const std::string key = (r.asset ? "asset" : "liability") + r.key;
      o.keyed[key + "|4"] = qv::bench::toCents(r.units);
      o.keyed[key + "|5"] = qv::bench::toCents(r.weight);
      o.keyed[key + "|6"] = qv::bench::toCents(r.balance);
      ++counts[r.asset];
      totals[r.asset] += std::round(r.balance * 100) / 100;
    }
    o.figures = std::to_string(counts[1]) + "|" + cents(totals[1]) + "|" +
                std::to_string(counts[0]) + "|" + cents(totals[0]);
  } else if (action == "market") {
    // The to-date balances of every key but income and expense, as the chart types them, into
    // a work table, with the asset items that have no line of their own.
    timed([&] {
      exec(db, "ATTACH DATABASE '" + (program / "Sample Farm" / "CompanyDefault2.MDB").string() +
                   "' AS settings");
      exec(db, "BEGIN");
      exec(db, "DROP TABLE IF EXISTS PlainMarket");
      // The balances per key as the chart types them, read once: the balance-sheet keys listed,
      // and each entity's income less its expenses to date as one net-worth line.
      exec(db,
           "CREATE TABLE PlainMarket AS WITH K AS MATERIALIZED (SELECT S.Entity, S.Account, "
           "S.Enterprise, S.\"Group\", sum(S.b) AS b, coalesce(trim((SELECT A.Type FROM Accounts "
           "A WHERE A.Entity = S.Entity AND A.Account = S.Account)), '') AS Type FROM (SELECT "
           "Entity, Account, Enterprise, \"Group\", sum(Adjustment) + sum(AmountAdjustment) AS b "
           "FROM Details WHERE Date <= (SELECT EndDate FROM settings.BusinessYear) GROUP BY 1, 2, "
           "3, 4 UNION ALL SELECT Entity, Account, Enterprise, \"Group\", sum(Adjustment) + "
           "sum(AmountAdjustment) FROM Records WHERE Date <= (SELECT EndDate FROM "
           "settings.BusinessYear) GROUP BY 1, 2, 3, 4) AS S GROUP BY 1, 2, 3, 4) SELECT Entity, "
           "Account, Enterprise, \"Group\", round(b, 2) AS AccountBalance FROM K WHERE "
           "trim(Entity) <> '' AND trim(Account) <> '' AND Type NOT IN ('Income', 'Expense') "
           "UNION ALL SELECT Entity, 'Income less Expenses to Date', ' ', ' ', round(sum(CASE "
           "WHEN Type = 'Income' THEN b ELSE -b END), 2) FROM K WHERE Type IN ('Income', "
           "'Expense') AND trim(Entity) <> '' GROUP BY Entity");
      exec(db,
           "INSERT INTO PlainMarket SELECT Entity, Account, Enterprise, \"Group\", MarketValue "
           "FROM AssetStuff a WHERE NOT EXISTS (SELECT 1 FROM PlainMarket p WHERE p.Entity = "
           "a.Entity AND p.Account = a.Account AND p.Enterprise = a.Enterprise AND p.\"Group\" = "
           "a.\"Group\")");
      exec(db, "COMMIT");
    });
    o.figures = firstRow(db, "SELECT count(*), round(sum(AccountBalance), 2) FROM PlainMarket");
    o.keyed = keyedBalances(books, "PlainMarket");
  } else if (action == "budget") {
    // The fastest plain gathering known (BenchBudget.h), into the budget database the screen
    // makes from its template at its first opening.
    const fs::path budget = program / "Sample Farm" / "QvBudget.MDB";
    fs::copy_file(program / "QvBudget.MDB", budget, fs::copy_options::overwrite_existing);
    timed([&] { qv::bench::plainGathering(books.string(), budget.string()); });
    o.figures = countOf(budget, kActualFigures);
    o.keyed = qv::bench::budgetFigures(budget.string());
  } else if (action == "register") {
    // The month's headers of the bank group (entity Cash, any account) and its own lines,
    // with an amount, by number and line, each with its running balance from the opening: the
    // balance before the month of the same rows.
    const std::string headers = "Entity = 'Cash' AND \"Group\" = 'Checking' AND Amount <> 0";
    const std::string lines =
        "r.Entity = 'Cash' AND r.Account = 'Cash' AND r.\"Group\" = 'Checking' AND r.Amount <> 0";
    const std::string month =
        "SELECT \"Transaction\", 0 AS Line, Date, coalesce(Adjustment, 0) + "
        "coalesce(AmountAdjustment, 0), Reference, Name, Type FROM Details WHERE " +
        headers +
        " AND Date BETWEEN '2026-06-01' AND '2026-06-30' UNION ALL SELECT r.\"Transaction\", "
        "r.Line, r.Date, coalesce(r.Adjustment, 0) + coalesce(r.AmountAdjustment, 0), "
        "d.Reference, d.Name, d.Type FROM "
        "Records r JOIN Details d ON d.\"Transaction\" = r.\"Transaction\" WHERE " +
        lines + " AND r.Date BETWEEN '2026-06-01' AND '2026-06-30' ORDER BY 1, 2";
    const std::string before =
        "SELECT coalesce(sum(coalesce(Adjustment, 0) + coalesce(AmountAdjustment, 0)), 0) FROM "
        "(SELECT Adjustment, AmountAdjustment FROM Details WHERE " +
        headers +
        " AND Date < '2026-06-01' UNION ALL SELECT r.Adjustment, r.AmountAdjustment FROM Records "
        "r JOIN Details d ON d.\"Transaction\" = r.\"Transaction\" WHERE " +
        lines + " AND r.Date < '2026-06-01')";
    double opening = 0;
    struct Row {
      long long transaction, date, texts, movement, balance;
    };
    std::vector<Row> rows;
    timed([&] {
      sqlite3_stmt* s = nullptr;
      check(sqlite3_prepare_v2(db, before.c_str(), -1, &s, nullptr), db, "opening");
      if (sqlite3_step(s) == SQLITE_ROW) opening = sqlite3_column_double(s, 0);
      sqlite3_finalize(s);
      check(sqlite3_prepare_v2(db, month.c_str(), -1, &s, nullptr), db, "month");
      double running = opening;
      while (sqlite3_step(s) == SQLITE_ROW) {
        const double movement = sqlite3_column_double(s, 3);
        running += movement;
        const char* iso = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        const long long date =
            iso ? std::atoll(iso) * 10000 + std::atoll(iso + 5) * 100 + std::atoll(iso + 8) : 0;
        auto column = [&](int c) {
          const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
          return std::string(t ? t : "");
        };
        rows.push_back({sqlite3_column_int64(s, 0), date, textsKey(column(4), column(5), column(6)),
                        qv::bench::toCents(movement), qv::bench::toCents(running)});
      }
      sqlite3_finalize(s);
    });
    o.keyed["opening"] = qv::bench::toCents(opening);
    long long row = 0;
    for (const Row& r : rows) {
      ++row;
      o.keyed[registerKey(row, r.transaction, "date")] = r.date;
      o.keyed[registerKey(row, r.transaction, "texts")] = r.texts;
      o.keyed[registerKey(row, r.transaction, "movement")] = r.movement;
      o.keyed[registerKey(row, r.transaction, "balance")] = r.balance;
    }
    o.keyed["rows"] = row;
    o.keyed["closing"] = rows.empty() ? o.keyed["opening"] : rows.back().balance;
    o.figures = std::to_string(rows.size()) + "|" + cents(opening);
  } else if (action == "reconciliation") {
    // The caption's company, the purchase-mark repair through its own index, and the work
    // table made anew, in one transaction.
    long long repaired = 0;
    timed([&] {
      sqlite3* last = nullptr;
      check(sqlite3_open_v2((program / "QvLast.MDB").string().c_str(), &last, SQLITE_OPEN_READONLY,
                            nullptr),
            last, "open");
      o.figures = firstRow(last, "SELECT LastPath FROM [Last Path]") + " - Reconciliation";
      sqlite3_close(last);
      exec(db, "BEGIN");
      exec(db, std::string("UPDATE Details INDEXED BY Details_PurchaseReconMarks SET Reconciled = "
                           "-1 WHERE ") +
                   kPurchaseMarksToMend);
      repaired = sqlite3_changes(db);
      exec(db, "DROP TABLE IF EXISTS ReconStuff");
      exec(db,
           "CREATE TABLE ReconStuff (Indexer SMALLINT, Reconciled YESNO DEFAULT 0, DRorCR "
           "TEXT(2) COLLATE NOCASE CHECK (length(DRorCR) <= 2), Date DATETIME, Reference TEXT(30) "
           "COLLATE NOCASE CHECK (length(Reference) <= 30), Name TEXT(30) COLLATE NOCASE CHECK "
           "(length(Name) <= 30), Amount DOUBLE, \"Transaction\" LONG, RefValue DOUBLE, Line "
           "SMALLINT)");
      exec(db, "COMMIT");
    });
    o.keyed = openedReconciliation(books, repaired);
  } else if (action == "statement") {
    // The uncleared items up to the statement date, the bank's headers and its journal lines,
    // written into the work table as the listing writes them (the work table stays in the
    // books): its side's order (deposits first), the reference left-justified in 30 characters
    // and the number it reads as (every reference of these books is a number), the name cut at
    // 30, in the item query's order; read back in the table's order (deposits first, then by
    // the reference's number and the date); and the balance the statement starts from: the
    // headers cleared before its date, the opening lines before it and the lines cleared before
    // it.
    const std::string fill =
        "INSERT INTO ReconStuff (Indexer, Reconciled, DRorCR, Date, Reference, Name, Amount, "
        "\"Transaction\", RefValue, Line) SELECT CASE WHEN DRorCR = 'DB' COLLATE BINARY THEN 0 "
        "ELSE 1 END, 0, DRorCR, Date, substr(coalesce(Reference, '') || '" +
        std::string(30, ' ') +
        "', 1, 30), substr(coalesce(Name, ''), 1, 30), Amount, \"Transaction\", "
        "CAST(trim(Reference) AS REAL), Line FROM (SELECT \"Transaction\", 0 AS Line, DRorCR, "
        "Date, Amount, Reference, Name FROM Details WHERE Entity = 'Cash' AND Account = 'Cash' AND "
        "\"Group\" = 'Checking' AND Reconciled = 0 AND Date < '2026-07-01' UNION ALL SELECT "
        "r.\"Transaction\", r.Line, CASE WHEN r.AmountAdjustment < 0 THEN 'CR' ELSE 'DB' END, "
        "r.Date, abs(r.AmountAdjustment), d.Reference, d.Name FROM Records r JOIN Details d ON "
        "d.\"Transaction\" = r.\"Transaction\" WHERE r.Entity = 'Cash' AND r.Account = 'Cash' "
        "AND r.\"Group\" = 'Checking' AND d.Type <> 'Beginning' AND (r.RecDate IS NULL OR "
        "r.RecDate = '1940-01-01') AND r.Date < '2026-07-01') ORDER BY Reference, Date";
    const char* listed =
        "SELECT \"Transaction\", Line, Indexer, Date, Amount FROM ReconStuff ORDER BY Indexer, "
        "RefValue, Date";
    const char* start =
        "SELECT (SELECT coalesce(sum(Adjustment), 0) FROM Details WHERE Entity = 'Cash' AND "
        "Account = 'Cash' AND \"Group\" = 'Checking' AND Reconciled = -1 AND RecDate < "
        "'2026-06-30') + (SELECT coalesce(sum(AmountAdjustment), 0) FROM Records WHERE Entity = "
        "'Cash' AND Account = 'Cash' AND \"Group\" = 'Checking' AND Reconciled = -1 AND Date < "
        "'2026-06-30' AND \"Transaction\" NOT IN (SELECT \"Transaction\" FROM Details WHERE Type "
        "<> 'Beginning')) + (SELECT coalesce(sum(r.AmountAdjustment), 0) FROM Records r JOIN "
        "Details d ON d.\"Transaction\" = r.\"Transaction\" WHERE r.Entity = 'Cash' AND r.Account "
        "= 'Cash' AND r.\"Group\" = 'Checking' AND d.Type <> 'Beginning' AND r.RecDate IS NOT "
        "NULL AND r.RecDate <> '1940-01-01' AND r.RecDate < '2026-06-30')";
    std::vector<StatementItem> rows;
    double total = 0, balance = 0;
    timed([&] {
      // The books read ahead and as many pages kept as ours keeps while it lists.
      const qv::bench::PlainReadAhead ahead(books.string());
      exec(db, "PRAGMA cache_size = -65536");
      exec(db, "BEGIN");
      exec(db, "DELETE FROM ReconStuff");
      exec(db, fill);
      exec(db, "COMMIT");
      sqlite3_stmt* s = nullptr;
      check(sqlite3_prepare_v2(db, listed, -1, &s, nullptr), db, listed);
      while (sqlite3_step(s) == SQLITE_ROW) {
        const char* iso = reinterpret_cast<const char*>(sqlite3_column_text(s, 3));
        const double amount = sqlite3_column_double(s, 4);
        total += std::round(amount * 100) / 100;
        rows.push_back(
            {sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2),
             iso ? std::atoll(iso) * 10000 + std::atoll(iso + 5) * 100 + std::atoll(iso + 8) : 0,
             qv::bench::toCents(amount), 0});
      }
      sqlite3_finalize(s);
      check(sqlite3_prepare_v2(db, start, -1, &s, nullptr), db, start);
      if (sqlite3_step(s) == SQLITE_ROW) balance = sqlite3_column_double(s, 0);
      sqlite3_finalize(s);
    });
    long long row = 0;
    for (const StatementItem& item : rows) keyStatementItem(o.keyed, ++row, item);
    o.keyed["rows"] = row;
    o.keyed["start"] = qv::bench::toCents(balance);
    keyWorkTable(o.keyed, books);
    o.figures = std::to_string(rows.size()) + "|" + cents(total) + "|" + cents(balance);
  } else {
    std::fprintf(stderr, "no action %s\n", action.c_str());
    std::exit(1);
  }
  sqlite3_close(db);
  return o;
}

// --- the runs ---------------------------------------------------------------------------

Outcome runChild(const QStringList& args) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), args);
  if (!child.waitForFinished(3600 * 1000) || child.exitCode() != 0) {
    std::fprintf(stderr, "the child %s failed\n",
                 args.join(QLatin1Char(' ')).toStdString().c_str());
    std::exit(1);
  }
  const QString out = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
  const QStringList lines = out.split(QLatin1Char('\n'));
  const QString last = lines.last();
  const qsizetype tab = last.indexOf(QLatin1Char('\t'));
  Outcome o;
  o.seconds = last.left(tab).toDouble();
  o.figures = last.mid(tab + 1).toStdString();
  for (const QString& line : lines) {
    const QStringList parts = line.split(QLatin1Char('\t'));
    if (parts.size() == 3 && parts[0] == QLatin1String("K"))
      o.keyed[parts[1].toStdString()] = parts[2].toLongLong();
    if (parts.size() == 3 && parts[0] == QLatin1String("P"))
      o.phases[parts[1].toStdString()] = parts[2].toDouble();
    if (parts.size() == 2 && parts[0] == QLatin1String("C"))
      o.processorSeconds = parts[1].toDouble();
  }
  return o;
}

Outcome measure(const char* side, const std::string& action, int transactions,
                bool cached = false) {
  freshBooks(transactions, cached, action == "menu" || action == "startup");
  return runChild({QString::fromLatin1(side), QString::fromStdString(action),
                   QString::fromStdString(programDir().string())});
}

// One line of the table: each side's seconds and their ratio, round by round; printed as the
// medians of the seconds and the lowest, median and highest ratio.
struct Series {
  std::vector<double> ours, plain, ratios;
  void add(double oursSeconds, double plainSeconds, double ratio) {
    ours.push_back(oursSeconds);
    plain.push_back(plainSeconds);
    ratios.push_back(ratio);
  }
  double least() const { return *std::min_element(ratios.begin(), ratios.end()); }
  double most() const { return *std::max_element(ratios.begin(), ratios.end()); }
  void print(const std::string& label, const std::string& tail = {}) const {
    std::printf("%-42s %10.3f %10.3f %6.2f %6.2f %6.2f%s\n", label.c_str(), qv::bench::median(ours),
                qv::bench::median(plain), least(), qv::bench::median(ratios), most(), tail.c_str());
  }
};

struct Action {
  const char* name;
  const char* what;
  // An empty window's own cost in the same place (Qt's, which no plain side has), taken off
  // ours for the ratio; none for an action that opens no new window or whose wait is far
  // beyond it.
  const char* floor = nullptr;
  const char* floorWhat = nullptr;
  // Also timed with the books' file in the page cache, both sides reading nothing from the
  // disk: the work beyond the reads, on a line of its own.
  bool cachedToo = false;
  // The program's own work of the action without its window, timed in a fresh process of its
  // own, beside the same plain side: what of the action is the program's and not Qt's.
  const char* own = nullptr;
  const char* ownWhat = nullptr;
};

const Action kActions[] = {
    {"menu", "open QvMenu (the start-up)", "firstwindow",
     "a first window of its size, one line (Qt's)", false, "startup",
     "the start-up's reads and repairs alone, no window"},
    {"transactions", "open Transactions with its browse list"},
    {"save", "save one more transaction", nullptr, nullptr, true},
    {"reports", "open the report screen", "window", "an empty window of its size (Qt's own)"},
    {"lookup", "open the look-up window AL"},
    {"market", "open the market-value screen"},
    {"budget", "open the budget screen"},
    {"register", "check register of a month"},
    {"reconciliation", "open the bank reconciliation", "window",
     "an empty window of its size (Qt's own)"},
    {"statement", "reconciliation: a new statement's items", nullptr, nullptr, true},
};

}  // namespace

// The offscreen display's notes about window features it lacks are no part of the figures.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

int main(int argc, char** argv) {
  if (argc == 4 && (std::string(argv[1]) == "--ours" || std::string(argv[1]) == "--plain")) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
      qputenv("XDG_RUNTIME_DIR", (workDir() / "runtime").string().c_str());
    int one = 1;
    QApplication app(one, argv);
    const Outcome o =
        std::string(argv[1]) == "--ours" ? ours(argv[2], argv[3]) : plain(argv[2], argv[3]);
    for (const auto& [key, value] : o.keyed) std::printf("K\t%s\t%lld\n", key.c_str(), value);
    for (const auto& [key, value] : o.phases) std::printf("P\t%s\t%.6f\n", key.c_str(), value);
    std::printf("C\t%.6f\n", gProcessorSeconds);
    std::printf("%.6f\t%s\n", o.seconds, o.figures.c_str());
    std::fflush(stdout);
    std::_Exit(0);  // the screens' teardown is not what is timed
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int one = 1;
  QCoreApplication app(one, argv);
  std::vector<std::string> only;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).rfind("--rounds=", 0) == 0)
      gRounds = std::max(1, std::atoi(argv[i] + 9));
    else if (std::atoi(argv[i]) > 0)
      gTransactions = std::atoi(argv[i]);
    else
      only.emplace_back(argv[i]);
  }
  const int transactions = gTransactions;
  fs::create_directories(workDir());
  fillBooks(transactions);
  std::printf("%-42s %10s %10s %6s %6s %6s  figures\n", "action", "program s", "sqlite s", "min",
              "median", "max");
  bool same = true;
  for (const Action& a : kActions) {
    if (!only.empty() && std::find(only.begin(), only.end(), a.name) == only.end()) continue;
    // The sides in turn, each in a fresh process on fresh books; the ratio taken per round.
    Series wall, cpu, cached, own;
    std::vector<double> windowSeconds, wholeRatios;
    std::map<std::string, std::vector<double>> phases;
    Outcome p, o;
    for (int round = 0; round < gRounds; ++round) {
      p = measure("--plain", a.name, transactions);
      o = measure("--ours", a.name, transactions);
      for (const auto& [key, value] : o.phases) phases[key].push_back(value);
      double oursCpu = o.processorSeconds;
      if (a.floor) {
        // The opening beyond what any window of its size costs: an empty one, painted the same
        // way in the same round.
        const Outcome w = measure("--ours", a.floor, transactions);
        windowSeconds.push_back(w.seconds);
        wholeRatios.push_back(o.seconds / std::max(p.seconds, 1e-6));
        wall.add(o.seconds, p.seconds,
                 (o.seconds - windowSeconds.back()) / std::max(p.seconds, 1e-6));
        oursCpu -= w.processorSeconds;
      } else {
        wall.add(o.seconds, p.seconds, o.seconds / std::max(p.seconds, 1e-6));
      }
      cpu.add(oursCpu, p.processorSeconds, oursCpu / std::max(p.processorSeconds, 1e-6));
      bool agree = p.figures == o.figures && qv::bench::sameFigures(a.name, o.keyed, p.keyed);
      if (a.cachedToo) {
        const Outcome pc = measure("--plain", a.name, transactions, true);
        const Outcome oc = measure("--ours", a.name, transactions, true);
        cached.add(oc.seconds, pc.seconds, oc.seconds / std::max(pc.seconds, 1e-6));
        agree = agree && pc.figures == oc.figures && oc.figures == o.figures &&
                qv::bench::sameFigures(a.name, oc.keyed, pc.keyed);
      }
      if (a.own) {
        const Outcome alone = measure("--ours", a.own, transactions);
        own.add(alone.seconds, p.seconds, alone.seconds / std::max(p.seconds, 1e-6));
        agree = agree && alone.figures == p.figures &&
                qv::bench::sameFigures(a.own, alone.keyed, p.keyed);
      }
      same = same && agree;
      if (!agree)
        std::printf("%s: figures DIFFER, ours %s, plain %s\n", a.name, o.figures.c_str(),
                    p.figures.c_str());
    }
    wall.print(a.what, "  " + o.figures);
    // What a reader waits, round by round: each side's least and most seconds beside the median.
    std::printf("  %-40s %10s %10s  ours %.3f to %.3f s, plain %.3f to %.3f s\n",
                "seconds, least to most", "", "",
                *std::min_element(wall.ours.begin(), wall.ours.end()),
                *std::max_element(wall.ours.begin(), wall.ours.end()),
                *std::min_element(wall.plain.begin(), wall.plain.end()),
                *std::max_element(wall.plain.begin(), wall.plain.end()));
    // Where our side's seconds went (medians), and an empty window's own cost: no ratio.
    for (const auto& [key, values] : phases)
      std::printf("  %-40s %10.3f\n", key.substr(2).c_str(), qv::bench::median(values));
    cpu.print("  processor time");
    if (!cached.ratios.empty()) cached.print("  the books in the page cache");
    if (!windowSeconds.empty())
      std::printf("  %-40s %10.3f  (taken off ours; the whole opening's ratio %.2f)\n", a.floorWhat,
                  qv::bench::median(windowSeconds), qv::bench::median(wholeRatios));
    if (!own.ratios.empty())
      std::printf("  %-40s %10.3f  (its ratio min %.2f median %.2f max %.2f)\n", a.ownWhat,
                  qv::bench::median(own.ours), own.least(), qv::bench::median(own.ratios),
                  own.most());
    std::fflush(stdout);
  }
  std::error_code ec;
  fs::remove_all(programDir(), ec);
  return same ? 0 : 1;
}
