// The trial balance and the detailed income statement as a user waits for them: each printed
// through its screen, from the click to the finished report, on Sample Farm's books holding
// n transactions of three lines (100,000 unless told), beside the fastest plain SQLite plans
// that give the same figures. Every measurement runs in a fresh process; the sides run in
// turn, round after round, and the ratio is taken per round. Every figure the report prints
// (each key's line, the totals) is compared with the plain side's key by key to the cent; one
// cent apart fails the run.
//
//   bench_statements [n] [--rounds=r] [--cold]
//     fills the books once (kept under the temporary folder while QV_BENCH_KEEP is set, and
//     taken up again by the next run of the same n), runs every measurement, prints the table;
//     --cold drops the books' file from the page cache before each timed part
//   bench_statements <mode> <program folder> [cold]   one measurement (see the modes below)
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchBooks.h"
#include "BenchProgramFolder.h"
#include "BenchReadAhead.h"
#include "BenchTiming.h"
#include "platform/basic/Date.h"
#include "platform/basic/NumberText.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Screens.h"
#include "platform/forms/ScriptedPrompter.h"
#include "platform/print/PrinterDialog.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportModel.h"
#include "reports/ReportQueries.h"
#include "reports/screens/ReportForm.h"
#include "reports/screens/ReportsScreens.h"
#include "reports/screens/TrialBalance.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"

