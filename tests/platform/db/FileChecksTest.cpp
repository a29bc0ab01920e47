// Damaged books as testers made them (a page of garbage on the TaxForms table, page 39 of the
// shipped books; the last page cut short; a file that is no database): the engine's check finds
// each, the message names the file and what to do, and no save is written into the file, by any
// way a save reaches it. Damage a statement meets later is told the same way and refuses writes
// too. A save into a file whose check is going on waits for the check. A statement that meets
// another program's hold while it opens a file waits for it as a save does.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FileChecks.h"
#include "platform/db/HoldWait.h"
#include "platform/db/Recordset.h"
#include "platform/db/WholeCheck.h"
#include "support/DamagedBooks.h"
#include "support/FileBytes.h"
#include "support/HeldCheck.h"
#include "support/OtherHold.h"
#include "support/TempDir.h"

namespace qv::db {
namespace {

using qv::test::Damage;
using qv::test::damage;
using qv::test::fileBytes;
using qv::test::kDamages;
using qv::test::nameOf;
using qv::test::OtherHold;

class FileChecksTest : public ::testing::Test {
 protected:
  void TearDown() override {
    FileChecks::forgetAll();
    setHoldWaitObserver({});
  }
  std::string books() {
    return dir_.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "Acme/CompanyDefault.MDB");
  }
  qv::test::TempDir dir_;
};

TEST_F(FileChecksTest, TheShippedBooksAreWhole) {
  const std::string path = books();
  EXPECT_FALSE(FileChecks::check(path));
  EXPECT_FALSE(FileChecks::openingProblem(path));
}

TEST_F(FileChecksTest, EachDamageIsFoundAndToldByTheFilesNameWithWhatToDo) {
  for (Damage how : kDamages) {
    SCOPED_TRACE(nameOf(how));
    const std::string path = books();
    damage(path, how);
    const FileProblem found = FileChecks::check(path);
    EXPECT_EQ(found.number, err::NotADatabase);
    const std::string said = found.message;
    EXPECT_EQ(said.rfind(how == Damage::Foreign
                             ? "The file CompanyDefault.MDB of Acme is not a database of this "
                               "program, or is damaged beyond reading."
                             : "The file CompanyDefault.MDB of Acme is damaged (the database "
                               "engine reports: ",
                         0),
              0u)
        << said;
    EXPECT_NE(said.find("Close the program, then in the backup utility (QvBackup)"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("Repair and Compact Databases"), std::string::npos);
    EXPECT_NE(said.find("restore the last backup"), std::string::npos);
    // A file that is no database is told before the engine is asked.
    EXPECT_EQ(static_cast<bool>(FileChecks::openingProblem(path)), how == Damage::Foreign);
  }
}

// Every way a save reaches a file: a transaction, a statement on its own, and the engine's own
// statements on the connection (as a rule that steps them itself does).
TEST_F(FileChecksTest, NoSaveIsWrittenIntoAFileFoundDamaged) {
  for (Damage how : {Damage::GarbagePage, Damage::CutLastPage}) {
    SCOPED_TRACE(nameOf(how));
    const std::string path = books();
    damage(path, how);
    FileChecks::start({path});
    ASSERT_TRUE(FileChecks::waitFor({path}, 60000));
    const FileProblem found = FileChecks::problemOf(path);
    ASSERT_TRUE(found);
    const std::string before = fileBytes(path);
    auto db = Database::open(path);
    try {
      TransactionGuard guard(*db);
      db->execute("Insert Into Entities (Entity) Values ('Smith')");
      guard.commit();
      ADD_FAILURE() << "the transaction was taken";
    } catch (const DbError& e) {
      EXPECT_EQ(e.number(), err::NotADatabase);
      EXPECT_EQ(e.description(), found.message);
    }
    try {
      db->execute("Insert Into Entities (Entity) Values ('Jones')");
      ADD_FAILURE() << "the statement was taken";
    } catch (const DbError& e) {
      EXPECT_EQ(e.description(), found.message);
    }
    EXPECT_NE(sqlite3_exec(db->handle(), "INSERT INTO Entities (Entity) VALUES ('Brown')", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    db.reset();
    EXPECT_TRUE(fileBytes(path) == before) << "the file was written";
  }
}

TEST_F(FileChecksTest, AFileThatIsNoDatabaseIsRefusedAtItsOpening) {
  const std::string path = books();
  damage(path, Damage::Foreign);
  try {
    Database::open(path);
    ADD_FAILURE() << "opened";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), err::NotADatabase);
    EXPECT_EQ(e.description(), FileChecks::notADatabaseMessage(path));
  }
}

TEST_F(FileChecksTest, DamageAStatementMeetsLaterIsToldSoAndRefusesEveryWrite) {
  const std::string path = books();
  auto db = Database::open(path);
  EXPECT_EQ(db->openRecordset("Select Count(*) From Entities")->field(0).toInt() > 0, true);
  damage(path, Damage::GarbagePage);
  try {
    auto taxForms = db->openRecordset("TaxForms");
    for (; !taxForms->EOF(); taxForms->MoveNext()) {
    }
    ADD_FAILURE() << "the damaged table was read";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), err::NotADatabase);
    EXPECT_EQ(e.description().rfind("The file CompanyDefault.MDB of Acme is damaged", 0), 0u)
        << e.description();
  }
  const std::string before = fileBytes(path);
  try {
    db->execute("Insert Into Entities (Entity) Values ('Smith')");
    ADD_FAILURE() << "the save was taken";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), err::NotADatabase);
  }
  EXPECT_TRUE(fileBytes(path) == before);
}

