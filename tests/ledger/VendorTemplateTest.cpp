/*
 * These tests pin down how a stored vendor fills a purchase: the header texts, the amount, and the
 * split of that amount over the template lines. Plain functions are run from case tables, while
 * the save, search and chart checks run on a fresh copy of the company database opened in a
 * temporary directory. The full path is saveNewVendor, findVendorByPrefix, vendorHeaderAmount,
 * loadVendorLines and applyVendorTemplate, and chooseVendor covers the same ground from the typed
 * text on. Amounts are compared as text, so a change in rounding or in the number of decimals
 * shows up as a failure.
 */
#include "ledger/VendorTemplate.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/db/Database.h"
#include "support/TempDir.h"

namespace qv::ledger {
namespace {

// Builds a template line where only the account, the two figures and the balance flag vary.
// Enterprise and group hold one blank rather than an empty text, the form an unset cell has
// throughout these tests.
VendorLine line(const char* account, double amount, double percent, bool balance) {
  VendorLine l;
  l.Entity = QStringLiteral("Farm");
  l.Account = QString::fromLatin1(account);
  l.Enterprise = QStringLiteral(" ");
  l.Group = QStringLiteral(" ");
  l.Amount = qv::basic::Money::ofDouble(amount);
  l.Percent = qv::basic::FourPlaces::ofDouble(percent);
  l.Balance = balance;
  l.AccountType = QStringLiteral("DB");
  return l;
}

TEST(VendorHeaderFill, NameAddressCityLineAndMemo) {
  VendorRecord v;
  // The key joins name and type with an @ sign. The header must take its name from VName, so the
  // key differs from it here to show a mix-up.
  v.vIndex = QStringLiteral("Smith@North");
  v.VName = QStringLiteral("Smith");
  v.vType = QStringLiteral("North");
  v.VAddress1 = QStringLiteral("1 Main St");
  v.VAddress2 = QStringLiteral(" ");
  v.VCity = QStringLiteral("Fresno");
  v.VState = QStringLiteral("CA");
  v.VZIP = QStringLiteral("93701");
  v.CheckMemo = QStringLiteral("Acct 7");
  VendorHeader h = vendorHeader(v);
  EXPECT_EQ(h.Name, QStringLiteral("Smith"));  // the name alone, without the extension
  EXPECT_EQ(h.Address1, QStringLiteral("1 Main St"));
  EXPECT_EQ(h.Address2, QStringLiteral(" "));
  // The city line is city, comma, blank, state, two blanks, ZIP. The test compares the exact
  // spacing.
  EXPECT_EQ(h.CSZ, QStringLiteral("Fresno, CA  93701"));
  EXPECT_EQ(h.Memo, QStringLiteral("Acct 7"));

  v.VCity = QString();  // no city: no city line, even with state and ZIP
  // An unset memo comes out as one blank, while the city line above becomes an empty text; the two
  // are not interchangeable.
  v.CheckMemo = QString();
  h = vendorHeader(v);
  EXPECT_EQ(h.CSZ, QStringLiteral(""));
  EXPECT_EQ(h.Memo, QStringLiteral(" "));
}

// The vendor's default replaces the typed amount only when that is empty or zero. Barter forces
// 0.00 whatever was typed or stored, and any other readable figure is kept and rewritten with two
// decimals, so "$5" gives 5.00 and "-5" gives -5.00.
TEST(VendorHeaderFill, AmountWhileAdding) {
  struct Case {
    const char* typed;
    double vendorDefault;
    bool barter;
    const char* shown;
  } cases[] = {
      {"0.00", 150, false, "150.00"},
      {"", 150, false, "150.00"},
      {"80.00", 150, false, "80.00"},
      // What the amount rule refuses stays as typed, for the posting to name.
      {"abc", 12.5, false, "abc"},
      {"12abc", 12.5, false, "12abc"},
      {"$5", 150, false, "5.00"},
      {"0", 150, true, "0.00"},
      {"80", 150, true, "0.00"},
      {"10.006", 0, false, "10.01"},
      {"0", 99.994, false, "99.99"},
      {"0", 0, false, "0.00"},
      {"-5", 150, false, "-5.00"},
      // Half a cent up on the decimal value; a figure too large to hold stays for the save.
      {"2.675", 0, false, "2.68"},
      {"-2.675", 0, false, "-2.68"},
      {"1e308", 150, false, "1e308"},
  };
  for (const auto& c : cases) {
    // The typed text goes in as a string and the default as Money, because a text that cannot be
    // read has to be able to come back unchanged.
    EXPECT_EQ(vendorHeaderAmount(QString::fromLatin1(c.typed),
                                 qv::basic::Money::ofDouble(c.vendorDefault), c.barter),
              QString::fromLatin1(c.shown))
        << c.typed << " " << c.vendorDefault;
  }
}

// Fixed lines keep their amount, percent lines take their share of the whole amount, and the
// balance line gets what is left after both. With 100.00, a fixed 25.00 and 10 percent leave 100 -
// 25 - 10 = 65.00. Shares are rounded per line, half a cent up: 50 percent of 0.25 is 0.125, shown
// as 0.13, and the balance line then gets 0.12. A balance line above a fixed line still sees it:
// 50 - 10 gives 40.00.
TEST(VendorTemplateApply, PercentSplitFixedLinesAndTheBalanceLine) {
  struct Case {
    const char* what;
    // The template as stored, in grid order. The expected amounts are longer than this list,
    // because the result ends with an empty row reading 0.00; an empty template gives two such
    // rows.
    std::vector<VendorLine> lines;
    const char* amount;
    std::vector<const char*> amounts;  // every grid row below the heading
    // What the lines leave undistributed. Three shares of 33.33 percent of 100.00 add up to 99.99,
    // so 0.01 stays here when no line is marked to take it.
    const char* toBalance;
  } cases[] = {
      {"40 percent and a balance line",
       {line("Feed", 0, 40, false), line("Fuel", 0, 0, true)},
       "100.00",
       {"40.00", "60.00", "0.00"},
       "0.00"},
      {"a fixed line, a percent line, the balance line",
       {line("Feed", 25, 0, false), line("Fuel", 0, 10, false), line("Vet", 0, 0, true)},
       "100.00",
       {"25.00", "10.00", "65.00", "0.00"},
       "0.00"},
      {"shares that do not divide evenly leave the cent to the balance line",
       {line("Feed", 0, 33.333, false), line("Fuel", 0, 33.333, false), line("Vet", 0, 0, true)},
       "100.00",
       {"33.33", "33.33", "33.34", "0.00"},
       "0.00"},
      {"without a balance line the odd cent stays in To Balance",
       {line("Feed", 0, 33.33, false), line("Fuel", 0, 33.33, false), line("Vet", 0, 33.33, false)},
       "100.00",
       {"33.33", "33.33", "33.33", "0.00"},
       "0.01"},
      {"half a cent goes up",
       {line("Feed", 0, 50, false), line("Fuel", 0, 0, true)},
       "0.25",
       {"0.13", "0.12", "0.00"},
       "0.00"},
      {"negative amounts",
       {line("Feed", 0, 40, false), line("Fuel", 0, 0, true)},
       "-100",
       {"-40.00", "-60.00", "0.00"},
       "0.00"},
      {"a stored fixed amount is shown with two decimals",
       {line("Feed", 12.5, 0, false)},
       "20",
       {"12.50", "0.00"},
       "7.50"},
      {"fixed lines larger than the amount leave the balance line negative",
       {line("Feed", 120, 0, false), line("Fuel", 0, 0, true)},
       "100.00",
       {"120.00", "-20.00", "0.00"},
       "0.00"},
      {"two balance lines: the first takes the rest, the second nothing",
       {line("Feed", 0, 0, true), line("Fuel", 10, 0, false), line("Vet", 0, 0, true)},
       "50",
       {"40.00", "10.00", "0.00", "0.00"},
       "0.00"},
      {"no template line: two empty rows and the whole amount to balance",
       {},
       "80.00",
       {"0.00", "0.00"},
       "80.00"},
  };
  for (const auto& c : cases) {
    const AppliedTemplate t = applyVendorTemplate(c.lines, QString::fromLatin1(c.amount));
    // The sizes are asserted first, since the loop below indexes the result by the expected list
    // and would read past its end if the result were shorter.
    ASSERT_EQ(t.lines.size(), c.amounts.size()) << c.what;
    for (std::size_t i = 0; i < c.amounts.size(); ++i) {
      // Row numbers in the message count from 1, as the grid's rows below its heading do.
      EXPECT_EQ(t.lines[i].Amount, QString::fromLatin1(c.amounts[i])) << c.what << " row " << i + 1;
    }
    EXPECT_EQ(t.toBalance, QString::fromLatin1(c.toBalance)) << c.what;
  }
}

TEST(VendorTemplateApply, CellsOfTheLines) {
  std::vector<VendorLine> lines{line("Feed", 0, 25, false), line("Fuel", 0, 0, true)};
  // Group and side are changed on one line apiece, so that a cell copied from the wrong line or
  // filled with a fixed value would be noticed.
  lines[0].Group = QStringLiteral("Wheat");
  lines[1].AccountType = QStringLiteral("CR");
  const AppliedTemplate t = applyVendorTemplate(lines, QStringLiteral("200.00"));
  // Two template lines and the empty row behind them.
  ASSERT_EQ(t.lines.size(), 3u);
  EXPECT_EQ(t.lines[0].Entity, QStringLiteral("Farm"));
  EXPECT_EQ(t.lines[0].Account, QStringLiteral("Feed"));
  EXPECT_EQ(t.lines[0].Group, QStringLiteral("Wheat"));
  // The percent is shown without padding, 25 and not 25.00, unlike the amounts.
  EXPECT_EQ(t.lines[0].Percent, QStringLiteral("25"));
  EXPECT_EQ(t.lines[0].Balance, QStringLiteral("No"));
  EXPECT_EQ(t.lines[1].Balance, QStringLiteral("Yes"));
  EXPECT_EQ(t.lines[1].Side, QStringLiteral("CR"));
  // The first line takes 25 percent of 200.00, which is 50.00, and the balance line gets the other
  // 150.00.
  EXPECT_EQ(t.lines[1].Amount, QStringLiteral("150.00"));
  // Units, weights and comment stay empty.
  EXPECT_TRUE(t.lines[0].Units.isEmpty());
  EXPECT_TRUE(t.lines[0].Weights.isEmpty());
  EXPECT_TRUE(t.lines[0].Comment.isEmpty());
  EXPECT_TRUE(t.lines[2].Entity.isEmpty());
}

// Runs the whole path on a real database file: save, find by prefix, take the default amount, load
// the lines and split. It guards the agreement between what the save writes and what the split
// reads, which the tests on hand-built lines cannot show.
TEST(VendorTemplateApply, AVendorSavedAndChosenForAPurchase) {
  qv::test::TempDir dir;
  auto books = qv::db::Database::open(dir.copyFromProgram("CompanyDefault.MDB"));
  VendorRecord v;
  v.VName = QStringLiteral("Valley Co-op");
  v.vType = QStringLiteral(" ");
  v.VDefault = qv::basic::Money::whole(150);
  // Three rows get filled and the fourth stays empty.
  VendorGridRows grid(4);
  const char* accounts[] = {"Feed", "Fuel", "Vet"};
  for (int i = 0; i < 3; ++i) {
    grid[i].Entity = QStringLiteral("Farm");
    grid[i].Account = QString::fromLatin1(accounts[i]);
    grid[i].Enterprise = QStringLiteral(" ");
    grid[i].Group = QStringLiteral(" ");
    grid[i].Amount = QStringLiteral("0.00");
    grid[i].Percent = QStringLiteral("0.00");
    grid[i].Balance = QStringLiteral("No");
    grid[i].Side = QStringLiteral("DB");
  }
  // Feed is now fixed at 20.00 and Fuel takes 15 percent. Vet keeps neither figure and still reads
  // No under Balance, yet it is expected below to take the rest.
  grid[0].Amount = QStringLiteral("20.00");
  grid[1].Percent = QStringLiteral("15");
  ASSERT_TRUE(saveNewVendor(*books, v, grid).saved());

  // The search ignores case and needs only the beginning of the key: "valley" finds "Valley
  // Co-op".
  const auto chosen = findVendorByPrefix(*books, QStringLiteral("valley"));
  // The result is dereferenced from here on, so a failed search has to stop the test.
  ASSERT_TRUE(chosen);
  const QString amount = vendorHeaderAmount(QStringLiteral("0.00"), chosen->VDefault, false);
  EXPECT_EQ(amount, QStringLiteral("150.00"));
  const AppliedTemplate t = applyVendorTemplate(loadVendorLines(*books, chosen->vIndex), amount);
  ASSERT_EQ(t.lines.size(), 4u);
  EXPECT_EQ(t.lines[0].Amount, QStringLiteral("20.00"));
  EXPECT_EQ(t.lines[1].Amount, QStringLiteral("22.50"));
  // The default of 150.00 less 20.00 fixed and 22.50 for the 15 percent leaves 107.50, so nothing
  // remains to balance.
  EXPECT_EQ(t.lines[2].Amount, QStringLiteral("107.50"));
  EXPECT_EQ(t.toBalance, QStringLiteral("0.00"));
}

// Builds a grid line from cell texts instead of numbers, so that cases can hold what a user might
// type, such as "abc" or an empty cell. The account is the same for all; the entity tells lines
// apart.
DistributionLine cells(const char* entity, const char* amount, const char* percent,
                       const char* balance, const char* side = "DB") {
  DistributionLine r;
  r.Entity = QString::fromLatin1(entity);
  r.Account = QStringLiteral("Feed");
  r.Amount = QString::fromLatin1(amount);
  r.Percent = QString::fromLatin1(percent);
  r.Balance = QString::fromLatin1(balance);
  r.Side = QString::fromLatin1(side);
  return r;
}

// Gives its test a database holding one vendor, "Valley Co-op" of type "North" with a default of
// 150.00: Feed takes 40 percent, and Fuel, which has no figure, takes the rest. The expected
// amounts in the cases rest on these values.
class VendorChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    books = qv::db::Database::open(dir.copyFromProgram("CompanyDefault.MDB"));
    VendorRecord v;
    v.VName = QStringLiteral("Valley Co-op");
    v.vType = QStringLiteral("North");
    v.VAddress1 = QStringLiteral("PO Box 9");
    v.VCity = QStringLiteral("Tulare");
    v.VState = QStringLiteral("CA");
    v.VZIP = QStringLiteral("93274");
    v.VDefault = qv::basic::Money::whole(150);
    VendorGridRows grid(3);
    for (auto& r : grid) {
      r.Enterprise = QStringLiteral(" ");
      r.Group = QStringLiteral(" ");
      r.Side = QStringLiteral("DB");
    }
    grid[0].Entity = QStringLiteral("Farm");
    grid[0].Account = QStringLiteral("Feed");
    grid[0].Percent = QStringLiteral("40");
    grid[1].Entity = QStringLiteral("Farm");
    grid[1].Account = QStringLiteral("Fuel");
    // A fatal failure in SetUp makes gtest skip the test body, so no case runs against a vendor
    // that was not saved.
    ASSERT_TRUE(saveNewVendor(*books, v, grid).saved());
  }

