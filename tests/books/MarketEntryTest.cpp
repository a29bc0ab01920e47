/*
 * Checks how market values typed for net-worth lines are read, stored, shown again and deleted,
 * and how the choice lists and new groups behave. The fixture enters three book lines and builds
 * the work table MarketValueStuff from them; updates and deletes then have to keep that table and
 * the asset register AssetStuff in step. Plain tests cover the text rules, which need no database.
 * Fault loops repeat the writing calls with database steps failing, and the checks after them look
 * for the finished result.
 */
#include <gtest/gtest.h>

#include "MarketBooks.h"
#include "books/MarketEntry.h"
#include "books/MarketWorkTable.h"
#include "platform/db/Recordset.h"
#include "support/FaultLoop.h"

namespace qv::books::test {
namespace {

using qv::db::Value;
using qv::ledger::AssetKey;
using qv::ledger::AssetTable;
using qv::ledger::FindAssetItem;

class MarketEntryTest : public MarketBooks {
 protected:
  // The base class goes first because it creates BookLines. The work table is built last, since it
  // takes its rows from the lines entered here: three lines give the three rows that later counts
  // rely on. Feed Inventory has an account but no line.
  void SetUp() override {
    MarketBooks::SetUp();
    addBookLine({"Farm", "Tractor", " ", " ", "Asset", 25000, 1, 0});
    addBookLine({"Farm", "Stocks", " ", " ", "Asset", 300, 0, 0});
    addBookLine({"Liabilities", "Bank Loan", " ", " ", "Liability", 12000, 0, 0});
    BuildMarketWorkTable(books());
  }
  // Converts plain numbers to the fixed-decimal types the update takes, four places for units and
  // weight and cents for the value, so the tests can write ordinary literals.
  MarketUpdate update(const AssetKey& key, double units, double weight, double value) {
    return UpdateMarketValue(
        books(), key,
        {qv::basic::FourPlaces::ofDouble(units), qv::basic::FourPlaces::ofDouble(weight),
         qv::basic::Money::ofDouble(value)});
  }
};

TEST(MarketEntryRules, NumberBoxesAndKeyBoxes) {
  const struct {
    const char* typed;
    // A readable amount is shown with two decimals and an empty box counts as zero. A comma passes
    // when it groups thousands, so "1,250" becomes "1250.00", while "1,5" stays as typed, like the
    // other texts that are no amount.
    const char* shown;
  } cases[] = {{"12.5", "12.50"},    {"abc", "abc"}, {"", "0.00"},   {"-3", "-3.00"},
               {"1,250", "1250.00"}, {"1e3", "1e3"}, {"1,5", "1,5"}, {"12abc", "12abc"}};
  for (const auto& c : cases) EXPECT_EQ(MarketNumberText(c.typed), c.shown) << c.typed;
  EXPECT_EQ(MarketNumberText("100000000000000000000"),
            "100000000000000000000");  // left for the Update to refuse
  // What a box left tells: the Update's own refusal, naming the box.
  EXPECT_EQ(MarketBoxRefusal(MarketBox::Units, "abc"), "Units: \"abc\" is not an amount.");
  EXPECT_EQ(MarketBoxRefusal(MarketBox::Weight, "12abc"), "Weight: \"12abc\" is not an amount.");
  EXPECT_EQ(MarketBoxRefusal(MarketBox::MarketValue, "100000000000000000000"),
            "Market Value: The number you entered is too large to be kept to the cent.");
  // An empty text means there is nothing to refuse: the dollar sign and the thousands comma are
  // both accepted.
  EXPECT_EQ(MarketBoxRefusal(MarketBox::MarketValue, "$4,500"), "");
  // As a binary double 2.675 lies slightly below its written value and would round to 2.67, so
  // this result needs rounding on the decimal digits.
  EXPECT_EQ(MarketNumberText("2.675"), "2.68");
  EXPECT_EQ(MarketKeyPart(""), " ");
  EXPECT_EQ(MarketKeyPart("Corn"), "Corn");
  // Leading blanks go but a trailing one stays. A part with nothing left becomes one blank, the
  // form in which keys store "none".
  EXPECT_EQ(MarketKeyPart(" Corn "), "Corn ");
  EXPECT_EQ(MarketKeyPart("   "), " ");
  // A group name loses its apostrophes as well as its leading blanks, and is cut to 30 characters,
  // the width of the group column in BookLines.
  EXPECT_EQ(MarketGroupName("  O'Brien's field"), "OBriens field");
  EXPECT_EQ(MarketGroupName(QString(40, u'x')), QString(30, u'x'));
  EXPECT_EQ(MarketGroupName(""), " ");
}

// A market value typed for a book line survives the next opening through its asset item;
// an inventory account's item keeps Same True, so its book value stands.
TEST_F(MarketEntryTest, RoundTripThroughTheAssetRegister) {
  // The Tractor is no inventory account, so its typed 30000 has to replace the book value of 25000
  // after a reload. Stocks is one, so it returns to its book value of 300 although 450 was typed.
  const struct {
    AssetKey key;
    double value;
    bool same;
    const char* afterReload;
  } cases[] = {
      {{"Farm", "Tractor", " ", " "}, 30000, false, "30000"},
      {{"Farm", "Stocks", " ", " "}, 450, true, "300"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key.Account.toStdString());
    ASSERT_EQ(update(c.key, 2, 0, c.value), MarketUpdate::Saved);
    const auto item = FindAssetItem(books(), AssetTable::AssetStuff, c.key);
    // The item is dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Same, c.same);
    EXPECT_DOUBLE_EQ(item->MarketValue, c.value);
    // No item existed before, so the new one takes the typed value as its purchase price too and
    // gets a fixed purchase date.
    EXPECT_DOUBLE_EQ(item->PurchasePrice, c.value);
    EXPECT_EQ(item->PurchaseDate, (qv::basic::Date{1980, 1, 1}));
    // Before any rebuild the work table already shows the typed figures, "30000|2" for the Tractor
    // and "450|2" for Stocks.
    EXPECT_EQ(lines({"AccountBalance", "Units"},
                    " WHERE Account = '" + c.key.Account.toStdString() + "'"),
              (std::vector<std::string>{QString::number(c.value).toStdString() + "|2"}));
  }
  // Rebuilding stands for the next opening: it starts again from the book lines and takes over an
  // item's market value where Same is False.
  BuildMarketWorkTable(books());
  for (const auto& c : cases)
    EXPECT_EQ(lines({"AccountBalance"}, " WHERE Account = '" + c.key.Account.toStdString() + "'"),
              (std::vector<std::string>{c.afterReload}));
}

// The item starts with details the update has no parameters for, such as model, serial,
// transaction and purchase date. They have to survive while the market value changes, and the
// purchase price stays at 20000 because the item is not new.
TEST_F(MarketEntryTest, UpdateKeepsWhatOtherScreensWroteOfTheItem) {
  qv::ledger::AssetItem item;
  item.Key = {"Farm", "Tractor", " ", " "};
  item.PurchasePrice = 20000;
  item.MarketValue = 20000;
  item.Same = true;
  item.Model = "4020";
  item.Serial = "SN1";
  item.Transaction = 42;
  item.PurchaseDate = {2019, 5, 1};
  qv::ledger::SaveAssetItem(books(), AssetTable::AssetStuff, item,
                            qv::ledger::TransactionOnEdit::Overwrite);
  ASSERT_EQ(update(item.Key, 1, 0, 31000), MarketUpdate::Saved);
  const auto after = FindAssetItem(books(), AssetTable::AssetStuff, item.Key);
  EXPECT_EQ(after->Model, "4020");
  EXPECT_EQ(after->Serial, "SN1");
  EXPECT_EQ(after->Transaction, 42);
  EXPECT_DOUBLE_EQ(after->PurchasePrice, 20000);
  EXPECT_EQ(after->PurchaseDate, (qv::basic::Date{2019, 5, 1}));
  EXPECT_DOUBLE_EQ(after->MarketValue, 31000);
  // Same was saved as True and has to turn False, or the next rebuild would bring the book value
  // back over the typed 31000.
  EXPECT_FALSE(after->Same);
  // One item and one line remain, so the update changed the existing rows instead of adding a
  // second pair.
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff"), 1);
  EXPECT_EQ(count("SELECT Count(*) FROM MarketValueStuff WHERE Account = 'Tractor'"), 1);
}

// A new key: one line, one item; the line is classed and labelled at once, also when the item
// was there already.
TEST_F(MarketEntryTest, ALineAddedByUpdateIsClassedAndLabelled) {
  addItem({"Farm", "Tractor", "Corn", "Combine"}, 5, true);
  // The second key needs an item without a work-table line, so a line for it is removed if there
  // is one. The first key, Planter, has neither.
  books().execute("DELETE FROM MarketValueStuff WHERE [Group] = 'Combine'");
  for (const AssetKey& key : {AssetKey{"Farm", "Tractor", " ", "Planter"},
                              AssetKey{"Farm", "Tractor", "Corn", "Combine"}}) {
    SCOPED_TRACE(key.Group.toStdString());
    ASSERT_EQ(update(key, 0, 0, 800), MarketUpdate::Saved);
    EXPECT_EQ(lines({"Type", "AccountBalance", "MainIndexer", "Indexer", "TaxLine", "EAEG",
                     "ShowMe", "AssetStuff", "DetailedNW"},
                    " WHERE [Group] = '" + key.Group.toStdString() + "'"),
              (std::vector<std::string>{"Asset|800|3|3735|735|" + MarketLabel(key).toStdString() +
                                        "|-1|-1|-1"}));
  }
  // The Combine's item was reused and the Planter's was added, which makes two.
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff"), 2);
}

TEST_F(MarketEntryTest, ZeroFiguresHideTheLine) {
  const AssetKey key{"Farm", "Tractor", " ", " "};
  update(key, 0, 0, 0);
  EXPECT_EQ(lines({"ShowMe"}, " WHERE Account = 'Tractor'"), (std::vector<std::string>{"0"}));
  // A weight of 0.5 alone, with units and value still zero, is enough to bring the hidden line
  // back.
  update(key, 0, 0.5, 0);
  EXPECT_EQ(lines({"ShowMe"}, " WHERE Account = 'Tractor'"), (std::vector<std::string>{"-1"}));
}

// The three boxes read by the amount rules: units and weight to four places, the market value
// to the cent; what a rule refuses names its box, the first refused box first.
TEST(MarketEntryRules, FiguresAreReadByTheAmountRules) {
  // The same text can give different figures by box: "0.00005" rounds up to 0.0001 as units but to
  // 0.00 as a market value. "-0" loses its sign, and an empty box reads as zero.
  const struct {
    const char* typed;
    const char* units;  // as units, nullptr: refused
    const char* value;  // as the market value, nullptr: refused
  } cases[] = {{"12,345.67", "12345.6700", "12345.67"},
               {"$5", "5.0000", "5.00"},
               {"-0", "0.0000", "0.00"},
               {"2.675", "2.6750", "2.68"},
               {"0.00005", "0.0001", "0.00"},
               {"", "0.0000", "0.00"},
               {"NaN", nullptr, nullptr},
               {"12abc", nullptr, nullptr},
               {"100000000000000000000", nullptr, nullptr}};
  for (const auto& c : cases) {
    const QString typed = QString::fromLatin1(c.typed);
    // The text goes into one box at a time with "0" in the other two, so a refusal can come from
    // that box alone.
    const MarketReading asUnits = ReadMarketFigures(typed, "0", "0");
    const MarketReading asWeight = ReadMarketFigures("0", typed, "0");
    const MarketReading asValue = ReadMarketFigures("0", "0", typed);
    // These stop the test when a reading is unexpectedly refused or accepted, because the figures
    // are dereferenced below.
    ASSERT_EQ(asUnits.figures.has_value(), c.units != nullptr) << c.typed;
    ASSERT_EQ(asWeight.figures.has_value(), c.units != nullptr) << c.typed;
    ASSERT_EQ(asValue.figures.has_value(), c.value != nullptr) << c.typed;
    if (c.units) {
      EXPECT_EQ(asUnits.figures->units.toString(), c.units) << c.typed;
      EXPECT_EQ(asWeight.figures->weight.toString(), c.units) << c.typed;
    } else {
      EXPECT_EQ(asUnits.refusedBox, MarketBox::Units);
      EXPECT_TRUE(asUnits.refusal.startsWith("Units: ")) << asUnits.refusal.toStdString();
      EXPECT_EQ(asWeight.refusedBox, MarketBox::Weight);
      EXPECT_TRUE(asWeight.refusal.startsWith("Weight: ")) << asWeight.refusal.toStdString();
    }
    if (c.value) {
      EXPECT_EQ(asValue.figures->marketValue.toString(), c.value) << c.typed;
    } else {
      EXPECT_EQ(asValue.refusedBox, MarketBox::MarketValue);
      EXPECT_TRUE(asValue.refusal.startsWith("Market Value: ")) << asValue.refusal.toStdString();
    }
  }
  EXPECT_EQ(ReadMarketFigures("1", "1", "100000000000000000000").refusal,
            "Market Value: The number you entered is too large to be kept to the cent.");
  // All three boxes are unreadable here, and Units is the one named because it is read first.
  EXPECT_EQ(ReadMarketFigures("NaN", "100000000000000000000", "100000000000000000000").refusedBox,
            MarketBox::Units);
}

// Covers a blank entity, a blank account, an account missing from the chart and an account that is
// no asset. The name with an apostrophe has to be reported as unknown, not upset the SQL.
TEST_F(MarketEntryTest, UpdateRefusals) {
  const auto before = assetRows();
  EXPECT_EQ(update({" ", "Tractor", " ", " "}, 1, 1, 1), MarketUpdate::NeedsEntity);
  EXPECT_EQ(update({"Farm", " ", " ", " "}, 1, 1, 1), MarketUpdate::NeedsAccount);
  EXPECT_EQ(update({"Farm", "Tractr", " ", " "}, 1, 1, 1), MarketUpdate::UnknownAccount);
  EXPECT_EQ(update({"Farm", "O'Brien", " ", " "}, 1, 1, 1), MarketUpdate::UnknownAccount);
  EXPECT_EQ(update({"Liabilities", "Bank Loan", " ", " "}, 1, 1, 1), MarketUpdate::NotAnAsset);
  EXPECT_EQ(update({"Farm", "Retained Earnings", " ", "X"}, 1, 1, 1), MarketUpdate::NotAnAsset);
  // A refused update writes nothing: the register is unchanged, the work table keeps its three
  // lines and the loan its 12000.
  EXPECT_EQ(assetRows(), before);
  EXPECT_EQ(count("SELECT Count(*) FROM MarketValueStuff"), 3);
  EXPECT_EQ(lines({"AccountBalance"}, " WHERE Account = 'Bank Loan'"),
            (std::vector<std::string>{"12000"}));
}

TEST_F(MarketEntryTest, UpdateAndDeleteWriteBothTablesOrNeither) {
  const AssetKey key{"Farm", "Tractor", " ", "New"};
  // The key is new, so a complete run has to add both an item and a line. The item found
  // afterwards is also what the delete loop below works on.
  EXPECT_GT(qv::test::runFaultLoop({&books()}, [&] { update(key, 1, 2, 3); }), 4);
  EXPECT_TRUE(FindAssetItem(books(), AssetTable::AssetStuff, key));
  EXPECT_GT(qv::test::runFaultLoop({&books()}, [&] { DeleteMarketValue(books(), key); }), 2);
  EXPECT_FALSE(FindAssetItem(books(), AssetTable::AssetStuff, key));
  EXPECT_EQ(count("SELECT Count(*) FROM MarketValueStuff WHERE [Group] = 'New'"), 0);
}

TEST_F(MarketEntryTest, DeleteNeedsEntityAndAccount) {
  // Puts one item into the register, so that the two refused deletes have something they could
  // wrongly remove.
  update({"Farm", "Tractor", " ", " "}, 1, 1, 1);
  EXPECT_FALSE(DeleteMarketValue(books(), {" ", "Tractor", " ", " "}));
  EXPECT_FALSE(DeleteMarketValue(books(), {"Farm", " ", " ", " "}));
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff"), 1);
  EXPECT_TRUE(DeleteMarketValue(books(), {"Farm", "Tractor", " ", " "}));
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff"), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM MarketValueStuff WHERE Account = 'Tractor'"), 0);
}

