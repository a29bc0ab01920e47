/*
 * Checks saved queries from two sides: the view's text as SQLite stores it, and the rows a
 * recordset returns. A fixture builds fresh books for each test and saves two ordered queries over
 * Accounts, one of plain rows and one of grouped sums. The tests then read these by name, through
 * a select, or inside a sum or a join. Order is compared as a list of field texts, totals as
 * numbers.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/DatabaseTestSupport.h"

using namespace qv::db;
using namespace qv::db::testing;
using qv::test::TempDir;

// Saved queries become views without their trailing ORDER BY (so sums over them can stream
// along the indexes); whoever reads such a query alone still sees it in its order.
namespace {

// Leaves the recordset at its end, so a second column needs a newly opened one. Numbers come back
// as text, which is why counts are compared with "1" and "6".
std::vector<std::string> column(Recordset& rs, const std::string& name) {
  std::vector<std::string> out;
  for (; !rs.EOF(); rs.MoveNext()) out.push_back(rs.field(name).toString());
  return out;
}

// The name is compared exactly, case included, as SQLite's = does by default; where no view
// matches, the result is empty.
std::string viewSql(Database& db, const std::string& name) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db.handle(), "SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?",
                     -1, &s, nullptr);
  sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  std::string out;
  if (sqlite3_step(s) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  return out;
}

class SavedQueryOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = makeBooks(dir);
    // Four equal balances of 10 make the second sort key, Account, decide their order.
    for (const char* a : {"Seed", "Oats", "Corn", "Hay"})
      db->execute("Insert Into Accounts (Account, Balance, Active) Values (?, ?, True)", {a, 10.0});
    // One table read in a foreign order, and a sum whose groups come out ascending unless
    // the query's order turns them round.
    db->createQueryDef("ByBalance", kByBalance);
    db->createQueryDef("SumsDown", kSumsDown);
  }
  static constexpr const char* kByBalance =
      "Select Account, Balance From Accounts Order By Balance Desc, Account";
  static constexpr const char* kSumsDown =
      "Select Active, Count(*) As N, Sum(Balance) As Total From Accounts Group By Active "
      "Order By Active Desc";
  // Declared before db so that it is destroyed after it: the fixture lets go of the database
  // before its folder goes.
  TempDir dir;
  std::shared_ptr<Database> db;
};

}  // namespace

TEST_F(SavedQueryOrderTest, JetTextIsKeptWhileTheViewDropsItsOrder) {
  EXPECT_EQ(db->querySql("ByBalance"), kByBalance);
  EXPECT_EQ(db->querySql("SumsDown"), kSumsDown);
  EXPECT_EQ(viewSql(*db, "SumsDown").find("ORDER"), std::string::npos) << viewSql(*db, "SumsDown");
  EXPECT_EQ(viewSql(*db, "ByBalance").find("ORDER"), std::string::npos);
}

TEST_F(SavedQueryOrderTest, OpenedByNameOrAloneItKeepsItsOrder) {
  const std::vector<std::string> byBalance = {"Bank", "Cash", "Corn", "Hay",
                                              "Oats", "Seed", "Feed"};
  // The last source does not select Balance, yet its rows must still follow it.
  for (const char* source : {"ByBalance", "[ByBalance]", "Select * From ByBalance",
                             "Select Account From ByBalance As B"}) {
    SCOPED_TRACE(source);
    auto rs = db->openRecordset(source);
    EXPECT_EQ(column(*rs, "Account"), byBalance);
  }
  auto positive = db->openRecordset("Select Account From ByBalance Where Balance > 0");
  EXPECT_EQ(column(*positive, "Account"),
            (std::vector<std::string>{"Bank", "Cash", "Corn", "Hay", "Oats", "Seed"}));
  for (const char* source : {"SumsDown", "Select * From SumsDown", "Select N From SumsDown",
                             "Select * From SumsDown As S Where S.N > 0"}) {
    SCOPED_TRACE(source);
    auto rs = db->openRecordset(source);
    // The four accounts added as True belong to the group of 6; it comes last in descending order,
    // so True sorts below False.
    EXPECT_EQ(column(*rs, "N"), (std::vector<std::string>{"1", "6"}));
  }
  // Its own ORDER BY wins.
  auto up = db->openRecordset("Select * From SumsDown Order By Active");
  EXPECT_EQ(column(*up, "N"), (std::vector<std::string>{"6", "1"}));
}

TEST_F(SavedQueryOrderTest, AViewOverItSumsEveryRow) {
  db->createQueryDef("AllSums", "Select Sum(N) As Rows, Sum(Total) As Money From SumsDown");
  auto rs = db->openRecordset("AllSums");
  EXPECT_EQ(rs->field("Rows").toInt(), 7);
  // 250 + 100.5 + 4 * 10 = 390.5, and Feed's negative balance of -20 brings it to 370.5.
  EXPECT_DOUBLE_EQ(rs->field("Money").toDouble(), 370.5);
  auto joined = db->openRecordset(
      "Select Count(*) As N From ByBalance As B Inner Join Accounts As A On A.Account = "
      "B.Account");
  EXPECT_EQ(joined->field("N").toInt(), 7);
}

TEST_F(SavedQueryOrderTest, TopKeepsTheOrderItChoosesBy) {
  // Here the order decides which rows are in the result, so a view without it could sum two other
  // accounts.
  db->createQueryDef("TopTwo", "Select Top 2 Account, Balance From Accounts Order By Balance Desc");
  EXPECT_NE(viewSql(*db, "TopTwo").find("ORDER BY"), std::string::npos);
  auto rs = db->openRecordset("Select Sum(Balance) As S From TopTwo");
  EXPECT_DOUBLE_EQ(rs->field("S").toDouble(), 250 + 100.5);
  auto rows = db->openRecordset("Select * From TopTwo");
  EXPECT_EQ(column(*rows, "Account"), (std::vector<std::string>{"Bank", "Cash"}));
}