  // Stands for lines already on the screen. The 30.00 on Rent is the marker: if it is still there
  // after a choice, the lines were kept; otherwise the template replaced them.
  DistributionLines oldLines() {
    DistributionLine l;
    l.Entity = QStringLiteral("Farm");
    l.Account = QStringLiteral("Rent");
    l.Amount = QStringLiteral("30.00");
    return {l, DistributionLine{}};
  }

  // Declared before books and therefore destroyed after it, so the database handle is let go while
  // the directory object still exists.
  qv::test::TempDir dir;
  std::shared_ptr<qv::db::Database> books;
};

// A vendor is applied only when a mode is on and a key begins with the text. Adding replaces
// amount and lines: 150.00 gives 60.00 and 90.00, a typed 80 gives 32.00 and 48.00. Editing fills
// the header but keeps both, and only works out the balance: 100 - 30.00 = 70.00. In the cases
// where nothing is applied, the balance text stays empty.
TEST_F(VendorChoiceTest, WhatAChoiceFills) {
  struct Case {
    const char* what;
    const char* text;
    bool adding;
    bool editing;
    const char* amount;
    bool barter;
    bool applied;
    bool addNew;
    const char* amountAfter;
    std::vector<const char*> lineAmounts;
    const char* toBalance;
  } cases[] = {
      {"one blank", " ", true, false, "0.00", false, false, false, "0.00", {"30.00", ""}, ""},
      {"empty", "", true, false, "0.00", false, false, false, "0.00", {"30.00", ""}, ""},
      {"add new vendor, whatever the mode",
       " ADD NEW VENDOR",
       false,
       false,
       "0.00",
       false,
       false,
       true,
       "0.00",
       {"30.00", ""},
       ""},
      {"neither adding nor editing",
       "Valley",
       false,
       false,
       "0.00",
       false,
       false,
       false,
       "0.00",
       {"30.00", ""},
       ""},
      {"no key begins with the text",
       "Zed",
       true,
       false,
       "0.00",
       false,
       false,
       false,
       "0.00",
       {"30.00", ""},
       ""},
      {"adding with amount 0 takes the default",
       "valley",
       true,
       false,
       "0.00",
       false,
       true,
       false,
       "150.00",
       {"60.00", "90.00", "0.00"},
       "0.00"},
      {"adding with an amount keeps it",
       "Valley Co-op@N",
       true,
       false,
       "80",
       false,
       true,
       false,
       "80.00",
       {"32.00", "48.00", "0.00"},
       "0.00"},
      {"barter",
       "Valley",
       true,
       false,
       "80",
       true,
       true,
       false,
       "0.00",
       {"0.00", "0.00", "0.00"},
       "0.00"},
      {"editing leaves amount and lines",
       "Valley",
       false,
       true,
       "100",
       false,
       true,
       false,
       "100",
       {"30.00", "0.00"},
       "70.00"},
  };
  for (const auto& c : cases) {
    // oldLines() is called anew for every case, so no case sees lines another one has changed.
    const VendorChoice v = chooseVendor(*books, QString::fromLatin1(c.text), c.adding, c.editing,
                                        QString::fromLatin1(c.amount), c.barter, oldLines());
    EXPECT_EQ(v.applied, c.applied) << c.what;
    EXPECT_EQ(v.addNewVendor, c.addNew) << c.what;
    EXPECT_EQ(v.amount, QString::fromLatin1(c.amountAfter)) << c.what;
    ASSERT_EQ(v.lines.size(), c.lineAmounts.size()) << c.what;
    for (std::size_t i = 0; i < v.lines.size(); ++i) {
      EXPECT_EQ(v.lines[i].Amount, QString::fromLatin1(c.lineAmounts[i])) << c.what << " " << i;
    }
    EXPECT_EQ(v.toBalance, QString::fromLatin1(c.toBalance)) << c.what;
    // The header is looked at only after an applied choice; the table makes no statement about it
    // otherwise.
    if (c.applied) {
      EXPECT_EQ(v.header.Name, QStringLiteral("Valley Co-op")) << c.what;
      EXPECT_EQ(v.header.CSZ, QStringLiteral("Tulare, CA  93274")) << c.what;
      EXPECT_EQ(v.header.Memo, QStringLiteral(" ")) << c.what;
    }
  }
}