// Books of 60,000 purchases: the ledger's two tables are large enough to be checked each with
// its indexes on a thread of its own, beside the rest of the file. Filled once, copied for each
// case.
class LargeBooksCheckTest : public FileChecksTest {
 protected:
  static void SetUpTestSuite() {
    filled_ = new qv::test::TempDir();
    const std::string path =
        filled_->copyFromProgram("Sample Farm/2CompanyDefault.MDB", "Filled/CompanyDefault.MDB");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const char* fill =
        "BEGIN;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
        "INSERT INTO Details (\"Transaction\", Type, Date, Name, Amount, Entity, Account, "
        "Enterprise, \"Group\", DRorCR) SELECT 100000 + i, 'Purchases', '2026-01-01', "
        "'Vendor ' || (i % 97), i * 0.01, 'Cash', 'Cash', ' ', 'Checking', 'CR' FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
        "INSERT INTO Records (\"Transaction\", Line, Entity, Account, Enterprise, \"Group\", "
        "Amount, DBorCR) SELECT 100000 + i, 1, 'Farm', 'Chemicals', ' ', ' ', i * 0.01, 'DB' "
        "FROM n;"
        "COMMIT;";
    ASSERT_EQ(sqlite3_exec(db, fill, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    filledPath_ = new std::string(path);
  }
  static void TearDownTestSuite() {
    delete filledPath_;
    delete filled_;
  }
  std::string largeBooks() {
    const std::string path = (dir_.path() / "Acme" / "CompanyDefault.MDB").string();
    std::filesystem::create_directories(dir_.path() / "Acme");
    std::filesystem::copy_file(*filledPath_, path,
                               std::filesystem::copy_options::overwrite_existing);
    return path;
  }
  // The check finds the books damaged, and says so by the file's name.
  static void expectFoundDamaged(const std::string& path) {
    const FileProblem found = FileChecks::check(path);
    EXPECT_EQ(found.number, err::NotADatabase);
    EXPECT_EQ(found.message.rfind("The file CompanyDefault.MDB of Acme is damaged", 0), 0u)
        << found.message;
  }
  static std::string* filledPath_;
  static qv::test::TempDir* filled_;
};

std::string* LargeBooksCheckTest::filledPath_ = nullptr;
qv::test::TempDir* LargeBooksCheckTest::filled_ = nullptr;

TEST_F(LargeBooksCheckTest, WholeLargeBooksAreFoundWhole) {
  const std::string path = largeBooks();
  EXPECT_FALSE(FileChecks::check(path));
  FileChecks::start({path});
  ASSERT_TRUE(FileChecks::waitFor({path}, 60000));
  EXPECT_FALSE(FileChecks::problemOf(path));
}

// A page of garbage in a leaf and in an inner page of each large table and of its indexes: each
// checked on a connection of its own, each found, the file named.
TEST_F(LargeBooksCheckTest, DamageInEachLargeTableAndItsIndexesIsFound) {
  const struct {
    const char* tree;
    const char* kind;
  } cases[] = {
      {"Records", "leaf"},
      {"Records", "internal"},
      {"Records_Key", "leaf"},
      {"Records_TransactionLine", "internal"},
      {"Details", "leaf"},
      {"Details", "internal"},
      {"Details_Name", "leaf"},
      {"Details_Statement", "internal"},
      {"Details_Transaction", "leaf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tree) + " " + c.kind);
    const std::string path = largeBooks();
    const long long page = qv::test::treePageOf(path, c.tree, c.kind);
    ASSERT_GT(page, 1);
    qv::test::garblePage(path, page);
    expectFoundDamaged(path);
  }
}

// A damaged page of the free pages' list (the first of its trunk pages), which no table's check
// reads: the free pages are checked beside the tables, in large books and in small ones alike.
TEST_F(LargeBooksCheckTest, DamageInTheFreePagesIsFound) {
  for (const bool large : {true, false}) {
    SCOPED_TRACE(large ? "large books" : "the shipped books");
    const std::string path = large ? largeBooks() : books();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           large ? "DELETE FROM Details WHERE \"Transaction\" % 2 = 0"
                                 : "DELETE FROM Details; DELETE FROM Records",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA freelist_count", -1, &s, nullptr);
    sqlite3_step(s);
    EXPECT_GT(sqlite3_column_int64(s, 0), 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    EXPECT_FALSE(FileChecks::check(path)) << "whole before the damage";
    const long long trunk = qv::test::firstFreeListTrunk(path);
    ASSERT_GT(trunk, 1);
    qv::test::garblePage(path, trunk);
    expectFoundDamaged(path);
  }
}

// Damage no check of a table finds, in large books checked in parts as in the shipped books
// checked whole: a page of Records' tree that the list of free pages also holds, and a page
// that nothing uses (the engine's check of the whole file passes both in the books). Both the
// opening's check and the backup's check of a file find it.
TEST_F(LargeBooksCheckTest, APageUsedTwiceOrNeverIsFoundInLargeBooksAsInSmall) {
  for (const bool large : {true, false}) {
    for (const bool twice : {true, false}) {
      SCOPED_TRACE(std::string(large ? "large books: " : "the shipped books: ") +
                   (twice ? "a free page that is also a leaf of Records" : "a page never used"));
      const std::string path = large ? largeBooks() : books();
      const auto pageSize = qv::test::pageSizeOf(path);
      if (twice) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE Scratch (x); INSERT INTO Scratch SELECT "
                               "randomblob(9000) FROM Records LIMIT 20; DROP TABLE Scratch;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        const long long trunk = qv::test::firstFreeListTrunk(path);
        ASSERT_GT(trunk, 1);
        ASSERT_GT(qv::test::fileWord(path, (trunk - 1) * pageSize + 4), 0u);
        const long long leaf = qv::test::treePageOf(path, "Records", "leaf");
        ASSERT_GT(leaf, 1);
        qv::test::setFileWord(path, (trunk - 1) * pageSize + 8, static_cast<std::uint32_t>(leaf));
      } else {
        const std::uint32_t pages = qv::test::fileWord(path, 28);
        std::ofstream(path, std::ios::binary | std::ios::app)
            << std::string(static_cast<std::size_t>(pageSize), '\0');
        qv::test::setFileWord(path, 28, pages + 1);
      }
      expectFoundDamaged(path);
      EXPECT_FALSE(wholeFileDamageInParts(path).empty());
    }
  }
}

// Damage of the file's header that only the engine's check of the whole file finds: a file
// that keeps no pointer map, said to vacuum itself step by step. Found in large books checked
// in parts as in the shipped books checked whole, by the opening's check and the backup's.
TEST_F(LargeBooksCheckTest, AHeaderOnlyTheWholeFilesCheckReadsIsFoundInLargeBooksAsInSmall) {
  for (const bool large : {true, false}) {
    SCOPED_TRACE(large ? "large books" : "the shipped books");
    const std::string path = large ? largeBooks() : books();
    qv::test::setFileWord(path, 64, 1);
    expectFoundDamaged(path);
    EXPECT_EQ(wholeFileDamageInParts(path),
              "incremental_vacuum enabled with a max rootpage of zero");
  }
}

// The waits of this thread: the check's own connection waits on a thread of its own, as it
// would without a word to the user.
struct Seen {
  std::vector<HoldWait::Phase> phases;
  std::vector<std::string> texts;
  std::vector<long long> beganAfterMs;  // of each wait begun, how long it had waited then
  std::thread::id thread = std::this_thread::get_id();
  // Called at the first wait of this thread told: a hold is let go from there, once the wait on
  // it has been told, however long a loaded machine took to get there.
  std::function<void()> onceTold;
  // Whether a wait of another thread (the check's) has been told: the check has met a hold.
  std::atomic<bool> othersTold = false;
  Seen() = default;
  Seen(const Seen&) = delete;
  Seen& operator=(const Seen&) = delete;
  ~Seen() { setHoldWaitObserver({}); }
  bool ours() const { return std::this_thread::get_id() == thread; }
  // Watches this thread's waits: their phases, and the words of each begun.
  void watch() {
    setHoldWaitObserver([this](const HoldWait& w) {
      if (!ours()) {
        if (w.phase == HoldWait::Phase::Begins) othersTold = true;
        return;
      }
      phases.push_back(w.phase);
      if (w.phase != HoldWait::Phase::Begins) return;
      texts.push_back(w.text);
      beganAfterMs.push_back(w.waitedMs);
      if (onceTold) std::exchange(onceTold, {})();
    });
  }
  void letGoOnceTold(OtherHold& hold) {
    onceTold = [&hold] { hold.letGo(); };
  }
  // Waits until the check has met another program's hold and waited on it a moment, so that
  // a save after it meets the check held from its first moment, however late a loaded machine
  // got the check going.
  bool checkMetTheHold() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!othersTold && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return othersTold;
  }
};

// An entity saved into the books in a transaction of its own, as a screen saves: the refusal,
// when it was refused.
std::optional<DbError> refusalOfASave(Database& db, const std::string& entity) {
  try {
    TransactionGuard guard(db);
    db.execute("Insert Into Entities (Entity) Values ('" + entity + "')");
    guard.commit();
  } catch (const DbError& e) {
    return e;
  }
  return std::nullopt;
}

// A refusal with the damage the books' check found.
void expectDamageRefusal(const std::optional<DbError>& refused) {
  ASSERT_TRUE(refused) << "saved into the damaged books";
  EXPECT_EQ(refused->number(), err::NotADatabase);
  EXPECT_EQ(refused->description().rfind("The file CompanyDefault.MDB of Acme is damaged", 0), 0u)
      << refused->description();
}

// The refusal of a save whose wait for python3's exclusive hold was given up, in the program's
// words, with the wait it tells: the limit at least, and no longer than the save took (a loaded
// machine's program gets to its last look a little past the limit, and says how long it waited).
void expectRefusalAfterTheLimit(const std::optional<DbError>& refused,
                                std::chrono::steady_clock::duration took, int limitMs) {
  ASSERT_TRUE(refused) << "saved";
  EXPECT_EQ(refused->number(), err::Locked);
  const std::string said = refused->description();
  const std::string before =
      "Another program (python3) is still writing to the company's files (CompanyDefault.MDB of "
      "Acme): the program waited ";
  const std::string after =
      " for it, and nothing was saved.\rWait until it has finished, then save again.";
  ASSERT_EQ(said.rfind(before, 0), 0u) << said;
  ASSERT_GT(said.size(), before.size() + after.size()) << said;
  EXPECT_EQ(said.substr(said.size() - after.size()), after) << said;
  const std::string waited = said.substr(before.size(), said.size() - before.size() - after.size());
  const int seconds = std::atoi(waited.c_str());
  EXPECT_EQ(waited, seconds == 1 ? std::string("1 second") : std::to_string(seconds) + " seconds");
  EXPECT_GE(seconds, limitMs / 1000) << said;
  EXPECT_LE(seconds,
            (std::chrono::duration_cast<std::chrono::milliseconds>(took).count() + 500) / 1000)
      << said;
}

// The check waits its turn behind another program's hold; the save waits for the check, told
// as a wait for that program's hold (the check cannot begin before it is over), and then lands.
// The hold goes once the save's wait on it has been told.
TEST_F(FileChecksTest, ASaveIntoAFileWhoseCheckIsGoingOnWaitsForTheCheck) {
  const std::string path = books();
  auto db = Database::open(path);
  Seen seen;
  seen.watch();
  OtherHold backup(path, OtherHold::Kind::Exclusive, 60000, "QvBackup");
  ASSERT_TRUE(backup.held());
  seen.letGoOnceTold(backup);
  FileChecks::start({path});
  EXPECT_TRUE(FileChecks::running(path));
  ASSERT_TRUE(seen.checkMetTheHold());
  const auto started = std::chrono::steady_clock::now();
  {
    TransactionGuard guard(*db);
    db->execute("Insert Into Entities (Entity) Values ('Smith')");
    guard.commit();
  }
  // Made after the hold went, not in the minute of the hold: the hold went when the wait was
  // told.
  EXPECT_GE(std::chrono::steady_clock::now() - started,
            std::chrono::milliseconds(kHoldWaitToldAfterMs));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(50));
  EXPECT_FALSE(FileChecks::running(path));
  EXPECT_FALSE(FileChecks::problemOf(path));
  ASSERT_FALSE(seen.texts.empty());
  EXPECT_EQ(seen.texts.front(),
            "The backup utility (QvBackup) is working on the company's files (CompanyDefault.MDB "
            "of Acme).\rYour work will be saved when it has finished.");
  // While the check itself reads, the wait is told as the check's.
  EXPECT_EQ(checkWaitText(path, true),
            "The program is checking the company's files (CompanyDefault.MDB of Acme) for "
            "damage.\rYour work will be saved when the check has finished and has found the "
            "file whole; should it find damage, you are told what is wrong, and nothing is "
            "saved.");
  EXPECT_EQ(seen.phases.back(), HoldWait::Phase::Ends);
  EXPECT_EQ(
      db->openRecordset("Select Count(*) From Entities Where Entity = 'Smith'")->field(0).toInt(),
      1);
}

// What writes nothing of the file waits for nothing while its check goes on: saved queries set
// to the texts they hold, and a keyed count (which the connection keeps in its own temporary
// tables). A query given a new text waits for the check, then holds it.
TEST_F(FileChecksTest, WhatWritesNothingOfTheFileDoesNotWaitForItsCheck) {
  const std::string path = books();
  auto db = Database::open(path);
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"EntityNames", "SELECT Entity FROM Entities"},
      {"AccountNames", "SELECT Account FROM Accounts"}};
  db->replaceQueryDefs(texts);
  qv::test::HeldCheck held(path);
  ASSERT_TRUE(FileChecks::running(path));
  const auto started = std::chrono::steady_clock::now();
  db->replaceQueryDefs(texts);
  EXPECT_EQ(db->keyedCount("Entities", {"Entity"}, {Value("Farm")}), 1);
  // What waited for the check would have waited for its whole minute held.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  EXPECT_TRUE(FileChecks::running(path)) << "waited for the check";

  // The check is let go once the change's wait for it has been told.
  Seen seen;
  seen.watch();
  seen.onceTold = [&held] { held.letGo(); };
  db->replaceQueryDefs({texts[0], {"AccountNames", "SELECT Account, Type FROM Accounts"}});
  EXPECT_EQ(seen.texts, std::vector<std::string>{checkWaitText(path, true)})
      << "did not wait for the check";
  EXPECT_EQ(seen.phases.back(), HoldWait::Phase::Ends);
  EXPECT_FALSE(FileChecks::running(path));
  EXPECT_EQ(db->querySql("AccountNames"), "SELECT Account, Type FROM Accounts");
  EXPECT_EQ(db->querySql("EntityNames"), "SELECT Entity FROM Entities");
}

