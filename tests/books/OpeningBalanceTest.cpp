// Opening balances: the lines of each account class, the details kept beside them, the
// delete, the new names and the look-up figures, on copies of the sample company's books.

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "books/LookupBalances.h"
#include "books/OpeningBalance.h"
#include "books/OpeningFields.h"
#include "books/OpeningNames.h"
#include "ledger/AssetRegister.h"
#include "ledger/CapitalPages.h"
#include "ledger/CapitalPosting.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "reports/DateWindowQueries.h"
#include "support/FaultLoop.h"
#include "support/SampleYear.h"
#include "support/TempDir.h"

namespace {

using qv::books::OpeningEntry;
using qv::books::OpeningLine;
using qv::books::PostOutcome;
using qv::db::Database;
using qv::db::Value;
using qv::ledger::AssetKey;
using qv::ledger::AssetTable;

// Gives a test its own copy of the sample books with the sample year taken out, so numbering and
// row counts start from known ground. Tests post through counter_, which the posting calls read
// and move on, and then look at the stored rows with the helpers here.
class OpeningBooks : public ::testing::Test {
 protected:
  void SetUp() override {
    books_ = Database::open(dir_.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB"));
    qv::test::RemoveSampleYear(*books_);
    // A contra-asset: its normal side is the credit side.
    books_->execute(
        "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, Visible, Secondary) "
        "VALUES ('Farm', 'Allowance Doubtful', 'Non-Taxable', 'Asset', 'CR', True, False)");
  }

  // Takes the first field of the first row, so the query must return a row, as Count(*) does even
  // when nothing matches.
  long long count(const std::string& sql, const std::vector<Value>& params = {}) {
    return books_->openRecordset(sql, params)->field(0).toInt();
  }
  std::vector<std::string> recordRows(long transaction) {
    std::vector<std::string> rows;
    auto rs = books_->openRecordset("SELECT * FROM Records WHERE [Transaction] = ? ORDER BY Line",
                                    {Value(transaction)});
    for (; !rs->EOF(); rs->MoveNext()) {
      std::string row;
      // This order is the format of the expected strings, each field closed by a bar; yes/no
      // fields come out as -1 and 0.
      for (const char* f : {"Line", "Account", "Amount", "AccountType", "DBorCR",
                            "AmountAdjustment", "UnitAdjustment", "ShowMe", "Reconciled"})
        row += rs->field(f).toString() + "|";
      rows.push_back(row);
    }
    return rows;
  }
  // The signed effect of every line on its account's debit side: zero when it balances.
  double debitSum(long transaction) {
    // The depreciated asset gives 5000 - 5000 - 1200 + 1200 = 0: Year To Date Income is a credit
    // account, so its 5000 is taken off.
    return books_
        ->openRecordset(
            "SELECT Sum(IIf(AccountType = 'DB', AmountAdjustment, "
            "-AmountAdjustment)) FROM Records WHERE [Transaction] = ?",
            {Value(transaction)})
        ->field(0)
        .toDouble();
  }

  // Declared before books_ so that it is destroyed after it: the fixture lets go of the database
  // before the folder's own clean-up.
  qv::test::TempDir dir_;
  std::shared_ptr<Database> books_;
  // The highest number given out so far. It is not stored in the books; a test that wants it to
  // start from them reads it with ReadOpeningCounter.
  long counter_ = 0;
};

// Fills in what the tests seldom vary: assets get 2 units and other accounts 0, the market value
// equals the price, and the purchase date is the last day of 1998, which becomes the date of the
// stored header. Blank key parts are a single space, not an empty string.
OpeningEntry entry(const QString& entity, const QString& account, bool asset, double price,
                   double depreciation = 0, const QString& group = QStringLiteral(" ")) {
  OpeningEntry e;
  e.Key = AssetKey{entity, account, QStringLiteral(" "), group};
  e.AssetMode = asset;
  e.Units = qv::basic::FourPlaces::whole(asset ? 2 : 0);
  e.PurchasePrice = qv::basic::Money::ofDouble(price);
  e.MarketValue = e.PurchasePrice;
  e.Same = true;
  e.Depreciation = qv::basic::Money::ofDouble(depreciation);
  e.PurchaseDate = {1998, 12, 31};
  return e;
}

// One opening balance and the rows it must leave. The name becomes part of the test's name, so it
// must be unique and hold letters and digits without spaces.
struct ClassCase {
  const char* name;
  const char* entity;
  const char* account;
  bool asset;
  double price, depreciation;
  std::vector<std::string> lines;  // Line|Account|Amount|AccountType|DBorCR|Adj|Units|ShowMe|Rec|
  // The sum on the account's own side, so a credit account counts up as well: 5000 - 1200 = 3800
  // for the depreciated asset, and 300 for the contra-asset.
  double keyBalance;               // what the key holds afterwards
};

class OpeningClasses : public OpeningBooks, public ::testing::WithParamInterface<ClassCase> {};

// An adjustment is positive when the line's side is the account's own and negative when it is the
// other, unless the balance was entered negative. In that case the sides stay as for a positive
// entry and the signs turn: -40 gives a debit of -40 against a credit of -40.
TEST_P(OpeningClasses, LinesStandOnTheAccountsOwnSidesHiddenAndBalanced) {
  const ClassCase& c = GetParam();
  const auto result = qv::books::PostOpeningBalance(
      *books_, entry(c.entity, c.account, c.asset, c.price, c.depreciation), counter_);
  ASSERT_EQ(result.Outcome, PostOutcome::Posted) << result.Message.toStdString();
  EXPECT_EQ(recordRows(result.Transaction), c.lines);
  EXPECT_DOUBLE_EQ(debitSum(result.Transaction), 0);
  EXPECT_DOUBLE_EQ(books_->keyedSum("Records", "AmountAdjustment", {"Entity", "Account"},
                                    {Value(c.entity), Value(c.account)}),
                   c.keyBalance);
  // The header carries no money: the figures are in Records, and the date is the entry's purchase
  // date.
  auto header = books_->openRecordset("SELECT * FROM Details WHERE [Transaction] = ?",
                                      {Value(result.Transaction)});
  EXPECT_EQ(header->field("Type").toString(), "Beginning");
  EXPECT_EQ(header->field("Amount").toDouble(), 0);
  EXPECT_EQ(header->field("Adjustment").toDouble(), 0);
  EXPECT_EQ(header->field("Date").toString(), "1998-12-31");
  EXPECT_TRUE(header->field("Reconciled").toBool());
}

INSTANTIATE_TEST_SUITE_P(
    EachClass, OpeningClasses,
    ::testing::Values(ClassCase{"AssetWithDepreciation",
                                "Farm",
                                "Business Mach & Equip",
                                true,
                                5000,
                                1200,
                                {"1|Business Mach & Equip|5000|DB|DB|5000|2|0|-1|",
                                 "2|Year To Date Income|-5000|CR|CR|5000|0|0|-1|",
                                 "3|Business Mach & Equip|1200|DB|CR|-1200|0|0|-1|",
                                 "4|Depreciation|-1200|DB|DB|1200|0|0|-1|"},
                                3800},
                      ClassCase{"AssetWithoutDepreciation",
                                "Farm",
                                "Raised Crops Inventory",
                                true,
                                750,
                                0,
                                {"1|Raised Crops Inventory|750|DB|DB|750|2|0|-1|",
                                 "2|Year To Date Income|-750|CR|CR|750|0|0|-1|"},
                                750},
                      ClassCase{"ContraAsset",
                                "Farm",
                                "Allowance Doubtful",
                                true,
                                300,
                                0,
                                {"1|Allowance Doubtful|300|CR|CR|300|2|0|-1|",
                                 "2|Year To Date Income|-300|CR|DB|-300|0|0|-1|"},
                                300},
                      ClassCase{"Liability",
                                "Liabilities",
                                "Principle Payable - LT",
                                false,
                                1000,
                                0,
                                {"1|Principle Payable - LT|1000|CR|CR|1000|0|0|-1|",
                                 "2|Year To Date Income|-1000|CR|DB|-1000|0|0|-1|"},
                                1000},
                      ClassCase{"NetWorth",
                                "Partnership",
                                "Shares",
                                false,
                                2500,
                                0,
                                {"1|Shares|2500|CR|CR|2500|0|0|-1|",
                                 "2|Year To Date Income|-2500|CR|DB|-2500|0|0|-1|"},
                                2500},
                      ClassCase{"CashWithABank",
                                "Cash",
                                "Cash",
                                true,
                                18500.25,
                                0,
                                {"1|Cash|18500.25|DB|DB|18500.25|2|0|-1|",
                                 "2|Year To Date Income|-18500.25|CR|CR|18500.25|0|0|-1|"},
                                18500.25},
                      ClassCase{"NegativeBalancePostedAsEntered",
                                "Farm",
                                "Growing Crops",
                                true,
                                -40,
                                0,
                                {"1|Growing Crops|-40|DB|DB|-40|2|0|-1|",
                                 "2|Year To Date Income|40|CR|CR|-40|0|0|-1|"},
                                -40}),
    [](const auto& info) { return std::string(info.param.name); });

// Two sources set the next number: the counter and the highest number in Details. A new key gets
// one above the larger, and a key that already has an opening balance keeps its own.
TEST_F(OpeningBooks, NumbersFollowTheHighestAndARepostKeepsItsNumber) {
  books_->execute("INSERT INTO Details ([Transaction], Type) VALUES (57, 'Receipts')");
  counter_ = qv::books::ReadOpeningCounter(*books_);
  EXPECT_EQ(counter_, 57);
  auto tractor = entry("Farm", "Business Mach & Equip", true, 5000, 1200, "Tractor");
  EXPECT_EQ(qv::books::PostOpeningBalance(*books_, tractor, counter_).Transaction, 58);
  // Another screen numbers a transaction meanwhile: the next is above it.
  books_->execute("INSERT INTO Details ([Transaction], Type) VALUES (59, 'Receipts')");
  // The counter still stands at 58 here, so the 59 must come from the books.
  EXPECT_EQ(
      qv::books::PostOpeningBalance(*books_, entry("Cash", "Cash", true, 10), counter_).Transaction,
      60);
  tractor.Depreciation = {};
  tractor.PurchasePrice = qv::basic::Money::whole(4000);
  const auto again = qv::books::PostOpeningBalance(*books_, tractor, counter_);
  EXPECT_FALSE(again.Added);
  EXPECT_EQ(again.Transaction, 58);
  EXPECT_EQ(counter_, 60);
  EXPECT_EQ(recordRows(58).size(), 2u);
  EXPECT_EQ(count("SELECT Count(*) FROM Details WHERE Type = 'Beginning'"), 2);
  // A number given out and deleted is not given again while the counter lives.
  qv::books::DeleteOpeningBalance(*books_, AssetKey{"Cash", "Cash", " ", " "});
  // Details now goes up to 59 and the counter to 60, so the counter decides.
  EXPECT_EQ(
      qv::books::PostOpeningBalance(*books_, entry("Cash", "Cash", true, 10), counter_).Transaction,
      61);
}

TEST_F(OpeningBooks, DetailsRoundTripAndTheAssetRegisterKeepsACapitalPurchasesNumber) {
  OpeningEntry e = entry("Farm", "Business Mach & Equip", true, 5000, 1200, "O'Brien #2");
  e.Model = "4020";
  e.Serial = "SN-1";
  e.ModelYear = "1998";
  e.UnitOfMeasure = "EACH";
  e.Notes = "bought\r\nused";
  e.MarketValue = qv::basic::Money::whole(4500);
  e.Same = false;
  // A capital purchase added the key's asset row before.
  qv::ledger::AssetItem bought;
  bought.Key = e.Key;
  bought.Transaction = 0;
  qv::ledger::SaveAssetItem(*books_, AssetTable::AssetStuff, bought,
                            qv::ledger::TransactionOnEdit::Overwrite);
  const auto posted = qv::books::PostOpeningBalance(*books_, e, counter_);
  ASSERT_EQ(posted.Outcome, PostOutcome::Posted);

  const auto shown = qv::books::LoadOpeningDetails(*books_, e.Key);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->Model, "4020");
  EXPECT_EQ(shown->Serial, "SN-1");
  EXPECT_EQ(shown->ModelYear, "1998");
  EXPECT_EQ(shown->Notes, QStringLiteral("bought\r\nused"));
  EXPECT_EQ(shown->PurchaseDate, (qv::basic::Date{1998, 12, 31}));
  EXPECT_DOUBLE_EQ(shown->DepreciationBeginningBalance, 1200);
  EXPECT_DOUBLE_EQ(shown->MarketValue, 4500);
  EXPECT_FALSE(shown->Same);
  // The two stores differ in the number: the opening balance's row has the posting's, while the
  // asset row stays at 0. The price and the model in the asset row still come from the entry.
  EXPECT_EQ(shown->Transaction, posted.Transaction);
  const auto asset = qv::ledger::FindAssetItem(*books_, AssetTable::AssetStuff, e.Key);
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->Transaction, 0);
  EXPECT_DOUBLE_EQ(asset->PurchasePrice, 5000);
  EXPECT_EQ(asset->Model, "4020");
  EXPECT_EQ(qv::books::FindOpeningTransaction(*books_, e.Key), posted.Transaction);