// A line is fixed, by percent, or the balance line, but not two of these at once, so a readable
// entry in one cell resets the others. An unreadable one resets nothing, and neither does a
// percent of zero. An empty amount becomes 0.00 and leaves the percent of 5 alone.
TEST(VendorGridRules, EditorsKeepAmountPercentAndBalanceApart) {
  struct Case {
    const char* what;
    bool amountEditor;
    DistributionLine before;
    DistributionLine after;
  } cases[] = {
      {"an amount clears percent and balance", true, cells("A", "7", "25.00", "Yes"),
       cells("A", "7.00", "0.00", "No")},
      {"letters stay as typed and change nothing else", true, cells("A", "abc", "25.00", "Yes"),
       cells("A", "abc", "25.00", "Yes")},
      {"a figure too large stays as typed", true, cells("A", "1e308", "25.00", "Yes"),
       cells("A", "1e308", "25.00", "Yes")},
      {"letters in the percent stay as typed", false, cells("A", "12.00", "12abc", "Yes"),
       cells("A", "12.00", "12abc", "Yes")},
      {"a percent past four places' room stays as typed", false, cells("A", "12.00", "1e12", "Yes"),
       cells("A", "12.00", "1e12", "Yes")},
      {"an empty amount is 0.00", true, cells("A", "", "5", "No"), cells("A", "0.00", "5", "No")},
      {"a percent clears amount and balance", false, cells("A", "12.00", "40", "Yes"),
       cells("A", "0.00", "40.00", "No")},
      {"a zero percent changes nothing else", false, cells("A", "12.00", "0", "Yes"),
       cells("A", "12.00", "0.00", "Yes")},
      {"a negative amount", true, cells("A", "-3.5", "1", " "), cells("A", "-3.50", "0.00", "No")},
  };
  for (const auto& c : cases) {
    // The edited line is rows[0], but the editors are given 1: they count grid rows, where row 0
    // is the heading. The second, empty line closes the grid.
    VendorGridRows rows{c.before, DistributionLine{}};
    if (c.amountEditor) {
      vendorAmountEdited(rows, 1);
    } else {
      vendorPercentEdited(rows, 1);
    }
    // Compares whole lines, so a change to a cell that should have been left alone fails as well.
    EXPECT_EQ(rows[0], c.after) << c.what;
  }
}

