/*
 * Checks that a stored number or text becomes a money figure by its decimal reading, and that the
 * figure survives storage as floating point. The first test converts values in memory, including
 * some too large to hold; the second writes figures to a REAL column and reads them back in the
 * same order.
 */
#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Value.h"
#include "support/TempDir.h"

namespace {

using qv::basic::Money;
using qv::db::Value;

TEST(ValueFigure, ReadsAStoredFigureByItsDecimalValue) {
  EXPECT_EQ(Value().toMoney(), Money());
  // Units are hundredths. The double nearest 2.175 lies just below it, so rounding the binary
  // value would give 217; the decimal reading gives 218, and -218 for the negative.
  EXPECT_EQ(Value(2.175).toMoney().units(), 218);
  EXPECT_EQ(Value(-2.175).toMoney().units(), -218);
  EXPECT_EQ(Value(12).toMoney().units(), 1200);
  EXPECT_EQ(Value("16.275").toMoney().units(), 1628);
  EXPECT_EQ(Value("12 kg").toMoney().units(), 1200);
  EXPECT_EQ(Value(10.50005).toFourPlaces().units(), 105001);
  // Out of range must throw, not wrap or clamp, whether the value came as a number or as text.
  for (const Value& bad : {Value(1e308), Value("1e300"), Value(10000000000000.0)}) {
    try {
      (void)bad.toMoney();
      FAIL() << bad.toString();
    } catch (const qv::db::DbError& e) {
      EXPECT_EQ(e.number(), 6);
    }
  }
}

// A figure written to a REAL column comes back the same figure, every cent of the range.
TEST(ValueFigure, AFigureGoesThroughARealColumnUnchanged) {
  qv::test::TempDir dir;
  auto db = qv::db::Database::create(dir.file("figures.db"));
  db->execute("CREATE TABLE T (Amount REAL)");
  const Money figures[] = {Money::fromUnits(218), Money::fromUnits(-1), Money::largest(),
                           -Money::largest(), *Money::fromText("9050.18")};
  for (Money m : figures) db->execute("INSERT INTO T VALUES (?)", {Value(m)});
  auto rs = db->openRecordset("SELECT Amount FROM T");
  // The rows are expected in the order they were inserted, so both loops must walk the same array.
  for (Money m : figures) {
    ASSERT_FALSE(rs->EOF());
    EXPECT_EQ(rs->field("Amount").toMoney(), m) << m.toString();
    rs->MoveNext();
  }
}

}  // namespace