namespace {

using qv::bench::check;
using qv::forms::Screens;
namespace fs = std::filesystem;

int gTransactions = qv::bench::sized(100000, 2000);
int gRounds = qv::bench::sized(3, 1);

const char* const kExpenses[] = {
    "Feed Purchased", "Seeds and Plants",        "Fertilizers and Lime",  "Chemicals",
    "Labor Hired",    "Repairs and Maintenance", "Gasoline Fuel and Oil", "Utilities",
    "Insurance"};
const char* const kIncomes[] = {"Sales Crops and Grain", "Sales Raised Livestock",
                                "Custom Hire Income"};
const char* const kEnterprises[] = {" ", "Corn", "Beans", "Hogs", "Wheat"};

// The report period and the business year: the trial balance's windows are the postings
// before 2026, January and February 2026, and the period.
const char* const kYearStart = "2026-01-01";
const char* const kBeforePeriodEnd = "2026-02-28";
const char* const kPeriodStart = "2026-03-01";
const char* const kPeriodEnd = "2026-12-31";

fs::path workDir() { return fs::temp_directory_path() / "qv_bench_statements"; }
fs::path programDir() { return workDir() / ("program-" + std::to_string(gTransactions)); }
fs::path booksIn(const fs::path& program) { return program / "Sample Farm" / "CompanyDefault.MDB"; }

// --- the books ------------------------------------------------------------------------------

std::string dayOf(int t) {
  // 2024-01-01 on, one day in every 1,096 (three years), dates spread evenly.
  const long serial = qv::basic::Date{2024, 1, 1}.daySerial() + (t * 7L) % 1096;
  return qv::basic::Date::fromSerial(static_cast<double>(serial)).isoText();
}

// Receipts and purchases of three lines over Sample Farm's chart, in the rows the transaction
// screen's save writes: the header's signed effect in Details.Adjustment (AmountAdjustment 0),
// each line's in Records.AmountAdjustment (Adjustment 0).
void insertTransactions(sqlite3* db) {
  qv::bench::emptyLedger(db);
  sqlite3_stmt* d = nullptr;
  sqlite3_stmt* r = nullptr;
  check(sqlite3_prepare_v2(
            db,
            "INSERT INTO Details (\"Transaction\", Type, Date, Reference, Name, Amount, "
            "Entity, Account, Enterprise, \"Group\", Indicator, DRorCR, Adjustment, "
            "AmountAdjustment, UnitAdjustment, WeightAdjustment, Line, Reconciled, "
            "Deposited, Comment, UseMe) VALUES (?,?,?,?,?,?,'Cash','Cash',' ',?,'DB',?,?,"
            "0,0,0,0,?,?,' ',0)",
            -1, &d, nullptr),
        db, "prepare details");
  check(
      sqlite3_prepare_v2(db,
                         "INSERT INTO Records (\"Transaction\", Line, Entity, Account, Enterprise, "
                         "\"Group\", Units, Weight, Amount, Percent, Balance, AccountType, DBorCR, "
                         "UnitAdjustment, WeightAdjustment, AmountAdjustment, Adjustment, ShowMe, "
                         "Reconciled, Deposited, Date, Comment, UseMe) VALUES (?,?,'Farm',?,?,' ',"
                         "?,0,?,0,0,?,?,?,0,?,0,-1,0,-1,?,' ',0)",
                         -1, &r, nullptr),
      db, "prepare records");
  for (int t = 1; t <= gTransactions; ++t) {
    const bool receipt = t % 4 == 0;
    const std::string date = dayOf(t);
    // Amounts as the save stores them: the nearest double to a whole number of cents.
    const long long cents[3] = {10000 + t % 97, 5025, 1250 + t % 97};
    const double line[3] = {cents[0] / 100.0, cents[1] / 100.0, cents[2] / 100.0};
    const double total = static_cast<double>(cents[0] + cents[1] + cents[2]) / 100.0;
    const std::string ref = std::to_string(1000 + t);
    sqlite3_bind_int(d, 1, t);
    sqlite3_bind_text(d, 2, receipt ? "Receipts" : "Purchases", -1, SQLITE_STATIC);
    sqlite3_bind_text(d, 3, date.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(d, 4, ref.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(d, 5, receipt ? "Grain Elevator" : "Farm Supply Co", -1, SQLITE_STATIC);
    sqlite3_bind_double(d, 6, total);
    sqlite3_bind_text(d, 7, receipt ? "Undistributed Cash" : "Checking", -1, SQLITE_STATIC);
    sqlite3_bind_text(d, 8, receipt ? "DB" : "CR", -1, SQLITE_STATIC);
    sqlite3_bind_double(d, 9, receipt ? total : -total);
    sqlite3_bind_int(d, 10, receipt ? -1 : 0);
    sqlite3_bind_int(d, 11, receipt ? 0 : -1);
    check(sqlite3_step(d), db, "details");
    sqlite3_reset(d);
    for (int l = 0; l < 3; ++l) {
      const char* account = receipt ? kIncomes[(t + l) % 3] : kExpenses[(t + l) % 9];
      // Some lines carry units (bushels, head), which the income statement prints.
      const double units = receipt && l == 0 ? static_cast<double>(t % 40) : 0;
      sqlite3_bind_int(r, 1, t);
      sqlite3_bind_int(r, 2, l + 1);
      sqlite3_bind_text(r, 3, account, -1, SQLITE_STATIC);
      sqlite3_bind_text(r, 4, kEnterprises[(t + l) % 5], -1, SQLITE_STATIC);
      sqlite3_bind_double(r, 5, units);
      sqlite3_bind_double(r, 6, line[l]);
      sqlite3_bind_text(r, 7, receipt ? "CR" : "DB", -1, SQLITE_STATIC);
      sqlite3_bind_text(r, 8, receipt ? "CR" : "DB", -1, SQLITE_STATIC);
      sqlite3_bind_double(r, 9, units);
      sqlite3_bind_double(r, 10, line[l]);
      sqlite3_bind_text(r, 11, date.c_str(), -1, SQLITE_TRANSIENT);
      check(sqlite3_step(r), db, "records");
      sqlite3_reset(r);
    }
  }
  sqlite3_finalize(d);
  sqlite3_finalize(r);
}

void execOrExit(sqlite3* db, const std::string& sql) {
  check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, sql.c_str());
}

// A program folder as an installed program has it after its first run, Sample Farm the
// current company, its books holding the bench's transactions and its report period set.
void makeProgramFolder(const fs::path& dir) {
  qv::bench::installProgramFolder(dir);
  sqlite3* db = nullptr;
  check(sqlite3_open(booksIn(dir).string().c_str(), &db), db, "open");
  execOrExit(db, "BEGIN");
  insertTransactions(db);
  execOrExit(db, std::string("UPDATE DateRanges SET BeginningDate = '") + kPeriodStart +
                     "', EndingDate = '" + kPeriodEnd + "'");
  execOrExit(db, "COMMIT");
  sqlite3_close(db);
  check(sqlite3_open((dir / "Sample Farm" / "CompanyDefault2.MDB").string().c_str(), &db), db,
        "open");
  execOrExit(db, std::string("UPDATE BusinessYear SET BeginDate = '") + kYearStart +
                     "', EndDate = '" + kPeriodEnd + "'");
  sqlite3_close(db);
}

// --- figures --------------------------------------------------------------------------------

// Figures by key, in cents, summed where a key comes twice. A figure of zero is no figure: a
// line the report prints as 0.00 (or leaves out) equals a key the plain side never groups.
class Figures {
 public:
  void add(const std::string& key, long long cents) { figures_[key] += cents; }
  void print() const {
    for (const auto& [key, cents] : figures_)
      if (cents != 0) std::printf("K\t%s\t%lld\n", key.c_str(), cents);
  }

 private:
  qv::bench::KeyedCents figures_;
};

std::string trimmed(std::string s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string keyOf(const std::string& entity, const std::string& account,
                  const std::string& enterprise, const std::string& group) {
  return trimmed(entity) + "|" + trimmed(account) + "|" + trimmed(enterprise) + "|" +
         trimmed(group);
}

std::string columnText(sqlite3_stmt* st, int col) {
  const unsigned char* t = sqlite3_column_text(st, col);
  return t ? reinterpret_cast<const char*>(t) : "";
}

// A printed amount: "1,234.56", "-1,234.56" or "(1,234.56)".
long long printedCents(const QString& text) {
  QString t = text.trimmed();
  t.remove(QLatin1Char(','));
  const bool bracketed = t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'));
  if (bracketed) t = t.mid(1, t.size() - 2);
  const long long cents = qv::bench::toCents(t.toDouble());
  return bracketed ? -cents : cents;
}

// The printed reports read back: each band's text items by their column (their distance from
// the left margin in twips).
class PrintedBand {
 public:
  PrintedBand(const qv::report::ReportModel& report, const qv::report::ReportBand& band)
      : report_(report), band_(band) {}
  const qv::report::ReportItem* at(int column, int nth = 0) const {
    for (const auto& item : band_.items)
      if (item.kind == qv::report::ReportItem::Kind::Text &&
          item.x - report_.marginLeft == column && nth-- == 0)
        return &item;
    return nullptr;
  }
  std::string text(int column) const {
    const auto* item = at(column);
    return item ? item->text.toStdString() : std::string();
  }
  long long cents(int column, int nth = 0) const {
    const auto* item = at(column, nth);
    return item ? printedCents(item->text) : 0;
  }
  bool is(const char* section) const { return band_.section == QLatin1String(section); }

 private:
  const qv::report::ReportModel& report_;
  const qv::report::ReportBand& band_;
};

template <class Read>
void eachBand(const qv::report::ReportModel& report, Read read) {
  for (const auto& page : report.pages)
    for (const auto& band : page.bands) read(PrintedBand(report, band));
}

// The trial balance's nine figures of a key and the report's totals, as keys of the figures.
const char* const kTrialColumns[] = {"DB0",      "CR0", "Balance0", "DB1",     "CR1",
                                     "Balance1", "DB2", "CR2",      "Balance2"};
const char* const kTrialTotals[] = {"DB0", "CR0", "DB1", "CR1", "DB2", "CR2"};

// The printed detailed trial balance: each key's line (account, enterprise and group under
// its entity's heading) and the report's totals of debits and credits.
Figures printedTrialBalance(const qv::report::ReportModel& report) {
  const int figureAt[] = {5000, 6040, 7080, 8120, 9160, 10200, 11240, 12280, 13320};
  const int totalAt[] = {5000, 6040, 8120, 9160, 11240, 12280};
  Figures f;
  std::string entity;
  eachBand(report, [&](const PrintedBand& b) {
    if (b.is("GroupHeader1")) entity = b.text(0);
    if (b.is("Detail")) {
      const std::string key = keyOf(entity, b.text(240), b.text(2350), b.text(3600));
      for (int i = 0; i < 9; ++i) f.add("tb|" + key + "|" + kTrialColumns[i], b.cents(figureAt[i]));
    }
    if (b.is("ReportFooter") && b.text(0) == "Report Totals")
      for (int i = 0; i < 6; ++i)
        f.add(std::string("tb|total|") + kTrialTotals[i], b.cents(totalAt[i]));
  });
  return f;
}

// The printed detailed income statement: each key's amount and units (account under its
// entity's heading), the report's income, expenses and net.
Figures printedIncomeStatement(const qv::report::ReportModel& report) {
  Figures f;
  std::string entity, account;
  eachBand(report, [&](const PrintedBand& b) {
    if (b.is("GroupHeader1")) entity = b.text(0);
    if (b.is("GroupHeader3")) account = b.text(480);
    if (b.is("Detail")) {
      const std::string key = keyOf(entity, account, b.text(2600), b.text(4700));
      f.add("is|" + key + "|amount", b.cents(7400));
      f.add("is|" + key + "|units", b.cents(6100));
    }
    if (b.is("ReportFooter") && b.at(9100, 2)) {
      f.add("is|total|income", b.cents(9100, 0));
      f.add("is|total|expenses", b.cents(9100, 1));
      f.add("is|total|net", b.cents(9100, 2));
    }
  });
  return f;
}

// A key's sums over its postings (a window's, or the period's).
struct Sums {
  long long debits = 0, credits = 0, balance = 0, units = 0;
};

// The income statement's figures from each key's sums of the period: the query's four (under
// "q|") and what the report prints of them (under "is|"). Keys of other accounts than income
// and expense ones are left out, as the statement leaves them.
void incomeFigures(Figures& f, const std::map<std::string, Sums>& keys,
                   const std::map<std::string, std::string>& types) {
  long long income = 0, expenses = 0;
  for (const auto& [key, s] : keys) {
    const auto account = key.substr(0, key.find('|', key.find('|') + 1));
    const auto type = types.find(account);
    if (type == types.end() || (type->second != "Income" && type->second != "Expense")) continue;
    f.add("q|" + key + "|Debits", s.debits);
    f.add("q|" + key + "|Credits", s.credits);
    f.add("q|" + key + "|AccountBalance", s.balance);
    f.add("q|" + key + "|Units", s.units);
    f.add("is|" + key + "|amount", s.balance);
    f.add("is|" + key + "|units", s.units);
    (type->second == "Income" ? income : expenses) += s.balance;
  }
  f.add("is|total|income", income);
  f.add("is|total|expenses", expenses);
  f.add("is|total|net", income - expenses);
}

// The trial balance's figures from each key's sums of the three windows.
void trialFigures(Figures& f, const std::map<std::string, Sums[3]>& keys) {
  for (const auto& [key, windows] : keys)
    for (int w = 0; w < 3; ++w) {
      const Sums& s = windows[w];
      const std::string n = std::to_string(w);
      f.add("tb|" + key + "|DB" + n, s.debits);
      f.add("tb|" + key + "|CR" + n, s.credits);
      f.add("tb|" + key + "|Balance" + n, s.balance);
      f.add("tb|total|DB" + n, s.debits);
      f.add("tb|total|CR" + n, s.credits);
    }
}

// --- our side: the screens ------------------------------------------------------------------

// What a child tells of its timed part: the seconds on the clock and of processor time.
struct Timed {
  double seconds = 0, processor = 0;
};

template <class Work>
Timed timed(Work work) {
  const double cpu = qv::bench::processorSeconds();
  Timed t;
  t.seconds = qv::bench::seconds(work);
  t.processor = qv::bench::processorSeconds() - cpu;
  return t;
}

void finish() {
  QApplication::processEvents();
  QApplication::processEvents();
}

// The report screen for the statements, opened from the menu as a user opens it (its
// opening sets up the period's queries and the tax year): not timed.
qv::reports::ReportForm& openReports(const fs::path& program) {
  qv::reports::registerReportsScreens();
  qv::files::ProgramFolder::setPath(QString::fromStdString(program.string()));
  qv::shell::resetState();
  auto& menu = Screens::get<qv::shell::QvMenu>();
  menu.showForm();
  finish();
  menu.button(QStringLiteral("Command9"))->click();
  finish();
  return Screens::get<qv::reports::ReportForm>();
}

// The detailed trial balance through its screen: the click on Detailed to the finished
// report, its figures read from the printed pages. Done then puts the report screen's
// windows back, as a user leaves the screen.
Timed screenTrialBalance(const fs::path& program, bool cold, Figures& figures) {
  qv::report::KeepingReportSink sink;
  auto& reports = openReports(program);
  reports.reportOptions[15]->click();
  finish();
  auto& tb = Screens::get<qv::reports::TrialBalance>();
  if (cold) qv::bench::dropFromCache(booksIn(program));
  const Timed t = timed([&] {
    tb.detailedButton->click();
    finish();
  });
  if (sink.reports.empty()) {
    std::fprintf(stderr, "the trial balance printed nothing\n");
    std::exit(1);
  }
  figures = printedTrialBalance(sink.lastReport());
  tb.doneButton->click();
  finish();
  return t;
}

// The detailed income statement through the report screen: the click on its option to the
// finished report, its figures read from the printed pages.
Timed screenIncomeStatement(const fs::path& program, bool cold, Figures& figures) {
  qv::report::KeepingReportSink sink;
  auto& reports = openReports(program);
  if (cold) qv::bench::dropFromCache(booksIn(program));
  const Timed t = timed([&] {
    reports.reportOptions[1]->click();
    finish();
  });
  if (sink.reports.empty()) {
    std::fprintf(stderr, "the income statement printed nothing\n");
    std::exit(1);
  }
  figures = printedIncomeStatement(sink.lastReport());
  return t;
}

// The statement's saved query alone, read whole through the database layer as the report
// screen left it (the period's windows).
Timed savedIncomeStatement(const fs::path& program, bool cold, Figures& figures) {
  auto books = qv::db::Database::open(booksIn(program).string());
  if (cold) qv::bench::dropFromCache(booksIn(program));
  std::map<std::string, Sums> keys;
  std::map<std::string, std::string> types;
  const Timed t = timed([&] {
    // The books read ahead as the report screen reads them for the statement.
    const qv::reports::ReportRead read(*books, QStringLiteral("DetailedIncomeStatement"));
    auto rs = books->openRecordset("DetailedIncomeStatement");
    for (; !rs->EOF(); rs->MoveNext()) {
      const std::string key =
          keyOf(rs->field("Entity").toString(), rs->field("Account").toString(),
                rs->field("Enterprise").toString(), rs->field("Group").toString());
      Sums& s = keys[key];
      s.debits += rs->field("Debits").toMoney().units();
      s.credits += rs->field("Credits").toMoney().units();
      s.balance += rs->field("AccountBalance").toMoney().units();
      s.units += rs->field("SumofUnitAdjustment").toMoney().units();
      types[key.substr(0, key.find('|', key.find('|') + 1))] =
          trimmed(rs->field("Type").toString());
    }
  });
  incomeFigures(figures, keys, types);
  return t;
}

// --- the plain side -------------------------------------------------------------------------
// Every plain plan reads the books ahead on a thread of its own while it reads (as the program
// does): the fastest plain way from the disk, the file read once in order beside the plan.

sqlite3* openPlain(const fs::path& program, bool cold) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(booksIn(program).string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db,
        "open");
  if (cold) qv::bench::dropFromCache(booksIn(program));
  return db;
}

// Each account's type, trimmed, by entity and account.
std::map<std::string, std::string> plainTypes(sqlite3* db) {
  std::map<std::string, std::string> types;
  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v2(db, "SELECT Entity, Account, Type FROM Accounts2", -1, &st, nullptr), db,
        "types");
  while (sqlite3_step(st) == SQLITE_ROW)
    types[trimmed(columnText(st, 0)) + "|" + trimmed(columnText(st, 1))] =
        trimmed(columnText(st, 2));
  sqlite3_finalize(st);
  return types;
}

const char* const kTables[][2] = {{"Details", "DRorCR"}, {"Records", "DBorCR"}};

// The trial balance, per key in SQL: each table summed per key and window by one GROUP BY.
Timed plainTrialBalanceGrouped(const fs::path& program, bool cold, Figures& figures) {
  sqlite3* db = openPlain(program, cold);
  std::map<std::string, Sums[3]> keys;
  const Timed t = timed([&] {
    const qv::bench::PlainReadAhead ahead(booksIn(program).string());
    for (const auto& [table, side] : kTables) {
      std::string sql = "SELECT Entity, Account, Enterprise, \"Group\"";
      const std::string windows[] = {
          std::string("Date < '") + kYearStart + "'",
          std::string("Date BETWEEN '") + kYearStart + "' AND '" + kBeforePeriodEnd + "'",
          std::string("Date BETWEEN '") + kPeriodStart + "' AND '" + kPeriodEnd + "'"};
      for (const std::string& w : windows) {
        for (const char* s : {"DB", "CR"})
          sql += std::string(", sum(CASE WHEN ") + w + " AND " + side + " = '" + s +
                 "' THEN abs(Adjustment + AmountAdjustment) END)";
        sql += ", sum(CASE WHEN " + w + " THEN Adjustment + AmountAdjustment END)";
      }
      sql += std::string(" FROM ") + table + " GROUP BY Entity, Account, Enterprise, \"Group\"";
      sqlite3_stmt* st = nullptr;
      check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db, "prepare");
      while (sqlite3_step(st) == SQLITE_ROW) {
        Sums(&s)[3] =
            keys[keyOf(columnText(st, 0), columnText(st, 1), columnText(st, 2), columnText(st, 3))];
        for (int w = 0; w < 3; ++w) {
          s[w].debits += qv::bench::toCents(sqlite3_column_double(st, 4 + 3 * w));
          s[w].credits += qv::bench::toCents(sqlite3_column_double(st, 5 + 3 * w));
          s[w].balance += qv::bench::toCents(sqlite3_column_double(st, 6 + 3 * w));
        }
      }
      sqlite3_finalize(st);
    }
  });
  sqlite3_close(db);
  trialFigures(figures, keys);
  return t;
}

