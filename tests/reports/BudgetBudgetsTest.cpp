/*
 * Checks the budget rules from plain arithmetic up to the stored tables and the report formulas.
 * The plain tests feed decimal figures to the period, change and spreading functions; the
 * BudgetStoreTest ones post purchases to a ledger, gather them into the budget database, mark the
 * window of the reports and then read the tables back as text rows joined with bars. Gathering has
 * to come after posting, and marking after gathering. Figures are compared exactly, so a single
 * cent out of place fails a test, and the saves are also run under a fault loop.
 */
#include <gtest/gtest.h>

#include "reports/BudgetActuals.h"
#include "reports/BudgetDistribution.h"
#include "reports/BudgetFixture.h"
#include "reports/BudgetLineChoice.h"
#include "reports/BudgetPeriod.h"
#include "reports/BudgetReportData.h"
#include "reports/BudgetToActual.h"
#include "reports/BudgetTools.h"
#include "support/FaultLoop.h"

namespace qv::reports {
namespace {

// The year options read the row of their year: two years before the start, one, the current.
TEST(BudgetOptions, YearOptionsReadTheRowOfTheirYear) {
  // The rows count from 1. The options that name no year, a zero budget or equal months, throw
  // rather than return some row.
  EXPECT_EQ(YearRow(TotalFrom::TwoYearsPrior), 1);
  EXPECT_EQ(YearRow(TotalFrom::OneYearPrior), 2);
  EXPECT_EQ(YearRow(TotalFrom::CurrentYear), 3);
  EXPECT_THROW(YearRow(TotalFrom::ZeroBudget), std::out_of_range);
  EXPECT_EQ(YearRow(MonthlyDistribution::LikeTwoYearsPrior), 1);
  EXPECT_EQ(YearRow(MonthlyDistribution::LikeOneYearPrior), 2);
  EXPECT_EQ(YearRow(MonthlyDistribution::LikeCurrentYear), 3);
  EXPECT_THROW(YearRow(MonthlyDistribution::EachMonthSame), std::out_of_range);
}

using testing::BudgetBooks;

using qv::basic::FourPlaces;
using qv::basic::Money;

// Figures written as the decimals they are.
Money cents(double v) { return Money::ofDouble(v); }

// Fills from the first month of the period and leaves the rest at 0: months({0, 0, 0, 40}) budgets
// the fourth month only. It takes at most twelve figures.
TwelveMonths months(std::initializer_list<double> first) {
  TwelveMonths m{};
  int i = 0;
  for (double v : first) m[i++] = cents(v);
  return m;
}

std::string shown(Money m) { return m.toString(); }

TEST(BudgetPeriodTest, MonthsAndHeadingsFromTheFirstMonth) {
  const BudgetPeriod oct{10, 2002};
  // heading() puts two blanks between month and year, reportHeader() one. Month 4 of a period
  // starting in October is already January of the next year.
  EXPECT_EQ(oct.heading(1), "Oct  2002");
  EXPECT_EQ(oct.reportHeader(4), "Jan 2003");
  EXPECT_EQ(oct.month(12), 9);
  EXPECT_EQ(oct.year(12), 2003);
  // The index may run past 12: 13 is the first month again a year later, and 36 is September 2005.
  EXPECT_EQ(oct.month(13), 10);
  EXPECT_EQ(oct.year(13), 2003);
  EXPECT_EQ(oct.year(36), 2005);
  const BudgetPeriod nov{11, 2025};
  // offsetOf() counts from 0 at the starting month and goes negative before it, while month() and
  // year() count from 1. March 2026 is thus offset 4 but month 5 of this period.
  EXPECT_EQ(nov.offsetOf(2025, 10), -1);
  EXPECT_EQ(nov.offsetOf(2023, 11), -24);
  EXPECT_EQ(nov.offsetOf(2026, 3), 4);
  EXPECT_EQ((BudgetPeriod{12, 2025}.year(2)), 2026);
}

TEST(BudgetToolsTest, ChangeSpreadAndLikeAYear) {
  const auto percent = [](const char* p) { return *FourPlaces::fromText(p); };
  // The percentage is a change, not a factor: 10 adds a tenth, 0 keeps the total and -100 takes it
  // down to nothing.
  EXPECT_EQ(shown(*ChangedTotal(cents(1000), percent("10"))), "1100.00");
  EXPECT_EQ(shown(*ChangedTotal(cents(1000), percent("-100"))), "0.00");
  EXPECT_EQ(shown(*ChangedTotal(cents(1000), percent("0"))), "1000.00");
  // 1000 / 12 rounds to 83.33; eleven of those make 916.63, so the twelfth month gets 83.37.
  const TwelveMonths even = EachMonthSame(cents(1000));
  EXPECT_EQ(shown(even[0]), "83.33");
  EXPECT_EQ(shown(even[11]), "83.37");
  EXPECT_EQ(shown(EachMonthSame(cents(100))[11]), "8.37");
  // A twelfth of 0.05 rounds to nothing, so the whole amount lands in the last month.
  EXPECT_EQ(shown(EachMonthSame(cents(0.05))[0]), "0.00");
  EXPECT_EQ(shown(EachMonthSame(cents(0.05))[11]), "0.05");
  // With a source total of 0 there are no proportions to follow, and the result is empty rather
  // than twelve zeros.
  EXPECT_FALSE(LikeYear(months({}), Money(), cents(100)).has_value());
  // Cash only in months 1 to 6: month 6 takes the remainder, 7 to 12 stay 0.
  const auto half = LikeYear(months({10, 10, 10, 10, 10, 10}), cents(60), cents(100));
  ASSERT_TRUE(half.has_value());
  // 10 / 60 of 100 is 16.67; five of them make 83.35 and leave 16.65 for the sixth month.
  EXPECT_EQ(shown((*half)[0]), "16.67");
  EXPECT_EQ(shown((*half)[5]), "16.65");
  EXPECT_EQ(shown((*half)[6]), "0.00");
  // A refund after the last positive month gets 0.
  const auto refund = LikeYear(months({50, 60, -10}), cents(100), cents(200));
  // Month 1 is 50 / 100 of 200. Month 2 would be 120 by its proportion, but as the last positive
  // month it takes the remainder, 100, so the total still holds.
  EXPECT_EQ(shown((*refund)[0]), "100.00");
  EXPECT_EQ(shown((*refund)[1]), "100.00");
  EXPECT_EQ(shown((*refund)[2]), "0.00");
  // The balance is the total less what the months already hold, 1000 - 1200, and may be negative.
  EXPECT_EQ(shown(*ToBalance(cents(1000), months({600, 600}))), "-200.00");
}

TEST(BudgetSharesTest, LastShareTakesTheRemainderAndZeroSharesGetNothing) {
  auto src = [](std::initializer_list<std::pair<const char*, double>> subs) {
    std::vector<ShareSource> out;
    for (const auto& [e, s] : subs) {
      ShareSource x;
      x.enterprise = e;
      x.sum = cents(s);
      out.push_back(x);
    }
    return out;
  };
  struct Case {
    std::vector<ShareSource> sources;
    double month;
    std::vector<std::string> parts;
  };
  // In the second case 0.01 x 0.75 rounds up to the whole cent and leaves 0.00. In the fourth the
  // sums add up to 400, so X gets 500 / 400 of the month and Y a negative share. In the last, Y is
  // dropped before the split, so only two parts come back.
  const Case cases[] = {
      {src({{"X", 300}, {"Y", 100}}), 100, {"75.00", "25.00"}},
      {src({{"X", 300}, {"Y", 100}}), 0.01, {"0.01", "0.00"}},
      {src({{"X", 1}, {"Y", 1}, {"Z", 1}}), 100, {"33.33", "33.33", "33.34"}},
      {src({{"X", 500}, {"Y", -100}}), 100, {"125.00", "-25.00"}},
      {src({{"X", 300}, {"Y", 0}, {"Z", 100}}), 100, {"75.00", "25.00"}},  // Y has no share
  };
  for (const Case& c : cases) {
    const auto shares = SharesOf(c.sources);
    std::vector<std::string> parts;
    for (Money part : SplitMonth(cents(c.month), shares)) parts.push_back(shown(part));
    EXPECT_EQ(parts, c.parts);
  }
  EXPECT_TRUE(SharesOf(src({{"X", 100}, {"Y", -100}})).empty());  // no fraction can be formed
  EXPECT_TRUE(SharesOf(src({{"X", 0}})).empty());
}

// Gives Feed purchases in two past years: with the period starting in January 2025, one year prior
// holds X 300 and Y 100, two years prior holds Z 50, and the current year holds nothing. Hidden is
// kept out of the budget's account list but still has an actual amount of its own.
class BudgetStoreTest : public BudgetBooks {
 protected:
  void SetUp() override {
    BudgetBooks::SetUp();
    account("Farm", "Feed", "Expense", "DB");
    account("Farm", "Hidden", "Expense", "DB", false);
    post(1, "Purchases", "2024-01-10", {{"Farm", "Feed", 300, true, "X"}});
    post(2, "Purchases", "2024-02-10", {{"Farm", "Feed", 100, true, "Y"}});
    post(3, "Purchases", "2023-01-10", {{"Farm", "Feed", 50, true, "Z"}});
    post(4, "Purchases", "2024-02-10", {{"Farm", "Hidden", 70, true, "X"}});
    // Reads the books as they stand now; a test that posts more has to gather again. The marks go
    // on the gathered rows, so they are set second, over a window from January 2023 to December
    // 2025.
    GatherActualData(*books_, *budget_);
    MarkActualWindow(*budget_, 1, 2025);
  }
  // Sorted by date and then enterprise, so the expected rows are written in that order. Account is
  // not among the columns.
  std::vector<std::string> budgets() {
    return rows("Select * from Budgets Order By [Date], Enterprise",
                {"TheYear", "TheMonth", "Enterprise", "TypeCode", "Amount"});
  }
  // No enterprise and no group are written as one blank, not as an empty string, which is also how
  // the rows are stored.
  const BudgetLineKey feed{"Expense", "Farm", "Feed", " ", " "};
  const BudgetPeriod period{1, 2025};
};

TEST_F(BudgetStoreTest, GeneralLineIsSpreadLikeTheYearChosen) {
  const auto out = StoreLineBudget(*budget_, feed, false, AccountDistribution::OneYearPrior, period,
                                   months({100, 0, 0.01}));
  EXPECT_TRUE(out.written);
  EXPECT_TRUE(out.message.isEmpty());
  // January's 100 is split 300 to 100. February's 0 makes no rows, while March's single cent does,
  // including a row of 0 for Y, whose part was rounded away.
  EXPECT_EQ(budgets(), (std::vector<std::string>{"2025|1|X|14|75", "2025|1|Y|14|25",
                                                 "2025|3|X|14|0.01", "2025|3|Y|14|0"}));
  // Two years prior had only Z; without distribution the budget stays on the line.
  StoreLineBudget(*budget_, feed, false, AccountDistribution::TwoYearsPrior, period, months({10}));
  // Z is the only source and takes the full 10; the four rows of the store before are replaced.
  EXPECT_EQ(budgets(), (std::vector<std::string>{"2025|1|Z|14|10"}));
  // No purchases were posted in 2025, so no share can be formed and the 10 stays under the blank
  // enterprise.
  StoreLineBudget(*budget_, feed, false, AccountDistribution::CurrentYear, period, months({10}));
  EXPECT_EQ(budgets(), (std::vector<std::string>{"2025|1| |14|10"}));
}

TEST_F(BudgetStoreTest, StoringReplacesOnlyTheLinesOwnMonthsOfThePeriod) {
  SetBudgetToActual(*budget_, qv::basic::DateSerial(2024, 3, 1));  // Jan and Feb 2024 actual
  StoreLineBudget(*budget_, feed, false, AccountDistribution::NoDistribution, period,
                  months({5, 6}));
  StoreLineBudget(*budget_, feed, false, AccountDistribution::NoDistribution, period, months({7}));
  // The 6 of February 2025 is gone, because the second store left that month at 0. The rows of
  // 2023 and 2024, Hidden's 70 among them, lie outside the period and stay.
  EXPECT_EQ(budgets(),
            (std::vector<std::string>{"2023|1|Z|14|50", "2024|1|X|14|300", "2024|2|X|14|70",
                                      "2024|2|Y|14|100", "2025|1| |14|7"}));
}

TEST_F(BudgetStoreTest, DetailedLineWithoutAGeneralLineFallsBackWithAMessage) {
  // Added after the gathering and kept out of the budget, so the account has no line in the
  // budget's list to fall back on.
  account("Farm", "Unused", "Expense", "DB", false);
  const BudgetLineKey hidden{"Expense", "Farm", "Unused", "X", " "};
  const auto out = StoreLineBudget(*budget_, hidden, true, AccountDistribution::NoDistribution,
                                   period, months({0, 0, 0, 40}));
  // A message does not mean a refusal here: the row is written all the same, with code 14 and side
  // B.
  EXPECT_TRUE(out.written);
  EXPECT_FALSE(out.message.isEmpty());
  EXPECT_EQ(rows("Select * from Budgets",
                 {"Account", "Enterprise", "TypeCode", "TopBottom", "Type", "Amount"}),
            (std::vector<std::string>{"Unused|X|14|B| |40"}));
  // A detailed line touches only its own enterprise and group.
  StoreLineBudget(*budget_, {"Expense", "Farm", "Hidden", "Y", " "}, true,
                  AccountDistribution::NoDistribution, period, months({0, 0, 0, 9}));
  // Both rows remain, since the two lines differ in account as well as in enterprise.
  EXPECT_EQ(rows("Select * from Budgets Order By Enterprise", {"Enterprise", "Amount"}),
            (std::vector<std::string>{"X|40", "Y|9"}));
}

TEST_F(BudgetStoreTest, SetToActualReplacesEveryMonthBeforeTheCutOff) {
  StoreLineBudget(*budget_, feed, false, AccountDistribution::NoDistribution, {1, 2024},
                  months({1, 2, 3}));
  SetBudgetToActual(*budget_, qv::basic::DateSerial(2024, 2, 1));
  // The cut-off day itself is outside: January's budget of 1 gives way to the actual 300, while
  // February keeps its 2 although the books hold purchases for that month. The actual of 2023
  // comes in as a new row.
  EXPECT_EQ(budgets(), (std::vector<std::string>{"2023|1|Z|14|50", "2024|1|X|14|300",
                                                 "2024|2| |14|2", "2024|3| |14|3"}));
  SetBudgetToActual(*budget_, qv::basic::DateSerial(2024, 2, 1));  // twice: the same rows
  EXPECT_EQ(budgets().size(), 4u);
  // The year arrives as typed text. Five digits, letters or a decimal point give no date; a good
  // year gives the first day of the chosen month.
  EXPECT_FALSE(SetToActualCutOff(5, "20011").has_value());
  EXPECT_FALSE(SetToActualCutOff(5, "abc").has_value());
  EXPECT_FALSE(SetToActualCutOff(5, "2001.5").has_value());
  EXPECT_EQ(SetToActualCutOff(5, "2001")->isoText(), "2001-05-01");
  EXPECT_TRUE(SetToActualQuestion(*SetToActualCutOff(5, "2001")).contains("5/1/2001"));
}

TEST_F(BudgetStoreTest, ReportDataByMonthAndQuarterAndStartingCash) {
  CreateRefinedBudgetTable(*budget_);
  CreateRefinedBudgetTable(*budget_);  // a second time drops the first
  StoreLineBudget(*budget_, feed, false, AccountDistribution::NoDistribution, {9, 2023},
                  months({25}));  // September: before the period
  StoreLineBudget(*budget_, feed, false, AccountDistribution::NoDistribution, {10, 2023},
                  months({0, 100}));
  PrepareBudgetReportData(*budget_, {10, 2023});
  // Element 3 is the fourth month of a period starting in October 2023: January 2024, which opens
  // the second quarter.
  EXPECT_EQ(rows("Select * from CFHeaders Order By Mindex", {"ReportHeader", "QIndex"})[3],
            "Jan 2024|2");
  // Each row carries its amount twice, in the column of its month and in that of its quarter, B
  // for budget and A for actual, with 0 in the others shown. The two rows of February are the
  // separate actuals of Hidden and Feed. September's 25 does not appear, being before the period.
  EXPECT_EQ(rows("Select * from RefinedBudget Order By MIndex, A5",
                 {"MIndex", "QIndex", "TheMonth", "TheYear", "B2", "BQ1", "A4", "A5", "AQ2"}),
            (std::vector<std::string>{"2|1|11|2023|100|100|0|0|0", "4|2|1|2024|0|0|300|0|300",
                                      "5|2|2|2024|0|0|0|70|70", "5|2|2|2024|0|0|0|100|100"}));
  // Opening cash 1000, less the September outflow of 25.
  post(9, "Beginning", "2023-01-01", {});
  books_->execute("Update Records Set AmountAdjustment = 1000 where [Transaction] = 9");
  books_->execute("Update Details Set Type = 'Beginning' where [Transaction] = 9");
  post(10, "Beginning", "2023-01-01", {});
  books_->execute("Delete * from Records where [Transaction] = 10");  // no line: skipped
  // Only the budget before the date is taken off, the 25 of September 2023; the purchase of 50
  // posted in January 2023 does not lower the figure.
  EXPECT_EQ(shown(StartingCashProposal(*books_, *budget_, qv::basic::DateSerial(2023, 10, 1))),
            "975.00");
  // The second argument is the figure to keep when the text is empty or not a number. A number
  // with more decimals is rounded to the cent.
  EXPECT_EQ(shown(AcceptedStartingCash("1234.567", Money()).cash), "1234.57");
  EXPECT_EQ(shown(AcceptedStartingCash("abc", cents(5)).cash), "5.00");
  EXPECT_EQ(shown(AcceptedStartingCash("", cents(5)).cash), "5.00");
  // Grouping commas and a dollar sign are accepted, and minus zero loses its sign. 2.675 has to
  // become 2.68, which shows that the text is not rounded through a double, where it lies just
  // below the half cent.
  for (const auto& [typed, cash] : std::initializer_list<std::pair<const char*, const char*>>{
           {"12,345.67", "12345.67"}, {"$5", "5.00"}, {"-0", "0.00"}, {"2.675", "2.68"}}) {
    EXPECT_EQ(shown(AcceptedStartingCash(typed, cents(5)).cash), cash) << typed;
    EXPECT_TRUE(AcceptedStartingCash(typed, cents(5)).refusal.isEmpty()) << typed;
  }
  // Too large a number keeps the earlier figure too, but unlike plain text it also gives a refusal
  // to show.
  const StartingCashAnswer huge = AcceptedStartingCash("100000000000000000000", cents(5));
  EXPECT_EQ(shown(huge.cash), "5.00");
  EXPECT_EQ(huge.refusal,
            "Starting Cash: The number you entered is too large to be kept to the cent.");
}

TEST(BudgetReportFormulasTest, MonthlyAndQuarterlyEntries) {
  QStringList headers;
  const BudgetPeriod p{10, 2001};
  for (int i = 1; i <= 12; ++i) headers << p.reportHeader(i);
  const auto& reports = BudgetReports();
  const auto monthly =
      BudgetReportFormulas(reports[0], "O'Neil Farm", "Header2= 'x'", headers, cents(1234.5));
  // The apostrophe in the name is doubled because the formula text itself is enclosed in
  // apostrophes.
  EXPECT_EQ(monthly.at(0), "Header1= 'General Monthly Budget for O''Neil Farm'");
  EXPECT_EQ(monthly.at(1), "Header2= 'x'");
  EXPECT_EQ(monthly.at(2), "M1= 'Oct'");
  EXPECT_EQ(monthly.at(3), "Y1= '2001'");
  // Month i sits at entry 2i and its year at 2i + 1, so M4 is entry 8 and Y12 is entry 25; entry
  // 26 is the starting cash.
  EXPECT_EQ(monthly.at(8), "M4= 'Jan'");
  EXPECT_EQ(monthly.at(25), "Y12= '2002'");
  // A figure that is not negative has a blank where the minus sign would be, hence two blanks here
  // and one before -80 below.
  EXPECT_EQ(monthly.at(26), "BC1=  1234.5");
  const auto quarterly = BudgetReportFormulas(reports[6], "Farm", "s", headers, cents(-80));
  EXPECT_EQ(quarterly.at(0), "Header1= 'General Quarterly Budget Versus Actual for Farm'");
  EXPECT_EQ(quarterly.at(2), "M1= 'Oct 2001'");
  EXPECT_EQ(quarterly.at(24), "M12= 'Sep 2002'");
  // The quarterly report puts month and year together in the M entries, so the Y entries are
  // empty. So are the middle months of the quarters, at 4, 10, 16 and 22, and the starting cash at
  // 26.
  for (int e : {3, 4, 5, 7, 9, 10, 11, 13, 15, 16, 17, 19, 21, 22, 23, 25, 26})
    EXPECT_TRUE(quarterly.at(e).isEmpty()) << e;
  EXPECT_EQ(BudgetReportFormulas(reports[4], "F", "s", headers, cents(-80)).at(26), "BC1= -80");
  EXPECT_EQ(BudgetReportFormulas(reports[4], "F", "s", headers, Money()).at(26), "BC1=  0");
  // Reports are picked by their position in the list, so a change of its order shows up here.
  EXPECT_EQ(reports[7].fileName, std::string("QDBACF.rpt"));
}

TEST_F(BudgetStoreTest, LineChoiceListsAndChecks) {
  // The first choice is the type's caption between stars, standing before the accounts; Hidden is
  // not offered.
  EXPECT_EQ(AccountChoices(*budget_, "Farm", "Expense"),
            (QStringList{"*******Expense*******", "Feed"}));
  EXPECT_EQ(EntityChoices(*budget_, "Expense"), (QStringList{"Farm"}));
  // Farm's Feed is an expense, so under Income the entity and the account are reset to a single
  // blank.
  const BudgetLineKey checked =
      CheckLineKey(*budget_, *books_, {"Income", "Farm", "Feed", "X", "G"});
  EXPECT_EQ(checked.entity, " ");
  EXPECT_EQ(checked.account, " ");
  // The type names differ in the case of one letter and still match, and a blank entity or account
  // in the second key accepts whatever the first one has. A named account has to agree.
  EXPECT_TRUE(LineMatches({"NetWorth Shares Sold", "P", "S", " ", " "},
                          {"Networth shares Sold", " ", " ", " ", " "}, false));
  EXPECT_FALSE(LineMatches(feed, {"Expense", "Farm", "Other", " ", " "}, false));
}

}  // namespace
}  // namespace qv::reports

