// Times the report layer against the raw SQLite C API on a books database holding 100,000
// ledger lines:
//   (a) a 50-page listing: one bank group's lines of the year, picked by a selection formula,
//   (b) a grouped statement over all 100,000 lines: totals by group and account,
//   (c) the same statement with every line printed (about 2,000 pages).
// The report side goes from the control's record source to the finished model (template read,
// formulas, selection translated and bound, rows read, sorted, grouped, laid out on pages);
// the raw side runs the same query, reads the same columns and adds up the same totals. Both
// sides' figures (rows and total) are checked against each other. Each time is the median of
// several runs (and the best run of each side, steadier on a busy machine); the ratio is
// report time / raw time.
#include <sqlite3.h>

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "platform/db/Database.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"

namespace fs = std::filesystem;
using qv::bench::median;
using qv::bench::seconds;

namespace {

const int kLines = qv::bench::sized(100000, 2000);
constexpr int kGroups = 35;
constexpr int kAccounts = 12;
const int kRuns = qv::bench::sized(7, 1);

void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

std::string groupName(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "Group %02d", 1 + i % kGroups);
  return buf;
}

void fill(const fs::path& file) {
  sqlite3* db = nullptr;
  check(sqlite3_open(file.string().c_str(), &db), db, "open");
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  sqlite3_stmt* s = nullptr;
  check(sqlite3_prepare_v2(
            db,
            "INSERT INTO Details (\"Transaction\", Type, Date, Reference, Name, Amount, "
            "Entity, Account, \"Group\", UseMe) VALUES (?,?,?,?,?,?,?,?,?,-1)",
            -1, &s, nullptr),
        db, "prepare");
  for (int i = 1; i <= kLines; ++i) {
    char date[16], ref[16], name[32], account[32];
    std::snprintf(date, sizeof date, "2024-%02d-%02d", 1 + (i / 7) % 12, 1 + (i / 3) % 28);
    std::snprintf(ref, sizeof ref, "%d", 1000 + i);
    std::snprintf(name, sizeof name, "Payee %d", i % 500);
    std::snprintf(account, sizeof account, "Account %02d", 1 + (i / kGroups) % kAccounts);
    const std::string group = groupName(i);
    sqlite3_bind_int(s, 1, i);
    sqlite3_bind_text(s, 2, i % 3 ? "Purchases" : "Receipts", -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 3, date, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 4, ref, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 5, name, -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(s, 6, ((i * 7919) % 200001 - 100000) / 100.0);
    sqlite3_bind_text(s, 7, "Cash", -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 8, account, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 9, group.c_str(), -1, SQLITE_TRANSIENT);
    check(sqlite3_step(s), db, "insert");
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  sqlite3_close(db);
}

const char* const kListing =
    "Report title=\"Register\"\n"
    "Page size=Letter orientation=Portrait margins=720,720,720,720\n"
    "Source : Details\n"
    "Sort : {Details.Date}\n"
    "Sort : {Details.Transaction}\n"
    "Formula Title = ''\n"
    "Formula DateRange = ''\n"
    "Section PageHeader height=480\n"
    "  field x=0 w=10800 align=center bold : {@Title}\n"
    "  field x=0 y=240 w=10800 align=center : {@DateRange}\n"
    "Section Detail height=240\n"
    "  field x=0 w=1100 format=\"mm/dd/yyyy\" : {Details.Date}\n"
    "  field x=1200 w=800 : {Details.Transaction}\n"
    "  field x=2100 w=900 : {Details.Reference}\n"
    "  field x=3100 w=2600 : {Details.Name}\n"
    "  field x=5800 w=2000 : {Details.Account}\n"
    "  field x=9300 w=1500 align=right format=\"#,##0.00;(#,##0.00)\" : {Details.Amount}\n"
    "Section ReportFooter height=240\n"
    "  count x=0 w=1100 : {Details.Transaction}\n"
    "  sum x=9300 w=1500 align=right format=\"0.00\" : {Details.Amount}\n"
    "Section PageFooter height=240\n"
    "  field x=0 w=10800 align=center : 'Page ' & PageNumber & ' of ' & TotalPageCount\n";

std::string statement(bool details) {
  return std::string(
             "Report title=\"Statement\"\n"
             "Source : Details\n"
             "Group : {Details.Group}\n"
             "Group : {Details.Account}\n"
             "Sort : {Details.Date}\n"
             "Formula Title = ''\n"
             "Section PageHeader height=240\n"
             "  field x=0 w=10800 align=center bold : {@Title}\n"
             "Section GroupHeader1 height=240\n"
             "  field x=0 w=4000 bold : {Details.Group}\n"
             "Section Detail height=240") +
         (details ? "\n" : " suppress\n") +
         "  field x=0 w=1100 format=\"mm/dd/yyyy\" : {Details.Date}\n"
         "  field x=1200 w=800 : {Details.Transaction}\n"
         "  field x=3100 w=2600 : {Details.Name}\n"
         "  field x=9300 w=1500 align=right format=\"#,##0.00;(#,##0.00)\" : {Details.Amount}\n"
         "Section GroupFooter2 height=240\n"
         "  field x=240 w=4000 : {Details.Account}\n"
         "  count x=7000 w=1000 align=right : {Details.Transaction}\n"
         "  sum x=9300 w=1500 align=right format=\"#,##0.00;(#,##0.00)\" : {Details.Amount}\n"
         "Section GroupFooter1 height=300\n"
         "  field x=0 w=4000 bold : 'Total ' & {Details.Group}\n"
         "  sum x=9300 w=1500 align=right bold format=\"#,##0.00;(#,##0.00)\" : {Details.Amount}\n"
         "Section ReportFooter height=240\n"
         "  count x=0 w=1100 : {Details.Transaction}\n"
         "  sum x=9300 w=1500 align=right format=\"0.00\" : {Details.Amount}\n"
         "Section PageFooter height=240\n"
         "  field x=0 w=10800 align=center : 'Page ' & PageNumber\n";
}

void writeTemplate(const fs::path& path, const std::string& text) {
  QFile f(QString::fromStdString(path.string()));
  if (!f.open(QIODevice::WriteOnly)) std::exit(1);
  f.write(text.c_str());
}

struct Figures {
  long long rows = 0;
  double total = 0;
  int pages = 0;
};

// The report footer's count and sum, as printed.
Figures reportFigures(const qv::report::ReportModel& m) {
  Figures f;
  f.pages = m.pageCount();
  for (const auto& band : m.pages.back().bands) {
    if (band.section != QStringLiteral("ReportFooter")) continue;
    f.rows = band.items.at(0).text.toLongLong();
    f.total = band.items.at(1).text.toDouble();
  }
  return f;
}

// The raw side: the same rows, the same columns, the same sort and sums.
Figures rawQuery(sqlite3* db, const char* sql, const std::vector<std::string>& params,
                 bool grouped) {
  sqlite3_stmt* s = nullptr;
  check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, "prepare raw");
  for (size_t i = 0; i < params.size(); ++i)
    sqlite3_bind_text(s, static_cast<int>(i) + 1, params[i].c_str(), -1, SQLITE_TRANSIENT);
  Figures f;
  std::vector<double> sums;  // by group and account, in order
  std::string lastGroup, lastAccount;
  size_t bytes = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    const int columns = sqlite3_column_count(s);
    for (int c = 0; c < columns - 1; ++c) {
      sqlite3_column_text(s, c);
      bytes += static_cast<size_t>(sqlite3_column_bytes(s, c));
    }
    const double amount = sqlite3_column_double(s, columns - 1);
    f.total += amount;
    ++f.rows;
    if (grouped) {
      const char* group = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      const char* account = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
      if (sums.empty() || lastGroup != group || lastAccount != account) {
        lastGroup = group;
        lastAccount = account;
        sums.push_back(0);
      }
      sums.back() += amount;
    }
  }
  if (bytes == 0 && f.rows > 0) std::exit(1);
  sqlite3_finalize(s);
  f.total = std::round(f.total * 100) / 100;
  return f;
}