TEST_F(MarketEntryTest, Lists) {
  books().execute("INSERT INTO Enterprises (Entity, Enterprise) VALUES ('Farm', 'Corn')");
  books().execute(
      "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Farm', 'Tractor', 'JD', ' ')");
  // Cash and Liabilities have accounts in the chart but are not offered as entities.
  EXPECT_EQ(MarketEntityList(books()), (QStringList{"Assets", "Farm"}));
  // Retained Earnings belongs to Farm too but is net worth, so it is left out.
  EXPECT_EQ(MarketAccountList(books(), "Farm"),
            (QStringList{"Feed Inventory", "Stocks", "Tractor"}));
  EXPECT_EQ(MarketEnterpriseList(books(), "Farm"), (QStringList{" ", "Corn"}));
  // The blank choice comes first and the entry for adding a group second, ahead of the stored
  // groups.
  EXPECT_EQ(MarketGroupList(books(), "Farm", "Tractor"), (QStringList{" ", "ADD NEW GROUP", "JD"}));
  // An unknown entity gives an empty list, and the apostrophe in its name does no harm.
  EXPECT_EQ(MarketAccountList(books(), "O'Brien"), QStringList{});
}

TEST_F(MarketEntryTest, NewGroupGoesToTheAccountsTheEntitysRulesLink) {
  auto rule = [&](const char* entity, const char* used, const char* adjusted, const char* yes,
                  const char* no) {
    books().execute(
        "INSERT INTO Adjustments (EntityUsed, AccountUsed, AccountAdjusted, AccountYes, "
        "AccountNo) VALUES (?, ?, ?, ?, ?)",
        {Value(entity), Value(used), Value(adjusted), Value(yes), Value(no)});
  };
  // The Tractor is the adjusted account in the first rule and the used one in the second, so a
  // link counts from either side. The third rule belongs to another entity and must not carry the
  // group to Elsewhere.
  rule("Farm", "Tractor Dep", "Tractor", "Accum Dep", " ");
  rule("Farm", "Tractor", "Repairs", "Accum Dep", "Tractor Dep");
  rule("Other", "Tractor", "Elsewhere", " ", " ");
  // Repairs already has the group with unit Ea, which has to stay when the group is added with
  // Hrs.
  books().execute(
      "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Farm', 'Repairs', 'JD', "
      "'Ea')");
  EXPECT_TRUE(AddMarketGroup(books(), "Farm", "Tractor", "JD", "Hrs"));
  auto groups = [&] {
    std::vector<std::string> out;
    auto rs = books().openRecordset(
        "SELECT Entity, Account, Unit FROM [Group] WHERE [Group] = 'JD' ORDER BY Entity, Account");
    for (; !rs->EOF(); rs->MoveNext())
      out.push_back(rs->field(0).toString() + "|" + rs->field(1).toString() + "|" +
                    rs->field(2).toString());
    return out;
  };
  // The Tractor and the three accounts linked to it have the group. Accum Dep is named by both
  // rules yet appears once.
  EXPECT_EQ(groups(), (std::vector<std::string>{"Farm|Accum Dep|Hrs", "Farm|Repairs|Ea",
                                                "Farm|Tractor|Hrs", "Farm|Tractor Dep|Hrs"}));
  // Group names compare without regard to case, so "jd" is already there: the call returns false
  // and the count stays at four.
  EXPECT_FALSE(AddMarketGroup(books(), "Farm", "Tractor", "jd", "X"));
  EXPECT_EQ(groups().size(), 4u);
}

