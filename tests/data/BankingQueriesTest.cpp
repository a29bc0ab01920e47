// The saved queries of the deposit and reconciliation screens in both shipped books: their
// columns and the rows they give.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/SampleYear.h"
#include "support/TempDir.h"

namespace qv::db {
namespace {

// The columns are those that must be present, in no set order; further columns are allowed. An
// empty list, as for UnReconciled2, checks just that the query exists and opens.
struct QuerySpec {
  const char* name;
  std::vector<const char*> columns;
};

const std::vector<QuerySpec>& bankingQueries() {
  static const std::vector<QuerySpec> queries = {
      {"UndepositedFunds", {"Transaction", "Line", "Date", "Reference", "Name", "Expr1"}},
      {"SortedDepositMain",
       {"Transaction", "Date", "Group", "Reference", "TotalDeposit", "CashDeposited",
        "CashReceived"}},
      {"Unreconciled3", {"Group"}},
      {"Reconciled3", {"Group"}},
      {"UnReconciled2", {}},
      {"Reconciled2", {"Group", "RecDate"}},
      {"UnReconciled1",
       {"Transaction", "Group", "Date", "Reference", "Name", "Amount", "DRorCR", "Reconciled",
        "RecDate", "Debits", "Credits", "Line"}},
      {"Reconciled1",
       {"Transaction", "Group", "Date", "Reference", "Name", "Amount", "DRorCR", "Reconciled",
        "RecDate", "Debits", "Credits", "Line"}},
  };
  return queries;
}

// The parameter is the path of a shipped book inside the program folder, so each test runs once
// per book.
class BankingQueries : public ::testing::TestWithParam<const char*> {
 protected:
  // The rows are counted on an empty ledger (Sample Farm ships with a year of postings).
  void SetUp() override {
    // The tests write to a copy in the temporary folder, named alike for both books, and the
    // shipped file stays as it is.
    db_ = Database::open(dir_.copyFromProgram(GetParam(), "Books.MDB"));
    qv::test::RemoveSampleYear(*db_);
  }
  // Declared before the database, so it is destroyed after it: the file is closed by the time its
  // folder goes.
  qv::test::TempDir dir_;
  std::shared_ptr<Database> db_;
};

TEST_P(BankingQueries, ExistWithTheirColumns) {
  for (const QuerySpec& q : bankingQueries()) {
    // An assertion, because the columns below cannot be looked up without the query.
    ASSERT_TRUE(db_->hasQuery(q.name)) << q.name;
    auto rs = db_->openRecordset(q.name);
    for (const char* column : q.columns)
      EXPECT_TRUE(rs->hasField(column)) << q.name << "." << column;
  }
  // The two item queries are joined by a union: the same columns in the same order.
  auto un = db_->openRecordset("UnReconciled1");
  auto re = db_->openRecordset("Reconciled1");
  // A union pairs columns by position and not by name. The counts are asserted first, since the
  // loop reads both recordsets by one index.
  ASSERT_EQ(un->fieldCount(), re->fieldCount());
  for (int i = 0; i < un->fieldCount(); ++i) EXPECT_EQ(un->fieldName(i), re->fieldName(i));
  // GroupSort stays updatable: the journal respells groups through it.
  auto groups = db_->openRecordset("GroupSort");
  EXPECT_TRUE(groups->updatable());
}

TEST_P(BankingQueries, RowsOfABankAccount) {
  // Group is a word of SQL, so as a table or column name it needs its brackets.
  db_->execute(
      "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Cash', 'Cash', "
      "'Savings', ' ')");
  // A receipt waiting in Undistributed Cash, a check, a cleared deposit and a journal header.
  db_->execute(
      "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, Account, "
      "[Group], DRorCR, Adjustment, Reconciled, Deposited) VALUES (1, 'Receipts', #3/1/2026#, "
      "'R1', 'Smith', 80, 'Cash', 'Cash', 'Undistributed Cash', 'DB', 80, True, False)");
  db_->execute(
      "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, Account, "
      "[Group], DRorCR, Adjustment, Reconciled, Deposited) VALUES (2, 'Purchases', #3/2/2026#, "
      "'101', 'Feed', 30, 'Cash', 'Cash', 'Savings', 'CR', -30, False, True)");
  db_->execute(
      "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, Account, "
      "[Group], DRorCR, Adjustment, Reconciled, RecDate, Deposited) VALUES (3, 'Banking', "
      "#3/3/2026#, ' ', 'Savings', 500, 'Cash', 'Cash', 'Savings', 'DB', 500, True, #3/31/2026#, "
      "False)");
  db_->execute(
      "INSERT INTO Details ([Transaction], Type, [Date], Amount, Entity, Account, [Group], "
      "Adjustment, Reconciled, Deposited) VALUES (4, 'DBorCR', #3/4/2026#, 0, 'Cash', 'Cash', ' ', "
      "0, True, True)");
  // Transactions 1 and 3 are both undeposited, but 3 lies in Savings. Only the receipt in
  // Undistributed Cash may be listed, so the Deposited mark alone does not decide.
  auto funds = db_->openRecordset("UndepositedFunds");
  ASSERT_FALSE(funds->EOF());
  EXPECT_EQ(funds->field("Transaction").toInt(), 1);
  // The insert names no Line, so this is the field's default of 0.
  EXPECT_EQ(funds->field("Line").toInt(), 0);
  EXPECT_DOUBLE_EQ(funds->field("Expr1").toDouble(), 80.0);
  funds->MoveNext();
  EXPECT_TRUE(funds->EOF());

  // Savings holds transactions 2 and 3, and 3 is reconciled, which leaves the check. Its
  // adjustment of -30 comes out as a credit of 30 without the sign, beside a debit of 0.
  auto open = db_->openRecordset("SELECT * FROM UnReconciled1 WHERE [Group] = 'Savings'");
  ASSERT_FALSE(open->EOF());
  EXPECT_EQ(open->field("Transaction").toInt(), 2);
  EXPECT_DOUBLE_EQ(open->field("Debits").toDouble(), 0.0);
  EXPECT_DOUBLE_EQ(open->field("Credits").toDouble(), 30.0);
  open->MoveNext();
  EXPECT_TRUE(open->EOF());

  // The mirror of the query above: the same group, but the reconciled deposit of 500 and not the
  // open check.
  auto cleared = db_->openRecordset("SELECT * FROM Reconciled1 WHERE [Group] = 'Savings'");
  ASSERT_FALSE(cleared->EOF());
  EXPECT_EQ(cleared->field("Transaction").toInt(), 3);
  EXPECT_DOUBLE_EQ(cleared->field("Debits").toDouble(), 500.0);
  cleared->MoveNext();
  EXPECT_TRUE(cleared->EOF());

  auto dates = db_->openRecordset("SELECT * FROM Reconciled2 WHERE [Group] = 'Savings'");
  ASSERT_FALSE(dates->EOF());
  EXPECT_EQ(dates->field("RecDate").toString(), "2026-03-31");
  // Transactions 1 and 4 are marked reconciled too, in Undistributed Cash and in a blank group,
  // yet the first group listed has to be Savings.
  auto withCleared = db_->openRecordset("Reconciled3");
  ASSERT_FALSE(withCleared->EOF());
  EXPECT_EQ(withCleared->field("Group").toString(), "Savings");
  // Every bank account is offered for a new statement; the two cash boxes are not.
  std::vector<std::string> banks;
  // The names are collected and searched because a shipped book may have bank accounts of its own,
  // so neither their number nor their order is fixed here.
  for (auto rs = db_->openRecordset("Unreconciled3"); !rs->EOF(); rs->MoveNext())
    banks.push_back(rs->field("Group").toString());
  EXPECT_NE(std::find(banks.begin(), banks.end(), "Savings"), banks.end());
  EXPECT_EQ(std::find(banks.begin(), banks.end(), "Cash"), banks.end());
  EXPECT_EQ(std::find(banks.begin(), banks.end(), "Undistributed Cash"), banks.end());
}

INSTANTIATE_TEST_SUITE_P(ShippedBooks, BankingQueries,
                         ::testing::Values("CompanyDefault.MDB",
                                           "Sample Farm/2CompanyDefault.MDB"));

}  // namespace
}  // namespace qv::db