  // A liability keeps its values in BegBalStuff only.
  const auto loan = entry("Liabilities", "Principle Payable - LT", false, 1000);
  ASSERT_EQ(qv::books::PostOpeningBalance(*books_, loan, counter_).Outcome, PostOutcome::Posted);
  EXPECT_TRUE(qv::books::LoadOpeningDetails(*books_, loan.Key));
  EXPECT_FALSE(qv::ledger::FindAssetItem(*books_, AssetTable::AssetStuff, loan.Key));
}

// A bought asset's row carries the purchase's number, and deleting the purchase removes the rows
// it made; an opening balance that has since written over the row keeps it, with what it typed.
TEST_F(OpeningBooks, AnAssetRowAnOpeningBalanceWroteOverIsNotDeletedWithThePurchase) {
  OpeningEntry e = entry("Farm", "Business Mach & Equip", true, 5000);
  e.Model = "4020";
  e.Serial = "SN-1";
  qv::ledger::StoredCapitalLine line;
  line.Page = qv::ledger::capital::AssetsPurchased;
  line.Cells = qv::ledger::ResetCapitalLine();
  line.Cells[qv::ledger::capital::Entity] = e.Key.Entity;
  line.Cells[qv::ledger::capital::Column11] = e.Key.Account;
  line.Cells[qv::ledger::capital::Enterprise] = e.Key.Enterprise;
  line.Cells[qv::ledger::capital::Group] = e.Key.Group;
  constexpr long kPurchase = 7;
  // The first pass shows that deleting the purchase does remove the row; without it, a row that
  // survives the second pass would prove little. Both passes write the purchase and its asset row
  // anew.
  for (const bool opened : {false, true}) {
    SCOPED_TRACE(opened ? "with an opening balance" : "the purchase's alone");
    qv::ledger::ReplaceCapitalRecords(*books_, kPurchase, {line});
    qv::ledger::AssetItem bought;
    bought.Key = e.Key;
    bought.Transaction = kPurchase;  // as the purchase's asset details write it
    ASSERT_TRUE(qv::ledger::SaveAssetItem(*books_, AssetTable::AssetStuff, bought,
                                          qv::ledger::TransactionOnEdit::Overwrite));
    if (opened) {
      // The posting takes the row over: its number goes from 7 to 0, so the purchase's delete no
      // longer finds it as its own.
      ASSERT_EQ(qv::books::PostOpeningBalance(*books_, e, counter_).Outcome, PostOutcome::Posted);
      // Posted again, the row stays the opening balance's.
      ASSERT_EQ(qv::books::PostOpeningBalance(*books_, e, counter_).Outcome, PostOutcome::Posted);
    }
    ASSERT_TRUE(qv::ledger::DeleteCapitalTransaction(*books_, kPurchase, [] { return true; }).Done);
    const auto asset = qv::ledger::FindAssetItem(*books_, AssetTable::AssetStuff, e.Key);
    EXPECT_EQ(asset.has_value(), opened);
    if (!asset) continue;
    EXPECT_EQ(asset->Model, "4020");
    EXPECT_EQ(asset->Serial, "SN-1");
    EXPECT_EQ(asset->Transaction, 0);
    // The opening balance's delete takes it, as it takes every row of its key.
    EXPECT_TRUE(qv::books::DeleteOpeningBalance(*books_, e.Key).AssetRow);
  }
}