// A plain SELECT whose first four columns are the account key, its rows in key order (the
// table's covering statement index read in order): each row handed over with its key's sums,
// the key looked up only where it changes.
template <class Entry, class Row>
void eachRowByKey(sqlite3* db, const std::string& sql, std::map<std::string, Entry>& keys,
                  Row row) {
  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db, "prepare");
  std::string last[4];
  Entry* entry = nullptr;
  while (sqlite3_step(st) == SQLITE_ROW) {
    bool same = entry != nullptr;
    for (int i = 0; i < 4 && same; ++i) same = last[i] == columnText(st, i);
    if (!same) {
      for (int i = 0; i < 4; ++i) last[i] = columnText(st, i);
      entry = &keys[keyOf(last[0], last[1], last[2], last[3])];
    }
    row(st, *entry);
  }
  sqlite3_finalize(st);
}

// A posting's signed effect in cents into its key's sums: its size on its side, all of it in
// the balance.
void addPosting(Sums& s, sqlite3_stmt* st, int sideColumn, int effectColumn) {
  const long long effect = qv::bench::toCents(sqlite3_column_double(st, effectColumn));
  const char* side = reinterpret_cast<const char*>(sqlite3_column_text(st, sideColumn));
  if (std::strcmp(side, "DB") == 0) s.debits += std::llabs(effect);
  if (std::strcmp(side, "CR") == 0) s.credits += std::llabs(effect);
  s.balance += effect;
}

