// The verification's repairs, kept, with each database step failing in turn: the books get
// every repair or none.

#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/FaultLoop.h"
#include "support/TempDir.h"
#include "upkeep/DatabaseVerification.h"

namespace {

TEST(VerificationFaultLoop, RepairsKeptAreWholeOrNotAtAll) {
  qv::test::TempDir dir;
  auto books =
      qv::db::Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB"));
  books->execute(
      "Insert Into VendorDescription (vIndex, VName, vType) Values ('Bob''s Feed', 'Bob''s Feed', "
      "' ')");
  books->execute(
      "Insert Into VendorDetails ([Index], Line, Entity, Account) Values ('Bob''s Feed', 1, "
      "'Farm', 'Feed')");
  books->execute(
      "Insert Into Details ([Transaction], Type, Entity, Account) Values (9001, 'Purchases', "
      "'Farm', 'Feed')");
  books->execute(
      "Insert Into Records ([Transaction], Line, Entity, Account) Values (9002, 1, 'Farm', "
      "'Feed')");
  // A name of spaces only is not empty, so this row stands for entities that are blank once
  // trimmed.
  books->execute("Insert Into Entities (Entity) Values ('   ')");
  // Keys left empty or "BLANK", a deposit whose record is lost and the items of a deleted one.
  books->execute(
      "Insert Into Details ([Transaction], Type, [Date], [Group], Reference, Line) Values (9100, "
      "'Banking', #3/1/2025#, 'Checking', 'Dep', 0)");
  // Each string fills Line, Group and Amount, so both lines of 9100 carry the BLANK enterprise.
  for (const char* line : {"1, 'Cash', 50", "2, 'Undistributed Cash', 200"})
    books->execute(std::string("Insert Into Records ([Transaction], Enterprise, Line, [Group], "
                               "Amount) Values (9100, 'BLANK', ") +
                   line + ")");
  books->execute(
      "Insert Into DepositSecondary ([Transaction], Line, TransactionChanged, LineChanged) Values "
      "(9300, 1, 0, 0)");
  // Vendors only goes first: that run leaves the transactions alone, so the second pass still
  // finds their damage to repair.
  for (bool vendorsOnly : {true, false}) {
    SCOPED_TRACE(vendorsOnly ? "vendors only" : "everything");
    // A result of 3 or less fails the test, so a loop that hardly reached the database cannot
    // pass.
    EXPECT_GT(qv::test::runFaultLoop({books.get()},
                                     [&] {
                                       // The answer has to be true: with false nothing would be
                                       // kept, and there would be no repairs to find whole or
                                       // missing.
                                       qv::upkeep::DatabaseVerification::run(
                                           *books, vendorsOnly,
                                           [](const QStringList&) { return true; });
                                     }),
              3);
  }
  // Header 9001 never had lines, so the finished repair must have removed it.
  auto rs = books->openRecordset("Select count(*) As N from Details where [Transaction] = 9001");
  EXPECT_EQ(rs->field("N").toInt(), 0);
  // Exactly one record: 0 would mean the lost deposit was not rebuilt, 2 that a failed attempt
  // left its row behind.
  EXPECT_EQ(books->openRecordset("Select count(*) from DepositMain where [Transaction] = 9100")
                ->field(0)
                .toInt(),
            1);
  EXPECT_EQ(books->openRecordset("Select count(*) from Records where Enterprise = 'BLANK'")
                ->field(0)
                .toInt(),
            0);
}

}  // namespace
