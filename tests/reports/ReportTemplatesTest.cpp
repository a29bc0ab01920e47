#include <QString>
#include <cstdio>
#include <string>
#include <vector>

#include "StatementBooks.h"
#include "platform/db/Recordset.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"
#include "reports/DateWindowQueries.h"
#include "reports/ReportHeadingFormulas.h"
#include "reports/ReportQueries.h"
#include "reports/TaxYearTables.h"
#include "reports/TransactionListing.h"

namespace qv::reports::test {
namespace {

using qv::db::Value;

// The templates the report screen prints, printed as the screen prints them (template, books,
// record source, title, date range and time stamp, selection) over a small year of books.
class ReportTemplatesTest : public StatementBooks {
 protected:
  void SetUp() override {
    StatementBooks::SetUp();
    receipt(1, day(2025, 12, 15), 2000);
    receipt(2, day(2026, 1, 10), 1500, "Sales Crops and Grain", "O'Brien Grain");
    purchase(3, day(2026, 2, 5), 400.10, "Feed Purchased");
    purchase(4, day(2026, 6, 30), 99.90, "Feed Purchased");
    post(5, "Inv", day(2026, 7, 1), {"Farm", "Raised Crops Inventory", "DB", 250},
         {{"Farm", "Sales Crops and Grain", "CR", 250}});
    post(6, "DBorCR", day(2026, 8, 1), {"Cash", "Cash", "", 0, " ", "Checking"},
         {{"Cash", "Cash", "CR", 300, " ", "Checking"}, {"Farm", "Retained Earnings", "DB", 300}});
    post(8, "Beginning", day(2026, 1, 1), {"Farm", "Raised Crops Inventory", "DB", 125}, {},
         "Opening", " ");
    receipt(7, day(2027, 1, 2), 777);
    books().execute(
        "INSERT INTO VendorDescription (vIndex, VName, VAddress1, VCity, VState, VZIP, VPhone1) "
        "VALUES ('Feed Mill@', 'Feed Mill', '12 Mill Road', 'Springfield', 'IL', '62701', "
        "'555-0100')");
    books().execute(
        "INSERT INTO AssetStuff (Entity, Account, Enterprise, [Group], Model, Serial, ModelYear, "
        "PurchaseDate, PurchasePrice, MarketValue, Units) VALUES ('Farm', 'Machinery', ' ', "
        "'Tractor', '8R 410', 'SN-1234', '2024', #2024-03-15#, 350000, 310000.5, 1)");
    CopyTaxYear(books(), defaults(), "1999");
    DateWindowQueries(books(), begin_, end_);
    headings_ = ReportHeadingFormulas(begin_, end_, qv::basic::Date{2026, 12, 31, 9, 30, 0});
  }

  // One print action as the report screen runs it; the printed text, empty on a report error.
  QString print(const QString& name, const QString& source, const QString& range,
                const QString& selection = {}) {
    control_.setReportFileName(QStringLiteral(QV_PROGRAM_DIR "/") + name);
    control_.setRecordSource(source);
    control_.setDataFiles(0, QString::fromStdString(books().path()));
    control_.setFormulas(
        0, TitleFormula(QStringLiteral("Report for "), QStringLiteral("O'Neil Farm")));
    control_.setFormulas(1, range);
    control_.setFormulas(2, headings_.timeStamp);
    control_.setSelectionFormula(selection);
    try {
      control_.PrintReport();
    } catch (const qv::report::ReportError& e) {
      ADD_FAILURE() << name.toStdString() << ": " << e.number() << " " << e.description();
      return {};
    }
    return qv::report::renderText(sink_.lastReport());
  }

  qv::basic::Date begin_{2026, 1, 1}, end_{2026, 12, 31};
  HeadingFormulas headings_;
  qv::report::KeepingReportSink sink_;
  qv::report::ReportControl control_;
};

bool has(const QString& text, const char* what) { return text.contains(QString::fromUtf8(what)); }

TEST_F(ReportTemplatesTest, EveryTemplatePrintsWithItsHeadings) {
  books().execute("UPDATE Details SET UseMe = True WHERE [Date] >= #2026-01-01#");
  ByAccountQueries(books(), begin_, end_);
  ByAccountPeriodQueries(books(), begin_, end_, true);
  CreateTranByAcct(books(), {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
                             QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
                             QStringLiteral(" "), QStringLiteral(" ")});
  CreateIncomebyEnterprise(books(), QStringLiteral("Farm"), QString());
  CreateJournalLines(books());
  struct Case {
    const char* name;
    const char* source;
    int range;  // 0 period, 1 end date, 2 blank
    QString selection;
  };
  const std::vector<Case> cases = {
      {"GeneralJournal.rpt", "JournalLines", 0, ListingSelectionFormula(begin_, end_)},
      {"TransactionsNoNotes.rpt", "Details", 0, ListingSelectionFormula(begin_, end_)},
      {"GeneralIncomeStatement.rpt", "GeneralIncomeStatement", 0, {}},
      {"DetailedIncomeStatement.rpt", "DetailedIncomeStatement", 0, {}},
      {"AbreviatedNetWorth.rpt", "GeneralNetWorthAfter", 1, {}},
      {"DetailedNetWorthStatement.rpt", "DetailedNetWorthAfter", 1, {}},
      {"GeneralTaxStatement.rpt", "GeneralTaxStatement", 0, {}},
      {"DetailedTaxStatement.rpt", "DetailedTaxStatement", 0, {}},
      {"GeneralAccountTotals.rpt", "Accounts2", 0, {}},
      {"DetailedAccountTotals.rpt", "Accounts2", 0, {}},
      {"AccountDetails.rpt", "Accounts2", 0, {}},
      {"Entities.rpt", "Entities", 0, {}},
      {"Groups.rpt", "Group", 0, {}},
      {"VendorLabels.rpt", "VendorLabels", 2, {}},
      {"ModelsandSerials.rpt", "AssetStuff", 2, {}},
      {"TransactionsBeginning.rpt", "Details", 2, QStringLiteral("{Details.Type} = 'Beginning'")},
      {"IncomebyEnterprise.rpt", "IncomebyEnterprise", 0, {}},
      {"TranByAcct.rpt", "TranByAcct", 0, ByAccountSelectionFormula(begin_, end_)},
  };
  for (const Case& c : cases) {
    const QString range = c.range == 0   ? headings_.periodRange
                          : c.range == 1 ? headings_.endDateRange
                                         : headings_.blankRange;
    const QString text =
        print(QString::fromLatin1(c.name), QString::fromLatin1(c.source), range, c.selection);
    EXPECT_TRUE(has(text, "Report for O'Neil Farm")) << c.name << "\n" << text.toStdString();
    EXPECT_TRUE(has(text, "Page 1 of ")) << c.name;
    EXPECT_TRUE(text.contains(headings_.timeStamp.section(QLatin1Char('\''), 1, 1))) << c.name;
    EXPECT_GT(sink_.lastReport().recordCount, 0) << c.name;
    if (qEnvironmentVariableIsSet("QV_SHOW_REPORTS")) std::printf("%s\n", qPrintable(text));
  }
}

}  // namespace
}  // namespace qv::reports::test