// The trial balance from each table's covering statement index read in key order by one
// plain SELECT, every posting summed into its window here.
Timed plainTrialBalanceByIndex(const fs::path& program, bool cold, Figures& figures) {
  sqlite3* db = openPlain(program, cold);
  std::map<std::string, Sums[3]> keys;
  const Timed t = timed([&] {
    const qv::bench::PlainReadAhead ahead(booksIn(program).string());
    for (const auto& [table, side] : kTables) {
      const std::string sql = std::string("SELECT Entity, Account, Enterprise, \"Group\", ") +
                              side + ", Date, Adjustment + AmountAdjustment FROM " + table +
                              " ORDER BY Entity, Account, Enterprise, \"Group\"";
      eachRowByKey(db, sql, keys, [](sqlite3_stmt* st, Sums(&s)[3]) {
        const char* date = reinterpret_cast<const char*>(sqlite3_column_text(st, 5));
        const int w = std::strcmp(date, kYearStart) < 0          ? 0
                      : std::strcmp(date, kBeforePeriodEnd) <= 0 ? 1
                      : std::strcmp(date, kPeriodStart) >= 0 && std::strcmp(date, kPeriodEnd) <= 0
                          ? 2
                          : -1;
        if (w >= 0) addPosting(s[w], st, 4, 6);
      });
    }
  });
  sqlite3_close(db);
  trialFigures(figures, keys);
  return t;
}

