// What the important screen texts give, row by row, on the books of the texts' test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/JetTextBooks.h"
#include "platform/db/Recordset.h"
#include "platform/db/Value.h"

namespace qv::db::jettexts {
namespace {

// Each test gets its own fixture object and with it its own BooksCopy, so the deletes, updates and
// saved queries of one test are not seen by the next. That is why the tests can expect exact row
// counts and transaction numbers in whatever order they run.
class JetTextRows : public ::testing::Test {
 protected:
  BooksCopy copy;
  Database& db() { return copy.books(); }
};

// The start-up's clean-up loop: query, locate by number, clear the mark, query again.
TEST_F(JetTextRows, ReconciledMarkResetClearsOnlyBankRowsDated2040) {
  // Each pass clears one row, which then drops out of the query. The bound of 20 keeps a mark that
  // will not clear from looping forever.
  for (int guard = 0; guard < 20; ++guard) {
    auto rs = db().openRecordset(kReconciledMarkQuery);
    // BOF and EOF together mean the query gave no rows, which is the normal way out of the loop.
    if (rs->BOF() && rs->EOF()) break;
    rs->MoveFirst();
    long long number = rs->field("Transaction").toInt();
    // The search moves this same recordset to the row, and the edit below works on the current
    // row, so a failed search has to stop the test before Edit.
    rs->FindFirst("Transaction = " + std::to_string(number));
    ASSERT_FALSE(rs->NoMatch());
    rs->Edit();
    rs->setField("Reconciled", false);
    rs->Update();
  }
  // Queried afresh, because the loop also ends when its passes run out; only an empty result here
  // shows that the marks are really gone.
  auto after = db().openRecordset(kReconciledMarkQuery);
  EXPECT_TRUE(after->BOF() && after->EOF());

  struct Expect {
    int transaction;
    bool reconciled;
    const char* recDate;
  };
  const Expect expected[] = {
      {2, false, "2040-01-01"},  // bank row dated 2040: mark cleared, date kept
      {3, true, "1940-01-01"},   // another date
      {4, true, "2040-01-01"},   // Undistributed Cash keeps its mark
      {5, true, "2040-01-01"},   // another account keeps its mark
      {6, false, "2040-01-01"},  // never reconciled
  };
  for (const Expect& e : expected) {
    auto rs = db().openRecordset("Select * from Details where Transaction = " +
                                 std::to_string(e.transaction));
    ASSERT_FALSE(rs->EOF());
    EXPECT_EQ(rs->field("Reconciled").toBool(), e.reconciled) << e.transaction;
    // The first ten characters are the date as yyyy-mm-dd, so a time of day after them does not
    // matter.
    EXPECT_EQ(rs->field("RecDate").toString().substr(0, 10), e.recDate) << e.transaction;
  }
}

TEST_F(JetTextRows, DetailDBorCRTSplitsSignedAdjustmentsBySide) {
  auto rs = db().openRecordset(kDetailDBorCRT);
  int seen = 0;
  for (rs->MoveFirst(); !rs->EOF(); rs->MoveNext()) {
    std::string side = rs->field("DBorCR").toString();
    // The expected amount is the signed sum of both adjustment fields. The sign is dropped below,
    // so a sum of -60 and one of 60 both ask for 60 in the column named by the side.
    double adj = rs->field("Adjustment").toDouble() + rs->field("AmountAdjustment").toDouble();
    double dbv = rs->field("DB").toDouble();
    double crv = rs->field("CR").toDouble();
    // Compared as text, which works because the date starts with a four-digit year: "2038-12-31"
    // sorts before "2039", while "2039-01-02" sorts after it and fails.
    EXPECT_LT(rs->field("Date").toString(), "2039") << "row past the end date";
    if (side == "DB") {
      EXPECT_DOUBLE_EQ(dbv, adj < 0 ? -adj : adj);
      EXPECT_DOUBLE_EQ(crv, 0.0);
    } else {
      EXPECT_EQ(side, "CR");
      EXPECT_DOUBLE_EQ(crv, adj < 0 ? -adj : adj);
      EXPECT_DOUBLE_EQ(dbv, 0.0);
    }
    ++seen;
  }
  // Without this count, a query that gave too few rows could still pass the checks in the loop.
  EXPECT_EQ(seen, 8);
  // Ordered by entity first: the cash rows come before the liability row.
  rs->MoveLast();
  EXPECT_EQ(rs->field("Entity").toString(), "Liabilities");
  EXPECT_DOUBLE_EQ(rs->field("CR").toDouble(), 60.0);
  rs->MoveFirst();
  EXPECT_EQ(rs->field("Entity").toString(), "Cash");
  EXPECT_EQ(rs->fieldCount(), 13);
}

TEST_F(JetTextRows, RecordDBorCRTGivesAbsoluteAmountOnTheLineSide) {
  auto rs = db().openRecordset(kRecordDBorCRT);
  // Ordered by account, enterprise and side: the refund's CR line comes before the DB line.
  struct Line {
    const char* account;
    const char* side;
    double db, cr;
  };
  // The rows are compared one by one, so their order is part of the expectation. Amounts stand
  // unsigned in the column of their side, with zero in the other.
  const Line expected[] = {
      {"Crop Sales", "CR", 0, 100}, {"Crop Sales", "CR", 0, 150}, {"Feed", "CR", 0, 40},
      {"Feed", "DB", 40, 0},        {"Feed", "DB", 60, 0},        {"Feed Inventory", "CR", 0, 30},
  };
  rs->MoveFirst();
  for (const Line& e : expected) {
    ASSERT_FALSE(rs->EOF());
    EXPECT_EQ(rs->field("Account").toString(), e.account);
    EXPECT_EQ(rs->field("DBorCR").toString(), e.side) << e.account;
    EXPECT_DOUBLE_EQ(rs->field("DB").toDouble(), e.db) << e.account;
    EXPECT_DOUBLE_EQ(rs->field("CR").toDouble(), e.cr) << e.account;
    rs->MoveNext();
  }
  // A missing row is caught inside the loop; this catches a surplus one.
  EXPECT_TRUE(rs->EOF());
}

TEST_F(JetTextRows, TheYearGivesTheYearOfEachHeader) {
  // Once saved under a name, the query can be selected from like a table or opened by its name
  // alone, and both ways are used below.
  db().createQueryDef("TheYear", kTheYear);
  auto rs = db().openRecordset("Select * from TheYear where TheYears = 2039");
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("Date").toString().substr(0, 10), "2039-01-02");
  EXPECT_EQ(rs->field("TheYears").toInt(), 2039);
  auto all = db().openRecordset("TheYear");
  EXPECT_EQ(countRows(*all), 9);
}

TEST_F(JetTextRows, DeleteBlankEntitiesKeepsNamedOnes) {
  EXPECT_EQ(db().execute("Delete * from Entities where Entity = ''"), 1);
  auto blank = db().openRecordset("Select * from Entities where Entity = ' '");
  EXPECT_EQ(countRows(*blank), 1) << "the empty-name delete must leave a one-blank name";
  // Each delete takes one row, so the six rows left at the end are eight less these two.
  EXPECT_EQ(db().execute("Delete * from Entities where Entity = ' '"), 1);
  auto rs = db().openRecordset("Select * from Entities");
  EXPECT_EQ(countRows(*rs), 6);
}

TEST_F(JetTextRows, QuickCleanTurnsOnlyEmptyCommentsIntoOneBlank) {
  // Only transaction 1 holds an empty comment. The null of transaction 2 does not match, since
  // comparing null with '' is not true in SQL.
  EXPECT_EQ(db().execute("Update Details Set Comment = ' ' where comment = ''"), 1);
  struct Expect {
    int transaction;
    bool isNull;
    const char* comment;
  };
  const Expect expected[] = {{1, false, " "}, {2, true, ""}, {3, false, "note"}};
  for (const Expect& e : expected) {
    auto rs = db().openRecordset("Select Comment from Details where Transaction = " +
                                 std::to_string(e.transaction));
    Value v = rs->field("Comment");
    EXPECT_EQ(v.isNull(), e.isNull) << e.transaction;
    if (!e.isNull) {
      EXPECT_EQ(v.toString(), e.comment) << e.transaction;
    }
  }
}

TEST_F(JetTextRows, BrowsedLinesLeaveOutCompanionLinesInLineOrder) {
  auto rs = db().openRecordset(
      "select * from records where ShowMe = True and transaction = 2 order by line");
  rs->MoveFirst();
  EXPECT_EQ(rs->field("Line").toInt(), 1);
  EXPECT_DOUBLE_EQ(rs->field("Amount").toDouble(), 40.0);
  rs->MoveNext();
  EXPECT_EQ(rs->field("Line").toInt(), 2);
  rs->MoveNext();
  EXPECT_TRUE(rs->EOF());
}

TEST_F(JetTextRows, LoadQueriesGiveTheNewestFirst) {
  auto byNumber = db().openRecordset("select * from details order by transaction desc");
  EXPECT_EQ(byNumber->field("Transaction").toInt(), 9);
  // The newest date belongs to transaction 6 though the highest number is 9, so the two orderings
  // cannot be mistaken for each other.
  auto byDate = db().openRecordset("select * from details order by date desc");
  EXPECT_EQ(byDate->field("Transaction").toInt(), 6);
  // The proposed bank group is the one last used on the Purchases tab.
  auto purchases = db().openRecordset("select * from SortRecieptDetails where Type = 'Purchases'");
  EXPECT_EQ(purchases->field("Transaction").toInt(), 6);
  EXPECT_EQ(purchases->field("Group").toString(), "Checking");
  auto charges = db().openRecordset("select * from SortRecieptDetails where Type = 'Charge It'");
  EXPECT_EQ(charges->field("Account").toString(), "Principle Payable - ST");
  EXPECT_EQ(charges->field("Group").toString(), "Bank Loan");
}

TEST_F(JetTextRows, VendorPickerLeavesOutPosVendorsAndVendorsWithoutType) {
  // A null Vtype makes the <> comparison null rather than true, so vendors without a type drop out
  // along with the POS ones.
  auto rs = db().openRecordset("Select * from vendordescription where Vtype <> 'POS Vendor'");
  std::vector<std::string> keys;
  for (rs->MoveFirst(); !rs->EOF(); rs->MoveNext()) keys.push_back(rs->field("vIndex").toString());
  EXPECT_EQ(keys, (std::vector<std::string>{"Smith", "Smith@Feed"}));
}

TEST_F(JetTextRows, NamesWithApostrophesMatchAsBoundValues) {
  // Inside a quoted literal the apostrophe would end the text early; a bound value needs no
  // escaping.
  auto rs = db().openRecordset("Select * from enterprises where Entity = ?", {"O'Brien Farm"});
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("Enterprise").toString(), "Hay");
  auto accounts = db().openRecordset(
      "select * From Accounts Where Entity = ? Order By Type, Account", {"Farm"});
  std::vector<std::string> names;
  for (accounts->MoveFirst(); !accounts->EOF(); accounts->MoveNext())
    names.push_back(accounts->field("Account").toString());
  // Type sorts before Account, which is why the names are not in alphabetical order.
  EXPECT_EQ(names, (std::vector<std::string>{"Feed Inventory", "Feed", "Crop Sales"}));
}