// The same wait when the check finds damage: the wait said so, the save is refused with the
// damage, and the damage is told that once (nobody is handed it again to tell).
TEST_F(FileChecksTest, TheChecksWaitEndingInDamageToldOnce) {
  const std::string path = books();
  damage(path, Damage::GarbagePage);
  const std::string before = fileBytes(path);
  auto db = Database::open(path);
  Seen seen;
  seen.watch();
  OtherHold backup(path, OtherHold::Kind::Exclusive, 60000, "QvBackup");
  ASSERT_TRUE(backup.held());
  seen.letGoOnceTold(backup);
  FileChecks::start({path});
  ASSERT_TRUE(seen.checkMetTheHold());
  expectDamageRefusal(refusalOfASave(*db, "Smith"));
  ASSERT_FALSE(seen.texts.empty());
  EXPECT_EQ(seen.texts.front().rfind("The backup utility (QvBackup) is working on", 0), 0u)
      << seen.texts.front();
  EXPECT_NE(checkWaitText(path, true)
                .find("should it find damage, you are told what is wrong, and nothing is saved."),
            std::string::npos);
  EXPECT_FALSE(FileChecks::takeUntold(path)) << "told a second time";
  db.reset();
  EXPECT_TRUE(fileBytes(path) == before);
}

// Another program holds the books exclusively (the check cannot even begin to read them) longer
// than the program waits: the save waiting for the check is told of that program's hold, not of
// a check, and is refused at the program's limit, not at the limit twice over (the check's wait,
// then its own; the limit is long enough here for a loaded machine to get to the save's last look
// well before twice over). The check that hold kept from its end is made anew before the next
// save: the books, damaged, refuse it.
TEST_F(FileChecksTest, ASaveWaitingForACheckHeldByAnotherProgramKeepsTheLimit) {
  const std::string path = books();
  damage(path, Damage::GarbagePage);
  const std::string before = fileBytes(path);
  auto db = Database::open(path);
  const int savedLimit = Database::lockWaitLimit();
  constexpr int kLimitMs = 2000;
  Database::setLockWaitLimit(kLimitMs);
  Seen seen;
  seen.watch();
  OtherHold other(path, OtherHold::Kind::Exclusive, 20000, "python3");
  ASSERT_TRUE(other.held());
  FileChecks::start({path});
  const auto started = std::chrono::steady_clock::now();
  const std::optional<DbError> refused = refusalOfASave(*db, "Smith");
  const auto took = std::chrono::steady_clock::now() - started;
  expectRefusalAfterTheLimit(refused, took, kLimitMs);
  EXPECT_GE(took, std::chrono::milliseconds(kLimitMs));
  EXPECT_LT(took, std::chrono::milliseconds(2 * kLimitMs)) << "waited the limit twice over";
  // The check, held as long, gives up too.
  ASSERT_TRUE(FileChecks::waitFor({path}, 60000));
  Database::setLockWaitLimit(savedLimit);
  ASSERT_FALSE(seen.texts.empty());
  EXPECT_EQ(seen.texts.front(),
            "Another program (python3) is writing to the company's files (CompanyDefault.MDB of "
            "Acme).\rYour work will be saved when it has finished.");
  for (const std::string& text : seen.texts)
    EXPECT_EQ(text.find("checking"), std::string::npos) << text;
  ASSERT_FALSE(seen.phases.empty());
  EXPECT_EQ(seen.phases.back(), HoldWait::Phase::Ends);
  other.end();
  expectDamageRefusal(refusalOfASave(*db, "Jones"));
  db.reset();
  EXPECT_TRUE(fileBytes(path) == before) << "the file was written";
}

