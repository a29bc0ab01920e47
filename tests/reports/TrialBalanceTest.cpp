#include "StatementBooks.h"
#include "platform/basic/NumberText.h"
#include "platform/db/Recordset.h"
#include "reports/DateWindowQueries.h"
#include "reports/TaxYearTables.h"
#include "reports/TrialBalanceRun.h"
#include "support/FaultLoop.h"

namespace qv::reports::test {
namespace {

using qv::db::Value;

struct DatesCase {
  qv::basic::Date businessYear, start;
  const char *text5, *text6, *text7;
  bool atYearStart;
};

class TrialBalanceDatesTest : public ::testing::TestWithParam<DatesCase> {};

TEST_P(TrialBalanceDatesTest, YearStartAndWindows) {
  const DatesCase& c = GetParam();
  const auto d = ComputeTrialBalanceDates(c.businessYear, c.start, c.start);
  EXPECT_EQ(d.Text5(), QString::fromLatin1(c.text5));
  EXPECT_EQ(d.Text6(), QString::fromLatin1(c.text6));
  EXPECT_EQ(d.Text7(), QString::fromLatin1(c.text7));
  EXPECT_EQ(d.startsAtYearStart, c.atYearStart);
  EXPECT_LE(d.yearStart, d.reportStart);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrialBalanceDatesTest,
    ::testing::Values(
        DatesCase{day(2023, 1, 1), day(2025, 3, 1), "1/1/25", "2/28/25", "12/31/24", false},
        DatesCase{day(2026, 1, 1), day(2025, 3, 1), "1/1/25", "2/28/25", "12/31/24", false},
        DatesCase{day(2020, 1, 1), day(2025, 1, 1), "1/1/25", "1/1/25", "12/31/24", true},
        DatesCase{day(2020, 1, 1), day(2025, 1, 2), "1/1/25", "1/1/25", "12/31/24", false},
        // A business year from July: the year start never lies after the report.
        DatesCase{day(2023, 7, 1), day(2025, 3, 1), "7/1/24", "2/28/25", "6/30/24", false},
        DatesCase{day(2020, 2, 29), day(2025, 3, 1), "2/28/25", "2/28/25", "2/27/25", false}));

class TrialBalanceRunTest : public StatementBooks {
 protected:
  void SetUp() override {
    StatementBooks::SetUp();
    receipt(1, day(2024, 11, 5), 1000);   // before the year
    purchase(2, day(2025, 1, 1), 100);    // year start
    purchase(3, day(2025, 2, 28), 50);    // before the period
    receipt(4, day(2025, 3, 1), 700);     // period
    purchase(5, day(2025, 3, 31), 25.5);  // period
    purchase(6, day(2025, 4, 1), 9);      // after
    CopyTaxYear(books(), defaults(), "1999");
  }
  double tb(const char* column, const char* account) {
    auto rs = settings().openRecordset(
        std::string("Select Sum(") + column + ") as S from TrialBalData where Account = ?",
        {Value(account)});
    return rs->field("S").toDouble();
  }
  double total(const char* column) {
    auto rs =
        settings().openRecordset(std::string("Select Sum(") + column + ") as S from TrialBalData");
    return rs->field("S").toDouble();
  }
};

TEST_F(TrialBalanceRunTest, ThreeWindowsSideBySideAndBalanced) {
  const auto dates = ComputeTrialBalanceDates(day(2023, 1, 1), day(2025, 3, 1), day(2025, 3, 31));
  RunTrialBalance(books(), settings(), dates);
  EXPECT_DOUBLE_EQ(tb("Balance00", "Sales Crops and Grain"), 1000);
  EXPECT_DOUBLE_EQ(tb("Balance11", "Feed Purchased"), 150);
  EXPECT_DOUBLE_EQ(tb("Balance22", "Feed Purchased"), 25.5);
  EXPECT_DOUBLE_EQ(tb("Balance22", "Sales Crops and Grain"), 700);
  EXPECT_DOUBLE_EQ(tb("CR22", "Cash"), 25.5);
  EXPECT_DOUBLE_EQ(tb("DB22", "Cash"), 700);
  for (auto [db, cr] : {std::pair{"DB00", "CR00"}, {"DB11", "CR11"}, {"DB22", "CR22"}})
    EXPECT_NEAR(total(db), total(cr), 1e-9) << db;
  // One row per key: Cash holds two groups.
  auto rs = settings().openRecordset("Select * from TrialBalData where Account = 'Cash'");
  long n = 0;
  for (; !rs->EOF(); rs->MoveNext()) ++n;
  EXPECT_EQ(n, 2);
}

TEST_F(TrialBalanceRunTest, ReportFromTheYearStartCountsThatDayOnce) {
  const auto dates = ComputeTrialBalanceDates(day(2020, 1, 1), day(2025, 1, 1), day(2025, 3, 31));
  RunTrialBalance(books(), settings(), dates);
  EXPECT_DOUBLE_EQ(tb("Balance11", "Feed Purchased"), 0);
  EXPECT_DOUBLE_EQ(tb("Balance22", "Feed Purchased"), 175.5);
  EXPECT_DOUBLE_EQ(tb("Balance00", "Feed Purchased"), 0);
}

TEST_F(TrialBalanceRunTest, JulyBusinessYearNeverCountsAPostingTwice) {
  const auto dates = ComputeTrialBalanceDates(day(2023, 7, 1), day(2025, 3, 1), day(2025, 3, 31));
  RunTrialBalance(books(), settings(), dates);
  const double all = tb("Balance00", "Feed Purchased") + tb("Balance11", "Feed Purchased") +
                     tb("Balance22", "Feed Purchased");
  EXPECT_DOUBLE_EQ(all, 175.5);
  EXPECT_DOUBLE_EQ(tb("Balance11", "Feed Purchased"), 150);
}

TEST_F(TrialBalanceRunTest, MissingWorkTableIsCreatedAndRestoreGivesThePeriodBack) {
  settings().deleteTable("PreTrialBal");
  const auto dates = ComputeTrialBalanceDates(day(2023, 1, 1), day(2025, 3, 1), day(2025, 3, 31));
  RunTrialBalance(books(), settings(), dates);
  EXPECT_TRUE(settings().hasTable("PreTrialBal"));
  EXPECT_NE(books().querySql("DetailDBorCRT").find("Between #2025-03-01# and #2025-03-31#"),
            std::string::npos);
  RestoreReportWindows(books(), day(2025, 1, 1), day(2025, 12, 31));
  EXPECT_NE(books().querySql("DetailDBorCRT").find("<= #2025-12-31#"), std::string::npos);
  EXPECT_NE(books().querySql("RecordDBorCRBT").find("< #2025-01-01#"), std::string::npos);
  EXPECT_NE(books().querySql("RecordDBorCR").find("Between #2025-01-01# and #2025-12-31#"),
            std::string::npos);
}

// A key's figures in the work table are the exact sums of its cents: lines of 0.10 and 0.20 on
// one key are 0.30 (the double sum is 0.30000000000000004), and the report's columns add up.
TEST_F(TrialBalanceRunTest, AKeysSumsAreItsCentsAddedExactly) {
  post(7, "Receipts", day(2025, 3, 15), {"Cash", "Cash", "DB", 0.3, " ", "Undistributed Cash"},
       {{"Farm", "Sales Crops and Grain", "CR", 0.1, "Corn"},
        {"Farm", "Sales Crops and Grain", "CR", 0.2, "Corn"}});
  const auto dates = ComputeTrialBalanceDates(day(2023, 1, 1), day(2025, 3, 1), day(2025, 3, 31));
  RunTrialBalance(books(), settings(), dates);
  auto rs = settings().openRecordset(
      "Select CR2, Balance2 from PreTrialBal where Account = 'Sales Crops and Grain' and "
      "Enterprise = 'Corn'");
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("CR2").toDouble(), 0.3);
  EXPECT_EQ(rs->field("Balance2").toDouble(), 0.3);
}

// The work table holds, window after window, exactly the rows and figures of the Sum2 query
// the run pointed at that window, in that query's order.
class TrialBalanceSum2Test : public TrialBalanceRunTest {
 protected:
  void expectSum2Rows(const TrialBalanceDates& dates) {
    RunTrialBalance(books(), settings(), dates);
    const char* attributes[] = {"MainIndexer", "Indexer",     "Entity", "Account",
                                "Enterprise",  "Group",       "Type",   "Indicator",
                                "Class",       "TaxSchedule", "TaxLine"};
    std::vector<std::string> expected, actual;
    auto number = [](double v) { return "|" + qv::basic::fixedText(v, 6); };
    auto key = [&](qv::db::Recordset& rs) {
      std::string row;
      for (const char* a : attributes) {
        const Value v = rs.field(a);
        row.append("|").append(v.isNull() ? "(null)" : v.toString());
      }
      return row;
    };
    const std::pair<int, const char*> sources[] = {
        {0, "Sum2DBorCRBT"}, {1, "Sum2DBorCR"}, {2, "Sum2DBorCRT"}};
    for (const auto& [window, query] : sources) {
      if (window == 1 && dates.startsAtYearStart) continue;
      auto rs = books().openRecordset(std::string("Select * from ") + query);
      for (; !rs->EOF(); rs->MoveNext()) {
        std::string row = key(*rs);
        for (int w = 0; w < 3; ++w)
          for (const char* f : {"Debits", "Credits", "AccountBalance"})
            row += number(w == window ? rs->field(f).toDouble() : 0);
        expected.push_back(row);
      }
    }
    auto rs = settings().openRecordset("Select * from PreTrialBal");
    for (; !rs->EOF(); rs->MoveNext()) {
      std::string row = key(*rs);
      for (const char* w : {"0", "1", "2"})
        for (const char* f : {"DB", "CR", "Balance"})
          row += number(rs->field(std::string(f) + w).toDouble());
      actual.push_back(row);
    }
    EXPECT_EQ(actual, expected) << dates.Text5().toStdString();
  }
};

TEST_F(TrialBalanceSum2Test, WorkTableHoldsTheSum2RowsOfEachWindow) {
  // A journal entry between two accounts (a header without side) and a receipt split over two
  // enterprises, so that some keys have lines only and a key shows on both sides.
  post(7, "Journal", day(2025, 2, 1), {"Farm", "Feed Purchased", "", 0},
       {{"Farm", "Feed Purchased", "CR", 12.34}, {"Farm", "Raised Crops Inventory", "DB", 12.34}});
  post(8, "Receipts", day(2025, 3, 15), {"Cash", "Cash", "DB", 0.3, " ", "Undistributed Cash"},
       {{"Farm", "Sales Crops and Grain", "CR", 0.1, "Corn"},
        {"Farm", "Sales Crops and Grain", "CR", 0.2, "Beans"}});
  struct Case {
    qv::basic::Date business, start, end;
  };
  for (const Case& c : {Case{day(2023, 1, 1), day(2025, 3, 1), day(2025, 3, 31)},
                        Case{day(2020, 1, 1), day(2025, 1, 1), day(2025, 3, 20)},
                        Case{day(2023, 7, 1), day(2025, 2, 1), day(2025, 2, 28)}})
    expectSum2Rows(ComputeTrialBalanceDates(c.business, c.start, c.end));
}

// Postings the save would not write, or that a user's own tools could leave, summed as the
// Sum2 queries sum them: a key in another case, a side in small letters, a posting
// whose date carries a time of the window's last day, a header without enterprise, an account
// with no row in the report chart and an account with two equal rows there.
TEST_F(TrialBalanceSum2Test, UnevenPostingsAreSummedAsTheSum2QueriesSumThem) {
  post(7, "Purchases", day(2025, 3, 2), {"Cash", "Cash", "CR", 40, " ", "Checking"},
       {{"Farm", "FEED purchased", "DB", 40, "corn"}});
  post(8, "Purchases", day(2025, 3, 3), {"Cash", "Cash", "CR", 5, " ", "Checking"},
       {{"Farm", "Feed Purchased", "DB", 5, "Corn"}});
  const std::pair<const char*, const char*> rows[] = {
      {"Details ([Transaction], Type, [Date], Entity, Account, Enterprise, [Group], DRorCR, "
       "Adjustment, AmountAdjustment)",
       "9, 'Journal', '2025-03-31 10:30:00', 'Cash', 'Cash', Null, 'Checking', 'cr', -2.5, 0"},
      {"Details ([Transaction], Type, [Date], Entity, Account, Enterprise, [Group], DRorCR, "
       "Adjustment, AmountAdjustment)",
       "10, 'Journal', '2025-03-30', 'Cash', 'Cash', ' ', 'Checking', 'Db', 1.25, 0.5"},
      {"Records ([Transaction], Line, Entity, Account, Enterprise, [Group], DBorCR, Adjustment, "
       "AmountAdjustment, [Date])",
       "9, 1, 'Farm', 'Not In The Chart', ' ', ' ', 'DB', 0, 2.5, '2025-03-31'"},
      {"Records ([Transaction], Line, Entity, Account, Enterprise, [Group], DBorCR, Adjustment, "
       "AmountAdjustment, [Date])",
       "10, 1, 'Farm', 'Custom Hire', ' ', ' ', 'CR', 0, -1.75, '2025-03-30'"}};
  for (const auto& [into, values] : rows)
    books().execute(std::string("INSERT INTO ") + into + " VALUES (" + values + ")");
  books().execute(
      "INSERT INTO Accounts2 (Entity, Account, Type, Indicator, Class, TaxSchedule, TaxLine) "
      "SELECT Entity, Account, Type, Indicator, Class, TaxSchedule, TaxLine FROM Accounts2 "
      "WHERE Account = 'Custom Hire'");
  for (const auto& dates :
       {ComputeTrialBalanceDates(day(2023, 1, 1), day(2025, 3, 1), day(2025, 3, 31)),
        ComputeTrialBalanceDates(day(2023, 1, 1), day(2025, 4, 1), day(2025, 4, 30))})
    expectSum2Rows(dates);
}

TEST(TrialBalanceFormulasTest, SixFormulas) {
  const auto dates = ComputeTrialBalanceDates(day(2023, 1, 1), day(2025, 3, 1), day(2025, 3, 31));
  const auto f =
      TrialBalanceFormulas(QStringLiteral("O'Neil Farm"), dates, QStringLiteral("3/1/25"),
                           QStringLiteral("3/31/25"), qv::basic::Date{2025, 4, 2, 13, 5, 0});
  EXPECT_EQ(f.at(0), QStringLiteral("Title= 'Trial Balance for O''Neil Farm'"));
  EXPECT_EQ(f.at(1),
            QStringLiteral("DateRange= ' Saturday,  Mar. 1, 2025 To Monday,  Mar. 31, 2025'"));
  EXPECT_EQ(f.at(2),
            QStringLiteral("TimeStamp= 'Created on Wednesday,  Apr. 2, 2025 At 01:05 PM'"));
  EXPECT_EQ(f.at(3), QStringLiteral("BegYr= '12/31/24'"));
  EXPECT_EQ(f.at(4), QStringLiteral("BeforePeriod= '1/1/25 Through 2/28/25'"));
  EXPECT_EQ(f.at(5), QStringLiteral("AfterPeriod= '3/1/25 Through 3/31/25'"));
}

// The before-period heading names its window, or says that a period starting the year has
// none (not "1/1/26 Through 1/1/26", which reads as a day of its own).
TEST(TrialBalanceFormulasTest, AnEmptyBeforePeriodIsHeadedSo) {
  const std::pair<qv::basic::Date, const char*> cases[] = {
      {day(2026, 1, 1), "BeforePeriod= 'None: the period starts 1/1/26'"},
      {day(2026, 1, 2), "BeforePeriod= '1/1/26 Through 1/1/26'"},
      {day(2026, 3, 1), "BeforePeriod= '1/1/26 Through 2/28/26'"},
  };
  for (const auto& [start, heading] : cases) {
    const auto dates = ComputeTrialBalanceDates(day(2025, 1, 1), start, day(2026, 12, 31));
    EXPECT_EQ(BeforePeriodFormula(dates).toStdString(), heading);
    EXPECT_EQ(TrialBalanceFormulas(QStringLiteral("Farm"), dates, QStringLiteral("a"),
                                   QStringLiteral("b"), start)
                  .at(4)
                  .toStdString(),
              heading);
  }
}

// A failure anywhere in the run, the commit of the second file included, leaves both files as
// they were: the books keep the windows the report screen gave them.
TEST_F(TrialBalanceRunTest, ARunLandsInBothFilesOrInNeither) {
  RestoreReportWindows(books(), day(2025, 1, 1), day(2025, 12, 31));
  RunTrialBalance(books(), settings(),
                  ComputeTrialBalanceDates(day(2023, 1, 1), day(2025, 1, 1), day(2025, 1, 31)));
  RestoreReportWindows(books(), day(2025, 1, 1), day(2025, 12, 31));
  const auto dates = ComputeTrialBalanceDates(day(2023, 1, 1), day(2025, 3, 1), day(2025, 3, 31));
  EXPECT_GT(qv::test::runFaultLoop({&books(), &settings()},
                                   [&] { RunTrialBalance(books(), settings(), dates); }),
            10);
  EXPECT_DOUBLE_EQ(tb("Balance22", "Feed Purchased"), 25.5);
  // Settings without the work table: it is made with the run.
  settings().execute("Drop Table PreTrialBal");
  EXPECT_GT(qv::test::runFaultLoop({&books(), &settings()},
                                   [&] { RunTrialBalance(books(), settings(), dates); }),
            10);
  EXPECT_TRUE(settings().hasTable("PreTrialBal"));
}

}  // namespace
}  // namespace qv::reports::test
