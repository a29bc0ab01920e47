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
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "platform/db/Database.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"

namespace fs = std::filesystem;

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

// Every figure a report prints, by key: each detail line's date, number and amount (by its
// place in the print, with the group and account it is printed under), each account's count
// and sum, each group's sum, the report's count and sum. Amounts in cents.
using Figures = qv::bench::KeyedTexts;

// A printed amount ("#,##0.00;(#,##0.00)" or "0.00") in cents.
long long printedCents(const QString& text) {
  QString t = text.trimmed();
  const bool negative = t.startsWith(QLatin1Char('(')) || t.startsWith(QLatin1Char('-'));
  t.remove(QLatin1Char(',')).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
  t.remove(QLatin1Char('-'));
  const long long cents = qv::bench::toCents(t.toDouble());
  return negative ? -cents : cents;
}

// A printed date (mm/dd/yyyy) as the books store it (yyyy-mm-dd).
std::string isoOfPrinted(const QString& text) {
  const QStringList p = text.trimmed().split(QLatin1Char('/'));
  if (p.size() != 3) return text.toStdString();
  return (p[2] + QLatin1Char('-') + p[0] + QLatin1Char('-') + p[1]).toStdString();
}

std::string lineKey(std::size_t i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "line %07zu", i);
  return buf;
}

std::string lineFigures(const std::string& under, const std::string& date, long long number,
                        long long cents) {
  return under + "|" + date + "|" + std::to_string(number) + "|" + std::to_string(cents);
}

void totalFigures(Figures& f, long long rows, long long cents) {
  f["total"] = std::to_string(rows) + "|" + std::to_string(cents);
}

// What the finished report printed, read from its pages. The listing's detail items are the
// date, number, reference, name, account and amount; the statement's the date, number, name
// and amount, printed under their group's header and before their account's footer.
Figures reportFigures(const qv::report::ReportModel& m, bool listing) {
  Figures f;
  std::string group;
  std::vector<std::string> pending;  // the account's lines not yet keyed: their figures
  std::size_t line = 0;
  for (const auto& page : m.pages) {
    for (const auto& band : page.bands) {
      const auto& items = band.items;
      if (band.section == QStringLiteral("GroupHeader1")) {
        group = items.at(0).text.toStdString();
      } else if (band.section == QStringLiteral("Detail")) {
        const std::string date = isoOfPrinted(items.at(0).text);
        const long long number = items.at(1).text.toLongLong();
        const long long cents = printedCents(items.back().text);
        if (listing)
          f[lineKey(line++)] = lineFigures(items.at(4).text.toStdString(), date, number, cents);
        else
          pending.push_back(date + "|" + std::to_string(number) + "|" + std::to_string(cents));
      } else if (band.section == QStringLiteral("GroupFooter2")) {
        const std::string account = items.at(0).text.toStdString();
        for (const std::string& p : pending) f[lineKey(line++)] = group + "/" + account + "|" + p;
        pending.clear();
        f["account " + group + "/" + account] =
            items.at(1).text.toStdString() + "|" + std::to_string(printedCents(items.at(2).text));
      } else if (band.section == QStringLiteral("GroupFooter1")) {
        f["group " + group] = std::to_string(printedCents(items.at(1).text));
      } else if (band.section == QStringLiteral("ReportFooter")) {
        totalFigures(f, items.at(0).text.toLongLong(), printedCents(items.at(1).text));
      }
    }
  }
  return f;
}

// The plain side's reads: a statement, its text parameters bound, stepped through.
sqlite3_stmt* prepared(sqlite3* db, const char* sql, const std::vector<std::string>& params) {
  sqlite3_stmt* s = nullptr;
  check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, "prepare raw");
  for (size_t i = 0; i < params.size(); ++i)
    sqlite3_bind_text(s, static_cast<int>(i) + 1, params[i].c_str(), -1, SQLITE_TRANSIENT);
  return s;
}

