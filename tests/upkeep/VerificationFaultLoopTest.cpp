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
  books->execute("Insert Into Entities (Entity) Values ('   ')");
  for (bool vendorsOnly : {true, false}) {
    SCOPED_TRACE(vendorsOnly ? "vendors only" : "everything");
    EXPECT_GT(qv::test::runFaultLoop({books.get()},
                                     [&] {
                                       qv::upkeep::DatabaseVerification::run(
                                           *books, vendorsOnly,
                                           [](const QStringList&) { return true; });
                                     }),
              3);
  }
  auto rs = books->openRecordset("Select count(*) As N from Details where [Transaction] = 9001");
  EXPECT_EQ(rs->field("N").toInt(), 0);
}

}  // namespace