const std::string kPeriodCondition =
    std::string("Date BETWEEN '") + kPeriodStart + "' AND '" + kPeriodEnd + "'";

// The income statement by a plain plan: each table's postings of the period summed per key
// into the key's sums, the types read once.
template <class ReadTable>
Timed plainIncome(const fs::path& program, bool cold, Figures& figures, ReadTable readTable) {
  sqlite3* db = openPlain(program, cold);
  std::map<std::string, Sums> keys;
  std::map<std::string, std::string> types;
  const Timed t = timed([&] {
    const qv::bench::PlainReadAhead ahead(booksIn(program).string());
    types = plainTypes(db);
    for (const auto& [table, side] : kTables) readTable(db, std::string(table), side, keys);
  });
  sqlite3_close(db);
  incomeFigures(figures, keys, types);
  return t;
}

// Per key in SQL: one GROUP BY per table.
Timed plainIncomeGrouped(const fs::path& program, bool cold, Figures& figures) {
  return plainIncome(program, cold, figures,
                     [](sqlite3* db, const std::string& table, const char* side,
                        std::map<std::string, Sums>& keys) {
                       const std::string sql =
                           std::string(
                               "SELECT Entity, Account, Enterprise, \"Group\", sum(CASE "
                               "WHEN ") +
                           side +
                           " = 'DB' THEN abs(Adjustment + AmountAdjustment) END), sum(CASE "
                           "WHEN " +
                           side +
                           " = 'CR' THEN abs(Adjustment + AmountAdjustment) END), sum(Adjustment "
                           "+ AmountAdjustment), sum(UnitAdjustment) FROM " +
                           table + " WHERE " + kPeriodCondition +
                           " GROUP BY Entity, Account, Enterprise, \"Group\"";
                       sqlite3_stmt* st = nullptr;
                       check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db, "prepare");
                       while (sqlite3_step(st) == SQLITE_ROW) {
                         Sums& s = keys[keyOf(columnText(st, 0), columnText(st, 1),
                                              columnText(st, 2), columnText(st, 3))];
                         s.debits += qv::bench::toCents(sqlite3_column_double(st, 4));
                         s.credits += qv::bench::toCents(sqlite3_column_double(st, 5));
                         s.balance += qv::bench::toCents(sqlite3_column_double(st, 6));
                         s.units += qv::bench::toCents(sqlite3_column_double(st, 7));
                       }
                       sqlite3_finalize(st);
                     });
}