namespace qv::reports {
namespace {

TEST_F(BudgetStoreTest, TheTemplatesSavedQueriesGiveTheirRows) {
  // Two general months split 3 to 1, 75 and 25, then 6 and 2; the next store adds a detailed line
  // Q in March, which the queries below must keep apart or sum up.
  StoreLineBudget(*budget_, feed, false, AccountDistribution::OneYearPrior, period,
                  months({100, 8}));
  StoreLineBudget(*budget_, {"Expense", "Farm", "Feed", "Q", " "}, true,
                  AccountDistribution::NoDistribution, period, months({0, 0, 5}));
  // The general query sums over the enterprises: January's 75 and 25 come back as 100, and Q's 5
  // counts as the line's March.
  EXPECT_EQ(rows("Select * from GeneralBudget Order By TheMonth",
                 {"TypeCodeName", "Account", "TheYear", "TheMonth", "SumOfAmount"}),
            (std::vector<std::string>{"Expense|Feed|2025|1|100", "Expense|Feed|2025|2|8",
                                      "Expense|Feed|2025|3|5"}));
  EXPECT_EQ(rows("Select * from BudgetDetails Order By TheMonth, Enterprise",
                 {"Enterprise", "TheMonth", "SumOfAmount"}),
            (std::vector<std::string>{"X|1|75", "Y|1|25", "X|2|6", "Y|2|2", "Q|3|5"}));
  // Marked actuals by sub-account and month; unmarked rows give nothing.
  budget_->execute("Update ActualData Set UseMe = False where Enterprise = 'Z'");
  EXPECT_EQ(rows("Select * from ActualDetails where Account = 'Feed' Order By TheYear, TheMonth",
                 {"TypeCode", "TopBottom", "Enterprise", "TheYear", "TheMonth", "SumOfAmount"}),
            (std::vector<std::string>{"14|B|X|2024|1|300", "14|B|Y|2024|2|100"}));
  // The detailed lines: those with marked actuals and those holding a budget of their own.
  EXPECT_EQ(rows("Select * from TheDetailedList where Account = 'Feed' Order By Enterprise",
                 {"TypeCode", "Enterprise"}),
            (std::vector<std::string>{"14|Q", "14|X", "14|Y"}));
  EXPECT_EQ(rows("Select * from DistributionQuery", {"Enterprise", "SumOfAmount"}),
            (std::vector<std::string>{"Q|300"}));  // the first actual row, moved onto the line
  // The report query takes marked rows only, so two of the five stored rows come out.
  budget_->execute("Update Budgets Set UseMe = True where TheMonth = 1");
  EXPECT_EQ(rows("Select * from BudgetDetailsReport Order By Enterprise",
                 {"TypeCode", "Enterprise", "TheMonth", "SumOfAmount"}),
            (std::vector<std::string>{"14|X|1|75", "14|Y|1|25"}));
}

TEST_F(BudgetStoreTest, EachBudgetSaveLandsWholeOrNotAtAll) {
  EXPECT_GT(qv::test::runFaultLoop({budget_.get()},
                                   [&] {
                                     StoreLineBudget(*budget_, feed, false,
                                                     AccountDistribution::OneYearPrior, period,
                                                     months({100, 0, 0.01}));
                                   }),
            2);
  // January and March, each split between X and Y; February's 0 adds no row.
  EXPECT_EQ(budgets().size(), 4u);
  EXPECT_GT(
      qv::test::runFaultLoop(
          {budget_.get()}, [&] { SetBudgetToActual(*budget_, qv::basic::DateSerial(2024, 3, 1)); }),
      2);
  // Both databases are handed to the loop because gathering writes to both: it fills the budget's
  // tables and stores empty enterprises in the books as one blank.
  EXPECT_GT(qv::test::runFaultLoop({books_.get(), budget_.get()},
                                   [&] { GatherActualData(*books_, *budget_); }),
            5);
  // A budget kept on the line itself, and a detailed line without a general line of its own.
  EXPECT_GT(qv::test::runFaultLoop({budget_.get()},
                                   [&] {
                                     StoreLineBudget(*budget_, feed, false,
                                                     AccountDistribution::NoDistribution, period,
                                                     months({7}));
                                   }),
            4);
  account("Farm", "Unused", "Expense", "DB", false);
  EXPECT_GT(qv::test::runFaultLoop(
                {budget_.get()},
                [&] {
                  StoreLineBudget(*budget_, {"Expense", "Farm", "Unused", "X", " "}, true,
                                  AccountDistribution::NoDistribution, period, months({0, 40}));
                }),
            4);
}

TEST_F(BudgetStoreTest, TheReportDataLandsWholeOrNotAtAll) {
  StoreLineBudget(*budget_, feed, false, AccountDistribution::NoDistribution, {10, 2023},
                  months({0, 100}));
  // The table has to exist before the data is prepared. It is created outside the loop, so only
  // the filling is put to the test.
  CreateRefinedBudgetTable(*budget_);
  EXPECT_GT(qv::test::runFaultLoop({budget_.get()},
                                   [&] {
                                     PrepareBudgetReportData(*budget_, {10, 2023});
                                   }),
            5);
  EXPECT_FALSE(rows("Select * from RefinedBudget", {"A5"}).empty());
}

}  // namespace
}  // namespace qv::reports