// Turning a line to Yes zeroes its amount and percent and sets any other Yes back to No, leaving
// one balance line. The line then changes places with the last one reading No. In the first case C
// drops to No, becomes that last line, and swaps with A, whose CR side travels along.
TEST(VendorGridRules, ApplyBalanceToggle) {
  const DistributionLine empty;
  struct Case {
    const char* what;
    VendorGridRows before;
    // Grid row counted from 1, so 2 means the second line of the list.
    int clicked;
    VendorGridRows after;
  } cases[] = {
      {"No becomes Yes and moves behind the last line reading No",
       {cells("A", "5.00", "0.00", "No", "CR"), cells("B", "1.00", "0.00", "No"),
        cells("C", "2.00", "0.00", "Yes"), empty},
       1,
       {cells("C", "2.00", "0.00", "No"), cells("B", "1.00", "0.00", "No"),
        cells("A", "0.00", "0.00", "Yes", "CR"), empty}},
      {"Yes becomes No and nothing moves",
       {cells("A", "0.00", "0.00", "Yes"), cells("B", "1.00", "0.00", "No"), empty},
       1,
       {cells("A", "0.00", "0.00", "No"), cells("B", "1.00", "0.00", "No"), empty}},
      {"a blank cell becomes No",
       {cells("A", "1.00", "0.00", ""), cells("B", "1.00", "0.00", " "), empty},
       2,
       {cells("A", "1.00", "0.00", ""), cells("B", "1.00", "0.00", "No"), empty}},
      {"the last line stays where it is",
       {cells("A", "1.00", "0.00", "No"), cells("B", "1.00", "10.00", "No"), empty},
       2,
       {cells("A", "1.00", "0.00", "No"), cells("B", "0.00", "0.00", "Yes"), empty}},
      {"blank lines below are not considered",
       {cells("A", "1.00", "0.00", "No"), cells("B", "1.00", "0.00", ""), empty},
       1,
       {cells("A", "0.00", "0.00", "Yes"), cells("B", "1.00", "0.00", ""), empty}},
  };
  for (const auto& c : cases) {
    VendorGridRows rows = c.before;
    toggleApplyBalance(rows, c.clicked);
    EXPECT_EQ(rows, c.after) << c.what;
  }
}

