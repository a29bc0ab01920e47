// The engine's locks the backup utility holds on a company's databases: the write lock of a
// file it replaces, and the read locks of the files it takes a snapshot of, taken together.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "backup/DatabaseHolds.h"
#include "backup/FileTransfer.h"
#include "platform/db/Database.h"
#include "platform/db/HoldWait.h"
#include "support/FirstFigure.h"
#include "support/OtherHold.h"
#include "support/WriteLock.h"
#include "support/backup/BackupFolders.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::backup::ReadHolds;
using qv::backup::WriteHold;

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

int run(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) & 0xff;
}

// Another program's write, in a process of its own (the engine's locks are the process's):
// the engine's result code.
int writeElsewhere(const fs::path& file, const std::string& sql, int waitMs = 0) {
  const pid_t child = fork();
  if (child == 0) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, waitMs);
    _exit(run(db, sql));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DatabaseHoldsTest : public BackupFolders {
 protected:
  fs::path books() const { return company() / "CompanyDefault.MDB"; }
  fs::path second() const { return company() / "CompanyDefault2.MDB"; }
};

TEST_F(DatabaseHoldsTest, AHeldFileRefusesEveryWriterAndIsReadThroughItsHold) {
  {
    WriteHold hold(q(books()));
    ASSERT_TRUE(hold.held());
    EXPECT_EQ(writeElsewhere(books(), "INSERT INTO Entities (Entity) VALUES ('Other')"),
              SQLITE_BUSY);
    // Reading too waits: the file is the run's until the hold goes.
    EXPECT_EQ(writeElsewhere(books(), "SELECT count(*) FROM Entities"), SQLITE_BUSY);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(hold.connection(), "SELECT count(*) FROM Entities", -1, &s, nullptr),
        SQLITE_OK);
    EXPECT_EQ(sqlite3_step(s), SQLITE_ROW);
    sqlite3_finalize(s);
  }
  EXPECT_EQ(writeElsewhere(books(), "INSERT INTO Entities (Entity) VALUES ('Other')"), SQLITE_OK);
}

// A held file copied byte for byte (a repair keeps the damaged file so where the disk gives no
// second names) stays held through the copy: it is read apart, and no other program can write
// the file before the run lets it go. (The system is asked: the engine in a copy of this process
// would go by what this one holds.)
TEST_F(DatabaseHoldsTest, AHeldFileCopiedByteForByteStaysHeld) {
  const std::string path = books().string();
  WriteHold hold(q(books()));
  ASSERT_TRUE(hold.held());
  ASSERT_TRUE(lockTakenForOthers(path));
  qv::backup::copyBytes(q(books()), q(company() / "Kept.MDB"));
  EXPECT_TRUE(lockTakenForOthers(path));
  EXPECT_TRUE(lockTakenForOthers(path, EngineLock::Read));
  hold.release();
  EXPECT_FALSE(lockTakenForOthers(path));
}