namespace qv::reports {
namespace {

using qv::basic::FourPlaces;
using qv::basic::Money;

// Reads the decimal text directly, with no double in between as in cents(). The text has to be a
// valid amount, since the result is dereferenced unchecked.
Money figure(const char* text) { return *Money::fromText(text); }

// Every rounding of the budget tools at the half cent, worked by hand on the decimal figures:
// each part rounded once, half a cent away from zero, and the remainder where the rule puts it.
TEST(BudgetHalfCents, TheToolsRoundHalfAwayAndKeepTheWhole) {
  struct Change {
    const char* total;
    const char* percent;
    const char* changed;
  };
  for (const Change& c : std::initializer_list<Change>{
           {"10.10", "5", "10.61"},        // 10.605
           {"-10.10", "5", "-10.61"},      // -10.605
           {"0.01", "50", "0.02"},         // 0.015
           {"1000.05", "0.5", "1005.05"},  // 1005.05025
           {"333.33", "12.5", "375.00"},   // 374.99625: the rate to four places
           {"100.00", "-100", "0.00"},
           {"536879347225.25", "-27.15", "391116604453.59"}}) {  // 391,116,604,453.594625
    EXPECT_EQ(ChangedTotal(figure(c.total), *FourPlaces::fromText(c.percent))->toString(),
              c.changed)
        << c.total << " " << c.percent;
  }
  // Each month the same: 100.02 / 12 = 8.335 -> 8.34; month 12 takes what is left.
  TwelveMonths even = EachMonthSame(figure("100.02"));
  // Eleven months of 8.34 make 91.74, which leaves 8.28 of 100.02.
  EXPECT_EQ(even[0].toString(), "8.34");
  EXPECT_EQ(even[10].toString(), "8.34");
  EXPECT_EQ(even[11].toString(), "8.28");
  even = EachMonthSame(figure("-100.02"));
  EXPECT_EQ(even[0].toString(), "-8.34");
  EXPECT_EQ(even[11].toString(), "-8.28");
  // Eleven cents are given out of six, so the last month has to be -0.05: the remainder may take
  // the opposite sign to the total.
  even = EachMonthSame(figure("0.06"));  // 0.005 -> 0.01, eleven times
  EXPECT_EQ(even[0].toString(), "0.01");
  EXPECT_EQ(even[11].toString(), "-0.05");
  // Like a year: months of 1 and 1 share 0.05 as 0.025 -> 0.03 and the rest, 0.02.
  TwelveMonths source{};
  source[0] = source[1] = figure("1");
  auto like = LikeYear(source, figure("2"), figure("0.05"));
  ASSERT_TRUE(like);
  EXPECT_EQ((*like)[0].toString(), "0.03");
  EXPECT_EQ((*like)[1].toString(), "0.02");
  // A negative total mirrors the positive one: -0.025 goes to -0.03, away from zero, and -0.02 is
  // left.
  like = LikeYear(source, figure("2"), figure("-0.05"));
  EXPECT_EQ((*like)[0].toString(), "-0.03");
  EXPECT_EQ((*like)[1].toString(), "-0.02");
  // Sub-accounts: halves of 0.05, and 1:1:2 of 0.10 (0.025 each -> 0.03, 0.03, the rest).
  auto shares = [](std::initializer_list<const char*> sums) {
    std::vector<ShareSource> sources;
    for (const char* s : sums) {
      ShareSource x;
      x.sum = figure(s);
      sources.push_back(x);
    }
    return SharesOf(sources);
  };
  // Writes a blank after each part, the last one too, so the expected texts end in a blank.
  auto split = [](Money amount, const std::vector<Share>& of) {
    std::string out;
    for (Money part : SplitMonth(amount, of)) out += part.toString() + " ";
    return out;
  };
  EXPECT_EQ(split(figure("0.05"), shares({"1", "1"})), "0.03 0.02 ");
  EXPECT_EQ(split(figure("-0.05"), shares({"1", "1"})), "-0.03 -0.02 ");
  EXPECT_EQ(split(figure("0.10"), shares({"1", "1", "2"})), "0.03 0.03 0.04 ");
  // 536,879,347,225.25 x 1457 / 2000 = 391,116,604,453.594625: past a double's digits.
  EXPECT_EQ(split(figure("536879347225.25"), shares({"1457", "543"})),
            "391116604453.59 145762742771.66 ");
}

// Random months, totals and shares: the parts of every spread add up to the whole exactly.
TEST(BudgetHalfCents, EverySpreadAddsUpToItsWhole) {
  // A fixed seed repeats the same sequence on the same C library, so a failing round can be run
  // again.
  std::srand(39);
  auto random = [](long long range) {
    // Falls anywhere from -range to range, so negative and zero amounts are tried as well.
    return Money::fromUnits(static_cast<std::int64_t>(std::rand() % (2 * range + 1) - range));
  };
  for (int round = 0; round < 500; ++round) {
    const Money total = random(100000000);
    const auto sum = [](const auto& parts) {
      Money s;
      for (Money p : parts) s += p;
      return s;
    };
    EXPECT_EQ(sum(EachMonthSame(total)), total);
    TwelveMonths source{};
    Money sourceTotal;
    for (Money& m : source) {
      m = random(500000);
      // LikeYear takes the source's total as an argument of its own, so it is added up here from
      // the very months passed in.
      sourceTotal += m;
    }
    // Months that cancel out to 0 give no spread, and such a round checks nothing here; the same
    // goes for shares that cannot be formed below.
    if (const auto like = LikeYear(source, sourceTotal, total)) {
      EXPECT_EQ(sum(*like), total);
    }
    std::vector<ShareSource> sources(static_cast<size_t>(1 + std::rand() % 5));
    for (ShareSource& s : sources) s.sum = random(1000000);
    const auto of = SharesOf(sources);
    if (!of.empty()) {
      EXPECT_EQ(sum(SplitMonth(total, of)), total);
    }
  }
}

// The actual cash of a month is the exact sum of its lines: lines of 81.11, 83.64, 364.07, 2.29
// and 68.89 are 600.00 (a sum of doubles gives 599.9999999999999), and a line of 0.10 and 0.20
// adjustments moves 0.30.
TEST_F(BudgetStoreTest, ActualsAndSetToActualAreExactSums) {
  post(20, "Purchases", "2024-05-10",
       {{"Farm", "Feed", 81.11, true, "W"},
        {"Farm", "Feed", 83.64, true, "W"},
        {"Farm", "Feed", 364.07, true, "W"},
        {"Farm", "Feed", 2.29, true, "W"},
        {"Farm", "Feed", 68.89, true, "W"}});
  post(21, "Purchases", "2024-06-10", {{"Farm", "Feed", 0.2, true, "V"}});
  books_->execute("Update Records Set Adjustment = 0.1 where [Transaction] = 21 and Line = 2");
  // SetUp gathered before these purchases were posted, so the actuals are gathered once more. No
  // marking follows: the copy into the budgets goes by date and not by the marks.
  GatherActualData(*books_, *budget_);
  auto amounts = [&](const std::string& sql) {
    std::vector<double> out;
    for (auto rs = budget_->openRecordset(sql); !rs->EOF(); rs->MoveNext())
      out.push_back(rs->field(0).toDouble());
    return out;
  };
  EXPECT_EQ(amounts("Select Amount from ActualData where Enterprise = 'V'"),
            std::vector<double>{0.3});
  SetBudgetToActual(*budget_, qv::basic::DateSerial(2025, 1, 1));
  // The five lines share month, account and enterprise, so they arrive as one row with a single
  // sum, and the list has one element.
  EXPECT_EQ(amounts("Select Amount from Budgets where Enterprise = 'W'"),
            std::vector<double>{600.0});
  EXPECT_EQ(amounts("Select Amount from Budgets where Enterprise = 'V'"), std::vector<double>{0.3});
}

}  // namespace
}  // namespace qv::reports