// The same hold met by a check that has not reached the file yet (a loaded machine runs it late,
// or it is made anew after one held out): its waits have not called, yet the save waiting for it
// is told of that program's hold and refused at the program's limit, not when the check gets
// going (held back here for a minute).
TEST_F(FileChecksTest, ASaveWaitingForACheckNotYetAtAFileAnotherProgramHoldsKeepsTheLimit) {
  const std::string path = books();
  auto db = Database::open(path);
  const int savedLimit = Database::lockWaitLimit();
  constexpr int kLimitMs = 1000;
  Database::setLockWaitLimit(kLimitMs);
  Seen seen;
  seen.watch();
  OtherHold other(path, OtherHold::Kind::Exclusive, 60000, "python3");
  ASSERT_TRUE(other.held());
  qv::test::HeldCheck check(path);
  const auto started = std::chrono::steady_clock::now();
  const std::optional<DbError> refused = refusalOfASave(*db, "Smith");
  const auto took = std::chrono::steady_clock::now() - started;
  Database::setLockWaitLimit(savedLimit);
  expectRefusalAfterTheLimit(refused, took, kLimitMs);
  EXPECT_LT(took, std::chrono::seconds(30)) << "waited for the check to get going";
  ASSERT_FALSE(seen.texts.empty());
  for (const std::string& text : seen.texts)
    EXPECT_EQ(text,
              "Another program (python3) is writing to the company's files (CompanyDefault.MDB "
              "of Acme).\rYour work will be saved when it has finished.");
  check.letGo();
  other.end();
}

