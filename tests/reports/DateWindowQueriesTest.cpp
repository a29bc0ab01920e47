/*
 * Checks the queries that DateWindowQueries writes into a set of books for a period given by its
 * first and last day. The tests post transactions, call it, then read the queries back by name, as
 * rows or as SQL text. Among the Detail, Record and Pre queries, a name ending in DBorCR covers
 * the period, one in T all up to the period's end, and one in BT all before its start. The bounds
 * are written into the stored text, so another period needs another call.
 */
#include "StatementBooks.h"
#include "platform/db/Recordset.h"
#include "reports/DateWindowQueries.h"
#include "reports/TaxYearTables.h"

namespace qv::reports::test {
namespace {

using qv::db::Value;

class DateWindowQueriesTest : public StatementBooks {
 protected:
  // One receipt on each of the days, numbered from 1.
  void receiptsOn(const std::vector<qv::basic::Date>& days) {
    long t = 0;
    for (const auto& d : days) {
      ++t;
      // The amount tells which receipt it is: the third day's is 300, so a list of amounts shows
      // which days a window took.
      receipt(t, d, 100.0 * static_cast<double>(t));
    }
  }
  // The transactions' header amounts found in a window's header query.
  std::vector<double> amounts(const std::string& query) {
    std::vector<double> out;
    // Sorted here so that the lists can be compared whole, whatever order the query itself gives.
    auto rs = books().openRecordset("Select Amount from " + query + " order by Amount");
    for (; !rs->EOF(); rs->MoveNext()) out.push_back(rs->field("Amount").toDouble());
    return out;
  }
};

TEST_F(DateWindowQueriesTest, DateLiteralsCarryFourDigitYears) {
  EXPECT_EQ(DateLiteral(day(2030, 1, 1)), "#2030-01-01#");
  EXPECT_EQ(DateLiteral(day(2026, 12, 31)), "#2026-12-31#");
  // The whole text is held, down to the column order and the blank at its end, so a change to the
  // query's wording must be made here too.
  EXPECT_EQ(DetailQueryText(DateWindow::between(day(2026, 1, 1), day(2026, 12, 31))),
            "SELECT Entity, Account, Enterprise, [Group], Amount, Adjustment, AmountAdjustment, "
            "DRorCR as DBorCR, IIf([DRorCR]='DB',abs([Adjustment]+[AmountAdjustment]),0) AS DB, "
            "IIf([DRorCR]='CR',abs([Adjustment]+[AmountAdjustment]),0) AS CR, [Date], "
            "WeightAdjustment, UnitAdjustment From Details Where [Date] Between #2026-01-01# and "
            "#2026-12-31# ORDER BY Entity, Account, Enterprise, [Group], DRorCR, [Date] ");
}

TEST_F(DateWindowQueriesTest, WindowsAroundThePeriodBounds) {
  // The day before B, B, E and the day after E.
  receiptsOn({day(2029, 12, 31), day(2030, 1, 1), day(2030, 12, 31), day(2031, 1, 1)});
  // The receipts are 100, 200, 300 and 400 in order of day. Between takes both bounds, so the
  // period has 200 and 300; the 400 of the day after the end is in no window.
  DateWindowQueries(books(), day(2030, 1, 1), day(2030, 12, 31));
  EXPECT_EQ(amounts("DetailDBorCR"), (std::vector<double>{200, 300}));
  EXPECT_EQ(amounts("RecordDBorCR"), (std::vector<double>{200, 300}));
  EXPECT_EQ(amounts("DetailDBorCRT"), (std::vector<double>{100, 200, 300}));
  EXPECT_EQ(amounts("RecordDBorCRBT"), (std::vector<double>{100}));
  // The Pre queries hold headers and lines together, two rows for each receipt: 2 receipts give 4
  // rows, 3 give 6 and 1 gives 2.
  EXPECT_EQ(count("Select * from PreDBorCR"), 4);
  EXPECT_EQ(count("Select * from PreDBorCRT"), 6);
  EXPECT_EQ(count("Select * from PreDBorCRBT"), 2);
}

// The days lie past January 2038, where a signed 32-bit count of seconds from 1970 runs out. With
// the first and last day the same, the period still holds that one day.
TEST_F(DateWindowQueriesTest, OneDayPeriodAndPostingsAfter2038) {
  receiptsOn({day(2039, 6, 14), day(2039, 6, 15), day(2039, 6, 16)});
  DateWindowQueries(books(), day(2039, 6, 15), day(2039, 6, 15));
  EXPECT_EQ(amounts("DetailDBorCR"), (std::vector<double>{200}));
  EXPECT_EQ(amounts("DetailDBorCRBT"), (std::vector<double>{100}));
  EXPECT_EQ(amounts("DetailDBorCRT"), (std::vector<double>{100, 200}));
}

TEST_F(DateWindowQueriesTest, JournalHeaderHasNoSideAndLinesSplitBySide) {
  post(1, "DBorCR", day(2026, 3, 1), {"Cash", "Cash", "", 0, " ", "Checking"},
       {{"Farm", "Feed Purchased", "DB", 50},
        {"Farm", "Sales Crops and Grain", "DB", 20},
        {"Cash", "Cash", "CR", 70, " ", "Checking"}});
  DateWindowQueries(books(), day(2026, 1, 1), day(2026, 12, 31));
  auto header = books().openRecordset("Select * from DetailDBorCR");
  // Stops the test if the header gave no row, since the checks below read fields of the current
  // row.
  ASSERT_FALSE(header->EOF());
  EXPECT_EQ(header->field("DB").toDouble(), 0);
  EXPECT_EQ(header->field("CR").toDouble(), 0);
  // A debit on an income account goes against its side: positive in DB all the same.
  EXPECT_EQ(number("Select DB from RecordDBorCR where Account = 'Sales Crops and Grain'"), 20);
  EXPECT_EQ(number("Select CR from RecordDBorCR where Account = 'Cash'"), 70);
  // The debits 50 + 20 meet the credit of 70, and the header adds nothing to either side.
  EXPECT_EQ(number("Select Sum(DB) from PreDBorCR"), number("Select Sum(CR) from PreDBorCR"));
}

TEST_F(DateWindowQueriesTest, RecreatingTwiceKeepsOneDefinitionOfTheSecondPeriod) {
  DateWindowQueries(books(), day(2025, 1, 1), day(2025, 12, 31));
  DateWindowQueries(books(), day(2026, 1, 1), day(2026, 6, 30));
  const auto names = books().queryNames();
  // The second call must replace the first definition, neither failing on the taken name nor
  // adding another beside it.
  EXPECT_EQ(std::count(names.begin(), names.end(), "DetailDBorCR"), 1);
  EXPECT_NE(books().querySql("DetailDBorCR").find("#2026-01-01# and #2026-06-30#"),
            std::string::npos);
  // Strictly before the start, so a posting on the first day counts in the period and not also in
  // what came before it.
  EXPECT_NE(books().querySql("RecordDBorCRBT").find("< #2026-01-01#"), std::string::npos);
  EXPECT_EQ(books().querySql("VendorLabels"),
            "Select VIndex,VAddress1,VAddress2,VCity,VState,VZIP,VPhone1,VPhone2 from "
            "VendorDescription Order By VName");
}

TEST_F(DateWindowQueriesTest, BooksWithoutTheFamilyGetEveryQuery) {
  for (const char* q : {"DetailDBorCR", "RecordDBorCR", "DetailDBorCRT", "RecordDBorCRT",
                        "DetailDBorCRBT", "RecordDBorCRBT", "PreDBorCR", "PreDBorCRT",
                        "PreDBorCRBT", "Sum3DBorCR", "Sum3DBorCRT", "Sum4DBorCRT"}) {
    // The check first lets the test start from books that hold all, some or none of these queries.
    if (books().hasQuery(q)) books().deleteQueryDef(q);
  }
  DateWindowQueries(books(), day(2026, 1, 1), day(2026, 12, 31));
  for (const char* q : {"DetailDBorCR", "PreDBorCRBT", "Sum4DBorCRT", "VendorLabels"})
    EXPECT_TRUE(books().hasQuery(q)) << q;
  // Opening the query shows that it runs and not only that its name exists; with nothing posted it
  // has no rows.
  EXPECT_EQ(count("Select * from Sum4DBorCRT"), 0);
}

// The statement base: income and expense of the period, balances to the end date.
TEST_F(DateWindowQueriesTest, StatementBaseHoldsPeriodIncomeAndBalancesToDate) {
  receipt(1, day(2025, 12, 20), 1000);  // before the period
  receipt(2, day(2026, 2, 1), 500);
  purchase(3, day(2026, 3, 1), 120.25);
  CopyTaxYear(books(), defaults(), "1999");
  DateWindowQueries(books(), day(2026, 1, 1), day(2026, 12, 31));
  // Income counts for the period alone, so the 1000 received in December 2025 is left out here,
  // while the cash balance below includes it: 1000 + 500 - 120.25 = 1379.75.
  EXPECT_DOUBLE_EQ(number("Select AccountBalance from Sum4DBorCRT where Account = 'Sales Crops and "
                          "Grain'"),
                   500);
  EXPECT_DOUBLE_EQ(number("Select Sum(AccountBalance) from Sum4DBorCRT where Account = 'Cash'"),
                   1000 + 500 - 120.25);
  EXPECT_EQ(number("Select MainIndexer from Sum4DBorCRT where Account = 'Feed Purchased'"), 1);
  EXPECT_EQ(number("Select MainIndexer from Sum4DBorCRT where Account = 'Sales Crops and Grain'"),
            2);
  EXPECT_EQ(number("Select MainIndexer from Sum4DBorCRT where Account = 'Cash'"), 3);
  // Every debit has its credit in each window.
  for (const char* q : {"Sum2DBorCR", "Sum2DBorCRT", "Sum2DBorCRBT"}) {
    // Sums of doubles may differ in their last digits, hence a tolerance and not equality.
    EXPECT_NEAR(number(std::string("Select Sum(Debits) from ") + q),
                number(std::string("Select Sum(Credits) from ") + q), 1e-9)
        << q;
  }
}

// The period's header query reads its days by the date index while they are at most a tenth of
// the books' headers, and through the date's text (the statement index) once they are more; the
// rows are the same either way.
TEST_F(DateWindowQueriesTest, AWindowOfMoreThanATenthOfTheHeadersIsReadInKeyOrder) {
  // 18 receipts outside the period and 2 inside make 20 headers, exactly a tenth, which still
  // counts as few. The two inside are numbers 19 and 20, so their amounts are 1900 and 2000.
  std::vector<qv::basic::Date> days(18, day(2025, 6, 1));
  days.push_back(day(2026, 3, 1));
  days.push_back(day(2026, 4, 1));  // 2 of 20: a tenth
  receiptsOn(days);
  const auto queryText = [&] {
    return books().openRecordset("SELECT JetSql FROM _QvQueries WHERE Name = 'DetailDBorCR'")
        ->field(0)
        .toString();
  };
  DateWindowQueries(books(), day(2026, 1, 1), day(2026, 12, 31));
  EXPECT_NE(queryText().find("Where [Date] Between #2026-01-01#"), std::string::npos)
      << queryText();
  EXPECT_EQ(amounts("DetailDBorCR"), (std::vector<double>{1900, 2000}));

  receipt(21, day(2026, 5, 1), 2100);  // 3 of 21: more than a tenth
  // The form of the condition is chosen when the query is written, so the new receipt changes the
  // text only through this second call.
  DateWindowQueries(books(), day(2026, 1, 1), day(2026, 12, 31));
  EXPECT_NE(queryText().find("Where ([Date] & '') Between #2026-01-01#"), std::string::npos)
      << queryText();
  EXPECT_EQ(amounts("DetailDBorCR"), (std::vector<double>{1900, 2000, 2100}));
}

}  // namespace
}  // namespace qv::reports::test
