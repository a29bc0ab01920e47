#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FileReadAhead.h"
#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "support/DatabaseTestSupport.h"
#include "support/FileBytes.h"
#include "support/WriteLock.h"

using namespace qv::db;
using namespace qv::db::testing;
using qv::files::FileOps;
using qv::test::EngineLock;
using qv::test::lockTakenForOthers;
using qv::test::TempDir;
using qv::test::writeLockTakenForOthers;

namespace {

long long rows(Database& db) {
  return db.openRecordset("Select Count(*) As N From Accounts")->field("N").toInt();
}

void addAccount(Database& db, const std::string& name) {
  db.execute("Insert Into Accounts (Account) Values (?)", {name});
}

}  // namespace

TEST(TransactionTest, NestedTransactionsWriteOnlyAtTheOutermostCommit) {
  TempDir dir;
  auto db = makeBooks(dir);
  db->beginTrans();
  addAccount(*db, "Outer");
  db->beginTrans();
  addAccount(*db, "Inner");
  db->rollback();  // undoes the inner part only
  EXPECT_TRUE(db->inTransaction());
  db->beginTrans();
  addAccount(*db, "Kept");
  db->commitTrans();
  db->commitTrans();
  EXPECT_FALSE(db->inTransaction());
  EXPECT_EQ(rows(*db), 5);
  auto rs = db->openRecordset("Accounts");
  rs->FindFirst("Account = 'Inner'");
  EXPECT_TRUE(rs->NoMatch());
}

TEST(TransactionTest, RollbackOfTheOutermostUndoesEverything) {
  TempDir dir;
  auto db = makeBooks(dir);
  db->beginTrans();
  db->beginTrans();
  addAccount(*db, "A");
  db->commitTrans();
  db->execute("Delete * From Accounts Where Account = 'Cash'");
  db->rollback();
  EXPECT_EQ(rows(*db), 3);
}

TEST(TransactionTest, AGuardThatThrowsMidwayLeavesNoRows) {
  TempDir dir;
  auto db = makeBooks(dir);
  auto rs = db->openRecordset("Accounts");
  try {
    TransactionGuard guard(*db);
    for (int i = 0; i < 5; ++i) {
      rs->AddNew();
      rs->setField("Account", "Line " + std::to_string(i));
      rs->Update();
      if (i == 2) throw std::runtime_error("stopped by the user");
    }
    guard.commit();
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(db->inTransaction());
  EXPECT_EQ(rows(*db), 3);
}

TEST(TransactionTest, AGuardStopsAtADuplicateKeyWithNothingWritten) {
  TempDir dir;
  auto db = makeBooks(dir);
  const char* batch[] = {"New 1", "New 2", "Bank", "New 3"};
  EXPECT_THROW(
      {
        TransactionGuard guard(*db);
        for (const char* a : batch) addAccount(*db, a);
        guard.commit();
      },
      DbError);
  EXPECT_EQ(rows(*db), 3);
}

TEST(TransactionTest, ACommittedGuardLastsAfterReopening) {
  TempDir dir;
  {
    auto db = makeBooks(dir);
    TransactionGuard guard(*db);
    addAccount(*db, "Saved");
    guard.commit();
  }
  auto db = Database::open(dir.file("Books.MDB"));
  EXPECT_EQ(rows(*db), 4);
}

TEST(TransactionTest, CompactMakesANewFileWithTheSameContents) {
  TempDir dir;
  {
    auto db = makeBooks(dir);
    db->createQueryDef("Actives", "Select * From Accounts Where Active = True");
    db->execute("Delete * From Accounts Where Account = 'Bank'");
  }
  Database::compact(dir.file("Books.MDB"), dir.file("Compact.MDB"));
  auto db = Database::open(dir.file("Compact.MDB"));
  EXPECT_EQ(rows(*db), 2);
  EXPECT_TRUE(db->hasQuery("Actives"));
  EXPECT_EQ(db->openRecordset("Actives")->RecordCount(), 2);
  // A source that is open in this program is compacted from its live connection.
  Database::compact(dir.file("Compact.MDB"), dir.file("Compact2.MDB"));
  EXPECT_TRUE(std::filesystem::exists(dir.file("Compact2.MDB")));
}

TEST(TransactionTest, ASavepointOfADepthTakenAgainTakesBackOnlyItsOwnWrites) {
  TempDir dir;
  auto db = makeBooks(dir);
  // A long run of nested saves in one transaction, as a posting run makes them: every third is
  // refused (a duplicate key) and taken back, the others land at the one commit.
  {
    TransactionGuard run(*db);
    for (int i = 0; i < 60; ++i) {
      try {
        TransactionGuard sheet(*db);
        addAccount(*db, "Sheet " + std::to_string(i));
        {
          TransactionGuard line(*db);
          addAccount(*db, "Line " + std::to_string(i));
          if (i % 3 == 2) addAccount(*db, "Cash");
          line.commit();
        }
        sheet.commit();
      } catch (const DbError& e) {
        EXPECT_EQ(e.number(), 3022);
      }
      EXPECT_TRUE(db->inTransaction());
    }
    run.commit();
  }
  EXPECT_FALSE(db->inTransaction());
  EXPECT_EQ(rows(*db), 3 + 2 * 40);
  const std::string named = "Select ID From Accounts Where Account = ?";
  EXPECT_EQ(rowCount(*db, named, {"Sheet 2"}), 0);
  EXPECT_EQ(rowCount(*db, named, {"Line 2"}), 0);
  EXPECT_EQ(rowCount(*db, named, {"Sheet 58"}), 1);
  EXPECT_EQ(rowCount(*db, named, {"Line 58"}), 1);
  // What a savepoint would take back was kept in memory, not in a temporary file.
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db->handle(), "PRAGMA temp_store", -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 2);
  sqlite3_finalize(s);
  // Each depth's statements were prepared once: the outermost begins a write transaction, the
  // depths within it are savepoints.
  int savepoints = 0;
  int begins = 0;
  for (sqlite3_stmt* p = sqlite3_next_stmt(db->handle(), nullptr); p;
       p = sqlite3_next_stmt(db->handle(), p)) {
    if (std::string(sqlite3_sql(p)).rfind("SAVEPOINT ", 0) == 0) ++savepoints;
    if (std::string(sqlite3_sql(p)) == "BEGIN IMMEDIATE") ++begins;
  }
  EXPECT_EQ(savepoints, 2);
  EXPECT_EQ(begins, 1);
  // A commit or rollback with no transaction begun is refused as before.
  EXPECT_EQ(errorOf([&] { db->commitTrans(); }), 3034);
  EXPECT_EQ(errorOf([&] { db->rollback(); }), 3034);
}