struct Case {
  const char* name;
  fs::path tpl;
  QString selection;
  const char* rawSql;
  std::vector<std::string> rawParams;
  bool grouped;
};

}  // namespace

int main(int argc, char** argv) {
  // An argument "a", "b" or "c" runs that case alone.
  const std::string only = argc > 1 ? argv[1] : "";
  const fs::path dir = fs::temp_directory_path() / "qv_bench_reports";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path books = dir / "CompanyDefault.MDB";
  fs::copy_file(fs::path(QV_PROGRAM_DIR) / "CompanyDefault.MDB", books);
  fill(books);
  writeTemplate(dir / "Register.rpt", kListing);
  writeTemplate(dir / "Statement.rpt", statement(false));
  writeTemplate(dir / "StatementLines.rpt", statement(true));

  const std::vector<Case> cases = {
      {"(a) 50-page listing, one group's year of 100,000 lines",
       dir / "Register.rpt",
       QStringLiteral("{Details.Group} = 'Group 07' And {Details.Date} >= Date (2024,01 ,01 ) And "
                      "{Details.Date}  <= Date (2024,12 ,31 )"),
       "SELECT \"Date\", \"Transaction\", Reference, Name, Account, Amount FROM Details "
       "WHERE \"Group\" = ? AND \"Date\" >= ? AND \"Date\" <= ? ORDER BY \"Date\", \"Transaction\"",
       {"Group 07", "2024-01-01", "2024-12-31"},
       false},
      {"(b) grouped statement, totals of all 100,000 lines",
       dir / "Statement.rpt",
       QString(),
       "SELECT \"Group\", Account, \"Date\", \"Transaction\", Name, Amount FROM Details "
       "ORDER BY \"Group\", Account, \"Date\"",
       {},
       true},
      {"(c) grouped statement printing all 100,000 lines",
       dir / "StatementLines.rpt",
       QString(),
       "SELECT \"Group\", Account, \"Date\", \"Transaction\", Name, Amount FROM Details "
       "ORDER BY \"Group\", Account, \"Date\"",
       {},
       true},
  };

  auto database = qv::db::Database::open(books.string());
  sqlite3* raw = nullptr;
  check(sqlite3_open_v2(books.string().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), raw,
        "open raw");

  qv::report::KeepingReportSink sink;
  qv::report::ReportControl control;
  control.setDataFiles(0, QString::fromStdString(books.string()));
  control.setRecordSource(QStringLiteral("Details"));
  control.setFormulas(0, QStringLiteral("Title= 'Bench Farm'"));

  std::printf("Reports over %d ledger lines (median of %d runs)\n", kLines, kRuns);
  bool ok = true;
  for (const Case& c : cases) {
    if (!only.empty() && std::string(c.name).substr(1, only.size()) != only) continue;
    control.setReportFileName(QString::fromStdString(c.tpl.string()));
    control.setSelectionFormula(c.selection);
    std::vector<double> reportTimes, rawTimes;
    Figures reported, plain;
    for (int run = 0; run < kRuns; ++run) {
      rawTimes.push_back(seconds([&] { plain = rawQuery(raw, c.rawSql, c.rawParams, c.grouped); }));
      reportTimes.push_back(seconds([&] {
        control.PrintReport();
        reported = reportFigures(*control.lastReport());
      }));
      sink.requests.clear();
      sink.reports.clear();
    }
    const bool same = reported.rows == plain.rows &&
                      qv::bench::toCents(reported.total) == qv::bench::toCents(plain.total);
    ok = ok && same;
    const double r = median(reportTimes), q = median(rawTimes);
    const double rBest = *std::min_element(reportTimes.begin(), reportTimes.end());
    const double qBest = *std::min_element(rawTimes.begin(), rawTimes.end());
    std::printf(
        "%s\n  rows %lld, total %.2f, %d pages\n  median: report %.1f ms, raw SQLite %.1f ms, "
        "ratio %.2fx; best runs: %.1f / %.1f ms, ratio %.2fx%s\n",
        c.name, reported.rows, reported.total, reported.pages, r * 1000, q * 1000, r / q,
        rBest * 1000, qBest * 1000, rBest / qBest, same ? "" : "  FIGURES DIFFER");
    if (!same) std::printf("  raw: rows %lld, total %.2f\n", plain.rows, plain.total);
  }
  sqlite3_close(raw);
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