// What the plain side gathers while the clock runs; turned into keyed figures after.
struct Gathered {
  struct Line {
    int under;  // the account (listing) or the group and account (statement) it is printed in
    std::string date;
    long long number, cents;
  };
  std::vector<std::string> unders;  // names of the accounts, or of the groups and accounts
  std::vector<Line> lines;
  std::vector<std::pair<long long, long long>> sums;  // each account's count and cents
  long long rows = 0, cents = 0;
};

long long amountCents(sqlite3_stmt* s, int c) {
  return qv::bench::toCents(sqlite3_column_double(s, c));
}

// (a) The listing's rows, with the columns it prints, in its order, and their count and sum.
Gathered plainListing(sqlite3* db, const char* sql, const std::vector<std::string>& params) {
  Gathered g;
  sqlite3_stmt* s = prepared(db, sql, params);
  std::map<std::string, int> accounts;
  while (sqlite3_step(s) == SQLITE_ROW) {
    sqlite3_column_text(s, 2);  // the reference and the name are printed, not figures
    sqlite3_column_text(s, 3);
    const std::string account = reinterpret_cast<const char*>(sqlite3_column_text(s, 4));
    const auto [at, made] = accounts.try_emplace(account, static_cast<int>(g.unders.size()));
    if (made) g.unders.push_back(account);
    const long long cents = amountCents(s, 5);
    g.lines.push_back({at->second, reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                       sqlite3_column_int64(s, 1), cents});
    g.cents += cents;
    ++g.rows;
  }
  sqlite3_finalize(s);
  return g;
}

// (b) Only sums are printed: each group's and account's count and sum from one GROUP BY, the
// groups' and the report's sums added from them.
Gathered plainTotals(sqlite3* db) {
  Gathered g;
  sqlite3_stmt* s = prepared(db,
                             "SELECT \"Group\", Account, count(*), sum(Amount) FROM Details "
                             "GROUP BY \"Group\", Account",
                             {});
  while (sqlite3_step(s) == SQLITE_ROW) {
    g.unders.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + "/" +
                       reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    const long long rows = sqlite3_column_int64(s, 2), cents = amountCents(s, 3);
    g.sums.emplace_back(rows, cents);
    g.rows += rows;
    g.cents += cents;
  }
  sqlite3_finalize(s);
  return g;
}

// (c) Every line printed: all rows in the statement's order with the columns it prints, the
// sums added as the rows pass.
Gathered plainStatement(sqlite3* db) {
  Gathered g;
  sqlite3_stmt* s = prepared(db,
                             "SELECT \"Group\", Account, \"Date\", \"Transaction\", Name, Amount "
                             "FROM Details ORDER BY \"Group\", Account, \"Date\"",
                             {});
  std::string group, account;
  while (sqlite3_step(s) == SQLITE_ROW) {
    const char* gr = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    const char* ac = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    if (g.unders.empty() || group != gr || account != ac) {
      group = gr;
      account = ac;
      g.unders.push_back(group + "/" + account);
      g.sums.emplace_back(0, 0);
    }
    sqlite3_column_text(s, 4);  // the name is printed, not a figure
    const long long cents = amountCents(s, 5);
    g.lines.push_back({static_cast<int>(g.unders.size()) - 1,
                       reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                       sqlite3_column_int64(s, 3), cents});
    ++g.sums.back().first;
    g.sums.back().second += cents;
    g.cents += cents;
    ++g.rows;
  }
  sqlite3_finalize(s);
  return g;
}

Figures plainFigures(const Gathered& g) {
  Figures f;
  for (std::size_t i = 0; i < g.lines.size(); ++i) {
    const auto& l = g.lines[i];
    f[lineKey(i)] =
        lineFigures(g.unders[static_cast<std::size_t>(l.under)], l.date, l.number, l.cents);
  }
  std::map<std::string, long long> groups;
  for (std::size_t i = 0; i < g.sums.size(); ++i) {
    f["account " + g.unders[i]] =
        std::to_string(g.sums[i].first) + "|" + std::to_string(g.sums[i].second);
    groups[g.unders[i].substr(0, g.unders[i].find('/'))] += g.sums[i].second;
  }
  for (const auto& [group, cents] : groups) f["group " + group] = std::to_string(cents);
  totalFigures(f, g.rows, g.cents);
  return f;
}

