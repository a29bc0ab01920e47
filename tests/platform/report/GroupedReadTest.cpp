// A report that prints no row and, of its groups, only their keys and totals has the engine
// group and add up its rows. Its pages are the ones every row read and laid out gives: the same
// figures, headings, groups, totals and page breaks, item by item.

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportTemplate.h"

namespace qv::report::grouped_read {
namespace {

struct Line {
  int transaction;
  const char* type;
  const char* date;
  db::Value amount;
  db::Value account;
  db::Value group;
};

// Groups of every kind: a Null group and a Null account, an empty text, names whose order is
// not their letters' ("apple" before "Checking"), a group whose amounts are all Null, negative
// and cent figures whose sums are exact only when added as figures (0.10 + 0.20 - 0.30), a
// figure of four places, one near the largest amount.
const std::vector<Line>& ledger() {
  static const std::vector<Line> lines = {
      {1, "Purchases", "2024-01-03", -125.50, "Feed", "Checking"},
      {2, "Receipts", "2024-01-05", 1500.00, "Sales", "Checking"},
      {3, "Purchases", "2024-01-11", 0.10, "Feed", "Checking"},
      {4, "Purchases", "2024-01-12", 0.20, "Feed", "Checking"},
      {5, "Purchases", "2024-01-13", -0.30, "Feed", "Checking"},
      {6, "Beginning", "2024-01-01", 2000.00, "Opening", "Savings"},
      {7, "Purchases", "2024-01-20", -5.00, "Fees", "Savings"},
      {8, "Receipts", "2024-03-02", 3.17, "Interest", "Savings"},
      {9, "Purchases", "2023-12-31", -10.00, "Feed", "Checking"},
      {10, "Receipts", "2024-02-01", 0.0001, db::Value(), "Checking"},
      {11, "Purchases", "2024-02-02", -0.07, "Fuel", db::Value()},
      {12, "Purchases", "2024-02-03", 0.03, "Fuel", db::Value()},
      {13, "Purchases", "2024-02-04", db::Value(), "Fuel", "Unpaid"},
      {14, "Purchases", "2024-02-05", db::Value(), "Seed", "Unpaid"},
      {15, "Receipts", "2024-02-06", 999999999999.99, "Land", "apple"},
      {16, "Purchases", "2024-02-07", -0.01, "Land", "apple"},
      {17, "Purchases", "2024-02-08", 12.34, "", ""},
      {18, "Receipts", "2024-02-09", 56.78, "", "Zeta"},
      {19, "Receipts", "2024-02-10", 0.05, "Sales", "Checking"},
      {20, "Purchases", "2024-02-11", -19.99, "Fees", "Savings"},
      {21, "Purchases", "2024-02-12", -0.99, "Fees", "Savings"},
      {22, "Receipts", "2024-02-13", 7.00, "Opening", "Zeta"},
  };
  return lines;
}

std::shared_ptr<db::Database> booksOf(const qv::test::TempDir& dir,
                                      const std::vector<Line>& more = {}) {
  auto database = db::Database::open(dir.copyFromProgram("CompanyDefault.MDB", "Grouped.MDB"));
  std::vector<Line> lines = ledger();
  lines.insert(lines.end(), more.begin(), more.end());
  for (const Line& l : lines)
    database->execute(
        "Insert Into Details ([Transaction], Type, [Date], Name, Amount, Entity, Account, "
        "[Group]) Values (?, ?, ?, 'Payee', ?, 'Cash', ?, ?)",
        {l.transaction, l.type, l.date, l.amount, l.account, l.group});
  return database;
}

// Every item of every page, where it stands and in which font.
std::string pagesOf(const ReportModel& m) {
  std::string out;
  for (const ReportFont& f : m.fonts)
    out += "font " + f.name.toStdString() + " " + std::to_string(f.size) + (f.bold ? " bold" : "") +
           (f.italic ? " italic" : "") + "\n";
  out += "rows " + std::to_string(m.recordCount) + "\n";
  for (size_t p = 0; p < m.pages.size(); ++p) {
    out += "page " + std::to_string(p + 1) + "\n";
    for (const ReportBand& b : m.pages[p].bands) {
      out += " " + b.section.toStdString() + " " + std::to_string(b.top) + " " +
             std::to_string(b.height) + "\n";
      for (const ReportItem& i : b.items)
        out += "  " + std::to_string(static_cast<int>(i.kind)) + " " + std::to_string(i.x) + "," +
               std::to_string(i.y) + " " + std::to_string(i.width) + "x" +
               std::to_string(i.height) + " f" + std::to_string(i.font) + " a" +
               std::to_string(static_cast<int>(i.align)) + " [" + i.text.toStdString() + "]\n";
    }
  }
  return out;
}

// The first line where two dumps differ, for the message.
std::string firstDifference(const std::string& a, const std::string& b) {
  size_t at = 0, line = 1;
  while (at < a.size() && at < b.size() && a[at] == b[at]) {
    if (a[at] == '\n') ++line;
    ++at;
  }
  auto lineAt = [&](const std::string& s) {
    const size_t start = s.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = start == std::string::npos || at == 0 ? 0 : start + 1;
    return s.substr(from, s.find('\n', from) - from);
  };
  return "line " + std::to_string(line) + ":\n  grouped: " + lineAt(a) +
         "\n  every:   " + lineAt(b);
}

// Two levels, the footers printing the keys, counts, sums, an average, a running total by
// the outer group and the record number; a page total in the page footer; small pages, so
// that the groups break across pages and the outer group's header is printed again.
const char* const kStatement =
    "Report title=\"Statement\"\n"
    "Page size=Letter orientation=Portrait margins=720,720,720,12400\n"
    "Source : Details\n"
    "%1Group %2: {Details.Group}\n"
    "Group : {Details.Account}\n"
    "Sort : {Details.Date}\n"
    "Formula Title = ''\n"
    "Formula Heading = 'Group ' & {Details.Group}\n"
    "Total Running Sum reset=Group1 : {Details.Amount}\n"
    "Section PageHeader height=240\n"
    "  field x=0 w=6000 bold : {@Title}\n"
    "  field x=6000 w=4000 align=right : 'Page ' & PageNumber & ' of ' & TotalPageCount\n"
    "Section GroupHeader1 height=240 repeat\n"
    "  field x=0 w=4000 : {@Heading}\n"
    "Section Detail height=240 suppress\n"
    "  field x=0 w=1100 format=\"mm/dd/yyyy\" : {Details.Date}\n"
    "  field x=1200 w=2600 : {Details.Name}\n"
    "Section GroupFooter2 height=240 suppress=\"{Details.Account} = 'Seed'\"\n"
    "  field x=240 w=2000 : {Details.Account}\n"
    "  field x=2300 w=500 align=right : RecordNumber\n"
    "  count x=2900 w=500 align=right : {Details.Transaction}\n"
    "  count x=3500 w=500 align=right : {Details.Amount}\n"
    "  sum x=4100 w=2400 align=right format=\"#,##0.00;(#,##0.00)\" : {Details.Amount}\n"
    "  average x=6600 w=1500 align=right format=\"0.0000\" : {Details.Amount}\n"
    "  field x=8200 w=2400 align=right format=\"#,##0.00\" : {#Running}\n"
    "Section GroupFooter1 height=300\n"
    "  field x=0 w=4000 bold suppress=\"IsNull({Details.Group})\" : 'Total ' & {Details.Group}\n"
    "  sum x=4100 w=2400 align=right bold format=\"#,##0.0000\" : {Details.Amount}\n"
    "Section ReportFooter height=240\n"
    "  count x=0 w=1100 : {Details.Transaction}\n"
    "  sum x=4100 w=2400 align=right format=\"0.00\" : {Details.Amount}\n"
    "  average x=6600 w=1500 align=right : {Details.Amount}\n"
    "Section PageFooter height=240\n"
    "  sum x=4100 w=2400 align=right format=\"0.00\" : {Details.Amount}\n"
    "  field x=6600 w=3000 : 'Last ' & {Details.Group} & ' / ' & {Details.Account}\n";

QString statement(const char* source = "", bool descending = false) {
  return QString::fromLatin1(kStatement)
      .arg(QString::fromLatin1(source), descending ? QStringLiteral("descending ") : QString());
}

// The report's rows from a SELECT: sorted by the report, not by the query.
const char* const kSelect =
    "SELECT Details.[Group] AS [Group], Details.Account AS Account, Details.Amount AS Amount, "
    "Details.[Transaction] AS [Transaction], Details.[Date] AS [Date], Details.Name AS Name, "
    "Details.Type AS Type FROM Details";

// No groups: the report's totals alone.
const char* const kTotalsOnly =
    "Source : Details\n"
    "Formula Title = ''\n"
    "Section Detail suppress\n"
    "Section ReportFooter height=240\n"
    "  count x=0 w=1100 : {Details.Transaction}\n"
    "  sum x=1200 w=2400 align=right format=\"#,##0.00\" : {Details.Amount}\n"
    "  average x=3700 w=2400 align=right format=\"0.000000\" : {Details.Amount}\n"
    "  field x=6200 w=1000 : RecordNumber\n";

// A day's totals: the key a date, shown formatted.
const char* const kByDay =
    "Source : Details\n"
    "Formula Title = ''\n"
    "Group descending : {Details.Date}\n"
    "Section GroupFooter1 height=240\n"
    "  field x=0 w=1500 format=\"mmm. d, yyyy\" : {Details.Date}\n"
    "  sum x=1600 w=2400 align=right format=\"#,##0.00\" : {Details.Amount}\n";

struct Case {
  const char* what;
  QString tpl;
  const char* source;      // the screen's record source; empty: the template's
  const char* selection;   // the screen's selection formula
  std::vector<Line> more;  // rows beside the ledger's
  bool grouped;            // whether the engine can group the rows
};

std::vector<Case> cases() {
  return {
      {"groups of a table, in the query's order", statement(), "", "", {}, true},
      {"a selection formula bound in the grouped read",
       statement(),
       "",
       "{Details.Type} <> 'Beginning' And {Details.Date} >= Date (2024, 01, 01)",
       {},
       true},
      {"a filter of the template and a selection",
       statement("Filter : {Details.Amount} <> 0\n"),
       "",
       "{Details.Group} = 'Checking' Or IsNull({Details.Group})",
       {},
       true},
      {"the outer group descending", statement("", true), "", "", {}, true},
      {"a SELECT source, sorted by the report", statement(), kSelect, "", {}, true},
      {"a SELECT source, descending",
       statement("", true),
       kSelect,
       "{Details.Amount} < 1000",
       {},
       true},
      {"a selection that leaves no row", statement(), "", "{Details.Transaction} = 999", {}, true},
      {"no groups: the report's totals", QString::fromLatin1(kTotalsOnly), "", "", {}, true},
      {"no groups and no row",
       QString::fromLatin1(kTotalsOnly),
       "",
       "{Details.Amount} > 2000000000000",
       {},
       true},
      {"a day's totals, newest first", QString::fromLatin1(kByDay), "", "", {}, true},
      // The report takes "Checking" and "CHECKING" for one group and prints the spelling of a
      // row: every row is read.
      // The first row of Checking, so its header reads "Group checking".
      {"keys differing in letter case",
       statement(),
       "",
       "",
       {{30, "Purchases", "2024-01-02", -1.25, db::Value(), "checking"}},
       false},
      {"keys differing in letter case, from a SELECT",
       statement(),
       kSelect,
       "",
       {{30, "Purchases", "2024-01-02", -1.25, db::Value(), "checking"}},
       false},
      {"accounts differing in letter case",
       statement(),
       "",
       "",
       {{30, "Purchases", "2024-03-03", -1.25, "FEED", "Checking"}},
       false},
      // A third is no figure: its sum would be the doubles' in the rows' order.
      {"a sum that is not exact",
       statement(),
       "",
       "",
       {{31, "Purchases", "2024-03-04", 1.0 / 3.0, "Feed", "Savings"}},
       false},
  };
}

ReportModel reportOf(const Case& c, db::Database& database, bool everyRow) {
  ReportTemplate tpl = parseTemplate(c.tpl, QStringLiteral("Grouped.rpt"));
  ReportInput input;
  input.recordSource = QString::fromLatin1(c.source);
  input.selectionFormula = QString::fromLatin1(c.selection);
  input.formulas[0] = QStringLiteral("Title= 'Statement of O''Neil Farms'");
  input.everyRow = everyRow;
  return *buildReport(tpl, &database, input);
}

TEST(GroupedRead, PrintsThePagesEveryRowPrints) {
  for (const Case& c : cases()) {
    qv::test::TempDir dir;
    auto database = booksOf(dir, c.more);
    const ReportModel grouped = reportOf(c, *database, false);
    const ReportModel every = reportOf(c, *database, true);
    EXPECT_EQ(grouped.rowsGrouped, c.grouped) << c.what;
    EXPECT_FALSE(every.rowsGrouped) << c.what;
    const std::string a = pagesOf(grouped), b = pagesOf(every);
    EXPECT_TRUE(a == b) << c.what << ", " << firstDifference(a, b);
    // Once more on the same connection, which has the grouped read's function by now.
    EXPECT_EQ(pagesOf(reportOf(c, *database, false)), a) << c.what;
  }
}

// The figures themselves, worked by hand from the ledger: the exact sums of cents, the Null
// and empty groups, the group whose amounts are all Null.
TEST(GroupedRead, SumsTheFiguresExactly) {
  qv::test::TempDir dir;
  auto database = booksOf(dir);
  const ReportModel m = reportOf(cases()[0], *database, false);
  ASSERT_TRUE(m.rowsGrouped);
  const std::string text = renderText(m).toStdString();
  for (const char* shown : {
           // Feed of Checking: -125.50 + 0.10 + 0.20 - 0.30 - 10.00; five rows, five amounts.
           "  Feed               11    5    5             (135.50)     -27.1000              "
           "-135.50",
           // Checking: its Feed, 1,500.00 + 0.05 of Sales and 0.0001 of no account.
           "Total Checking                              1,364.5501",
           // The Null group: -0.07 + 0.03.
           "  Fuel                2    2    2               (0.04)      -0.0200                "
           "-0.04",
           // A group whose amounts are all Null: one row, no amount, no average.
           "  Fuel               19    1    0                 0.00                              "
           "0.00",
           "Total Unpaid                                    0.0000",
           // Near the largest amount, a cent taken off.
           "Total apple                       999,999,999,999.9800",
           // The report: 22 rows, the sum of every amount to the cent.
           "22                                    1000000003417.80 50000000170.89",
       })
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  EXPECT_EQ(m.recordCount, 22);
}

// A formula that fails in a group's footer fails as it does when every row is read: the same
// message, line and record.
TEST(GroupedRead, AFormulaThatFailsNamesTheSameRecord) {
  qv::test::TempDir dir;
  auto database = booksOf(dir);
  const Case c{"a division by zero in the group Unpaid",
               QStringLiteral("Source : Details\n"
                              "Formula Title = ''\n"
                              "Group : {Details.Group}\n"
                              "Section Detail suppress\n"
                              "Section GroupFooter1 height=240\n"
                              "  field x=0 w=2000 : 1 / (Len({Details.Group}) - 6)\n"),
               "",
               "",
               {},
               true};
  const auto grouped = testing::failureOf([&] { reportOf(c, *database, false); });
  const auto every = testing::failureOf([&] { reportOf(c, *database, true); });
  EXPECT_EQ(grouped.number, err::FormulaError);
  // Its footer reads the group's last row: the 20th, after the Null, empty, apple, Checking
  // and Savings groups' 18.
  EXPECT_NE(grouped.description.find("(record 20)"), std::string::npos) << grouped.description;
  EXPECT_EQ(grouped.description, every.description);
}

// What the engine cannot add up as the layout does falls back to reading every row, and prints
// the same.
TEST(GroupedRead, ATemplateTheGroupsCannotServeReadsEveryRow) {
  const char* const head =
      "Source : Details\n"
      "Group : {Details.Group}\n"
      "Formula Title = ''\n"
      "Formula Movement = {Details.Amount} * 2\n";
  struct Fallback {
    const char* what;
    const char* body;
  } fallbacks[] = {
      {"a row printed", "Section Detail height=240\n  field x=0 w=2000 : {Details.Name}\n"},
      {"a row printed when a formula says so",
       "Section Detail height=240 suppress=\"{Details.Amount} > 0\"\n"
       "  field x=0 w=2000 : {Details.Name}\n"},
      {"a footer printing a field of the last row",
       "Section Detail suppress\nSection GroupFooter1 height=240\n"
       "  field x=0 w=2000 : {Details.Type}\n"},
      {"a total over a formula",
       "Total Twice Sum : {@Movement}\nSection Detail suppress\n"
       "Section GroupFooter1 height=240\n  field x=0 w=2000 : {#Twice}\n"},
      {"a sum of a formula",
       "Section Detail suppress\nSection GroupFooter1 height=240\n"
       "  sum x=0 w=2000 : {@Movement}\n"},
      {"the lowest amount",
       "Section Detail suppress\nSection GroupFooter1 height=240\n"
       "  minimum x=0 w=2000 : {Details.Amount}\n"},
      {"a group by a formula",
       "Group : Year({Details.Date})\nSection Detail suppress\n"
       "Section GroupFooter2 height=240\n  sum x=0 w=2000 : {Details.Amount}\n"},
      {"a sort by a formula",
       "Sort : -{Details.Amount}\nSection Detail suppress\n"
       "Section GroupFooter1 height=240\n  sum x=0 w=2000 : {Details.Amount}\n"},
  };
  qv::test::TempDir dir;
  auto database = booksOf(dir);
  for (const Fallback& f : fallbacks) {
    const Case c{f.what, QString::fromLatin1(head) + QString::fromLatin1(f.body), "", "", {},
                 false};
    const ReportModel grouped = reportOf(c, *database, false);
    EXPECT_FALSE(grouped.rowsGrouped) << f.what;
    const std::string a = pagesOf(grouped), b = pagesOf(reportOf(c, *database, true));
    EXPECT_TRUE(a == b) << f.what << ", " << firstDifference(a, b);
  }
}

}  // namespace
}  // namespace qv::report::grouped_read