// From each table's covering statement index in key order, the period's rows taken by the
// index's date column, summed per key here.
Timed plainIncomeByIndex(const fs::path& program, bool cold, Figures& figures) {
  return plainIncome(program, cold, figures,
                     [](sqlite3* db, const std::string& table, const char* side,
                        std::map<std::string, Sums>& keys) {
                       const std::string sql =
                           std::string("SELECT Entity, Account, Enterprise, \"Group\", ") + side +
                           ", Adjustment + AmountAdjustment, UnitAdjustment FROM " + table +
                           " INDEXED BY " + table + "_Statement WHERE " + kPeriodCondition +
                           " ORDER BY Entity, Account, Enterprise, \"Group\"";
                       eachRowByKey(db, sql, keys, [](sqlite3_stmt* st, Sums& s) {
                         addPosting(s, st, 4, 5);
                         s.units += qv::bench::toCents(sqlite3_column_double(st, 6));
                       });
                     });
}

struct Mode {
  const char* name;
  Timed (*run)(const fs::path& program, bool cold, Figures& figures);
  bool screen;  // needs the widgets
};

const Mode kModes[] = {
    {"tb", screenTrialBalance, true},
    {"tb-grouped", plainTrialBalanceGrouped, false},
    {"tb-index", plainTrialBalanceByIndex, false},
    {"is", screenIncomeStatement, true},
    {"is-query", savedIncomeStatement, false},
    {"is-grouped", plainIncomeGrouped, false},
    {"is-index", plainIncomeByIndex, false},
};