struct Case {
  const char* name;
  fs::path tpl;
  QString selection;
  std::function<Gathered()> plain;
  bool listing;
};

}  // namespace

int main(int argc, char** argv) {
  // An argument "a", "b" or "c" runs that case alone; a second the rounds.
  const std::string only = argc > 1 && std::string(argv[1]) != "all" ? argv[1] : "";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : kRuns;
  const fs::path dir = fs::temp_directory_path() / "qv_bench_reports";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path books = dir / "CompanyDefault.MDB";
  fs::copy_file(fs::path(QV_PROGRAM_DIR) / "CompanyDefault.MDB", books);
  fill(books);
  writeTemplate(dir / "Register.rpt", kListing);
  writeTemplate(dir / "Statement.rpt", statement(false));
  writeTemplate(dir / "StatementLines.rpt", statement(true));

  auto database = qv::db::Database::open(books.string());
  sqlite3* raw = nullptr;
  check(sqlite3_open_v2(books.string().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), raw,
        "open raw");

  const std::vector<Case> cases = {
      {"(a) 50-page listing, one group's year of 100,000 lines", dir / "Register.rpt",
       QStringLiteral("{Details.Group} = 'Group 07' And {Details.Date} >= Date (2024,01 ,01 ) And "
                      "{Details.Date}  <= Date (2024,12 ,31 )"),
       [&] {
         return plainListing(
             raw,
             "SELECT \"Date\", \"Transaction\", Reference, Name, Account, Amount FROM Details "
             "WHERE \"Group\" = ? AND \"Date\" >= ? AND \"Date\" <= ? ORDER BY \"Date\", "
             "\"Transaction\"",
             {"Group 07", "2024-01-01", "2024-12-31"});
       },
       true},
      {"(b) grouped statement, totals of all 100,000 lines", dir / "Statement.rpt", QString(),
       [&] { return plainTotals(raw); }, false},
      {"(c) grouped statement printing all 100,000 lines", dir / "StatementLines.rpt", QString(),
       [&] { return plainStatement(raw); }, false},
  };

  qv::report::KeepingReportSink sink;
  qv::report::ReportControl control;
  control.setDataFiles(0, QString::fromStdString(books.string()));
  control.setRecordSource(QStringLiteral("Details"));
  control.setFormulas(0, QStringLiteral("Title= 'Bench Farm'"));

  std::printf("Reports over %d ledger lines, %d rounds\n", kLines, rounds);
  bool ok = true;
  for (const Case& c : cases) {
    if (!only.empty() && std::string(c.name).substr(1, only.size()) != only) continue;
    control.setReportFileName(QString::fromStdString(c.tpl.string()));
    control.setSelectionFormula(c.selection);
    qv::bench::Rounds rs;
    int pages = 0;
    std::size_t figures = 0;
    for (int round = 0; round < rounds; ++round) {
      Gathered plain;
      rs.run([&] { control.PrintReport(); }, [&] { plain = c.plain(); });
      const auto report = control.lastReport();
      pages = report->pageCount();
      const Figures printed = reportFigures(*report, c.listing);
      const Figures worked = plainFigures(plain);
      figures = printed.size();
      const bool same = qv::bench::sameTexts("a figure", printed, worked) && printed.size() > 1;
      ok = ok && same;
      sink.requests.clear();
      sink.reports.clear();
    }
    std::printf("%s: %d pages, %zu figures compared%s\n", c.name, pages, figures,
                ok ? "" : "  FIGURES DIFFER");
    qv::bench::printRatios("   report / plain", rs.ratios(), 2.0);
  }
  sqlite3_close(raw);
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
