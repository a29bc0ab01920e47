#include <gtest/gtest.h>

#include "reports/FaceSheet.h"
#include "reports/ReportHeadingFormulas.h"
#include "reports/ReportQueries.h"
#include "reports/TransactionListing.h"

namespace qv::reports {
namespace {

using qv::basic::Date;

TEST(HeadingFormulasTest, FourTexts) {
  const auto h = ReportHeadingFormulas(Date{2009, 1, 5}, Date{2009, 1, 5}, Date{2024, 7, 4, 0, 30});
  EXPECT_EQ(h.periodRange,
            QStringLiteral("DateRange= ' Monday,  Jan. 5, 2009 To Monday,  Jan. 5, 2009'"));
  EXPECT_EQ(h.endDateRange, QStringLiteral("DateRange= 'Monday,  Jan. 5, 2009'"));
  EXPECT_EQ(h.blankRange, QStringLiteral("DateRange= ' '"));
  EXPECT_EQ(h.timeStamp,
            QStringLiteral("TimeStamp= 'Created on Thursday,  Jul. 4, 2024 At 12:30 AM'"));
  EXPECT_EQ(ReportHeadingFormulas(Date{}, Date{}, Date{2024, 7, 4, 13, 7}).timeStamp.right(9),
            QStringLiteral("01:07 PM'"));
}

TEST(HeadingFormulasTest, TitleDoublesApostrophes) {
  EXPECT_EQ(TitleFormula(QStringLiteral("Entities for "), QStringLiteral("Bob's Farm")),
            QStringLiteral("Title= 'Entities for Bob''s Farm'"));
}

TEST(SelectionFormulaTest, ListingAndByAccountTemplates) {
  EXPECT_EQ(ListingSelectionFormula(Date{2024, 1, 1}, Date{2024, 12, 31}),
            QStringLiteral("{Details.Date} >= Date (2024,01 ,01 ) And {Details.Date}  <= Date "
                           "(2024,12 ,31 ) And {Details.UseMe} = True"));
  EXPECT_EQ(ByAccountSelectionFormula(Date{2031, 3, 9}, Date{2031, 10, 5}),
            QStringLiteral("{TranByAcct.Date} >= Date (2031,03 ,09 ) And {TranByAcct.Date}  <= "
                           "Date (2031,10 ,05 )"));
}

qv::basic::Money figure(double v) { return qv::basic::Money::ofDouble(v); }

TEST(FaceSheetTest, WorkedCase) {
  const auto f = FaceSheetFormulas({{QStringLiteral(" 601"), figure(1000)},
                                    {QStringLiteral(" 801"), figure(400)},
                                    {QStringLiteral(" 940"), figure(500)}});
  EXPECT_EQ(f.size(), 64u);
  EXPECT_EQ(f.at(58), QStringLiteral("TotCurrentAssets= '1000.00'"));
  EXPECT_EQ(f.at(60), QStringLiteral("TotalCurLiabilities= '400.00'"));
  EXPECT_EQ(f.at(62), QStringLiteral("TotalEquities= '500.00'"));
  EXPECT_EQ(f.at(63), QStringLiteral("TotalAssets= '1000.00'"));
  EXPECT_EQ(f.at(64), QStringLiteral("TotalLiabilities= '400.00'"));
  EXPECT_EQ(f.at(65), QStringLiteral("NetWorth= '600.00'"));
  EXPECT_EQ(f.at(66), QStringLiteral("PriorYearEarnings= '100.00'"));
  EXPECT_EQ(f.at(29), QStringLiteral("AccountsPayable= '400.00'"));
  EXPECT_EQ(f.at(57), QStringLiteral("RetainedEarnings= '500.00'"));
}

TEST(FaceSheetTest, UnknownLinesSkippedLastRowWinsNegativesKeepTheirSign) {
  const auto f = FaceSheetFormulas({{QStringLiteral("601"), figure(5)},
                                    {QStringLiteral("  601"), figure(6)},
                                    {QStringLiteral(" 759"), figure(7)},
                                    {QStringLiteral(" 732"), figure(10)},
                                    {QStringLiteral(" 732"), figure(1234.5)},
                                    {QStringLiteral(" 869"), figure(2000)}});
  EXPECT_EQ(f.at(3), QStringLiteral("Cash= '0.00'"));
  EXPECT_EQ(f.at(16), QStringLiteral("Vehicles= '1234.50'"));
  EXPECT_EQ(f.at(59), QStringLiteral("TotNonCur= '1234.50'"));
  EXPECT_EQ(f.at(65), QStringLiteral("NetWorth= '-765.50'"));
  const auto empty = FaceSheetFormulas({});
  for (const auto& [slot, text] : empty)
    EXPECT_TRUE(text.endsWith(QStringLiteral("= '0.00'"))) << slot;
}

TEST(ReportQueriesTextTest, IncomeByEnterpriseForms) {
  EXPECT_EQ(IncomebyEnterpriseText(QString(), QString()), "Select * from DetailedIncomeStatement");
  EXPECT_EQ(IncomebyEnterpriseText(QStringLiteral("Farm"), QStringLiteral(" ")),
            "Select * from DetailedIncomeStatement where Entity = 'Farm'");
  EXPECT_EQ(IncomebyEnterpriseText(QString(), QStringLiteral("Corn")),
            "Select * from DetailedIncomeStatement where Entity = ' ' and Enterprise = 'Corn'");
  EXPECT_EQ(IncomebyEnterpriseText(QStringLiteral("Bob's"), QStringLiteral("O'Corn")),
            "Select * from DetailedIncomeStatement where Entity = 'Bob''s' and Enterprise = "
            "'O''Corn'");
}

// The reports whose source reads through the books' lines read them ahead; the listings of the
// chart and the lists do not.
TEST(ReportQueriesTextTest, TheReportsThatReadThroughTheBooksReadThemAhead) {
  const struct {
    const char* source;
    bool through;
  } cases[] = {{"GeneralIncomeStatement", true}, {"DetailedIncomeStatement", true},
               {"GeneralNetWorthAfter", true},   {"DetailedNetWorthAfter", true},
               {"GeneralTaxStatement", true},    {"DetailedTaxStatement", true},
               {"NetFace1", true},               {"IncomebyEnterprise", true},
               {"Details", true},                {"JournalLines", true},
               {"TranByAcct", true},             {"detailedincomestatement", true},
               {"Accounts2", false},             {"Entities", false},
               {"Group", false},                 {"VendorLabels", false},
               {"AssetStuff", false},            {"", false}};
  for (const auto& c : cases)
    EXPECT_EQ(ReadsThroughTheBooks(QString::fromLatin1(c.source)), c.through) << c.source;
}

TEST(ReportQueriesTextTest, TranByAcctConditionsInBoxOrder) {
  std::array<QString, 8> f;
  f.fill(QStringLiteral(" "));
  EXPECT_EQ(TranByAcctText(f), "Select * From Both2ByAccount");
  f[6] = QStringLiteral("Receipts");
  EXPECT_EQ(TranByAcctText(f), "Select * From Both2ByAccount Where Type = 'Receipts'");
  f[0] = QStringLiteral("O'Neil");
  f[4] = QString();
  EXPECT_EQ(TranByAcctText(f),
            "Select * From Both2ByAccount Where Name = 'O''Neil' AND Type = 'Receipts'");
}

}  // namespace
}  // namespace qv::reports