// --- the runs -------------------------------------------------------------------------------

struct Result {
  Timed time;
  qv::bench::KeyedCents figures;
};

// One measurement in a fresh process: its seconds and its figures by key.
Result measure(const std::string& mode, bool cold) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList args = {QString::fromStdString(mode), QString::fromStdString(programDir().string())};
  if (cold) args << QStringLiteral("cold");
  child.start(QCoreApplication::applicationFilePath(), args);
  if (!child.waitForFinished(3600 * 1000) || child.exitCode() != 0) {
    std::fprintf(stderr, "the measurement %s failed\n", mode.c_str());
    std::exit(1);
  }
  Result r;
  const QStringList lines =
      QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    const QStringList parts = line.split(QLatin1Char('\t'));
    if (parts.size() == 3 && parts[0] == QLatin1String("T")) {
      r.time.seconds = parts[1].toDouble();
      r.time.processor = parts[2].toDouble();
    }
    if (parts.size() == 3 && parts[0] == QLatin1String("K"))
      r.figures[parts[1].toStdString()] = parts[2].toLongLong();
  }
  return r;
}

// The figures under one prefix ("tb|", "is|", "q|").
qv::bench::KeyedCents under(const qv::bench::KeyedCents& all, const std::string& prefix) {
  qv::bench::KeyedCents out;
  for (const auto& [key, cents] : all)
    if (key.rfind(prefix, 0) == 0) out.emplace(key, cents);
  return out;
}

// One row of the table: the rounds' ratios of wall time and of processor time.
struct Series : qv::bench::RoundSeries {
  void add(const Timed& o, const Timed& p) {
    RoundSeries::add(o.seconds, p.seconds);
    addProcessor(o.processor, p.processor);
  }
};

