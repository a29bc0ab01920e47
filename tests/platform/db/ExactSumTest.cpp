/*
 * Checks that the database's Sum gives the exact decimal total of stored figures, and that a sum
 * kept by key agrees with it as rows change. Each database test builds a fresh Lines table, writes
 * rows through the same parameterised insert and reads one total back under the name T. Results
 * are mostly compared with plain equality, so a total off by its last bit fails. The last test
 * needs no database: it tries the conversions between doubles and whole units at four decimals.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/basic/Money.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/DatabaseTestSupport.h"

using namespace qv::db;
using namespace qv::db::testing;
using qv::basic::Money;
using qv::test::TempDir;

namespace {

std::shared_ptr<Database> makeAmounts(const TempDir& dir) {
  auto db = Database::create(dir.file("Amounts.MDB"));
  db->createTable("Lines", {textField("Account", 30), typedField("Amount", FieldType::Double),
                            typedField("Hours", FieldType::Double)});
  return db;
}

// Hours left out is stored as 0, not Null, so a row holding a Null has to be written with its own
// statement.
void insert(Database& db, const std::string& account, double amount, double hours = 0) {
  db.execute("Insert Into Lines (Account, Amount, Hours) Values (?, ?, ?)",
             {account, amount, hours});
}

// The statement must name its total T. A Sum without Group By gives one row even over an empty
// table, so there is a row to read.
Value sumOf(Database& db, const std::string& sql, const std::vector<Value>& params = {}) {
  auto rs = db.openRecordset(sql, params);
  return rs->field("T");
}

}  // namespace

// The engine's own sum of doubles gives 0.30000000000000004 for 0.10 + 0.20 and leaves a
// remainder where figures cancel; a total of figures is the exact one.
TEST(ExactSum, FiguresAddToTheirExactTotal) {
  struct Case {
    std::vector<double> amounts;
    double total;
  };
  // Most totals here are lost by plain addition: near 1e13 neighbouring doubles lie 1/512 apart,
  // so 9999999999999.99 - 9999999999999.98 comes to 0.009765625 rather than 0.01.
  const std::vector<Case> cases = {
      {{0.10, 0.20}, 0.30},
      {{0.10, 0.20, -0.30}, 0.0},
      {{60.00, 39.99, -100.00}, -0.01},
      {{1840.21, -1840.20}, 0.01},
      {{0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, 1.0},
      {{9999999999999.99, -9999999999999.98}, 0.01},
      {{0.01, 0.01, 0.01, 0.07}, 0.10},
  };
  for (const Case& c : cases) {
    TempDir dir;
    auto db = makeAmounts(dir);
    for (double a : c.amounts) insert(*db, "Checking", a);
    const Value t = sumOf(*db, "Select Sum(Amount) As T From Lines");
    EXPECT_EQ(t.toDouble(), c.total) << c.amounts.size() << " amounts";
  }
}

TEST(ExactSum, KeepsTheEnginesWaysWithNullsIntegersAndGroups) {
  TempDir dir;
  auto db = makeAmounts(dir);
  // No rows: Null, as Jet gives.
  EXPECT_TRUE(sumOf(*db, "Select Sum(Amount) As T From Lines").isNull());
  // A row whose only amount is Null must still total Null, not 0.
  db->execute("Insert Into Lines (Account, Amount) Values ('A', Null)");
  EXPECT_TRUE(sumOf(*db, "Select Sum(Amount) As T From Lines").isNull());
  insert(*db, "A", 2.5);
  insert(*db, "B", 0.7);
  insert(*db, "B", 0.1);
  insert(*db, "B", 0.2);
  auto rs = db->openRecordset(
      "Select Account, Sum(Amount) As T, Count(*) As N From Lines Group By Account Order By "
      "Account");
  EXPECT_EQ(rs->field("T").toDouble(), 2.5);
  // Count(*) counts the Null row of A as well, while its Sum passes over it: two rows, total 2.5.
  EXPECT_EQ(rs->field("N").toDouble(), 2);
  rs->MoveNext();
  EXPECT_EQ(rs->field("T").toDouble(), 1.0);
  // Whole numbers stay a whole number.
  auto n = db->openRecordset("Select Sum(Len(Account)) As T From Lines");
  // Five rows with one-letter accounts, the Null amount's row among them, make 5.
  EXPECT_EQ(n->field("T").toDouble(), 5);
}

// Hours kept to a third are no figure: those are added as doubles, as the engine did.
TEST(ExactSum, OtherDoublesAreAddedAsDoubles) {
  TempDir dir;
  auto db = makeAmounts(dir);
  insert(*db, "A", 1.00, 1.0 / 3.0);
  insert(*db, "A", 2.00, 1.0 / 3.0);
  insert(*db, "A", 3.00, 1.0 / 3.0);
  EXPECT_EQ(sumOf(*db, "Select Sum(Amount) As T From Lines").toDouble(), 6.0);
  // Thirds are already rounded when stored, so this total is allowed the few last-place units
  // EXPECT_DOUBLE_EQ permits.
  EXPECT_DOUBLE_EQ(sumOf(*db, "Select Sum(Hours) As T From Lines").toDouble(), 1.0);
}

// Random amounts in cents, stored as the program stores figures and summed by the database,
// equal the integer sums of the same cents, per account and in all.
TEST(ExactSum, RandomFiguresSumAsTheirIntegerCents) {
  TempDir dir;
  auto db = makeAmounts(dir);
  std::mt19937_64 random(20261216);
  std::uniform_int_distribution<std::int64_t> cents(-99999999, 99999999);
  // At most 20000 * 99999999, about 2e12, so the reference totals cannot overflow.
  std::int64_t totals[3] = {0, 0, 0};
  db->beginTrans();
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t c = cents(random);
    totals[i % 3] += c;
    insert(*db, "Account" + std::to_string(i % 3), Money::fromUnits(c).toDouble());
  }
  db->commitTrans();
  for (int k = 0; k < 3; ++k) {
    const Value t = sumOf(*db, "Select Sum(Amount) As T From Lines Where Account = ?",
                          {"Account" + std::to_string(k)});
    EXPECT_EQ(t.toDouble(), Money::fromUnits(totals[k]).toDouble()) << k;
    // The way back to units must also lose nothing, or a total read and stored again would change.
    EXPECT_EQ(Money::ofDouble(t.toDouble()).units(), totals[k]) << k;
  }
  const Value all = sumOf(*db, "Select Sum(Amount) As T From Lines");
  EXPECT_EQ(Money::ofDouble(all.toDouble()).units(), totals[0] + totals[1] + totals[2]);
}

// A balance kept by the triggers as rows are written stays the exact total however long the
// run of additions.
TEST(ExactSum, AKeptBalanceNeverDrifts) {
  TempDir dir;
  auto db = makeAmounts(dir);
  insert(*db, "Checking", 0.10);
  // Asked once before the long run, so the later inserts, update and delete must each show in a
  // sum already asked for.
  EXPECT_EQ(db->keyedSum("Lines", "Amount", {"Account"}, {"Checking"}), 0.10);
  for (int i = 0; i < 999; ++i) insert(*db, "Checking", 0.10);
  EXPECT_EQ(db->keyedSum("Lines", "Amount", {"Account"}, {"Checking"}), 100.0);
  db->execute("Update Lines Set Amount = 0.2 Where Account = 'Checking'");
  EXPECT_EQ(db->keyedSum("Lines", "Amount", {"Account"}, {"Checking"}), 200.0);
  db->execute("Delete * From Lines Where Account = 'Checking'");
  // With no rows left the keyed sum is 0, where Select Sum gives Null.
  EXPECT_EQ(db->keyedSum("Lines", "Amount", {"Account"}, {"Checking"}), 0.0);
}

TEST(ExactSumFigures, TellAStoredFigureFromAnyOtherDouble) {
  using qv::basic::money::exactUnitsOfDouble;
  EXPECT_EQ(exactUnitsOfDouble(0.1, 4), 1000);
  EXPECT_EQ(exactUnitsOfDouble(-2.175, 4), -21750);
  EXPECT_EQ(exactUnitsOfDouble(0.1 + 0.2, 4), 3000);  // 0.30000000000000004 shows as 0.3
  EXPECT_EQ(exactUnitsOfDouble(12345.6789, 4), 123456789);
  // Five decimals would need 123456789.1 units, which is not whole, so there is no value.
  EXPECT_EQ(exactUnitsOfDouble(12345.67891, 4), std::nullopt);
  EXPECT_EQ(exactUnitsOfDouble(1.0 / 3.0, 4), std::nullopt);
  EXPECT_EQ(exactUnitsOfDouble(9999999999999.99, 4), 99999999999999900);
  EXPECT_EQ(exactUnitsOfDouble(1e15, 4), std::nullopt);  // past what a figure holds
  EXPECT_EQ(exactUnitsOfDouble(99999999999.9999, 4), 999999999999999);
  using qv::basic::money::doubleOfUnits;
  EXPECT_EQ(doubleOfUnits(3000, 4), 0.3);
  // The cast comes before the multiplication because the product, about 1.2e20, is past 64 bits.
  const __int128 big = static_cast<__int128>(123456789012345678) * 1000;
  EXPECT_EQ(doubleOfUnits(big, 4), 12345678901234567.8);
  EXPECT_EQ(doubleOfUnits(-big, 4), -12345678901234567.8);
}
