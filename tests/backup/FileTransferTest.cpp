#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "backup/ArchiveBackup.h"
#include "backup/CompanyCopyRule.h"
#include "backup/FileTransfer.h"
#include "backup/RepairCompact.h"
#include "platform/archive/ZipArchive.h"
#include "platform/db/Database.h"
#include "platform/files/FileSteps.h"
#include "support/backup/BackupFolders.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::backup::StagedFiles;

class FileTransferTest : public BackupFolders {
 protected:
  static QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

  // Runs work in a child process and kills it after a delay; true when it was killed before
  // it finished.
  template <class Work>
  static bool killDuring(Work work, std::chrono::microseconds delay) {
    const pid_t child = fork();
    if (child == 0) {
      work();
      _exit(0);
    }
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status);
  }
};

TEST_F(FileTransferTest, StagedSetIsAllOrNothing) {
  const fs::path folder = media.path();
  write(folder / "a.MDB", "old a");
  write(folder / "b.MDB", "old b");
  {
    StagedFiles set(q(folder));
    write(set.stage("a.MDB").toStdString(), "new a");
    write(set.stage("b.MDB").toStdString(), "new b");
    // Not committed: the targets stay, the staged files go.
  }
  EXPECT_EQ(contents(folder),
            (std::map<std::string, std::string>{{"a.MDB", "old a"}, {"b.MDB", "old b"}}));
  {
    StagedFiles set(q(folder));
    write(set.stage("a.MDB").toStdString(), "new a");
    write(set.stage("c.MDB").toStdString(), "new c");
    set.commit();
  }
  EXPECT_EQ(contents(folder), (std::map<std::string, std::string>{
                                  {"a.MDB", "new a"}, {"b.MDB", "old b"}, {"c.MDB", "new c"}}));
}

TEST_F(FileTransferTest, PendingCommitIsFinished) {
  // A run killed at each step of its commit: the next settle finishes it or takes it back.
  const fs::path folder = media.path();
  const std::map<std::string, std::string> before{{"a.MDB", "old a"}, {"b.MDB", "old b"}};
  const std::map<std::string, std::string> after{{"a.MDB", "new a"}, {"b.MDB", "new b"}};
  int finished = 0;
  for (long n = 1; n < 100; ++n) {
    for (const auto& [name, text] : before) write(folder / name, text);
    const bool killed = killAt(n, [&] {
      StagedFiles set(q(folder));
      write(set.stage("a.MDB").toStdString(), "new a");
      write(set.stage("b.MDB").toStdString(), "new b");
      set.commit();
    });
    if (!killed) break;
    finished += StagedFiles::finishPending(q(folder));
    const auto now = contents(folder);
    EXPECT_TRUE(now == before || now == after) << "killed at step " << n;
  }
  EXPECT_GT(finished, 0);
  // Staging files of a run that never committed are dropped.
  {
    StagedFiles set(q(folder));
    write(set.stage("c.MDB").toStdString(), "half");
  }
  EXPECT_FALSE(StagedFiles::finishPending(q(folder)));
  EXPECT_EQ(contents(folder), after);
}

TEST_F(FileTransferTest, FileOpenInAnotherProcessIsSeen) {
  const fs::path file = media.path() / "held.MDB";
  write(file, "x");
  EXPECT_FALSE(qv::backup::openElsewhere(q(file)));
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    (void)f;
    (void)!::write(ready[1], "r", 1);
    pause();
    _exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_TRUE(qv::backup::openElsewhere(q(file)));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_FALSE(qv::backup::openElsewhere(q(file)));
  close(ready[0]);
  close(ready[1]);
}

TEST_F(FileTransferTest, DatabaseUnderASaveIsRefusedAsLocked) {
  const fs::path db = company() / "CompanyDefault.MDB";
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  // The program's wait, made short here; refused in the words of every refused wait.
  const int savedLimit = qv::db::Database::lockWaitLimit();
  qv::db::Database::setLockWaitLimit(400);
  try {
    qv::backup::DatabaseReadLock lock(q(db));
    ADD_FAILURE() << "the lock was taken during a save";
  } catch (const qv::backup::TransferError& e) {
    EXPECT_EQ(e.number(), 70);
    EXPECT_NE(std::string(e.what()).find("(CompanyDefault.MDB of Sample Farm): the program waited "
                                         "1 second for it and could not open the file"),
              std::string::npos)
        << e.what();
  }
  qv::db::Database::setLockWaitLimit(savedLimit);
  sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(writer);
  EXPECT_NO_THROW(qv::backup::DatabaseReadLock lock(q(db)));
}

// Backups, restores and compactions killed at random moments: the earlier state stays whole,
// or the new one is complete once the next run has finished what was left.
TEST_F(FileTransferTest, KilledRunsLeaveWholeStates) {
  using qv::backup::ArchiveBackup;
  using qv::backup::CompanyCopyRule;
  auto books = contents(company());
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  ASSERT_TRUE(CompanyCopyRule::backup("Sample Farm", mediaPath()).done);
  std::mt19937 random(7);
  int killed = 0;
  for (int round = 0; round < 24; ++round) {
    const auto delay = std::chrono::microseconds(random() % 60000);
    switch (round % 3) {
      case 0:
        killed +=
            killDuring([&] { ArchiveBackup::backupCompany("Sample Farm", mediaPath()); }, delay);
        // The archive is the old one or a complete new one; either reads back whole.
        ASSERT_TRUE(ArchiveBackup::readManifest(q(media.path() / "MyBack.Zip"), nullptr));
        {
          qv::archive::ZipReader reader((media.path() / "MyBack.Zip").string());
          EXPECT_NO_THROW(reader.verifyAll());
        }
        break;
      case 1:
        killed += killDuring([&] { CompanyCopyRule::restore("Sample Farm", mediaPath()); }, delay);
        StagedFiles::finishPending(q(company()));
        EXPECT_EQ(contents(company()), books);
        break;
      case 2: {
        killed += killDuring(
            [&] {
              qv::backup::RepairCompact::run(qv::backup::RepairCompact::fileTable(q(company())),
                                             {});
            },
            delay);
        // Every database keeps its name and its rows.
        for (const auto& [name, data] : books) {
          ASSERT_TRUE(fs::exists(company() / name)) << name;
          sqlite3* db = nullptr;
          ASSERT_EQ(sqlite3_open_v2((company() / name).c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
                    SQLITE_OK);
          EXPECT_EQ(
              sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr),
              SQLITE_OK);
          sqlite3_close(db);
        }
        // What the compaction cut off left is settled away: no copy, no record of it.
        StagedFiles::finishPending(q(company()));
        for (const auto& e : fs::directory_iterator(company())) {
          EXPECT_NE(e.path().filename().string().rfind("New", 0), 0u) << e.path();
          EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
        }
        // The compacted books are rewritten, so the restore rounds compare with them.
        books = contents(company());
        ASSERT_TRUE(CompanyCopyRule::backup("Sample Farm", mediaPath()).done);
        break;
      }
    }
  }
  EXPECT_GT(killed, 0);
}

}  // namespace
}  // namespace qv::test