// The fastest plain plan of a round and its time.
Timed fastest(const std::vector<Result>& plans) {
  Timed best = plans.front().time;
  for (const Result& r : plans)
    if (r.time.seconds < best.seconds) best = r.time;
  return best;
}

bool agree(const char* what, const qv::bench::KeyedCents& a, const qv::bench::KeyedCents& b) {
  if (a.empty() || b.empty()) {
    std::printf("  %s: no figures\n", what);
    return false;
  }
  return qv::bench::sameFigures(what, a, b);
}

// The offscreen display's notes about window features it lacks are no part of the figures.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

int child(const std::string& name, const fs::path& program, bool cold) {
  for (const Mode& m : kModes) {
    if (name != m.name) continue;
    qv::forms::ScriptedPrompter prompter;
    qv::forms::ScopedPrompter scoped(prompter);
    qv::print::ScriptedPrinterDialog printerDialog;
    qv::print::ScopedPrinterDialog scopedDialog(printerDialog);
    Figures figures;
    const Timed t = m.run(program, cold, figures);
    std::printf("T\t%.6f\t%.6f\n", t.seconds, t.processor);
    figures.print();
    std::fflush(stdout);
    std::_Exit(0);  // the screens' teardown is not what is timed
  }
  std::fprintf(stderr, "no such measurement: %s\n", name.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc >= 3 && argv[1][0] != '-' && std::atoi(argv[1]) == 0) {
    qInstallMessageHandler(quietMessages);
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    int one = 1;
    QApplication app(one, argv);
    qv::basic::keepNumbersPlain();  // Qt took the system's decimal point
    return child(argv[1], argv[2], argc >= 4 && std::string(argv[3]) == "cold");
  }
  bool cold = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--rounds=", 0) == 0)
      gRounds = std::max(1, std::atoi(argv[i] + 9));
    else if (a == "--cold")
      cold = true;
    else if (std::atoi(argv[i]) > 0)
      gTransactions = std::atoi(argv[i]);
  }
  int one = 1;
  QCoreApplication app(one, argv);
  qv::basic::keepNumbersPlain();  // Qt took the system's decimal point
  const fs::path filled = programDir() / "filled";
  if (!fs::exists(filled)) {
    std::printf("filling %d transactions of three lines...\n", gTransactions);
    std::fflush(stdout);
    makeProgramFolder(programDir());
    // A first opening of each screen does once what a first start does to older books.
    measure("tb", false);
    measure("is", false);
    std::FILE* mark = std::fopen(filled.string().c_str(), "w");
    if (mark) std::fclose(mark);
  }
  std::printf("%d transactions, %d rounds%s\n", gTransactions, gRounds,
              cold ? ", the books out of the page cache" : "");
  bool allSame = true;
  Series trial, screen, query, screenPlain;
  for (int round = 0; round < gRounds; ++round) {
    // Round after round: ours, then each plain plan; each ratio against the round's fastest.
    const Result tb = measure("tb", cold);
    const std::vector<Result> tbPlain = {measure("tb-grouped", cold), measure("tb-index", cold)};
    for (const Result& p : tbPlain)
      allSame = agree("trial balance", tb.figures, p.figures) && allSame;
    trial.add(tb.time, fastest(tbPlain));

    const Result is = measure("is", cold);
    const Result saved = measure("is-query", cold);
    const std::vector<Result> isPlain = {measure("is-grouped", cold), measure("is-index", cold)};
    allSame =
        agree("income statement, printed", is.figures, under(saved.figures, "is|")) && allSame;
    for (const Result& p : isPlain)
      allSame = agree("income statement", saved.figures, p.figures) && allSame;
    screen.add(is.time, saved.time);
    query.add(saved.time, fastest(isPlain));
    screenPlain.add(is.time, fastest(isPlain));
    if (round == 0)
      std::printf(
          "  figures compared: trial balance %zu, income statement %zu printed, %zu of "
          "the query\n",
          tb.figures.size(), is.figures.size(), saved.figures.size());
  }
  trial.print("trial balance, detailed (screen)", 1.5);
  screen.print("income statement screen / saved query", 1.5);
  query.print("income statement saved query / plain", 1.5);
  screenPlain.print("income statement screen / plain", 1.5);
  std::printf("figures %s\n", allSame ? "equal" : "DIFFER");
  if (!std::getenv("QV_BENCH_KEEP")) {
    std::error_code ec;
    fs::remove_all(programDir(), ec);
  }
  return allSame ? 0 : 1;
}