// A refusal leaves nothing behind: no header, no BegBalStuff row and no used-up number. Which
// accounts must exist depends on the entry, so Depreciation is missed only when there is a
// depreciation to post.
TEST_F(OpeningBooks, AnAccountMissingFromTheChartRefusesTheSaveAndNamesIt) {
  books_->execute("DELETE FROM Accounts WHERE Entity = 'Farm' AND Account = 'Depreciation'");
  auto e = entry("Farm", "Business Mach & Equip", true, 5000, 1200);
  const auto refused = qv::books::PostOpeningBalance(*books_, e, counter_);
  EXPECT_EQ(refused.Outcome, PostOutcome::UnknownAccount);
  EXPECT_TRUE(refused.Message.contains("The account Depreciation of entity Farm"));
  EXPECT_EQ(count("SELECT Count(*) FROM Details WHERE Type = 'Beginning'"), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM BegBalStuff"), 0);
  EXPECT_EQ(counter_, 0);
  // Without depreciation the line to it is not written, so nothing is missing.
  e.Depreciation = {};
  EXPECT_EQ(qv::books::PostOpeningBalance(*books_, e, counter_).Outcome, PostOutcome::Posted);
  books_->execute("DELETE FROM Accounts WHERE Entity = 'Farm' AND Account = 'Year To Date Income'");
  e.Key.Group = "Baler";
  EXPECT_TRUE(qv::books::PostOpeningBalance(*books_, e, counter_)
                  .Message.contains("The account Year To Date Income of entity Farm"));
  EXPECT_TRUE(qv::books::PostOpeningBalance(*books_, entry("Farm", "No Such", false, 1), counter_)
                  .Message.contains("The account No Such of entity Farm"));
}

// The largest figure is posted whole; a typed number beyond it is refused at the box (see
// OpeningNumber), and a typed half cent goes up.
TEST_F(OpeningBooks, TheLargestFigureAndTypedHalfCentsArePostedExactly) {
  // The figure has fifteen digits, near the end of what a double can hold to the cent, so it is
  // read back as Money and compared with the type's largest value.
  auto e = entry("Farm", "Business Mach & Equip", true, 9999999999999.99);
  EXPECT_EQ(qv::books::PostOpeningBalance(*books_, e, counter_).Outcome, PostOutcome::Posted);
  EXPECT_EQ(books_->openRecordset("SELECT AmountAdjustment FROM Records WHERE Line = 1")
                ->field(0)
                .toMoney(),
            qv::basic::Money::largest());
  qv::books::DeleteOpeningBalance(*books_, e.Key);
  // The text is read as a decimal: 2.675 has no exact double and is stored a little below the
  // half, which would give 2.67, but 2.68 is expected. Amounts go to two places and units to four,
  // so 1.00005 becomes 1.0001. Taking the figure with * needs text that the reader accepts.
  e.PurchasePrice = *qv::books::ReadOpeningAmount("1,000.005", "Amount").figure;
  e.Depreciation = *qv::books::ReadOpeningAmount("2.675", "Accumulated Depreciation").figure;
  e.Units = *qv::books::ReadOpeningUnits("1.00005", "Units (Number)").figure;
  ASSERT_EQ(qv::books::PostOpeningBalance(*books_, e, counter_).Outcome, PostOutcome::Posted);
  EXPECT_EQ(recordRows(counter_)[0], "1|Business Mach & Equip|1000.01|DB|DB|1000.01|1.0001|0|-1|");
  EXPECT_EQ(recordRows(counter_)[2], "3|Business Mach & Equip|2.68|DB|CR|-2.68|0|0|-1|");
}

// The underscore and the percent sign are wildcards in an SQL LIKE: as patterns, Tract_r would
// match Tractor and Tractor% would match both groups. Keys must be compared as plain text for the
// first posting to survive.
TEST_F(OpeningBooks, DeleteTakesItsOwnKeyOnlyAndDeletesNothingWhenNothingIsStored) {
  const auto a = entry("Farm", "Business Mach & Equip", true, 5000, 1200, "Tractor");
  const auto b = entry("Farm", "Business Mach & Equip", true, 100, 0, "Tractor%");
  const long first = qv::books::PostOpeningBalance(*books_, a, counter_).Transaction;
  const long second = qv::books::PostOpeningBalance(*books_, b, counter_).Transaction;

  const auto none = qv::books::DeleteOpeningBalance(
      *books_, AssetKey{"Farm", "Business Mach & Equip", " ", "Tract_r"});
  EXPECT_FALSE(none.deletedAnything());

  const auto gone = qv::books::DeleteOpeningBalance(*books_, b.Key);
  EXPECT_EQ(gone.Transaction, second);
  EXPECT_TRUE(gone.AssetRow);
  EXPECT_TRUE(gone.BalanceRow);
  EXPECT_EQ(count("SELECT Count(*) FROM Records WHERE [Transaction] = ?", {Value(second)}), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM Records WHERE [Transaction] = ?", {Value(first)}), 4);
  EXPECT_TRUE(qv::books::LoadOpeningDetails(*books_, a.Key));
}

TEST_F(OpeningBooks, TheSaveAndTheDeleteLandWholeOrNotAtAll) {
  auto e = entry("Farm", "Business Mach & Equip", true, 5000, 1200, "Tractor");
  // The counter is outside the database, so no rollback restores it; its text goes to the loop
  // beside the books so that a failed save can be held to leaving it alone.
  auto counter = [&] { return std::to_string(counter_); };
  EXPECT_GT(
      qv::test::runFaultLoop(
          {books_.get()}, [&] { qv::books::PostOpeningBalance(*books_, e, counter_); }, counter),
      8);
  // The first loop left the entry stored, so this one covers the other path: posting over it, with
  // two lines fewer.
  e.Depreciation = {};
  EXPECT_GT(
      qv::test::runFaultLoop(
          {books_.get()}, [&] { qv::books::PostOpeningBalance(*books_, e, counter_); }, counter),
      8);
  // The delete comes last because it needs a stored entry, and the zero count below shows that the
  // loop ends with a run that goes through.
  EXPECT_GT(qv::test::runFaultLoop({books_.get()},
                                   [&] { qv::books::DeleteOpeningBalance(*books_, e.Key); }),
            4);
  EXPECT_EQ(count("SELECT Count(*) FROM Details WHERE Type = 'Beginning'"), 0);
}

// -- New enterprises and groups --------------------------------------------------------------

class Asker {
 public:
  // Answers are used in the order of the questions. With an empty list the answer is No, so a test
  // that expects silence would see a stop as well as a recorded question.
  explicit Asker(std::vector<qv::forms::Answer> answers) : answers_(std::move(answers)) {}
  // The returned function holds a pointer to this object, so the Asker must outlive it. Besides
  // answering, it checks that the question has the critical icon and the second button as default.
  qv::ledger::PromptFn fn() {
    return [this](const QString& text, qv::forms::Buttons, qv::forms::Icon icon, const QString&,
                  qv::forms::DefaultButton defaultButton) {
      asked << text;
      EXPECT_EQ(icon, qv::forms::Icon::Critical);
      EXPECT_EQ(defaultButton, qv::forms::DefaultButton::Second);
      // The question was added just above, so at the first one the size is 1 and answer 0 is
      // taken. A list that is not empty needs an answer for every question.
      return answers_.empty() ? qv::forms::Answer::No : answers_[asked.size() - 1];
    };
  }
  QStringList asked;

 private:
  std::vector<qv::forms::Answer> answers_;
};

using qv::forms::Answer;

TEST_F(OpeningBooks, NamesAreCleanedLikeTypedOnes) {
  // Quotes and # are dropped, outer spaces trimmed, the length held to 30 characters, and a name
  // with nothing left becomes one space. The accented name is cut after Unis, which ends at its
  // 30th character; counted in UTF-8 bytes the cut would fall earlier.
  for (const auto& [typed, clean] : std::vector<std::pair<QString, QString>>{
           {"  O'Brien #2", "OBrien 2"},
           {"", " "},
           {" ' # ", " "},
           {QString(40, 'x'), QString(30, 'x')},
           {"Société Agricole Éleveurs Unis et Frères", "Société Agricole Éleveurs Unis"}})
    EXPECT_EQ(qv::books::CleanOpeningName(typed), clean) << typed.toStdString();
}

TEST_F(OpeningBooks, ANewEnterpriseIsAskedForAndAddedShownOnYes) {
  // The typed name is cleaned before it is put into the question, which therefore shows Corn.
  Asker no({Answer::No});
  auto stopped = qv::books::ConfirmNewEnterprise(*books_, "Farm", " Corn'#", no.fn());
  EXPECT_TRUE(stopped.Stopped);
  EXPECT_EQ(no.asked, QStringList{"Do you want add the Enterprise\rCorn to Farm"});
  EXPECT_EQ(count("SELECT Count(*) FROM Enterprises"), 0);

  Asker yes({Answer::Yes});
  auto added = qv::books::ConfirmNewEnterprise(*books_, "Farm", "Corn", yes.fn());
  EXPECT_TRUE(added.Added);
  EXPECT_EQ(qv::books::OpeningEnterprises(*books_, "Farm"), QStringList{"Corn"});
  // Known, or blank: nothing is asked.
  Asker silent({});
  // Letter case does not count when a name is looked for, so corn is the stored Corn and needs no
  // second row.
  EXPECT_FALSE(qv::books::ConfirmNewEnterprise(*books_, "Farm", "corn", silent.fn()).Stopped);
  EXPECT_FALSE(qv::books::ConfirmNewEnterprise(*books_, "Farm", "", silent.fn()).Stopped);
  EXPECT_TRUE(silent.asked.isEmpty());
}

// The linked accounts come from the Adjustments rows whose AccountAdjusted is the group's account.
// They are AccountUsed, AccountYes and AccountNo, without the account itself and without blanks.
// The row for entity Other counts too, but its copy is made under Farm.
TEST_F(OpeningBooks, ANewGroupIsAskedForAddedAndGivenToTheLinkedAccounts) {
  books_->execute("DELETE FROM Adjustments");
  books_->execute(
      "INSERT INTO Adjustments (EntityUsed, AccountUsed, AccountAdjusted, AccountYes, AccountNo) "
      "VALUES ('Other', 'Cap Pur Machinery & Equip', 'Business Mach & Equip', "
      "'Business Mach & Equip', ' ')");
  books_->execute(
      "INSERT INTO Adjustments (EntityUsed, AccountUsed, AccountAdjusted, AccountYes, AccountNo) "
      "VALUES ('Farm', 'Cap Sales Machinery & Equip', 'Business Mach & Equip', 'Capital Gain', "
      "'Capital Loss')");
  Asker no({Answer::No});
  EXPECT_TRUE(qv::books::ConfirmNewGroup(*books_, "Farm", "Business Mach & Equip", "Tractor",
                                         "EACH", no.fn())
                  .Stopped);
  EXPECT_EQ(no.asked,
            QStringList{"Do you want add the Group\rTractor to \rFarm\rBusiness Mach & Equip"});
  EXPECT_EQ(count("SELECT Count(*) FROM [Group] WHERE [Group] = 'Tractor'"), 0);

  Asker yes({Answer::Yes});
  // The unit is cut to 12 characters, so the copies below hold A UNIT OF FI.
  const auto added = qv::books::ConfirmNewGroup(*books_, "Farm", "Business Mach & Equip", "Tractor",
                                                "A UNIT OF FIFTEEN", yes.fn());
  EXPECT_TRUE(added.Added);
  std::vector<std::string> copies;
  for (const auto& row : added.Copies)
    copies.push_back((row.Entity + "|" + row.Account + "|" + row.Unit).toStdString());
  EXPECT_EQ(copies, (std::vector<std::string>{"Farm|Cap Pur Machinery & Equip|A UNIT OF FI",
                                              "Farm|Cap Sales Machinery & Equip|A UNIT OF FI",
                                              "Farm|Capital Gain|A UNIT OF FI",
                                              "Farm|Capital Loss|A UNIT OF FI"}));
  EXPECT_EQ(qv::books::OpeningGroups(*books_, "Farm", "Business Mach & Equip"),
            QStringList{"Tractor"});

  // An existing group: no question, and an account linked since gets its copy.
  books_->execute("DELETE FROM [Group] WHERE Account = 'Capital Loss'");
  Asker silent({});
  // The call adds just the copy that is missing. Added speaks of the group itself and stays false,
  // so a caller learns of such copies from Copies.
  const auto again = qv::books::ConfirmNewGroup(*books_, "Farm", "Business Mach & Equip", "tractor",
                                                "EACH", silent.fn());
  EXPECT_TRUE(silent.asked.isEmpty());
  EXPECT_FALSE(again.Added);
  ASSERT_EQ(again.Copies.size(), 1u);
  EXPECT_EQ(again.Copies[0].Account, "Capital Loss");
  // The blank AccountNo of the first link must not turn into a group row.
  EXPECT_EQ(count("SELECT Count(*) FROM [Group] WHERE Account = ' '"), 0);
}

TEST_F(OpeningBooks, NewEnterprisesAndGroupsAreAddedWholeOrNotAtAll) {
  books_->execute("DELETE FROM Adjustments");
  books_->execute(
      "INSERT INTO Adjustments (EntityUsed, AccountUsed, AccountAdjusted, AccountYes, AccountNo) "
      "VALUES ('Farm', 'Cap Sales Machinery & Equip', 'Business Mach & Equip', 'Capital Gain', "
      "'Capital Loss')");
  // Yes to every question, however often the failing runs ask it.
  auto yes = [](const QString&, qv::forms::Buttons, qv::forms::Icon, const QString&,
                qv::forms::DefaultButton) { return Answer::Yes; };
  EXPECT_GT(qv::test::runFaultLoop(
                {books_.get()},
                [&] {
                  // A failing run has to leave by an exception, or this check would see a result
                  // without Added.
                  EXPECT_TRUE(qv::books::ConfirmNewEnterprise(*books_, "Farm", "Corn", yes).Added);
                }),
            2);
  EXPECT_GT(qv::test::runFaultLoop({books_.get()},
                                   [&] {
                                     EXPECT_EQ(qv::books::ConfirmNewGroup(*books_, "Farm",
                                                                          "Business Mach & Equip",
                                                                          "Tractor", "EACH", yes)
                                                   .Copies.size(),
                                               3u);
                                   }),
            4);
  // The group's own row and its three copies; more would mean that a failed run left rows behind.
  EXPECT_EQ(count("SELECT Count(*) FROM [Group] WHERE [Group] = 'Tractor'"), 4);
}

TEST_F(OpeningBooks, TheUndistributedCashGroupIsNeverOffered) {
  EXPECT_EQ(qv::books::OpeningGroups(*books_, "Cash", "Cash"), QStringList({"Cash", "Checking"}));
  // Depreciation is not offered for an opening balance of its own, though a posting with
  // depreciation writes a line to it.
  const QStringList accounts = qv::books::OpeningAccounts(*books_, "Farm");
  EXPECT_TRUE(accounts.contains("Business Mach & Equip"));
  EXPECT_TRUE(accounts.contains("Year To Date Income"));
  EXPECT_FALSE(accounts.contains("Depreciation"));
  EXPECT_FALSE(accounts.contains("Feed Purchased"));
}

// -- The look-up figures ---------------------------------------------------------------------

TEST(LookupRounding, OneWayToTheCentHalfAwayFromZero) {
  // Rounding works on the decimal value, not on the binary one: -2.675 is stored a little short of
  // the half and still gives -2.68. An amount under half a cent, such as -0.004, gives plain 0.
  const std::vector<std::pair<double, double>> cases = {
      {0.28999999999999998, 0.29},
      {0.29, 0.29},
      {-10.005, -10.01},
      {10.005, 10.01},
      {12.349, 12.35},
      {1234.5678, 1234.57},
      {12.344, 12.34},
      {-0.004, 0},
      {0, 0},
      {1e11 + 0.125, 1e11 + 0.13},  // fifteen digits, as a figure holds
      {-2.675, -2.68}};
  for (const auto& [value, shown] : cases)
    EXPECT_EQ(qv::books::LookupFigure(qv::db::Value(value)), qv::basic::Money::ofDouble(shown))
        << value;
  // An empty database value stays without a figure and does not become 0.
  EXPECT_EQ(qv::books::LookupFigure(qv::db::Value()), std::nullopt);
}

TEST_F(OpeningBooks, TheLookupListsAssetAndLiabilityKeysPerEntity) {
  // The windows take in every date, so the postings dated 1998 count.
  qv::reports::RecreateBaseQueries(*books_, qv::reports::DateWindow::all(),
                                   qv::reports::DateWindow::all(), qv::reports::DateWindow::all());
  qv::books::PostOpeningBalance(
      *books_, entry("Farm", "Business Mach & Equip", true, 5000.005, 1200, "Tractor"), counter_);
  qv::books::PostOpeningBalance(
      *books_, entry("Liabilities", "Principle Payable - LT", false, 0.29), counter_);
  // Shares is a net worth account, so it must show up in neither list.
  qv::books::PostOpeningBalance(*books_, entry("Partnership", "Shares", false, 100), counter_);

  using qv::books::LookupKind;
  const auto assets = qv::books::LookupRows(*books_, LookupKind::Asset);
  ASSERT_EQ(assets.size(), 1u);
  EXPECT_EQ(assets[0].Group, "Tractor");
  EXPECT_EQ(assets[0].Units, qv::basic::Money::whole(2));
  // The price is taken to the cent first, so 5000.01 - 1200 = 3800.01, or 380001 cents.
  EXPECT_EQ(assets[0].Balance, qv::basic::Money::fromUnits(380001));
  const auto loans = qv::books::LookupRows(*books_, LookupKind::Liability, "Liabilities");
  ASSERT_EQ(loans.size(), 1u);
  EXPECT_EQ(loans[0].Balance, qv::basic::Money::fromUnits(29));
  EXPECT_TRUE(qv::books::LookupRows(*books_, LookupKind::Asset, "Liabilities").empty());
  // The entity filter does mind letter case, unlike the enterprise and group names above.
  EXPECT_TRUE(qv::books::LookupRows(*books_, LookupKind::Asset, "farm").empty());
  EXPECT_EQ(qv::books::LookupEntities(*books_).first(), "All Entities");
  EXPECT_TRUE(qv::books::LookupEntities(*books_).contains("Farm"));
  // Both grids read in one pass hold the rows each kind reads alone.
  for (const QString& entity : {QString(), QStringLiteral("Liabilities"), QStringLiteral("Farm")}) {
    const auto sheet = qv::books::LookupBalanceSheetRows(*books_, entity);
    EXPECT_EQ(sheet.Assets, qv::books::LookupRows(*books_, LookupKind::Asset, entity))
        << entity.toStdString();
    EXPECT_EQ(sheet.Liabilities, qv::books::LookupRows(*books_, LookupKind::Liability, entity))
        << entity.toStdString();
  }
  // One row on either side makes sure that the comparisons above did not just match empty lists.
  EXPECT_EQ(qv::books::LookupBalanceSheetRows(*books_).Assets.size(), 1u);
  EXPECT_EQ(qv::books::LookupBalanceSheetRows(*books_).Liabilities.size(), 1u);
}

}  // namespace

namespace {

// -- The value boxes ---------------------------------------------------------------------------

TEST(OpeningFields, PurchaseDatesReadSixDigitsAndTheirOwnFormAndRefuseTheRest) {
  using qv::basic::Date;
  // Six digits are month, day and two-digit year: 98 gives 1998 and 24 gives 2024. February 29
  // passes in 2024 but February 30 is refused in both forms, so the day is checked against its
  // month.
  const std::vector<std::pair<QString, std::optional<Date>>> cases = {
      {"123198", Date{1998, 12, 31}}, {"12, 31, 1998", Date{1998, 12, 31}},
      {"1/5/2026", Date{2026, 1, 5}}, {"022924", Date{2024, 2, 29}},
      {"023024", std::nullopt},       {"tractor", std::nullopt},
      {"02, 30, 2024", std::nullopt}, {"", std::nullopt}};
  for (const auto& [text, date] : cases)
    EXPECT_EQ(qv::books::ReadPurchaseDate(text), date) << text.toStdString();
  // This is one of the forms the reader accepts, so a date shown in the box can be read back.
  EXPECT_EQ(qv::books::PurchaseDateText({1980, 1, 1}), "01, 01, 1980");
}

TEST(OpeningFields, ModelYearsDepreciationAndNumbers) {
  for (const char* year : {"1900", "2050", "1998", "2000", " ", ""})  // a blank is no year
    EXPECT_TRUE(qv::books::ModelYearAccepted(year)) << year;
  // 01999 would be in range as a number, but it has five characters and is refused.
  for (const char* year : {"1899", "2051", "01999", "abc", "19x"})
    EXPECT_FALSE(qv::books::ModelYearAccepted(year)) << year;
  // The sign is dropped: a depreciation is shown as a positive amount with two places, and a
  // dollar sign and thousands commas go too.
  EXPECT_EQ(qv::books::DepreciationText("-250"), "250.00");
  EXPECT_EQ(qv::books::DepreciationText("1200.5"), "1200.50");
  EXPECT_EQ(qv::books::DepreciationText("lots"), "lots");  // told, and refused by the Update
  EXPECT_EQ(qv::books::DepreciationText("$1,200.5"), "1200.50");
  // A positive number has a space where the minus would stand.
  EXPECT_EQ(qv::books::NumberText(5000), " 5000");
  EXPECT_EQ(qv::books::NumberText(-2.5), "-2.5");
  // The number at the front is read and the rest ignored; text without one counts as 0 rather than
  // being refused.
  EXPECT_DOUBLE_EQ(qv::books::BoxValue(" 12.5 acres"), 12.5);
  EXPECT_DOUBLE_EQ(qv::books::BoxValue("acres"), 0);
}

}  // namespace
