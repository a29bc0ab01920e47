// The saved queries of the capital screen in both shipped books: their columns and rows.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/SampleYear.h"
#include "support/TempDir.h"

namespace qv::db {
namespace {

class CapitalQueries : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    db_ = Database::open(dir_.copyFromProgram(GetParam(), "Books.MDB"));
    qv::test::RemoveSampleYear(*db_);
  }
  void header(long number, const char* type) {
    db_->execute(
        "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, "
        "Account, Enterprise, [Group], Note) VALUES (?, ?, #3/4/2024#, ' ', 'Dealer', 10, "
        "'Cash', 'Cash', ' ', 'Checking', ' ')",
        {Value(number), Value(type)});
  }
  qv::test::TempDir dir_;
  std::shared_ptr<Database> db_;
};

TEST_P(CapitalQueries, SortedCapitalDetailsListsCapitalTransactionsNewestFirst) {
  ASSERT_TRUE(db_->hasQuery("SortedCapitalDetails"));
  header(1, "CapitalP");
  header(2, "Purchases");
  header(3, "CapitalS");
  header(4, "Receipts");
  auto rs = db_->openRecordset("select * from SortedCapitalDetails");
  for (const char* column : {"Transaction",
                             "Entity",
                             "Enterprise",
                             "Account",
                             "Reference",
                             "Date",
                             "Name",
                             "Amount",
                             "Address1",
                             "Address2",
                             "CSZ",
                             "Note",
                             "Type",
                             "Group",
                             "Reconciled",
                             "RecDate",
                             "Indicator",
                             "Adjustment",
                             "DRorCR",
                             "AmountAdjustment",
                             "WeightAdjustment",
                             "UnitAdjustment",
                             "Deposited",
                             "Line",
                             "CheckMemo",
                             "Expr1"})
    EXPECT_TRUE(rs->hasField(column)) << column;
  std::vector<std::string> rows;
  for (; !rs->EOF(); rs->MoveNext())
    rows.push_back(rs->field("Transaction").toString() + " " + rs->field("Expr1").toString());
  EXPECT_EQ(rows, (std::vector<std::string>{"3 Sale", "1 Purchase"}));
}

TEST_P(CapitalQueries, AccountsCapitalListsTheVisibleCapitalAccounts) {
  ASSERT_TRUE(db_->hasQuery("AccountsCapital"));
  for (const auto& [account, visible, capital] : {std::tuple{"Cap Pur Vehicles", true, true},
                                                  {"Fuel", true, false},
                                                  {"Cap Pur Hidden", false, true}})
    db_->execute(
        "INSERT INTO Accounts (Entity, Account, Type, Indicator, Visible, Capital) VALUES "
        "('Ranch', ?, 'Expense', 'DB', ?, ?)",
        {Value(account), Value(visible), Value(capital)});
  auto rs = db_->openRecordset("select * from AccountsCapital where Entity = ?", {Value("Ranch")});
  for (const char* column : {"Entity", "Account", "Capital", "Type", "Indicator"})
    EXPECT_TRUE(rs->hasField(column)) << column;
  std::vector<std::string> rows;
  for (; !rs->EOF(); rs->MoveNext()) rows.push_back(rs->field("Account").toString());
  EXPECT_EQ(rows, (std::vector<std::string>{"Cap Pur Vehicles"}));
}

INSTANTIATE_TEST_SUITE_P(Books, CapitalQueries,
                         ::testing::Values("CompanyDefault.MDB",
                                           "Sample Farm/2CompanyDefault.MDB"));

}  // namespace
}  // namespace qv::db
