// Every save of the ledger run with its 1st, 2nd, 3rd ... database step failing: each failure
// leaves the books, their kept sums and the last transaction number as they were.

#include <gtest/gtest.h>

#include "LedgerBooks.h"
#include "ledger/BrowseNumbers.h"
#include "ledger/CheckNumbers.h"
#include "ledger/EditLocks.h"
#include "ledger/GroupAddContract.h"
#include "ledger/GroupFile.h"
#include "ledger/JournalGroup.h"
#include "ledger/LedgerBalance.h"
#include "ledger/SignRule.h"
#include "ledger/TransactionDelete.h"
#include "ledger/TransactionSave.h"
#include "ledger/VendorFile.h"
#include "platform/db/Recordset.h"
#include "support/FaultLoop.h"

namespace qv::ledger::test {
namespace {

using qv::basic::Date;
using qv::db::Value;

// Each test hands runFaultLoop a save as a lambda, with keptState where balances and numbers
// matter, and expects more than a given count of steps, so a save that hardly touched the database
// would not pass unnoticed. The checks after a loop expect the books as one completed save leaves
// them, which also shows that failed attempts left no rows behind.
class SaveFaultLoop : public LedgerBooks {
 protected:
  // Builds a check drawn on Checking. The amount is fixed at 1000.00, so the lines passed in must
  // add up to 1000, as in 900 + 100 or 1050 - 50; a test that wants another sum has to change the
  // header itself, as the receipt further down does.
  SaveRequest purchase(long number, DistributionLines lines, SaveMode mode = SaveMode::Add) {
    SaveRequest r;
    r.Tab = Tab::Purchases;
    r.Mode = mode;
    r.Header.Transaction = number;
    r.Header.Type = TransactionTypeForTab(Tab::Purchases, false, false);
    r.Header.Date = Date{2024, 3, 4};
    r.Header.Reference = QStringLiteral("1001");
    r.Header.Name = QStringLiteral("Co-op");
    r.Header.Amount = QStringLiteral("1000.00");
    r.Header.Entity = QStringLiteral("Cash");
    r.Header.Account = QStringLiteral("Cash");
    r.Header.Enterprise = QStringLiteral(" ");
    r.Header.Group = QStringLiteral("Checking");
    r.Lines = std::move(lines);
    // An empty line closes the list, as it does in the vendor rows, so callers pass only the
    // filled ones.
    r.Lines.push_back(DistributionLine{});
    // The entry date of March 4 has to fall inside this business year.
    r.BusinessYearBegin = Date{2024, 1, 1};
    r.BusinessYearEnd = Date{2024, 12, 31};
    r.Prompt = prompts.fn();
    return r;
  }

  // The kept sums and counts a later read would see, and the last transaction number.
  std::string keptState() {
    // Four balances, the count of purchases and the last transaction number, joined by semicolons.
    // Comparing one string lets a single check cover them together.
    std::string out;
    // Only the first element names std::tuple; the others take the type deduced from it. The order
    // is entity, account, group, and the enterprise is blank for each.
    for (const auto& [entity, account, group] : {std::tuple{"Cash", "Cash", "Checking"},
                                                 {"Farm", "Feed", " "},
                                                 {"Farm", "Purchased Breeding Livestock", "Cows"},
                                                 {"Farm", "Cap Pur Breeding Livestock", "Cows"}})
      out += LedgerGroupBalance(books(), QString::fromLatin1(entity), QString::fromLatin1(account),
                                QStringLiteral(" "), QString::fromLatin1(group))
                 .toStdString() +
             ";";
    // A new object for each call, so the count is read from the books as they stand and not
    // carried over from an earlier call.
    BrowseNumbers numbers;
    numbers.reset(books_, QStringLiteral("Purchases"));
    out +=
        std::to_string(numbers.size()) + ";" + std::to_string(ReadLastTransactionNumber(books()));
    return out;
  }

  // The breeding line is the one that brings companion lines: its 900 also turns up under
  // "Purchased Breeding Livestock", which no line here names. With the 100 of feed it makes the
  // 1000.00 of the header.
  DistributionLines breedingPurchase() {
    DistributionLines lines = {
        gridLine("Farm", "Cap Pur Breeding Livestock", "900", "10", "9000", " ", "Cows"),
        gridLine("Farm", "Feed", "100")};
    return lines;
  }