// Another program's save begun on the payroll database while the program writes the books and
// the payroll in one transaction (a paycheck and its posting): the holder is told as writing.
TEST_F(FileChecksTest, AWriteHoldOnAnAttachedFileIsToldAsWriting) {
  const std::string path = books();
  const std::string payroll = dir_.copyFromProgram("CompanyPayroll.MDB", "Acme/CompanyPayroll.MDB");
  const int savedLimit = Database::lockWaitLimit();
  Database::setLockWaitLimit(700);
  Seen seen;
  setHoldWaitObserver([&](const HoldWait& w) {
    if (seen.ours() && w.phase == HoldWait::Phase::Begins) seen.texts.push_back(w.text);
  });
  auto db = Database::open(path);
  OtherHold other(payroll, OtherHold::Kind::Writing, 20000, "python3");
  ASSERT_TRUE(other.held());
  sqlite3* c = db->handle();
  ASSERT_EQ(sqlite3_exec(c, ("ATTACH DATABASE '" + payroll + "' AS pay").c_str(), nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(c, "BEGIN; INSERT INTO Entities (Entity) VALUES ('Smith')", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  EXPECT_NE(sqlite3_exec(c, "DELETE FROM pay.Employees", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_exec(c, "DETACH DATABASE pay", nullptr, nullptr, nullptr);
  Database::setLockWaitLimit(savedLimit);
  ASSERT_FALSE(seen.texts.empty());
  EXPECT_EQ(seen.texts.front(),
            "Another program (python3) is writing to the company's files (CompanyPayroll.MDB of "
            "Acme).\rYour work will be saved when it has finished.");
}

// An exclusive hold on a file while the opening looks at it: the look waits, told as every wait
// of the program is, after the same moment.
TEST_F(FileChecksTest, TheOpeningsLookWaitsForAnExclusiveHoldAndTellsIt) {
  const std::string path = books();
  Seen seen;
  seen.watch();
  OtherHold other(path, OtherHold::Kind::Exclusive, 60000, "python3");
  ASSERT_TRUE(other.held());
  seen.letGoOnceTold(other);
  EXPECT_FALSE(FileChecks::openingProblem(path));
  ASSERT_EQ(seen.beganAfterMs.size(), 1u);
  // As the program measures its wait: a loaded machine may take longer to get to the look.
  EXPECT_LT(seen.beganAfterMs.front(), 1000);
  EXPECT_EQ(seen.phases.back(), HoldWait::Phase::Ends);
  EXPECT_EQ(seen.texts.front(),
            "Another program (python3) is writing to the company's files (CompanyDefault.MDB of "
            "Acme).\rThe program goes on when it has finished.");
}

// A file held exclusively while it opens (as while the backup utility replaces it): the opening
// waits; held longer than the program waits, it is refused saying what holds it.
TEST_F(FileChecksTest, AnOpeningMeetingAHoldWaitsAsASaveDoes) {
  const std::string path = books();
  {
    Seen seen;
    seen.watch();
    OtherHold backup(path, OtherHold::Kind::Exclusive, 60000, "QvBackup");
    ASSERT_TRUE(backup.held());
    seen.letGoOnceTold(backup);
    EXPECT_NO_THROW(Database::open(path));
    EXPECT_EQ(seen.texts.size(), 1u) << "the opening did not wait";
  }
  const int savedLimit = Database::lockWaitLimit();
  Database::setLockWaitLimit(700);
  const std::string other =
      dir_.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "Acme/CompanyDefault2.MDB");
  OtherHold backup(other, OtherHold::Kind::Exclusive, 20000, "QvBackup");
  ASSERT_TRUE(backup.held());
  try {
    Database::open(other);
    ADD_FAILURE() << "opened";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), err::FileInUse);
    EXPECT_EQ(e.description(),
              "The backup utility (QvBackup) is still working on the company's files "
              "(CompanyDefault2.MDB of Acme): the program waited 1 second for it and could not "
              "open the file: nothing was read or saved.\rWait until it has finished, then try "
              "again.");
  }
  Database::setLockWaitLimit(savedLimit);
}

}  // namespace
}  // namespace qv::db