TEST_F(MarketEntryTest, AChangedValueAndANewGroupAreWrittenWholeOrNotAtAll) {
  books().execute(
      "INSERT INTO Adjustments (EntityUsed, AccountUsed, AccountAdjusted, AccountYes, "
      "AccountNo) VALUES ('Farm', 'Tractor Dep', 'Tractor', 'Accum Dep', ' ')");
  const AssetKey key{"Farm", "Tractor", " ", " "};
  // Saves a first value so that the loop below changes an existing item and line, where the
  // earlier fault test adds new ones.
  ASSERT_EQ(update(key, 1, 0, 20000), MarketUpdate::Saved);
  EXPECT_GT(qv::test::runFaultLoop({&books()}, [&] { update(key, 2, 0, 21000); }), 4);
  EXPECT_EQ(lines({"AccountBalance"}, " WHERE Account = 'Tractor'"),
            (std::vector<std::string>{"21000"}));
  EXPECT_GT(qv::test::runFaultLoop(
                {&books()},
                [&] { EXPECT_TRUE(AddMarketGroup(books(), "Farm", "Tractor", "JD", "Hrs")); }),
            3);
  // The group lands on Tractor, Tractor Dep and Accum Dep. The rule's blank AccountNo adds no row.
  EXPECT_EQ(count("SELECT Count(*) FROM [Group] WHERE [Group] = 'JD'"), 3);
}

}  // namespace
}  // namespace qv::books::test