TEST_F(JetTextRows, LedgerBalanceOfAGroupSumsHeadersAndLines) {
  auto headers = db().openRecordset(
      "Select Sum(Adjustment) AS Total1 from Details where Entity = ? And Account = ? And "
      "[Group] = ? And Enterprise = ?",
      {"Cash", "Cash", "Checking", " "});
  // 2: -100, 3: +40, 6: -10, 7: -300, 9: -800
  EXPECT_DOUBLE_EQ(headers->field("Total1").toDouble(), -1170.0);
}

TEST_F(JetTextRows, LastCheckFoundIsTheNewestTransactionOfTheBankAccount) {
  const char* const sql =
      "Select Max([Transaction]) AS LastCheckFound from Details where Entity = 'Cash' and "
      "Account = 'Cash' and [Group] = ?";
  auto checking = db().openRecordset(sql, {"Checking"});
  EXPECT_EQ(checking->field("LastCheckFound").toInt(), 9);
  auto none = db().openRecordset(sql, {"Savings"});
  // Max over no rows normally gives one row holding null, but an empty result is accepted too. EOF
  // is tested first so that the field is read only when there is a row.
  EXPECT_TRUE(none->EOF() || none->field("LastCheckFound").isNull());
}

}  // namespace
}  // namespace qv::db::jettexts