TEST_F(DatabaseHoldsTest, AFileThatIsNoDatabaseIsNotHeldAndASaveInTheWayIsTold) {
  write(company() / "Text.MDB", "this is no database at all, only words in a file");
  write(company() / "Empty.MDB", "");
  EXPECT_FALSE(WriteHold(q(company() / "Text.MDB")).held());
  EXPECT_FALSE(WriteHold(q(company() / "Empty.MDB")).held());
  EXPECT_FALSE(WriteHold(q(company() / "Missing.MDB")).held());
  // A save of another program holding the file longer than a moment.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t saver = fork();
  if (saver == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(books().c_str(), &db);
    run(db, "BEGIN IMMEDIATE");
    run(db, "INSERT INTO Entities (Entity) VALUES ('Long')");
    (void)!::write(ready[1], "r", 1);
    pause();
    _exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  // The program's wait, made short here; refused in the words of every refused wait.
  const int savedLimit = qv::db::Database::lockWaitLimit();
  qv::db::Database::setLockWaitLimit(500);
  try {
    WriteHold hold(q(books()));
    ADD_FAILURE() << "held during another program's save";
  } catch (const qv::backup::TransferError& e) {
    EXPECT_EQ(e.number(), qv::backup::transfer::InUse);
    EXPECT_NE(std::string(e.what()).find(
                  " is still writing to the company's files (CompanyDefault.MDB of Sample Farm): "
                  "the program waited 1 second for it and could not open the file"),
              std::string::npos)
        << e.what();
  }
  qv::db::Database::setLockWaitLimit(savedLimit);
  kill(saver, SIGKILL);
  waitpid(saver, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
}

// A save cut off with its journal left: the hold rolls it back, and no journal is left to meet
// a file put in the books' place.
TEST_F(DatabaseHoldsTest, ASaveCutOffIsRolledBackAsTheFileIsHeld) {
  const long long entities = firstFigure(books(), "SELECT count(*) FROM Entities");
  const pid_t child = fork();
  if (child == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(books().c_str(), &db);
    run(db, "PRAGMA cache_size = 1");
    run(db, "BEGIN");
    run(db,
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 5000) "
        "INSERT INTO Entities (Entity) SELECT printf('Cut %d', i) FROM k");
    _exit(0);  // no commit: the journal stays, hot
  }
  waitpid(child, nullptr, 0);
  ASSERT_TRUE(fs::exists(fs::path(books().string() + "-journal")));
  {
    WriteHold hold(q(books()));
    ASSERT_TRUE(hold.held());
    EXPECT_FALSE(fs::exists(fs::path(books().string() + "-journal")));
  }
  EXPECT_EQ(firstFigure(books(), "SELECT count(*) FROM Entities"), entities);
  EXPECT_FALSE(fs::exists(fs::path(books().string() + "-journal")));
}

// A writer of two files that holds one of them while it waits for the other: the read locks
// are let go and taken again, so that its save goes through, and then all are held together.
// Locks that did not give way would keep the writer waiting to the end of its own wait (ten
// seconds of the engine's pauses between tries, however slow the machine) and its save would be
// refused: its save made is what shows they gave way, not the time the test took.
TEST_F(DatabaseHoldsTest, ReadLocksGiveWayToAWriterOfTwoFilesAndAreThenTakenTogether) {
  int ready[2];
  int go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t writer = fork();
  if (writer == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(second().c_str(), &db);
    sqlite3_busy_timeout(db, 10000);
    const std::string attach = "ATTACH '" + books().string() + "' AS books";
    run(db, attach);
    // The second file alone held for writing, the books still free to read: the save's pages
    // spill from a cache of one page, which takes the second file's exclusive lock at once.
    run(db, "PRAGMA main.cache_size = 1");
    run(db, "BEGIN");
    run(db, "CREATE TABLE Both2 (x)");
    run(db, "INSERT INTO Both2 VALUES (randomblob(200000))");
    (void)!::write(ready[1], "r", 1);
    // The writer goes on once the reader has met its hold and waits for it.
    char met;
    (void)!::read(go[0], &met, 1);
    // The books are written in the same transaction: their write lock waits for every reader.
    const int rc = run(db, "CREATE TABLE books.Both1 (x); COMMIT");
    _exit(rc);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  // The reader's wait, as the program tells it, is what lets the writer go on.
  bool met = false;
  const auto letTheWriterGoOn = [&] {
    if (met) return;
    met = true;
    (void)!::write(go[1], "g", 1);
  };
  // However the test ends, the writer is not left waiting.
  struct LetGo {
    std::function<void()> go;
    ~LetGo() { go(); }
  } const letGo{letTheWriterGoOn};
  qv::db::setHoldWaitObserver([&](const qv::db::HoldWait&) { letTheWriterGoOn(); });
  {
    ReadHolds holds({q(books()), q(second())}, 20000);
    qv::db::setHoldWaitObserver({});
    EXPECT_TRUE(met) << "the reader took the files without meeting the writer's hold";
    ASSERT_NE(holds.connection(0), nullptr);
    ASSERT_NE(holds.connection(1), nullptr);
    // Both files are of one moment: the writer's save is in both.
    for (int i = 0; i < 2; ++i) {
      sqlite3_stmt* s = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(holds.connection(i),
                                   "SELECT count(*) FROM sqlite_master WHERE name LIKE 'Both%'", -1,
                                   &s, nullptr),
                SQLITE_OK);
      ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
      EXPECT_EQ(sqlite3_column_int(s, 0), 1) << i;
      sqlite3_finalize(s);
    }
    // No save can be made while they are held.
    EXPECT_EQ(writeElsewhere(books(), "INSERT INTO Entities (Entity) VALUES ('Held')"),
              SQLITE_BUSY);
  }
  qv::db::setHoldWaitObserver({});
  letTheWriterGoOn();
  int status = 0;
  waitpid(writer, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == SQLITE_OK)
      << "the writer's save was refused: the read locks kept it waiting";
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
}

TEST_F(DatabaseHoldsTest, ReadLocksRefusedLongerThanTheWaitAreToldAsInUse) {
  OtherHold writer(second().string(), OtherHold::Kind::Exclusive, 60000, "QvAcct");
  ASSERT_TRUE(writer.held());
  try {
    ReadHolds holds({q(books()), q(second())}, 300);
    ADD_FAILURE() << "held during another program's save";
  } catch (const qv::backup::TransferError& e) {
    EXPECT_EQ(e.number(), qv::backup::transfer::InUse);
    EXPECT_NE(std::string(e.what()).find("CompanyDefault2.MDB"), std::string::npos) << e.what();
  }
  // Nothing is left held: the books take a save.
  EXPECT_EQ(writeElsewhere(books(), "INSERT INTO Entities (Entity) VALUES ('Free')"), SQLITE_OK);
}

}  // namespace
}  // namespace qv::test
