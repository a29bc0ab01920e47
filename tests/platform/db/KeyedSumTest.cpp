/*
 * Checks the sums and counts that a connection gives for a key against what a plain Select finds
 * in the same rows. A test makes a small ledger, asks for a sum so that there is one to keep up,
 * changes the rows by some route, and asks again. The routes run from statements and recordsets on
 * the same connection to other connections, rollbacks and a table made anew. Later tests close the
 * file and open it again, where held sums may be taken up only if the file did not change in
 * between.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/DatabaseTestSupport.h"
#include "support/WriteLock.h"

using namespace qv::db;
using namespace qv::db::testing;
using qv::test::TempDir;

namespace {

// A ledger-like table: rows of an amount under an entity and an account.
std::shared_ptr<Database> makeLedger(const TempDir& dir) {
  // The expected numbers below come from these four rows: Cash / Checking is 10.25 - 3 = 7.25,
  // Cash has three rows and Farm one. No two amounts are the same, so a case can pick out one row
  // by its amount.
  auto db = Database::create(dir.file("Ledger.MDB"));
  db->createTable("Lines", {textField("Entity", 30), textField("Account", 30),
                            typedField("Amount", FieldType::Double)});
  db->execute("Insert Into Lines (Entity, Account, Amount) Values ('Cash', 'Checking', 10.25)");
  db->execute("Insert Into Lines (Entity, Account, Amount) Values ('Cash', 'Checking', -3)");
  db->execute("Insert Into Lines (Entity, Account, Amount) Values ('Cash', 'Savings', 100)");
  db->execute("Insert Into Lines (Entity, Account, Amount) Values ('Farm', 'Checking', 7)");
  return db;
}

// Fields and values are paired by position, so the entity must come first in both lists.
double kept(Database& db, const std::string& entity, const std::string& account) {
  return db.keyedSum("Lines", "Amount", {"Entity", "Account"}, {entity, account});
}

// A Sum over no rows, or over rows without an amount, is Null. It is read as 0 here, which is what
// the keyed sum is expected to give for such a key.
double fresh(Database& db, const std::string& entity, const std::string& account) {
  auto rs = db.openRecordset(
      "Select Sum(Amount) As T From Lines Where Entity = ? And Account = ?", {entity, account});
  return rs->field("T").isNull() ? 0.0 : rs->field("T").toDouble();
}

long long keptCount(Database& db, const std::string& entity) {
  return db.keyedCount("Lines", {"Entity"}, {entity});
}

long long freshCount(Database& db, const std::string& entity) {
  return db.openRecordset("Select Count(*) As N From Lines Where Entity = ?", {entity})
      ->field("N")
      .toInt();
}

// Beside the plain keys stand one in other case, one with a trailing blank and one that no row
// has, so that both ways of asking must also agree on which texts are the same key.
const std::vector<std::pair<std::string, std::string>> kKeys = {
    {"Cash", "Checking"}, {"cash", "CHECKING"}, {"Cash", "Savings"},
    {"Farm", "Checking"}, {"Cash ", "Checking"}, {"Nobody", "None"}};

}  // namespace

TEST(KeyedSumTest, FollowsEveryKindOfWriteOnTheConnection) {
  struct Case {
    const char* what;
    std::function<void(Database&)> write;
  };
  const std::vector<Case> cases = {
      {"insert", [](Database& db) {
         db.execute("Insert Into Lines (Entity, Account, Amount) Values ('Cash', 'Checking', 5)");
       }},
      {"insert in other case", [](Database& db) {
         db.execute("Insert Into Lines (Entity, Account, Amount) Values ('CASH', 'checking', 1)");
       }},
      {"insert with a trailing blank", [](Database& db) {
         db.execute("Insert Into Lines (Entity, Account, Amount) Values ('Cash ', 'Checking', 2)");
       }},
      {"insert without amount", [](Database& db) {
         // The new row raises the count of Cash from 3 to 4 but leaves the sum at 7.25, so the two
         // cannot be derived from each other.
         db.execute("Insert Into Lines (Entity, Account) Values ('Cash', 'Checking')");
       }},
      {"amount changed", [](Database& db) {
         db.execute("Update Lines Set Amount = Amount * 2 Where Account = 'Checking'");
       }},
      {"row moved to another key", [](Database& db) {
         // One update touches two keys: Checking goes from 7.25 to 10.25 and Savings from 100 to
         // 97, while the count of Cash stays 3.
         db.execute("Update Lines Set Account = 'Savings' Where Amount = -3");
       }},
      {"amount emptied", [](Database& db) {
         // Farm's sum falls from 7 to 0, yet its row is still there and still counted.
         db.execute("Update Lines Set Amount = Null Where Entity = 'Farm'");
       }},
      {"rows deleted", [](Database& db) { db.execute("Delete From Lines Where Amount > 50"); }},
      {"every row deleted", [](Database& db) { db.execute("Delete * From Lines"); }},
      {"recordset add, edit and delete", [](Database& db) {
         auto rs = db.openRecordset("Lines");
         rs->AddNew();
         rs->setField("Entity", Value("Cash"));
         rs->setField("Account", Value("Checking"));
         rs->setField("Amount", Value(40.5));
         rs->Update();
         rs->MoveFirst();
         rs->Edit();
         rs->setField("Amount", Value(1000));
         rs->Update();
         rs->MoveLast();
         rs->Delete();
       }},
      {"rolled back", [](Database& db) {
         // The sum is read inside the transaction, where it takes in the 9 and gives 16.25. The
         // rollback must then bring it back to 7.25, though no delete is ever run.
         db.beginTrans();
         db.execute("Insert Into Lines (Entity, Account, Amount) Values ('Cash', 'Checking', 9)");
         EXPECT_DOUBLE_EQ(kept(db, "Cash", "Checking"), fresh(db, "Cash", "Checking"));
         db.rollback();
       }},
      {"replaced through the engine", [](Database& db) {
         // The unique index makes the new 100 clash with the Cash / Savings row, which SQLite
         // removes to make room. It runs no delete triggers for such a row unless recursive
         // triggers are on, and does not call the update hook. Savings must still drop to 0 while
         // Farm / Checking rises to 107.
         sqlite3_exec(db.handle(), "CREATE UNIQUE INDEX lines_amount ON Lines (Amount)", nullptr,
                      nullptr, nullptr);
         sqlite3_exec(db.handle(),
                      "INSERT OR REPLACE INTO Lines (Entity, Account, Amount) "
                      "VALUES ('Farm', 'Checking', 100)",
                      nullptr, nullptr, nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    auto db = makeLedger(dir);
    // This first round matters as much as the second: a sum first asked for after the write would
    // be made from the changed rows and would prove nothing about following it.
    for (const auto& [e, a] : kKeys) {
      EXPECT_DOUBLE_EQ(kept(*db, e, a), fresh(*db, e, a)) << e;
      EXPECT_EQ(keptCount(*db, e), freshCount(*db, e)) << e;
    }
    c.write(*db);
    for (const auto& [e, a] : kKeys) {
      EXPECT_DOUBLE_EQ(kept(*db, e, a), fresh(*db, e, a)) << e << "/" << a;
      EXPECT_EQ(keptCount(*db, e), freshCount(*db, e)) << e;
    }
  }
}

TEST(KeyedSumTest, SeesWhatAnotherConnectionCommitted) {
  TempDir dir;
  auto db = makeLedger(dir);
  EXPECT_DOUBLE_EQ(kept(*db, "Cash", "Checking"), 7.25);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file("Ledger.MDB").c_str(), &other), SQLITE_OK);
  // This row is written through a separate connection, so nothing registered on the first one sees
  // the insert; the next read must notice the commit by itself.
  ASSERT_EQ(sqlite3_exec(other,
                         "INSERT INTO Lines (Entity, Account, Amount) VALUES ('Cash', "
                         "'Checking', 100)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(other);
  EXPECT_DOUBLE_EQ(kept(*db, "Cash", "Checking"), 107.25);
}

TEST(KeyedSumTest, ATableMadeAgainIsSummedAfresh) {
  TempDir dir;
  auto db = makeLedger(dir);
  EXPECT_DOUBLE_EQ(kept(*db, "Cash", "Checking"), 7.25);
  // The new table has the same name and fields as the old one, so a sum remembered by name alone
  // would still answer 7.25.
  db->deleteTable("Lines");
  db->createTable("Lines", {textField("Entity", 30), textField("Account", 30),
                            typedField("Amount", FieldType::Double)});
  EXPECT_DOUBLE_EQ(kept(*db, "Cash", "Checking"), 0);
  db->execute("Insert Into Lines (Entity, Account, Amount) Values ('Cash', 'Checking', 4)");
  EXPECT_DOUBLE_EQ(kept(*db, "Cash", "Checking"), 4);
}

TEST(KeyedSumTest, LeavesTheFileAsItWas) {
  TempDir dir;
  auto db = makeLedger(dir);
  // The names are taken before the first sum is asked for, so that anything the sum added would
  // show as a difference.
  const auto tables = db->tableNames();
  kept(*db, "Cash", "Checking");
  EXPECT_EQ(db->tableNames(), tables);
  auto rs = db->openRecordset("Select Count(*) As N From Lines");
  EXPECT_EQ(rs->field("N").toInt(), 4);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file("Ledger.MDB").c_str(), &other), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  // A second connection sees only what is stored in the file, not the first one's temporary
  // tables. The underscore in LIKE matches any one character, which only widens the search.
  sqlite3_prepare_v2(other, "SELECT count(*) FROM sqlite_master WHERE name LIKE '%qv_sum%'", -1,
                     &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 0);
  sqlite3_finalize(s);
  sqlite3_close(other);
}

TEST(KeyedSumTest, MissingTableIsTheEnginesError) {
  TempDir dir;
  auto db = makeLedger(dir);
  // A missing table has to raise an error, since an answer of 0 would look like a key without
  // rows.
  EXPECT_EQ(errorOf([&] { db->keyedSum("Nothing", "Amount", {"Entity"}, {"Cash"}); }), 3078);
}

namespace {

// The temp schema belongs to this connection alone. The underscores are escaped to be matched as
// themselves.
bool keptTablesPresent(Database& db) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db.handle(),
                     "SELECT count(*) FROM temp.sqlite_master WHERE name LIKE '\\_qv\\_sum\\_%' "
                     "ESCAPE '\\'",
                     -1, &s, nullptr);
  sqlite3_step(s);
  const int n = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  return n > 0;
}

// The helper returns void because ASSERT needs that; a failed ASSERT leaves only the helper, and
// the calling test goes on.
void rawExec(const std::string& file, const char* sql) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
}

}  // namespace

TEST(KeyedSumTest, HeldAcrossAReopenOnlyWhileTheFileIsUnchanged) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> between;  // done while the file is closed
    bool taken;                                   // the held sums are taken up again
    double expected;                              // Cash / Checking after the reopen
  };
  const std::vector<Case> cases = {
      {"nothing", [](const TempDir&) {}, true, 7.25},
      {"another program added a row",
       [](const TempDir& dir) {
         rawExec(dir.file("Ledger.MDB"),
                 "INSERT INTO Lines (Entity, Account, Amount) VALUES ('Cash', 'Checking', 1)");
       },
       false, 8.25},
      {"another program changed a row in place",
       [](const TempDir& dir) {
         // The number of rows stays 3, so only the amounts tell the change: 10.25 + 20 = 30.25.
         rawExec(dir.file("Ledger.MDB"), "UPDATE Lines SET Amount = 20 WHERE Amount = -3");
       },
       false, 30.25},
      {"an earlier copy put back",
       [](const TempDir& dir) {
         // The copy dates from before the -3 was added, so the sums held at closing say 7.25 where
         // the file now says 10.25.
         std::filesystem::copy_file(dir.file("Before.MDB"), dir.file("Ledger.MDB"),
                                    std::filesystem::copy_options::overwrite_existing);
       },
       false, 10.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    {
      auto db = makeLedger(dir);
      db->execute("Delete From Lines Where Amount = -3");
    }
    // Copied once the block above has closed the database, with Cash / Checking at 10.25.
    std::filesystem::copy_file(dir.file("Ledger.MDB"), dir.file("Before.MDB"));
    {
      auto db = Database::open(dir.file("Ledger.MDB"));
      db->execute("Insert Into Lines (Entity, Account, Amount) Values ('Cash', 'Checking', -3)");
      // Asking here is what gives the connection sums to hold when the block closes it.
      EXPECT_DOUBLE_EQ(kept(*db, "Cash", "Checking"), 7.25);
      EXPECT_EQ(keptCount(*db, "Cash"), 3);
    }
    c.between(dir);
    auto db = Database::open(dir.file("Ledger.MDB"));
    // Looked at before any sum is asked for, since asking would make the tables and hide whether
    // they were taken up again.
    EXPECT_EQ(keptTablesPresent(*db), c.taken);
    EXPECT_DOUBLE_EQ(kept(*db, "Cash", "Checking"), c.expected);
    EXPECT_EQ(keptCount(*db, "Cash"), freshCount(*db, "Cash"));
    // Writes after the reopen are followed as before.
    db->execute("Insert Into Lines (Entity, Account, Amount) Values ('Cash', 'Checking', 100)");
    EXPECT_DOUBLE_EQ(kept(*db, "Cash", "Checking"), c.expected + 100);
  }
}

// The look at the file's header that tells whether held sums may be taken up again, as a
// connection closes and when the file opens again, reads the file apart: the write lock another
// connection of the program holds on it (a save spanning two files holds the second through the
// first one's connection) is kept through both.
TEST(KeyedSumTest, HeldAcrossAReopenWithoutLettingGoOfAnotherConnectionsLock) {
  TempDir dir;
  auto db = makeLedger(dir);
  const std::string path = db->path();
  EXPECT_DOUBLE_EQ(kept(*db, "Cash", "Checking"), 7.25);
  const qv::test::WriteLock save(path);
  ASSERT_TRUE(save.held());
  // The lock is already held when the connection closes. On POSIX systems, closing any descriptor
  // of a file drops the process's record locks on it, so a careless look at the header would lose
  // the lock here or at the reopen; it is checked after each.
  db.reset();
  EXPECT_TRUE(qv::test::writeLockTakenForOthers(path));
  db = Database::open(path);
  EXPECT_TRUE(keptTablesPresent(*db));
  EXPECT_TRUE(qv::test::writeLockTakenForOthers(path));
}

TEST(KeyedSumTest, WhatAnUnfinishedTransactionAddedIsNotHeld) {
  TempDir dir;
  {
    auto db = makeLedger(dir);
    db->beginTrans();
    db->execute("Insert Into Lines (Entity, Account, Amount) Values ('Cash', 'Checking', 50)");
    // Reading the sum here puts the uncommitted 50 into it, 7.25 + 50 = 57.25, which must not
    // outlive the transaction.
    EXPECT_DOUBLE_EQ(kept(*db, "Cash", "Checking"), 57.25);
  }  // closed with the transaction open: the insert is undone
  auto db = Database::open(dir.file("Ledger.MDB"));
  EXPECT_DOUBLE_EQ(kept(*db, "Cash", "Checking"), 7.25);
}

TEST(KeyedSumNullTest, ANullValueTakesTheRowsWithoutTheField) {
  TempDir dir;
  auto db = makeLedger(dir);
  db->execute("Insert Into Lines (Account, Amount) Values ('Checking', 4)");
  auto nullSum = [&] {
    // In SQL a compare with Null by "=" is never true, so a Null key value has to be matched as a
    // missing field instead.
    return db->keyedSum("Lines", "Amount", {"Entity", "Account"}, {Value(), Value("Checking")});
  };
  EXPECT_DOUBLE_EQ(nullSum(), 4);
  EXPECT_EQ(db->keyedCount("Lines", {"Entity"}, {Value()}), 1);
  db->execute("Insert Into Lines (Account, Amount) Values ('Checking', 6)");
  // The row leaves the Null key for a named one: the Null sum goes from 10 to 6 and its count from
  // 2 to 1, while Cash / Checking gains the 4 and becomes 11.25.
  db->execute("Update Lines Set Entity = 'Cash' Where Amount = 4");
  EXPECT_DOUBLE_EQ(nullSum(), 6);
  EXPECT_EQ(db->keyedCount("Lines", {"Entity"}, {Value()}), 1);
  EXPECT_DOUBLE_EQ(kept(*db, "Cash", "Checking"), 11.25);
  // An empty text is not Null.
  EXPECT_DOUBLE_EQ(db->keyedSum("Lines", "Amount", {"Entity"}, {Value("")}), 0);
}
