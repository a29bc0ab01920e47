#include <gtest/gtest.h>

#include "MarketBooks.h"
#include "books/MarketWorkTable.h"
#include "platform/db/Recordset.h"
#include "reports/DateWindowQueries.h"
#include "support/FaultLoop.h"

namespace qv::books::test {
namespace {

using qv::db::Value;
using qv::ledger::AssetKey;

// A book balance goes to the cent half away from zero on its decimal value, both signs alike;
// the binary residue of a sum of cents decides nothing.
TEST(MarketRules, BookBalancesGoToTheCentHalfAwayFromZero) {
  const struct {
    double in;
    const char* out;
  } cases[] = {{12.345, "12.35"},
               {-12.345, "-12.35"},
               {0.999, "1.00"},
               {5, "5.00"},
               {-0.001, "0.00"},
               {1234.5, "1234.50"},
               {0.00999, "0.01"},
               {0, "0.00"},
               {2.675, "2.68"},
               {-2.675, "-2.68"},
               {0.1 + 0.2, "0.30"},
               {10.004999999999999, "10.01"},
               {9999999999999.99, "9999999999999.99"}};
  for (const auto& c : cases) EXPECT_EQ(BookBalance(Value(c.in)).toString(), c.out) << c.in;
}

TEST(MarketRules, LabelsLeaveBlankPartsEmptyAndFitTheirField) {
  EXPECT_EQ(MarketLabel({"Farm", "Tractor", " ", " "}), "Farm * Tractor *  * ");
  EXPECT_EQ(MarketLabel({"Farm", "Tractor", "Corn", "JD 4020"}), "Farm * Tractor * Corn * JD 4020");
  EXPECT_EQ(MarketLabel({"Farm", "Tractor", " ", "JD"}), "Farm * Tractor *  * JD");
  const QString thirty(30, u'é');
  const QString label = MarketLabel({thirty, thirty, thirty, thirty});
  EXPECT_EQ(label.size(), MarketLabelSize);
  EXPECT_TRUE(label.startsWith(thirty + " * "));
}

TEST(MarketRules, ClassesAndTaxLines) {
  EXPECT_EQ(MarketClass("Asset"), 3);
  EXPECT_EQ(MarketClass("Liability"), 4);
  EXPECT_EQ(MarketClass("NetWorth"), 5);
  EXPECT_EQ(MarketClass("Income"), 0);
  EXPECT_EQ(MarketClass("asset"), 0);
  EXPECT_EQ(TaxLineNumber(" 601"), 601);
  EXPECT_EQ(TaxLineNumber("  81"), 81);
  EXPECT_EQ(TaxLineNumber("    "), 0);
  EXPECT_EQ(TaxLineNumber("x601"), 0);
  EXPECT_EQ(TaxLineNumber("9E99"), 9);
  EXPECT_EQ(TaxLineNumber(""), 0);
}

TEST(MarketRules, HeadingsCarryTheAsOfDateAndTheMoment) {
  const auto h = MarketHeadingFormulas({2025, 12, 31}, {2026, 1, 5, 14, 7, 0});
  EXPECT_EQ(h.dateRange, "DateRange= 'As of Wednesday,  Dec. 31, 2025'");
  EXPECT_EQ(h.timeStamp, "TimeStamp= 'Created on Monday,  Jan. 5, 2026 At 02:07 PM'");
}

class MarketWorkTableTest : public MarketBooks {};

// Every source of a line and what it gives.
TEST_F(MarketWorkTableTest, LinesAndTheirClasses) {
  addBookLine({"Farm", "Tractor", "", "", "Asset", 25000.005, 1, 0});  // no item
  addBookLine({"Farm", "Feed Inventory", "Corn", "Bin 1", "Asset", 800, 100, 5000});
  addBookLine({"Farm", "Stocks", " ", " ", "Asset", 300.129, 0, 0});  // item, Same True
  addBookLine({"Liabilities", "Bank Loan", " ", " ", "Liability", 12000.5, 0, 0});
  addBookLine({"Farm", "Retained Earnings", " ", " ", "NetWorth", 4000, 0, 0});
  addBookLine({"Cash", "Cash", " ", "Checking", "Asset", 900, 0, 0});
  addBookLine({" ", "Tractor", " ", " ", "Asset", 7, 0, 0});         // no entity
  addBookLine({"Farm", "", " ", " ", "Asset", 7, 0, 0});             // no account
  addBookLine({"Farm", "Tractor", "Hay", " ", "Asset", 2, -1, -1});  // adds up to zero
  addItem({"Farm", "Feed Inventory", "Corn", "Bin 1"}, 950.555, false, 120, 6000);
  addItem({"Farm", "Stocks", " ", " "}, 999, true);
  addItem({"Farm", "Tractor", " ", "Old Tractor"}, 1500, true, 1);  // no book line
  addItem({"Liabilities", "Bank Loan", " ", " "}, 1, false);        // never applied
  addItem({"Farm", "Unknown", " ", " "}, 10, false);                // no Accounts2 row

  BuildMarketWorkTable(books());

  EXPECT_EQ(lines({"Entity", "Account", "Enterprise", "Group", "Type", "AccountBalance", "Units",
                   "Weight", "Same", "AssetStuff", "DetailedNW", "ShowMe", "EAEG", "MainIndexer",
                   "Indexer", "TaxLine"}),
            (std::vector<std::string>{
                "Cash|Cash| |Checking|Asset|900|0|0|-1|0|-1|0|Cash * Cash *  * Checking|3|3601|601",
                "Farm|Feed Inventory|Corn|Bin 1|Asset|950.555|120|6000|-1|0|-1|-1|"
                "Farm * Feed Inventory * Corn * Bin 1|3|3714|714",
                "Farm|Retained Earnings| | |NetWorth|4000|0|0|-1|0|-1|-1|"
                "Farm * Retained Earnings *  * |5|5940|940",
                "Farm|Stocks| | |Asset|300.13|0|0|-1|0|-1|-1|Farm * Stocks *  * |3|3708|708",
                "Farm|Tractor| | |Asset|25000.01|1|0|-1|0|-1|-1|Farm * Tractor *  * |3|3735|735",
                "Farm|Tractor| |Old Tractor|Asset|1500|1|0|-1|-1|0|-1|"
                "Farm * Tractor *  * Old Tractor|3|3735|735",
                "Farm|Tractor|Hay| |Asset|2|-1|-1|-1|0|-1|0|Farm * Tractor * Hay * |3|3735|735",
                "Farm|Unknown| | |Asset|10|0|0|-1|-1|0|-1|Farm * Unknown *  * |3|3000|0",
                "Liabilities|Bank Loan| | |Liability|12000.5|0|0|-1|0|-1|-1|"
                "Liabilities * Bank Loan *  * |4|4801|801",
            }));
}

// An item sold or traded earlier (its postings net to nothing) is no asset any more, though its
// register row keeps its market value; an item the books never held keeps its line.
TEST_F(MarketWorkTableTest, ItemsThatLeftTheBooksAreNotCounted) {
  auto post = [&](long t, const char* group, double amount, double units) {
    books().execute(
        "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], "
        "AmountAdjustment, UnitAdjustment, WeightAdjustment, [Date]) VALUES (?, 1, 'Farm', "
        "'Tractor', ' ', ?, ?, ?, 0, #2025-03-01#)",
        {Value(static_cast<long long>(t)), Value(group), Value(amount), Value(units)});
  };
  post(1, "Sold Tractor", 30000, 1);
  post(2, "Sold Tractor", -30000, -1);
  post(3, "Traded Tractor", 20000, 0);
  post(4, "Traded Tractor", -20000, 0);
  addBookLine({"Farm", "Tractor", " ", "Sold Tractor", "Asset", 0, 0, 0});
  addItem({"Farm", "Tractor", " ", "Sold Tractor"}, 30000, false, 1);
  addItem({"Farm", "Tractor", " ", "Traded Tractor"}, 20000, false, 1);  // no book line
  addItem({"Farm", "Tractor", " ", "Old Tractor"}, 1500, false, 1);      // never on the books
  BuildMarketWorkTable(books());
  EXPECT_EQ(lines({"Group", "AccountBalance"}, " where AccountBalance <> 0"),
            (std::vector<std::string>{"Old Tractor|1500"}));
}

// What an item has left is counted to the end of the report period (12/31/2025 in these
// books): an item sold after it is still held at the period's end, and a posting without a
// date is counted on no day.
TEST_F(MarketWorkTableTest, WhatLeftTheBooksIsCountedToThePeriodsEnd) {
  auto post = [&](long t, const char* group, double amount, double units, const Value& date) {
    books().execute(
        "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], "
        "AmountAdjustment, UnitAdjustment, WeightAdjustment, [Date]) VALUES (?, 1, 'Farm', "
        "'Tractor', ' ', ?, ?, ?, 0, ?)",
        {Value(static_cast<long long>(t)), Value(group), Value(amount), Value(units), date});
  };
  post(1, "Sold Later", 30000, 1, Value("2025-03-01"));
  post(2, "Sold Later", -30000, -1, Value("2026-02-01"));
  post(3, "Undated Sale", 20000, 1, Value("2025-03-01"));
  post(4, "Undated Sale", -20000, -1, Value());
  post(5, "Sold", 10000, 1, Value("2025-03-01"));
  post(6, "Sold", -10000, -1, Value("2025-12-31"));
  for (const char* group : {"Sold Later", "Undated Sale", "Sold"})
    addItem({"Farm", "Tractor", " ", group}, 500, false, 1);  // no book lines
  BuildMarketWorkTable(books());
  EXPECT_EQ(lines({"Group", "AccountBalance"}),
            (std::vector<std::string>{"Sold Later|500", "Undated Sale|500"}));
}

// What an item has left on the books and what a line shows are compared exactly: units of 0.1
// and 0.2 sold as 0.3 leave nothing (in doubles 0.1 + 0.2 - 0.3 is 5.6e-17), and a line of
// 0.10, 0.2 units and -0.3 weight adds up to zero.
TEST_F(MarketWorkTableTest, WhatIsLeftAndWhatIsShownAreComparedExactly) {
  auto post = [&](long t, double amount, double units) {
    books().execute(
        "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], "
        "AmountAdjustment, UnitAdjustment, WeightAdjustment, [Date]) VALUES (?, 1, 'Farm', "
        "'Tractor', ' ', 'Split Tractor', ?, ?, 0, #2025-03-01#)",
        {Value(static_cast<long long>(t)), Value(amount), Value(units)});
  };
  post(1, 0.1, 0.1);
  post(2, 0.2, 0.2);
  post(3, -0.3, -0.3);
  addItem({"Farm", "Tractor", " ", "Split Tractor"}, 20000, false, 1);  // no book line
  addBookLine({"Farm", "Tractor", "Oats", " ", "Asset", 0.1, 0.2, -0.3});
  BuildMarketWorkTable(books());
  EXPECT_EQ(count("SELECT Count(*) FROM MarketValueStuff WHERE [Group] = 'Split Tractor'"), 0);
  EXPECT_EQ(lines({"Enterprise", "ShowMe"}, " WHERE Enterprise = 'Oats'"),
            (std::vector<std::string>{"Oats|0"}));
}

// Keys meet as the books' look-ups by key compare names: letter case does not count.
TEST_F(MarketWorkTableTest, KeysMeetAsTheBooksCompareNames) {
  books().execute("Delete * from Accounts2");
  books().execute(
      "INSERT INTO Accounts2 (Entity, Account, Type, TaxLine) VALUES ('farm', 'TRACTOR', "
      "'Asset', ' 735')");
  books().execute(
      "INSERT INTO Accounts2 (Entity, Account, Type, TaxLine) VALUES ('Farm', 'Tractor', "
      "'Asset', ' 999')");
  addBookLine({"Farm", "Tractor", " ", "JD", "Asset", 100, 0, 0});
  addItem({"FARM", "tractor", " ", "jd"}, 70, false);
  addItem({"Farm", "Tractór", " ", "JD"}, 5, true);  // not the same name
  BuildMarketWorkTable(books());
  EXPECT_EQ(lines({"Account", "AccountBalance", "Indexer", "AssetStuff"}),
            (std::vector<std::string>{"Tractor|70|3735|0", "Tractór|5|3000|-1"}));
}

TEST_F(MarketWorkTableTest, OpeningWritesNothingIntoTheAssetRegister) {
  addBookLine({"Farm", "Tractor", " ", " ", "Asset", 25000, 0, 0});
  addBookLine({"Farm", "Stocks", " ", " ", "Asset", 300, 0, 0});
  addItem({"Farm", "Stocks", " ", " "}, 999, false);
  const auto before = assetRows();
  BuildMarketWorkTable(books());
  BuildMarketWorkTable(books());
  EXPECT_EQ(assetRows(), before);
  // The book line without an item stands at book value.
  EXPECT_EQ(lines({"Account", "AccountBalance"}),
            (std::vector<std::string>{"Stocks|999", "Tractor|25000"}));
}

TEST_F(MarketWorkTableTest, EachOpeningRebuildsTheTableAndItsQueries) {
  // The books come with the table and its queries; books made before them lack both.
  EXPECT_TRUE(books().hasTable("MarketValueStuff"));
  for (const char* q : {"MarketFiller", "GeneralMarketNW", "FaceMarketNW", "DetailedMarketNW"}) {
    EXPECT_TRUE(books().hasQuery(q)) << q;
    books().deleteQueryDef(q);
  }
  books().execute("Drop Table MarketValueStuff");
  addBookLine({"Farm", "Tractor", " ", " ", "Asset", 100, 0, 0});
  addBookLine({"Farm", "Stocks", " ", " ", "Asset", 0, 0, 0});
  BuildMarketWorkTable(books());
  books().execute(
      "INSERT INTO MarketValueStuff (Entity, Account, Enterprise, [Group], Type, AccountBalance) "
      "VALUES ('Farm', 'Typed', ' ', ' ', 'Asset', 5)");
  BuildMarketWorkTable(books());
  EXPECT_EQ(lines({"Account"}), (std::vector<std::string>{"Stocks", "Tractor"}));
  for (const char* q : {"MarketFiller", "GeneralMarketNW", "FaceMarketNW", "DetailedMarketNW"})
    EXPECT_TRUE(books().hasQuery(q)) << q;
  // The grid keeps the zero line; the statements leave it out.
  EXPECT_EQ(count("SELECT Count(*) FROM MarketFiller"), 2);
  EXPECT_EQ(count("SELECT Count(*) FROM DetailedMarketNW"), 1);
  EXPECT_EQ(count("SELECT Count(*) FROM GeneralMarketNW"), 1);
  auto face = books().openRecordset("FaceMarketNW");
  EXPECT_EQ(face->field("TaxLine").toInt(), 735);
  EXPECT_DOUBLE_EQ(face->field("Amount").toDouble(), 100);
  auto filler = books().openRecordset("MarketFiller");
  EXPECT_EQ(filler->field("EAEG").toString(), "Farm * Stocks *  * ");
}

TEST_F(MarketWorkTableTest, ARebuildThatFailsLeavesTheLastTable) {
  addBookLine({"Farm", "Tractor", " ", " ", "Asset", 100, 0, 0});
  addItem({"Farm", "Tractor", " ", "Old"}, 50, true);
  BuildMarketWorkTable(books());
  addBookLine({"Farm", "Stocks", " ", " ", "Asset", 300, 0, 0});
  EXPECT_GT(qv::test::runFaultLoop({&books()}, [&] { BuildMarketWorkTable(books()); }), 5);
  EXPECT_EQ(lines({"Account", "Group"}),
            (std::vector<std::string>{"Stocks| ", "Tractor| ", "Tractor|Old"}));
}

TEST_F(MarketWorkTableTest, AsOfDateIsTheSavedEndingDate) {
  EXPECT_EQ(MarketAsOfDate(books()), (qv::basic::Date{2025, 12, 31}));
  books().execute("Delete * from DateRanges");
  EXPECT_THROW(MarketAsOfDate(books()), qv::db::DbError);
}

}  // namespace
}  // namespace qv::books::test

