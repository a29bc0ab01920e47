/*
 * Checks the market value net worth statements at three depths: the formula strings worked out
 * from tax line amounts, the request handed to the report sink, and the text rendered from it. The
 * fixture writes book lines, builds the work table from them, revalues one line and makes the
 * headings; a test then prints through one control and reads the sink's last request or report.
 * Control and sink live through a whole test, so a second print can show whether anything was left
 * over from the first.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "MarketBooks.h"
#include "books/MarketEntry.h"
#include "books/MarketReports.h"
#include "books/MarketWorkTable.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"
#include "reports/FaceSheet.h"

namespace qv::books::test {
namespace {

const QString kProgram = QStringLiteral(QV_PROGRAM_DIR);

TEST(MarketFaceSheet, RowsMeetTheirLinesByNumber) {
  auto m = [](double v) { return qv::basic::Money::ofDouble(v); };
  // Numbers 999 and 0 have no line on the sheet, so their 7 and 3 enter none of the totals: the
  // assets below are 50 + 1000 = 1050.
  const auto f = qv::reports::MarketFaceSheetFormulas({{601, m(50)},
                                                       {735, m(1000)},
                                                       {999, m(7)},
                                                       {0, m(3)},
                                                       {801, m(2000)},
                                                       {801, m(2500)},
                                                       {940, m(100)}});
  EXPECT_EQ(f.at(3), "Cash= '50.00'");
  EXPECT_EQ(f.at(17), "ME= '1000.00'");
  EXPECT_EQ(f.at(29), "AccountsPayable= '2500.00'");  // the later row replaces the earlier
  EXPECT_EQ(f.at(57), "RetainedEarnings= '100.00'");
  EXPECT_EQ(f.at(58), "TotCurrentAssets= '50.00'");
  EXPECT_EQ(f.at(63), "TotalAssets= '1050.00'");
  EXPECT_EQ(f.at(64), "TotalLiabilities= '2500.00'");
  // Net worth is 1050 - 2500 = -1450, and the next figure takes the retained 100 off that, giving
  // -1550.
  EXPECT_EQ(f.at(65), "NetWorth= '-1450.00'");
  EXPECT_EQ(f.at(66), "PriorYearEarnings= '-1550.00'");
  EXPECT_EQ(f.at(67), "PPriorYr= '0.00'");
  // Slots 3 to 67 make 65 strings; slots 0 to 2 are left for the title, the date and the time
  // stamp, which brings a printed face sheet to 68.
  EXPECT_EQ(f.size(), 65u);

  const auto empty = qv::reports::MarketFaceSheetFormulas({});
  for (int slot = 3; slot <= 67; ++slot) EXPECT_TRUE(empty.at(slot).endsWith("= '0.00'")) << slot;
}

class MarketReportsTest : public MarketBooks {
 protected:
  void SetUp() override {
    MarketBooks::SetUp();
    addBookLine({"Farm", "Tractor", " ", " ", "Asset", 25000, 1, 0});
    addBookLine({"Farm", "Tractor", " ", "Planter", "Asset", 4000, 1, 0});
    addBookLine({"Farm", "Feed Inventory", "Corn", "Bin 1", "Asset", 800, 100, 5000});
    // All three figures are zero, which gives the statements a line to leave out.
    addBookLine({"Farm", "Stocks", " ", " ", "Asset", 0, 0, 0});
    addBookLine({"Liabilities", "Bank Loan", " ", " ", "Liability", 12000.5, 0, 0});
    addBookLine({"Farm", "Retained Earnings", " ", " ", "NetWorth", 4000, 0, 0});
    // The build comes first because it fills the table from the book lines; the update then
    // changes a line it finds there, raising the tractor from 25000 to 31000. With the planter's
    // 4000 the account stands at 35000.
    BuildMarketWorkTable(books());
    UpdateMarketValue(books(), {"Farm", "Tractor", " ", " "},
                      {qv::basic::FourPlaces::whole(1), {}, qv::basic::Money::whole(31000)});
    headings_ = MarketHeadingFormulas({2025, 12, 31}, {2026, 1, 5, 9, 30, 0});
  }
  // The apostrophe in the default company name makes the prints show both forms: doubled inside
  // the quoted formula, single in the rendered text.
  QString print(MarketReport report, const QString& company = QStringLiteral("O'Neil Farm")) {
    PrintMarketReport(control_, books(), report, kProgram, company, headings_);
    return qv::report::renderText(sink_.lastReport());
  }
  // Columns are padded with spaces, so runs of them shrink to one before matching. Line breaks
  // stay, which keeps a match within one printed line.
  static QString squeezed(const QString& text) {
    return QString(text).replace(QRegularExpression(QStringLiteral("[ ]+")), QStringLiteral(" "));
  }

  qv::report::KeepingReportSink sink_;
  qv::report::ReportControl control_;
  MarketHeadings headings_;
};

TEST_F(MarketReportsTest, EachReportsRequest) {
  const struct {
    MarketReport report;
    const char* templateName;
    const char* source;
    const char* title;
    size_t formulas;
  } cases[] = {
      {MarketReport::Face, "FaceSheet.rpt", "FaceMarketNW",
       "Title= 'Market Value NetWorth Statement for O''Neil Farm'", 68},
      {MarketReport::General, "MarketGeneral.rpt", "GeneralMarketNW",
       "Title= 'General Market Value NetWorth Statement for O''Neil Farm'", 3},
      {MarketReport::Detailed, "MarketDetailed.rpt", "DetailedMarketNW",
       "Title= 'Detailed Market Value NetWorth Statement for O''Neil Farm'", 3},
  };
  // The face sheet goes first, so the counts of 3 that follow also show its figures gone from the
  // later requests.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.templateName);
    print(c.report);
    const auto& r = sink_.lastRequest();
    EXPECT_EQ(r.reportFileName, kProgram + "/" + c.templateName);
    EXPECT_EQ(r.recordSource, c.source);
    EXPECT_EQ(r.dataFile, QString::fromStdString(books().path()));
    EXPECT_EQ(r.selectionFormula, QString());
    EXPECT_EQ(r.formulas.size(), c.formulas);
    EXPECT_EQ(r.formulas.at(0), c.title);
    EXPECT_EQ(r.formulas.at(1), "DateRange= 'As of Wednesday,  Dec. 31, 2025'");
    EXPECT_EQ(r.formulas.at(2), "TimeStamp= 'Created on Monday,  Jan. 5, 2026 At 09:30 AM'");
  }
  // The face sheet's figures do not reach a statement printed after it.
  for (int slot = 3; slot <= 67; ++slot) EXPECT_EQ(control_.Formulas(slot), QString()) << slot;
}

TEST_F(MarketReportsTest, FaceSheetCarriesTheMarketValues) {
  const QString text = squeezed(print(MarketReport::Face));
  const auto f = sink_.lastRequest().formulas;  // a copy: the next print adds a request
  EXPECT_EQ(f.at(17), "ME= '35000.00'");
  EXPECT_EQ(f.at(8), "FdrLivestock= '800.00'");
  EXPECT_EQ(f.at(29), "AccountsPayable= '12000.50'");
  EXPECT_EQ(f.at(57), "RetainedEarnings= '4000.00'");
  // 35000 + 800 - 12000.50 = 23799.50; the retained earnings of 4000 take no part in it.
  EXPECT_EQ(f.at(65), "NetWorth= '23799.50'");
  EXPECT_EQ(f.at(67), "PPriorYr= '0.00'");
  EXPECT_TRUE(text.contains("Market Value NetWorth Statement for O'Neil Farm"));
  EXPECT_TRUE(text.contains("As of Wednesday, Dec. 31, 2025"));
  EXPECT_TRUE(text.contains("Machinery and Equipment 35,000.00"));
  EXPECT_TRUE(text.contains("Net Worth 23,799.50"));
  // Two in a row give the same figures.
  print(MarketReport::Face);
  EXPECT_EQ(sink_.lastRequest().formulas, f);
}

TEST_F(MarketReportsTest, GeneralStatementPrinted) {
  // The general statement adds an account's lines together: the tractor and its planter print as
  // 2.00 units and 31,000 + 4,000.
  const QString text = squeezed(print(MarketReport::General));
  for (const char* line :
       {"General Market Value NetWorth Statement for O'Neil Farm", "As of Wednesday, Dec. 31, 2025",
        "ASSETS", "Feed Inventory 100.00 5,000.00 800.00", "Tractor 2.00 35,000.00",
        "Total Farm 35,800.00", "Total Assets 35,800.00", "LIABILITIES", "Bank Loan 12,000.50",
        "Total Liabilities 12,000.50", "Total Assets at Market Value 35,800.00",
        "Net Worth at Market Value 23,799.50"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains("Stocks"));  // a zero line is left out
}

TEST_F(MarketReportsTest, DetailedStatementPrinted) {
  // Here the planter keeps a line of its own, and the account's sum moves to a total line.
  const QString text = squeezed(print(MarketReport::Detailed));
  for (const char* line :
       {"Detailed Market Value NetWorth Statement for O'Neil Farm",
        "Corn Bin 1 100.00 5,000.00 800.00", "Planter 1.00 4,000.00", "Total Tractor 35,000.00",
        "Total Assets 35,800.00", "Net Worth at Market Value 23,799.50"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
}

}  // namespace
}  // namespace qv::books::test
