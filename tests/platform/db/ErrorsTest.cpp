/*
 * Provokes failures one by one and checks that each reaches the caller as a DbError with the
 * expected engine number and a description. A table of cases supplies the number and a function
 * that must fail, and one test runs them, giving each a new folder and Books database. Locks come
 * from a second raw SQLite connection and full disks from the FullDisk helper, both undone by
 * their destructors while the error is on its way out. The remaining tests check that a refused
 * write leaves the data as it was and that its message fits what the thread was doing.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/HoldWait.h"
#include "platform/db/Recordset.h"
#include "support/DatabaseTestSupport.h"
#include "support/FaultLoop.h"
#include "support/FullDisk.h"

using namespace qv::db;
using namespace qv::db::testing;
using qv::test::TempDir;

namespace {

// Set before main starts, ahead of the tests and their connections. The full-disk tests assert it
// first, since without the helper in place their writes would simply succeed.
const bool kFullDiskReady = qv::test::FullDisk::install();

// The condition labels the case in a failure report. run gets the case's own folder and its open
// Books database, and must end in a DbError that carries number.
struct Case {
  const char* condition;
  int number;
  std::function<void(const TempDir&, Database&)> run;
};

// The stream is a temporary, so the file is written and closed by the end of the statement and can
// be opened at once. Binary mode keeps the bytes as given.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Another process's connection holding a lock on the file longer than the program waits (the
// wait made short while it lives).
class OtherConnection {
 public:
  // begin chooses the lock: BEGIN IMMEDIATE keeps other writers out but lets them read, BEGIN
  // EXCLUSIVE keeps readers out too. The connection is opened directly through SQLite, because
  // Database::open would hand back the shared one, which cannot be in conflict with itself.
  OtherConnection(const std::string& path, const char* begin)
      : savedWait_(Database::lockWaitLimit()) {
    Database::setLockWaitLimit(300);
    sqlite3_open(path.c_str(), &db_);
    sqlite3_exec(db_, begin, nullptr, nullptr, nullptr);
  }
  // Runs while the expected DbError unwinds the stack, so the lock is gone and the former wait is
  // back before the next case starts.
  ~OtherConnection() {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    Database::setLockWaitLimit(savedWait_);
  }
  // A copy would roll back and close the same connection a second time.
  OtherConnection(const OtherConnection&) = delete;
  OtherConnection& operator=(const OtherConnection&) = delete;

 private:
  // Filled by the member initializer, which runs ahead of the constructor's body and so reads the
  // limit before it is shortened.
  int savedWait_;
  sqlite3* db_ = nullptr;
};

// The order of the cases does not matter, as each gets its own folder and database. Lambdas that
// leave a parameter unnamed do not need it. Where a number is written out instead of an err name,
// it is compared in the same way.
const Case cases[] = {
    {"open a missing file", err::FileNotFound,
     [](const TempDir& d, Database&) { Database::open(d.file("Missing.MDB")); }},
    {"open in a missing folder", err::InvalidPath,
     [](const TempDir& d, Database&) { Database::open(d.file("NoFolder/Books.MDB")); }},
    {"open a text file", err::NotADatabase,
     [](const TempDir& d, Database&) {
       writeFile(d.file("Text.MDB"), "This is not a database, just some text that is long enough.");
       Database::open(d.file("Text.MDB"));
     }},
    {"open an empty file", err::NotADatabase,
     [](const TempDir& d, Database&) {
       // SQLite itself takes a file of no length for a new, empty database, so this refusal has to
       // come from Database::open.
       writeFile(d.file("Empty.MDB"), "");
       Database::open(d.file("Empty.MDB"));
     }},
    {"open a file locked by another process", err::FileInUse,
     [](const TempDir& d, Database&) {
       // The Database returned by create is a temporary and closes at the end of this statement.
       // Were it still held, the open below would return that connection and never meet the lock.
       Database::create(d.file("Locked.MDB"))->createTable("T", {textField("A", 5)});
       OtherConnection other(d.file("Locked.MDB"), "BEGIN EXCLUSIVE");
       Database::open(d.file("Locked.MDB"));
     }},
    {"write while another process writes", 3260,
     [](const TempDir& d, Database& db) {
       // Books is already open through db, so the lock is met by the write and not by an open.
       OtherConnection other(d.file("Books.MDB"), "BEGIN IMMEDIATE");
       db.execute("Delete * From Accounts");
     }},
    {"create over a file that exists", err::CompactTargetExists,
     [](const TempDir& d, Database&) { Database::create(d.file("Books.MDB")); }},
    {"create in a missing folder", err::InvalidPath,
     [](const TempDir& d, Database&) { Database::create(d.file("NoFolder/New.MDB")); }},
    {"select from a missing table", err::TableNotFound,
     [](const TempDir&, Database& db) { db.openRecordset("Select * From Nowhere"); }},
    {"update a missing table", err::TableNotFound,
     [](const TempDir&, Database& db) { db.execute("Update Nowhere Set A = 1"); }},
    {"open a missing table or query", err::ObjectNotFound,
     [](const TempDir&, Database& db) { db.openRecordset("ReconStuff"); }},
    {"Drop Table of a missing table", err::ObjectNotFound,
     [](const TempDir&, Database& db) { db.execute("Drop Table ReconStuff"); }},
    {"unknown column", err::TooFewParameters,
     [](const TempDir&, Database& db) { db.execute("Update Accounts Set Amount = 1"); }},
    {"too few parameters", err::TooFewParameters,
     [](const TempDir&, Database& db) {
       // Two marks and one value. The unknown column in the case before gives the same number,
       // because Jet takes a name it cannot resolve for a parameter without a value.
       db.execute("Update Accounts Set Balance = ? Where Account = ?", {1});
     }},
    {"duplicate key", err::DuplicateKey,
     [](const TempDir&, Database& db) {
       // The key already holds Cash; the index compares without regard to case, so another
       // spelling still collides.
       db.execute("Insert Into Accounts (Account) Values ('cash')");
     }},
    {"text longer than its field", err::FieldTooSmall,
     [](const TempDir&, Database& db) {
       // The field holds 30 characters, so 31 is the shortest text that must be refused.
       db.execute("Update Accounts Set Account = ? Where Account = 'Cash'", {std::string(31, 'x')});
     }},
    {"required field left Null", err::FieldCannotBeNull,
     [](const TempDir&, Database& db) { db.execute("Insert Into Accounts (Balance) Values (1)"); }},
    {"Create Table over a table", err::TableExists,
     [](const TempDir&, Database& db) { db.execute("Create Table Accounts (A Text(5))"); }},
    {"createTable over a table", err::TableExists,
     [](const TempDir&, Database& db) { db.createTable("ACCOUNTS", {textField("A", 5)}); }},
    {"addField of a field that exists", err::FieldExists,
     [](const TempDir&, Database& db) { db.addField("Accounts", textField("account", 5)); }},
    {"Alter Table adding a field that exists", err::FieldExists,
     [](const TempDir&, Database& db) {
       // Same number as the addField case above, reached through SQL text instead of the method.
       db.execute("Alter Table Accounts Add Column Balance Double");
     }},
    {"fields of a missing table", err::ItemNotFound,
     [](const TempDir&, Database& db) { db.fields("Nowhere"); }},
    {"addField to a missing table", err::ItemNotFound,
     [](const TempDir&, Database& db) { db.addField("Nowhere", textField("A", 5)); }},
    {"deleteTable of a missing table", err::ItemNotFound,
     [](const TempDir&, Database& db) { db.deleteTable("Nowhere"); }},
    {"delete a missing saved query", err::ItemNotFound,
     [](const TempDir&, Database& db) { db.deleteQueryDef("DetailDBorCRT"); }},
    {"text of a missing saved query", err::ItemNotFound,
     [](const TempDir&, Database& db) { db.querySql("DetailDBorCRT"); }},
    {"create a saved query that exists", err::ObjectExists,
     [](const TempDir&, Database& db) {
       // The first call must succeed; the second differs from it in case alone and is refused for
       // the name.
       db.createQueryDef("Q", "Select * From Accounts");
       db.createQueryDef("q", "Select * From Accounts");
     }},
    {"create a saved query named as a table", err::ObjectExists,
     [](const TempDir&, Database& db) { db.createQueryDef("Accounts", "Select 1"); }},
    {"field at EOF", err::NoCurrentRecord,
     [](const TempDir&, Database& db) {
       // MoveNext from the last row goes to EOF, which is itself no error; reading a field there
       // is.
       auto rs = db.openRecordset("Accounts");
       rs->MoveLast();
       rs->MoveNext();
       rs->field("Account");
     }},
    {"Edit at EOF", err::NoCurrentRecord,
     [](const TempDir&, Database& db) {
       // The highest balance is 250, so the recordset is empty and stands at EOF from the start.
       auto rs = db.openRecordset("Select * From Accounts Where Balance > 1000");
       rs->Edit();
     }},
    {"unknown field name", err::ItemNotFound,
     [](const TempDir&, Database& db) { db.openRecordset("Accounts")->field("Amount"); }},
    {"Update without AddNew or Edit", err::UpdateWithoutEdit,
     [](const TempDir&, Database& db) { db.openRecordset("Accounts")->Update(); }},
    {"setField without AddNew or Edit", err::UpdateWithoutEdit,
     [](const TempDir&, Database& db) { db.openRecordset("Accounts")->setField("Balance", 1); }},
    {"AddNew on a summary", err::NotUpdatable,
     [](const TempDir&, Database& db) {
       // A sum has no single table row behind it to which a new record could be written.
       db.openRecordset("Select Sum(Balance) As T From Accounts")->AddNew();
     }},
    {"a recordset used after Close", 3420,
     [](const TempDir&, Database& db) {
       // Close ends the recordset while the object lives on, so a later call must give an error
       // instead of touching a finished statement.
       auto rs = db.openRecordset("Accounts");
       rs->Close();
       rs->MoveNext();
     }},
    {"commit without a transaction", 3034, [](const TempDir&, Database& db) { db.commitTrans(); }},
    {"compact onto a file that exists", err::CompactTargetExists,
     [](const TempDir& d, Database&) {
       // One byte is enough: the target is refused because it exists, whatever it holds.
       writeFile(d.file("Target.MDB"), "x");
       Database::compact(d.file("Books.MDB"), d.file("Target.MDB"));
     }},
    {"compact a missing file", err::FileNotFound,
     [](const TempDir& d, Database&) {
       // The target name is unused, so the missing source is the one reason left to fail.
       Database::compact(d.file("Missing.MDB"), d.file("Target2.MDB"));
     }},
};

}  // namespace

TEST(ErrorsTest, EveryFailureCarriesTheEngineNumber) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    TempDir dir;
    auto db = makeBooks(dir);
    // 0 is what remains if a case throws nothing, so a failure that goes unnoticed by the engine
    // shows up as a wrong number and an empty description.
    int number = 0;
    std::string description;
    try {
      c.run(dir, *db);
    } catch (const DbError& e) {
      number = e.number();
      description = e.description();
    }
    EXPECT_EQ(number, c.number);
    EXPECT_FALSE(description.empty());
  }
}

TEST(ErrorsTest, AFailedStatementChangesNothing) {
  TempDir dir;
  auto db = makeBooks(dir);
  // The second row collides with an existing key: the first must not stay.
  EXPECT_THROW(db->execute("Update Accounts Set Account = 'Cash' Where Account <> 'Feed'"),
               DbError);
  // The condition picks Cash and Bank. Had Bank been renamed, the first account in order would no
  // longer be Bank.
  auto rs = db->openRecordset("Select * From Accounts Order By Account");
  EXPECT_EQ(rs->field("Account").toString(), "Bank");
  EXPECT_EQ(rs->RecordCount(), 3);
}

// However the system tells a full disk (the engine's "disk full", or the user's quota used up), a
// save is refused as a full disk, in words that name the folder of the file, say that nothing was
// saved and what to do; the file is as it was.
TEST(ErrorsTest, AFullDiskIsToldWithTheFolderItHolds) {
  ASSERT_TRUE(kFullDiskReady);
  using How = qv::test::FullDisk::How;
  for (const How how : {How::Writes, How::WritesOverQuota}) {
    SCOPED_TRACE(static_cast<int>(how));
    TempDir dir;
    auto db = makeBooks(dir);
    // Taken while the disk still accepts writes, as the state the file must be in after the
    // refused save.
    const qv::test::FileImage before = qv::test::imageOf(*db);
    int number = 0;
    std::string description;
    try {
      // full is built before save and so destroyed after it: the rollback runs while the disk is
      // still full, which is the harder condition. Both are gone when the image is taken again
      // below.
      qv::test::FullDisk full(how);
      TransactionGuard save(*db);
      db->execute("Update Accounts Set Balance = Balance + 1");
      // The refusal may come from the update or from the commit that writes it out; the test
      // accepts either, as both lie within the try.
      save.commit();
    } catch (const DbError& e) {
      number = e.number();
      description = e.description();
    }
    EXPECT_EQ(number, err::DiskFull);
    // The folder is compared in its normalized form, without parts such as "/./". The \r splits
    // the message into what happened and what to do about it.
    EXPECT_EQ(description, "The disk that holds the company's files (" +
                               dir.path().lexically_normal().string() +
                               ") is full: nothing was saved.\rFree some space on the disk (delete "
                               "or move files you no longer need), then save again.");
    EXPECT_TRUE(err::isFileCondition(number));
    EXPECT_TRUE(qv::test::imageOf(*db) == before);
  }
}

// What the thread does decides what a refused write says was not done and what to do: a save
// (nothing was saved), a screen's opening (the screen was not opened), or a write the screen
// opens without (it opens without it), on a full disk and after a hold given up alike.
TEST(ErrorsTest, ARefusedWriteSaysWhatWasNotDoneByWhatTheThreadDoes) {
  ASSERT_TRUE(kFullDiskReady);
  struct Work {
    WaitingWork::Kind kind;
    const char* full;  // after "is full: "
    const char* held;  // after "the program waited ... for it"
  };
  const Work works[] = {
      {WaitingWork::Kind::Saving,
       "nothing was saved.\rFree some space on the disk (delete or move files you no longer "
       "need), then save again.",
       ", and nothing was saved.\rWait until it has finished, then save again."},
      {WaitingWork::Kind::OpeningScreen,
       "nothing was changed, and the screen was not opened.\rFree some space on the disk (delete "
       "or move files you no longer need), then open it again.",
       ", and the screen could not open.\rWait until it has finished, then open the screen "
       "again."},
      {WaitingWork::Kind::OpeningWithout,
       "nothing was changed, and the screen opens without what it could not write.\rFree some "
       "space on the disk (delete or move files you no longer need), then close the screen and "
       "open it again.",
       ", and the screen opens without what it could not write.\rWait until it has finished, "
       "then close the screen and open it again."},
  };
  // Runs a write that should be refused and returns the words of the error. "not refused" matches
  // none of the expected texts, so a write that goes through fails the check. The literal is
  // wrapped in std::string because both returns must have the same type for the lambda's result to
  // be deduced.
  const auto refusal = [](const std::function<void()>& write) {
    try {
      write();
    } catch (const DbError& e) {
      return e.description();
    }
    return std::string("not refused");
  };
  for (const Work& w : works) {
    SCOPED_TRACE(static_cast<int>(w.kind));
    TempDir dir;
    auto db = makeBooks(dir);
    // States what the thread is doing for as long as it lives. It covers both refusals below and
    // ends with the round, after the database has been set up.
    const WaitingWork doing(w.kind);
    const std::string full = refusal([&] {
      qv::test::FullDisk disk;
      db->execute("Update Accounts Set Balance = Balance + 1");
    });
    EXPECT_EQ(full, "The disk that holds the company's files (" +
                        dir.path().lexically_normal().string() + ") is full: " + w.full);
    const std::string held = refusal([&] {
      // The other connection lives inside the lambda, so its lock is released as soon as the
      // refusal has been caught.
      OtherConnection other(dir.file("Books.MDB"), "BEGIN IMMEDIATE");
      db->execute("Update Accounts Set Balance = Balance + 1");
    });
    // Only the end of the message is compared, since the part before it tells of the wait. The
    // length is checked first: with a shorter message the subtraction would wrap around and
    // compare would throw out_of_range.
    EXPECT_TRUE(held.size() > std::strlen(w.held) &&
                held.compare(held.size() - std::strlen(w.held), std::string::npos, w.held) == 0)
        << held;
  }
  // Once the last object is gone the thread counts as saving again, which is also why the
  // full-disk test above gets the words for a save without stating any work.
  EXPECT_EQ(WaitingWork::now(), WaitingWork::Kind::Saving);
}