  PromptRecorder prompts;
};

TEST_F(SaveFaultLoop, APurchaseWithCompanionLines) {
  // Saved before the loop so that the sums are not zero when the steps start to fail; a sum lost
  // or cleared by a failed save would then show.
  ASSERT_EQ(SaveTransaction(books(), purchase(1, {gridLine("Farm", "Feed", "1000")})).Outcome,
            SaveOutcome::Saved);
  const long steps = qv::test::runFaultLoop(
      {&books()},
      [&] {
        ASSERT_EQ(SaveTransaction(books(), purchase(2, breedingPurchase())).Outcome,
                  SaveOutcome::Saved);
      },
      [&] { return keptState(); });
  EXPECT_GT(steps, 5);
  // Two filled lines went in and four rows are expected; the rest are the companions. A failed
  // attempt that left rows behind would raise the count.
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 2"), 4);
  // Two checks of 1000 take cash to -2000, and feed is 1000 + 100. The 900 stands under both
  // livestock accounts, and there are two purchases, the last numbered 2.
  EXPECT_EQ(keptState(), "-2000.00;1100.00;900.00;900.00;2;2");
}

TEST_F(SaveFaultLoop, AnEditOfAPurchase) {
  ASSERT_EQ(SaveTransaction(books(), purchase(1, breedingPurchase())).Outcome, SaveOutcome::Saved);
  EXPECT_GT(qv::test::runFaultLoop(
                {&books()},
                [&] {
                  // The edit turns a feed and livestock purchase into feed alone, so the save has
                  // to take the old lines and their companions out of the sums as well as add the
                  // new one.
                  SaveRequest edit =
                      purchase(1, {gridLine("Farm", "Feed", "1000")}, SaveMode::Edit);
                  ASSERT_EQ(SaveTransaction(books(), edit).Outcome, SaveOutcome::Saved);
                },
                [&] { return keptState(); }),
            5);
  // Cash stays at -1000 because the header amount is unchanged. Feed goes from 100 to 1000, both
  // livestock sums return to zero, and count and last number remain 1 since an edit adds no
  // transaction.
  EXPECT_EQ(keptState(), "-1000.00;1000.00;0.00;0.00;1;1");
}

TEST_F(SaveFaultLoop, ANewVendorAndAnEditedOne) {
  VendorRecord vendor;
  vendor.VName = QStringLiteral("Co-op");
  vendor.vType = QStringLiteral(" ");
  vendor.VAddress1 = QStringLiteral("1 Main");
  const VendorGridRows rows = {gridLine("Farm", "Feed", "10"), gridLine("Farm", "Grain Sales", "5"),
                               DistributionLine{}};
  // No state function is passed here: a vendor changes none of the sums that keptState reads.
  EXPECT_GT(qv::test::runFaultLoop(
                {&books()}, [&] { ASSERT_TRUE(saveNewVendor(books(), vendor, rows).saved()); }),
            3);
  // vIndex holds the key the vendor was saved under and VName the new name, so the edit can find
  // the old row and rename it.
  vendor.vIndex = QStringLiteral("Co-op");
  vendor.VName = QStringLiteral("Co-op East");
  EXPECT_GT(qv::test::runFaultLoop(
                {&books()}, [&] { ASSERT_TRUE(saveEditedVendor(books(), vendor, rows).saved()); }),
            3);
  EXPECT_EQ(count("SELECT * FROM VendorDescription WHERE VName = 'Co-op East'"), 1);
  // Together with the count above this shows a rename: the old name is gone, not kept beside the
  // new one.
  EXPECT_EQ(count("SELECT * FROM VendorDescription WHERE VName = 'Co-op'"), 0);
}

TEST_F(SaveFaultLoop, AGroupWithItsCopies) {
  EXPECT_GT(
      qv::test::runFaultLoop({&books()},
                             [&] {
                               ASSERT_TRUE(addGroup(books(), QStringLiteral("Farm"),
                                                    QStringLiteral("Cap Pur Breeding Livestock"),
                                                    QStringLiteral("Cows"), QStringLiteral("HD"))
                                               .added());
                             }),
      2);
  // The group was asked for under one account, but the count is not limited to that account, so
  // more than one row means it was written elsewhere too.
  EXPECT_GT(count("SELECT * FROM [Group] WHERE [Group] = 'Cows'"), 1);  // the copies too
}

TEST_F(SaveFaultLoop, ATransactionDeleted) {
  ASSERT_EQ(SaveTransaction(books(), purchase(1, {gridLine("Farm", "Feed", "1000")})).Outcome,
            SaveOutcome::Saved);
  ASSERT_EQ(SaveTransaction(books(), purchase(2, breedingPurchase())).Outcome, SaveOutcome::Saved);
  // Starts at the number being deleted, so the 1 expected after the loop can only come from what
  // DeleteTransaction returned.
  long last = 2;
  EXPECT_GT(qv::test::runFaultLoop(
                {&books()}, [&] { last = DeleteTransaction(books(), 2, 2); },
                [&] { return keptState(); }),
            2);
  EXPECT_EQ(last, 1);
  // The same books that purchase 1 alone would leave: the second check's 1000, its 100 of feed and
  // both 900s are out again.
  EXPECT_EQ(keptState(), "-1000.00;1000.00;0.00;0.00;1;1");
}

TEST_F(SaveFaultLoop, AVendorDeletedAndAGroupUnitChanged) {
  VendorRecord vendor;
  vendor.VName = QStringLiteral("Co-op");
  ASSERT_TRUE(
      saveNewVendor(books(), vendor, {gridLine("Farm", "Feed", "10"), DistributionLine{}}).saved());
  EXPECT_GT(qv::test::runFaultLoop(
                {&books()}, [&] { ASSERT_TRUE(deleteVendor(books(), QStringLiteral("Co-op"))); }),
            2);
  // This vendor is the only one with lines, so an empty table means they were deleted along with
  // it.
  EXPECT_EQ(count("SELECT * FROM VendorDetails"), 0);

  ASSERT_TRUE(addGroup(books(), QStringLiteral("Farm"),
                       QStringLiteral("Cap Pur Breeding Livestock"), QStringLiteral("Cows"),
                       QStringLiteral("HD"))
                  .added());
  // Describes the group as it stands before the change, with unit HD. It can serve each attempt
  // because a failed one leaves the stored unit as it was.
  const GroupRow row{QStringLiteral("Farm"), QStringLiteral("Cap Pur Breeding Livestock"),
                     QStringLiteral("Cows"), QStringLiteral("HD")};
  // changeGroupUnit returns how many rows it changed; more than one means the copies changed with
  // the row named.
  EXPECT_GT(
      qv::test::runFaultLoop(
          {&books()}, [&] { ASSERT_GT(changeGroupUnit(books(), row, QStringLiteral("LB")), 1); }),
      1);
  EXPECT_EQ(count("SELECT * FROM [Group] WHERE [Group] = 'Cows' AND Unit = 'HD'"), 0);
}

// A group deleted with the copies the user agrees to lose, and a vendor's address given to
// every vendor of its name.
TEST_F(SaveFaultLoop, AGroupDeletedWithItsCopiesAndAnAddressShared) {
  ASSERT_TRUE(addGroup(books(), QStringLiteral("Farm"),
                       QStringLiteral("Cap Pur Breeding Livestock"), QStringLiteral("Cows"),
                       QStringLiteral("HD"))
                  .added());
  // Counted before the loop, since deleteGroup is expected to return just this number. The
  // assertion that follows makes sure there are copies to lose.
  const long copies = count("SELECT * FROM [Group] WHERE [Group] = 'Cows' AND Unit = 'HD'");
  ASSERT_GT(copies, 1);
  const GroupRow row{QStringLiteral("Farm"), QStringLiteral("Cap Pur Breeding Livestock"),
                     QStringLiteral("Cows"), QStringLiteral("HD")};
  // Stands in for the user and agrees to whatever is asked; the deletion of the copies depends on
  // that answer.
  auto yes = [](const QString&, qv::forms::Buttons, qv::forms::Icon, const QString&,
                qv::forms::DefaultButton) { return qv::forms::Answer::Yes; };
  EXPECT_GT(qv::test::runFaultLoop({&books()},
                                   [&] { ASSERT_EQ(deleteGroup(books(), row, yes), copies); }),
            2);
  EXPECT_EQ(count("SELECT * FROM [Group] WHERE [Group] = 'Cows' AND Unit = 'HD'"), 0);

  VendorRecord vendor;
  vendor.VName = QStringLiteral("Co-op");
  // Three vendors share one name and differ only in extension. The record keeps "South" after the
  // loop, so the address is given from that vendor to the other two as well.
  for (const char* extension : {" ", "North", "South"}) {
    vendor.vType = QString::fromLatin1(extension);
    ASSERT_TRUE(saveNewVendor(books(), vendor, {DistributionLine{}}).saved());
  }
  vendor.VAddress1 = QStringLiteral("1 Main");
  vendor.VFederalID = QStringLiteral("12-3456789");
  EXPECT_GT(qv::test::runFaultLoop({&books()},
                                   [&] { ASSERT_EQ(shareVendorAddress(books(), vendor), 3); }),
            1);
  EXPECT_EQ(count("SELECT * FROM VendorDescription WHERE VAddress1 = '1 Main'"), 3);
}

TEST_F(SaveFaultLoop, TheCheckRowOfAPrint) {
  auto settings = qv::db::Database::open(dir_.copyFromProgram("CompanyDefault2.MDB"));
  RegularCheck check;
  check.Date = Date{2024, 3, 4};
  check.Amount = qv::basic::Money::fromUnits(1250);
  check.Name = QStringLiteral("Co-op");
  // The check row is written to the settings database, so that is the one handed to the loop in
  // place of the books.
  EXPECT_GT(qv::test::runFaultLoop({settings.get()}, [&] { WriteRegularCheck(*settings, check); }),
            2);
  WriteRegularCheck(*settings, check);  // the one row is replaced, not added to
  // The loop ends with a row already written and the extra call writes again, so a count of 1
  // shows that the second write took the place of the first.
  EXPECT_EQ(settings->openRecordset("SELECT Count(*) FROM RegularChecks")->field(0).toInt(), 1);
}

// A new group typed on a journal line, and a group respelt there with every row of its old
// spelling.
TEST_F(SaveFaultLoop, AJournalLinesNewGroupAndARespelling) {
  // Answers the request for a new group's unit, as the user would by typing HD.
  const InputFn units = [](const QString&, const QString&) { return QStringLiteral("HD"); };
  const PromptFn yes = [](const QString&, qv::forms::Buttons, qv::forms::Icon, const QString&,
                          qv::forms::DefaultButton) { return qv::forms::Answer::Yes; };
  const QString entity = QStringLiteral("Farm");
  const QString account = QStringLiteral("Feed");
  EXPECT_GT(qv::test::runFaultLoop({&books()},
                                   [&] {
                                     EXPECT_EQ(NewJournalGroup(books(), entity, account,
                                                               QStringLiteral("Hay"), units, yes),
                                               QStringLiteral("Hay"));
                                   }),
            1);
  // Puts a row with the old spelling into Records, so that the respelling below has more to change
  // than the group itself.
  ASSERT_EQ(
      SaveTransaction(books(), purchase(1, {gridLine("Farm", "Feed", "1000", "", "", " ", "Hay")}))
          .Outcome,
      SaveOutcome::Saved);
  // "HAY" differs from the stored "Hay" only in case, and it is this that makes it a respelling.
  // It takes more steps than a new group, since the rows that use the old spelling change too.
  EXPECT_GT(qv::test::runFaultLoop({&books()},
                                   [&] {
                                     EXPECT_EQ(NewJournalGroup(books(), entity, account,
                                                               QStringLiteral("HAY"), units, yes),
                                               QStringLiteral("HAY"));
                                   }),
            3);
  // StrComp with 0 compares exact characters, so a row still spelt "Hay" is not counted even where
  // the plain comparison ignores case.
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Group] = 'HAY' AND StrComp([Group], 'HAY', 0) = 0"),
            1);
}