namespace qv::books::test {
namespace {

// The book lines as the statements give them: the real DetailedNetWorthAfter over postings to
// the end of the report period.
TEST(MarketWorkTableOverTheStatements, BookBalancesAtThePeriodEnd) {
  qv::test::TempDir dir;
  auto books = qv::db::Database::open(dir.copyFromProgram("CompanyDefault.MDB"));
  books->execute("Delete * from Accounts2");
  books->execute(
      "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, [Tax Schedule], Visible) "
      "VALUES ('Farm', 'Tractor', 'Non-Taxable', 'Asset', 'DB', 'Mach', True)");
  books->execute(
      "INSERT INTO Accounts2 (Entity, Account, Type, Indicator, TaxLine) VALUES ('Farm', "
      "'Tractor', 'Asset', 'DB', ' 735')");
  const struct {
    int transaction;
    const char* date;
    double adjustment;
    double units;
  } postings[] = {{1, "2025-02-01", 20000.004, 1},
                  {2, "2025-06-01", 5000, 1},
                  {3, "2026-02-01", 999, 1}};  // after the period
  for (const auto& p : postings)
    books->execute(
        "INSERT INTO Details ([Transaction], Type, [Date], Amount, Entity, Account, Enterprise, "
        "[Group], DRorCR, Adjustment, AmountAdjustment, UnitAdjustment, WeightAdjustment, Line) "
        "VALUES (?, 'Beginning', ?, ?, 'Farm', 'Tractor', ' ', 'JD', 'DB', ?, 0, ?, 0, 0)",
        {Value(p.transaction), Value(p.date), Value(p.adjustment), Value(p.adjustment),
         Value(p.units)});
  qv::reports::DateWindowQueries(*books, {2025, 1, 1}, {2025, 12, 31});
  BuildMarketWorkTable(*books);
  auto rs = books->openRecordset("SELECT * FROM MarketValueStuff");
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("EAEG").toString(), "Farm * Tractor *  * JD");
  EXPECT_DOUBLE_EQ(rs->field("AccountBalance").toDouble(), 25000);
  EXPECT_DOUBLE_EQ(rs->field("Units").toDouble(), 2);
  EXPECT_EQ(rs->field("Indexer").toInt(), 3735);
  rs->MoveNext();
  EXPECT_TRUE(rs->EOF());
}

}  // namespace
}  // namespace qv::books::test
