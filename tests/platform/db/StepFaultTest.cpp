// The step fault of the database layer and the fault loop built on it: the loop must pass a
// save that is one transaction and catch one that is not.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/StepFault.h"
#include "support/DatabaseTestSupport.h"
#include "support/FaultLoop.h"

namespace {

using qv::db::Database;
using qv::db::StepFault;
using qv::db::Value;

class StepFaults : public ::testing::Test {
 protected:
  void SetUp() override { db_ = qv::db::testing::makeBooks(dir_); }
  // The armed step is static state of StepFault, so a test that ends before its fault fires would
  // otherwise leave it armed for the next test.
  void TearDown() override { StepFault::disarm(); }

  // With the guard a save is four steps: begin, two inserts, commit. Without it each insert
  // commits by itself, so a failure at the second leaves 'One' in the table.
  void addTwo(bool inOneTransaction) {
    std::unique_ptr<qv::db::TransactionGuard> guard;
    if (inOneTransaction) guard = std::make_unique<qv::db::TransactionGuard>(*db_);
    db_->execute("Insert Into Accounts (Account) Values ('One')");
    db_->execute("Insert Into Accounts (Account) Values ('Two')");
    if (guard) guard->commit();
  }

  // Declared before db_, so that the fixture lets go of its database before the folder is
  // destroyed.
  qv::test::TempDir dir_;
  std::shared_ptr<Database> db_;
};

TEST_F(StepFaults, TheArmedStepFailsOnceAndTheOthersRun) {
  // Counting starts here, so the work of SetUp is not counted: the insert is step 1 and opening
  // the recordset is step 2.
  StepFault::failStep(2);
  db_->execute("Insert Into Accounts (Account) Values ('One')");
  EXPECT_FALSE(StepFault::fired());
  try {
    db_->openRecordset("Accounts");
    FAIL() << "the second step should fail";
  } catch (const qv::db::DbError& e) {
    EXPECT_EQ(e.number(), StepFault::ErrorNumber);
  }
  EXPECT_TRUE(StepFault::fired());
  EXPECT_EQ(StepFault::steps(), 2);
  db_->execute("Insert Into Accounts (Account) Values ('Two')");  // disarmed once it fired
  EXPECT_EQ(StepFault::steps(), 2);
}

TEST_F(StepFaults, AFailedCommitIsRolledBackAndARollbackNeverFails) {
  {
    qv::db::TransactionGuard guard(*db_);
    db_->execute("Insert Into Accounts (Account) Values ('One')");
    // Armed after the begin and the insert, which makes the commit step 1. The guard, left
    // uncommitted, rolls back at the closing brace.
    StepFault::failStep(1);
    EXPECT_THROW(guard.commit(), qv::db::DbError);
  }
  EXPECT_FALSE(db_->inTransaction());
  EXPECT_TRUE(db_->openRecordset("Select * From Accounts Where Account = 'One'")->EOF());
}

TEST_F(StepFaults, TheLoopPassesASaveInOneTransaction) {
  EXPECT_EQ(qv::test::runFaultLoop({db_.get()}, [&] { addTwo(true); }), 4);  // begin, 2, commit
  // Three accounts from makeBooks and two from the one run that went through; the failed runs
  // added none.
  EXPECT_EQ(db_->openRecordset("Select Count(*) From Accounts")->field(0).toInt(), 5);
}

TEST_F(StepFaults, TheLoopCatchesASaveOfTwoTransactions) {
  EXPECT_NONFATAL_FAILURE(qv::test::runFaultLoop({db_.get()}, [&] { addTwo(false); }),
                          "step 2 failed and changed Accounts");
}

TEST_F(StepFaults, TheLoopCatchesWhatOnlyAnObservationSees) {
  // The counter lies outside the database, so no rollback restores it. With step 1, the begin,
  // failing, the tables are unchanged but the observed text has gone from "0" to "1".
  int counter = 0;
  EXPECT_NONFATAL_FAILURE(qv::test::runFaultLoop(
                              {db_.get()},
                              [&] {
                                ++counter;
                                addTwo(true);
                              },
                              [&] { return std::to_string(counter); }),
                          "step 1 failed");
}

}  // namespace