// Edits of deposited transactions: a check's deposited cash line keeps its mark and its deposit
// item follows it; a receipt's deposit items take its new name.
TEST_F(SaveFaultLoop, EditsOfDepositedTransactions) {
  ASSERT_EQ(SaveTransaction(books(), purchase(5, {gridLine("Farm", "Feed", "1050"),
                                                  gridLine("Cash", "Cash", "-50", "", "", " ",
                                                           "Undistributed Cash")}))
                .Outcome,
            SaveOutcome::Saved);
  books().execute("UPDATE Records SET Deposited = True WHERE [Transaction] = 5 AND Line = 2");
  books().execute(
      "INSERT INTO DepositSecondary ([Transaction], Line, Name, TransactionChanged, LineChanged) "
      "VALUES (9, 1, 'Co-op', 5, 2)");
  SaveRequest check = purchase(5,
                               {gridLine("Farm", "Feed", "1000"), gridLine("Farm", "Feed", "50"),
                                gridLine("Cash", "Cash", "-50", "", "", " ", "Undistributed Cash")},
                               SaveMode::Edit);
  // Has to be read after the marks are set, since the save learns from these flags that part of
  // the transaction is deposited.
  check.Edit = ReadEditFlags(books(), 5, Tab::Purchases);
  ASSERT_TRUE(check.Edit.EditDeposited);
  check.Header.Name = QStringLiteral("Farm Supply");
  EXPECT_GT(qv::test::runFaultLoop(
                {&books()},
                [&] { ASSERT_EQ(SaveTransaction(books(), check).Outcome, SaveOutcome::Saved); },
                [&] { return keptState(); }),
            5);
  // The item has followed the cash line from 2 to 3 and taken the new name.
  EXPECT_EQ(count("SELECT * FROM DepositSecondary WHERE LineChanged = 3 AND Name = 'Farm Supply'"),
            1);

  // Reuses the purchase builder, then replaces what makes it a check: tab, type, amount and group.
  // The one line of 80 matches the new header amount.
  SaveRequest receipt = purchase(6, {gridLine("Farm", "Grain Sales", "80")});
  receipt.Tab = Tab::Receipts;
  receipt.Header.Type = TransactionTypeForTab(Tab::Receipts, false, false);
  receipt.Header.Amount = QStringLiteral("80.00");
  receipt.Header.Group = QStringLiteral("Undistributed Cash");
  ASSERT_EQ(SaveTransaction(books(), receipt).Outcome, SaveOutcome::Saved);
  books().execute("UPDATE Details SET Deposited = True WHERE [Transaction] = 6");
  books().execute(
      "INSERT INTO DepositSecondary ([Transaction], Line, Name, TransactionChanged, LineChanged) "
      "VALUES (9, 2, 'Co-op', 6, 0)");
  // The same request is sent again as an edit. Only the mode, the flags and the name differ, so
  // the name is what the deposit item must pick up.
  receipt.Mode = SaveMode::Edit;
  receipt.Edit = ReadEditFlags(books(), 6, Tab::Receipts);
  receipt.Header.Name = QStringLiteral("Elevator");
  EXPECT_GT(qv::test::runFaultLoop(
                {&books()},
                [&] { ASSERT_EQ(SaveTransaction(books(), receipt).Outcome, SaveOutcome::Saved); },
                [&] { return keptState(); }),
            3);
  EXPECT_EQ(count("SELECT * FROM DepositSecondary WHERE TransactionChanged = 6 AND Name = "
                  "'Elevator'"),
            1);
}