// The lines' amounts are taken off the default: 150 - 20.00 - 12.50 = 117.50. The cell "abc"
// counts as nothing, and an empty default counts as zero, which gives -32.50.
TEST(VendorGridRules, ToBalanceOfTheDefaultAmount) {
  VendorGridRows rows{cells("A", "20.00", "0", "No"), cells("B", "abc", "0", "No"),
                      cells("C", "12.5", "0", "No"), DistributionLine{}};
  EXPECT_EQ(vendorToBalance(rows, QStringLiteral("150")), QStringLiteral("117.50"));
  EXPECT_EQ(vendorToBalance(rows, QStringLiteral("")), QStringLiteral("-32.50"));
  // The default amount is read whole, as its box reads it.
  EXPECT_EQ(vendorToBalance(rows, QStringLiteral("12,345.67")), QStringLiteral("12313.17"));
  EXPECT_EQ(vendorToBalance(rows, QStringLiteral("$50")), QStringLiteral("17.50"));
}

TEST(VendorGridRules, LineCheckAgainstTheChart) {
  qv::test::TempDir dir;
  auto books = qv::db::Database::open(dir.copyFromProgram("CompanyDefault.MDB"));
  // The check looks names up in the books, so one account, one enterprise and one group are
  // entered for Farm. They are the only names the cases expect to be accepted.
  books->execute(
      "INSERT INTO Accounts (Entity, Account, Type, Indicator, Visible) VALUES ('Farm', 'Feed', "
      "'Expense', 'DB', True)");
  books->execute(
      "INSERT INTO Enterprises (Entity, Enterprise, Visible) VALUES ('Farm', 'Dairy', True)");
  books->execute(
      "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Farm', 'Feed', 'Hay', 'TON')");

  struct Case {
    const char* entity;
    const char* account;
    const char* enterprise;
    const char* group;
    // The members ending in 2 are the cells expected after the check. A cell that is not found
    // becomes one blank. An unknown account takes the group with it, since groups belong to an
    // account, while the enterprise is looked up on its own and stays.
    const char* account2;
    const char* enterprise2;
    const char* group2;
    const char* side2;
  } cases[] = {
      {"Cash", "Feed", "Dairy", "Hay", "Cash", " ", "Undistributed Cash", "DB"},
      {"Farm", "Feed", "Dairy", "Hay", "Feed", "Dairy", "Hay", "CR"},
      {"Farm", "Fuel", "Dairy", "Hay", " ", "Dairy", " ", "CR"},
      {"Farm", "Feed", "Beef", "Hay", "Feed", " ", "Hay", "CR"},
      {"Farm", "Feed", "Dairy", "Straw", "Feed", "Dairy", " ", "CR"},
      {"Farm", "Feed", "", "Hay", "Feed", " ", "Hay", "CR"},
      {"Farm", "Feed' OR ''='", "Dairy", "Hay", " ", "Dairy", " ", "CR"},
  };
  for (const auto& c : cases) {
    DistributionLine l;
    l.Entity = QString::fromLatin1(c.entity);
    l.Account = QString::fromLatin1(c.account);
    l.Enterprise = QString::fromLatin1(c.enterprise);
    l.Group = QString::fromLatin1(c.group);
    // Every line starts as CR, so the DB expected for the entity Cash proves that the check itself
    // sets the side.
    l.Side = QStringLiteral("CR");
    // The line is corrected in place. For the entity Cash, whatever the cells held is replaced by
    // Cash, a blank and Undistributed Cash.
    checkVendorLine(*books, l);
    EXPECT_EQ(l.Account, QString::fromLatin1(c.account2)) << c.entity << "/" << c.account;
    EXPECT_EQ(l.Enterprise, QString::fromLatin1(c.enterprise2)) << c.entity << "/" << c.account;
    EXPECT_EQ(l.Group, QString::fromLatin1(c.group2)) << c.entity << "/" << c.account;
    EXPECT_EQ(l.Side, QString::fromLatin1(c.side2)) << c.entity << "/" << c.account;
  }
}

}  // namespace
}  // namespace qv::ledger