namespace {

// A save into fresh books, one account written, with the read-ahead run in its middle: the
// save still holds the file's write lock after it, and lets it go at its commit.
void expectWriteLockKeptThrough(const std::function<void(Database&)>& readAhead) {
  TempDir dir;
  auto db = makeBooks(dir);
  const std::string path = db->path();
  TransactionGuard guard(*db);
  addAccount(*db, "Seed Corn");
  readAhead(*db);
  EXPECT_TRUE(writeLockTakenForOthers(path));
  guard.commit();
  EXPECT_FALSE(writeLockTakenForOthers(path));
}

}  // namespace

// The read-ahead on a thread of its own that a long read keeps going while it reads (the
// budget's gathering and the cash flow read the books inside their saves) keeps the save's write
// lock: it reads the whole file and goes, and another program may not begin a save of its own
// into the file until the first has committed.
TEST(TransactionTest, AFileReadAheadInTheMiddleOfASaveKeepsItsWriteLock) {
  expectWriteLockKeptThrough([](Database& db) {
    EXPECT_TRUE(writeLockTakenForOthers(db.path()));
    { const FileReadAhead ahead(db); }
    { const FileReadAhead again(db); }
    { const PagesReadAhead pages(db.path(), {0, 4096, 1 << 20}, 4096); }
  });
}

namespace {

// How many descriptors of the process's own table are open on the file.
int descriptorsOn(const std::string& path) {
  struct stat wanted {};
  if (::stat(path.c_str(), &wanted) != 0) return -1;
  int n = 0;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    struct stat held {};
    if (::stat(fd.path().c_str(), &held) == 0 && held.st_dev == wanted.st_dev &&
        held.st_ino == wanted.st_ino)
      ++n;
  }
  return n;
}

}  // namespace

// Once a read-ahead is done the process holds no more of the file open than its connection does:
// the backup utility, which will not replace a file it finds open in another program, can
// restore the company while the program waits at its menu after a long read.
TEST(TransactionTest, AReadAheadLeavesNoDescriptorOfTheFileOpen) {
  TempDir dir;
  auto db = makeBooks(dir);
  const std::string path = db->path();
  const int before = descriptorsOn(path);
  EXPECT_GE(before, 1);
  { const FileReadAhead ahead(*db); }
  { const FileReadAhead byPath(path); }
  { const PagesReadAhead pages(path, {0, 8192}, 4096); }
  EXPECT_EQ(descriptorsOn(path), before);
}

// A copy of a database file the program holds (a template read or checked a moment before and
// still open, copied into a new company or subsystem) reads the file apart as the read-ahead
// does: every lock this process's connections hold on the file stays held through it, a save's
// write lock and a reader's read lock alike, and another program may not write the file until
// they are let go. Nothing of the copy stays open.
TEST(TransactionTest, ACopyOfAHeldFileKeepsEveryLockOnIt) {
  struct Case {
    const char* what;
    const char* begin;  // on a connection of this process
    EngineLock lock;
  };
  const std::vector<Case> cases = {
      {"a save begun", "BEGIN IMMEDIATE", EngineLock::Write},
      {"a read under way", "BEGIN; SELECT count(*) FROM sqlite_master", EngineLock::Read},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = makeBooks(dir)->path();
    sqlite3* held = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &held), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(held, c.begin, nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(lockTakenForOthers(path, c.lock));
    const int before = descriptorsOn(path);
    const std::string copy = dir.file("Copy.MDB");
    QString error;
    EXPECT_TRUE(FileOps::copyFile(QString::fromStdString(path), QString::fromStdString(copy),
                                  FileOps::Overwrite::No, &error))
        << error.toStdString();
    EXPECT_TRUE(lockTakenForOthers(path, c.lock));
    EXPECT_EQ(descriptorsOn(path), before);
    sqlite3_exec(held, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(held);
    EXPECT_FALSE(lockTakenForOthers(path, c.lock));
    EXPECT_EQ(qv::test::fileBytes(copy), qv::test::fileBytes(path));
  }
}