// The vendor pickers' load mends what older screens left: a vendor without key or name goes
// with its lines, a "#" in a key, name or extension becomes "/", the lines following the key.
TEST_F(SaveFaultLoop, TheVendorRepairsOfThePickersLoad) {
  // One vendor for each repair: a "#" in key and name, a blank key, and a blank name. Only the
  // first should survive.
  for (const char* row : {"'Farm #2', 'Farm #2'", "' ', 'Nameless'", "'Keyed', ' '"})
    books().execute(std::string("INSERT INTO VendorDescription (vIndex, VName, vType) VALUES (") +
                    row + ", ' ')");
  // The vendor with a blank key has no lines to lose, so lines are added just for the other two.
  for (const char* key : {"Farm #2", "Keyed"})
    books().execute(
        "INSERT INTO VendorDetails ([Index], Entity, Account) VALUES (?, 'Farm', 'Feed')",
        {Value(key)});
  EXPECT_GT(qv::test::runFaultLoop({&books()},
                                   [&] {
                                     // One key is expected from three vendors: the "#" has become
                                     // "/" and the two incomplete vendors are gone.
                                     EXPECT_EQ(loadVendorPickerKeys(books()),
                                               QStringList{QStringLiteral("Farm /2")});
                                   }),
            4);
  EXPECT_EQ(count("SELECT * FROM VendorDetails WHERE [Index] = 'Farm /2'"), 1);
  // With the count above, this shows that the one line left is the renamed one: the line of
  // "Keyed" went with its vendor, and none remains under "Farm #2".
  EXPECT_EQ(count("SELECT * FROM VendorDetails"), 1);
}

}  // namespace
}  // namespace qv::ledger::test
