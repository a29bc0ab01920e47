// The backup utility's file work with each of its file steps (rename, link, unlink, write,
// sync) failing in turn: every failure is told, and afterwards the files are the old ones or
// the new ones, whole, with nothing left behind once the folder is settled.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QString>
#include <filesystem>
#include <functional>
#include <set>

#include "backup/ArchiveBackup.h"
#include "backup/CompanyCopyRule.h"
#include "backup/FileTransfer.h"
#include "backup/RepairCompact.h"
#include "platform/archive/ZipArchive.h"
#include "platform/files/FileSteps.h"
#include "support/DamagedBooks.h"
#include "support/backup/BackupFolders.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::backup::ArchiveBackup;
using qv::backup::ArchiveManifest;
using qv::backup::CompanyCopyRule;
using qv::backup::RepairCompact;
using qv::backup::StagedFiles;
using qv::files::FileFault;
using Files = std::map<std::string, std::string>;

struct Result {
  bool done = false;
  QString message;
};

class FileStepFaults : public BackupFolders {
 protected:
  static QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

  // Runs work with its 1st, 2nd, ... file step failing until a run takes no failure; after
  // each failed run `check` looks at the folders. Returns the steps of the run that went
  // through.
  static long loop(const std::function<void()>& reset, const std::function<Result()>& work,
                   const std::function<void(long, const Result&)>& check) {
    for (long n = 1; n < 500; ++n) {
      reset();
      FileFault::failStep(n);
      const Result run = work();
      FileFault::disarm();
      if (!FileFault::fired()) {
        EXPECT_TRUE(run.done) << run.message.toStdString();
        return FileFault::steps();
      }
      // A failure is told; a run told done failed only in tidying after its work was in place.
      if (!run.done) {
        EXPECT_FALSE(run.message.isEmpty()) << "step " << n;
      }
      check(n, run);
    }
    ADD_FAILURE() << "the work never went through";
    return -1;
  }

  // A row added to the books, so that the backup's books and the live ones differ.
  void addRow(const fs::path& db) {
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &c), SQLITE_OK);
    sqlite3_exec(c, "CREATE TABLE IF NOT EXISTS Since (x); INSERT INTO Since VALUES (1);", nullptr,
                 nullptr, nullptr);
    sqlite3_close(c);
  }
  static long long tableCount(const fs::path& db) {
    sqlite3* c = nullptr;
    sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(c, "SELECT count(*) FROM sqlite_master", -1, &s, nullptr);
    const long long n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(c);
    return n;
  }
  void settle(const fs::path& folder) { StagedFiles::finishPending(q(folder)); }
  // Repair and Compact of the company; not done when a file failed, the last failure told.
  Result repairAndCompact() {
    Result run{true, {}};
    RepairCompact::Events events;
    events.failed = [&](RepairCompact::Step, const RepairCompact::File& f, const QString& why) {
      run.done = false;
      run.message = f.name + ": " + why;
    };
    RepairCompact::run(RepairCompact::fileTable(q(company())), events);
    return run;
  }
  // The company backed up, a row added, then the archive restored with each of its file
  // steps failing in turn: the books stay as they were or are the backup's, whole. Returns the
  // steps of the restore that went through.
  long archiveRestoreWithEachStepFailing() {
    EXPECT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
    const Files backedUp = contents(company());
    addRow(company() / "CompanyDefault.MDB");
    const Files live = contents(company());
    const QString archive = q(media.path() / "MyBack.Zip");
    const long steps = loop(
        [&] {
          for (const auto& [name, data] : live) write(company() / name, data);
        },
        [&] {
          const auto o = ArchiveBackup::restore(archive, ArchiveManifest::Holds::Company);
          return Result{o.done, o.message};
        },
        [&](long n, const Result& run) {
          if (!run.done) {
            EXPECT_TRUE(run.message.contains("Restore Aborted")) << run.message.toStdString();
            EXPECT_EQ(contents(company()), live) << "step " << n;
          }
          settle(company());
          const Files now = contents(company());
          EXPECT_TRUE(now == live || now == backedUp) << "step " << n;
        });
    EXPECT_EQ(contents(company()), backedUp);
    return steps;
  }
};

TEST_F(FileStepFaults, ArchiveBackup) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const Files first = contents(media.path());
  const long steps = loop(
      [&] {
        fs::remove_all(media.path());
        fs::create_directories(media.path());
        for (const auto& [name, data] : first) write(media.path() / name, data);
      },
      [&] {
        const auto o = ArchiveBackup::backupCompany("Sample Farm", mediaPath());
        return Result{o.done, o.message};
      },
      [&](long n, const Result& run) {
        // The earlier backup, or a complete new one; a leftover goes with the next backup.
        if (!run.done) {
          EXPECT_TRUE(run.message.startsWith("Errors detected.  Backup Aborted."))
              << run.message.toStdString();
          EXPECT_EQ(bytes(media.path() / "MyBack.Zip"), first.at("MyBack.Zip")) << "step " << n;
        }
        qv::archive::ZipReader reader((media.path() / "MyBack.Zip").string());
        EXPECT_NO_THROW(reader.verifyAll()) << "step " << n;
        EXPECT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
        EXPECT_EQ(contents(media.path()).size(), 1u) << "step " << n;
      });
  EXPECT_GE(steps, 3);  // the new archive synced, renamed, its folder synced
}

TEST_F(FileStepFaults, ArchiveRestore) { EXPECT_GT(archiveRestoreWithEachStepFailing(), 10); }

// Books long enough that the restore flushes them on a thread while it writes them: a flush
// that fails there is told as any other failure, and nothing is replaced.
TEST_F(FileStepFaults, ArchiveRestoreOfBooksFlushedWhileWritten) {
  sqlite3* c = nullptr;
  ASSERT_EQ(sqlite3_open((company() / "CompanyDefault.MDB").c_str(), &c), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(c,
                         "CREATE TABLE Ballast (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                         "SELECT i + 1 FROM n WHERE i < 12) "
                         "INSERT INTO Ballast SELECT randomblob(1000000) FROM n;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(c);
  ASSERT_GT(fs::file_size(company() / "CompanyDefault.MDB"), 10u << 20);
  // A write for each megabyte, and the flushes on the way.
  EXPECT_GT(archiveRestoreWithEachStepFailing(), 20);
}

TEST_F(FileStepFaults, CompanyCopyBackupAndRestore) {
  ASSERT_TRUE(CompanyCopyRule::backup("Sample Farm", mediaPath()).done);
  const fs::path copy = media.path() / "Sample Farm";
  const Files firstCopy = contents(copy);
  addRow(company() / "CompanyDefault.MDB");
  const Files live = contents(company());
  EXPECT_GT(loop(
                [&] {
                  for (const auto& [name, data] : firstCopy) write(copy / name, data);
                },
                [&] {
                  const auto o = CompanyCopyRule::backup("Sample Farm", mediaPath());
                  return Result{o.done, o.message};
                },
                [&](long n, const Result& run) {
                  if (!run.done) {
                    EXPECT_EQ(contents(copy), firstCopy) << "step " << n;
                  }
                  settle(copy);
                  const Files now = contents(copy);
                  EXPECT_TRUE(now == firstCopy || now == live) << "step " << n;
                }),
            10);
  // And back: the copy holds the live books now; the company goes back to the first ones.
  for (const auto& [name, data] : firstCopy) write(copy / name, data);
  EXPECT_GT(loop(
                [&] {
                  for (const auto& [name, data] : live) write(company() / name, data);
                },
                [&] {
                  const auto o = CompanyCopyRule::restore("Sample Farm", mediaPath());
                  return Result{o.done, o.message};
                },
                [&](long n, const Result& run) {
                  if (!run.done) {
                    EXPECT_EQ(contents(company()), live) << "step " << n;
                  }
                  settle(company());
                  const Files now = contents(company());
                  EXPECT_TRUE(now == live || now == firstCopy) << "step " << n;
                }),
            10);
}

TEST_F(FileStepFaults, RestoreOfACompanyNotOnThisMachine) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const Files backedUp = contents(company());
  const QString archive = q(media.path() / "MyBack.Zip");
  EXPECT_GT(loop([&] { fs::remove_all(company()); },
                 [&] {
                   const auto o = ArchiveBackup::restore(archive, ArchiveManifest::Holds::Company);
                   return Result{o.done, o.message};
                 },
                 [&](long n, const Result& run) {
                   // The company's folder is there whole, or not at all: no folder half filled.
                   if (!run.done) {
                     EXPECT_FALSE(fs::exists(company())) << "step " << n;
                   }
                   if (fs::exists(company())) {
                     EXPECT_EQ(contents(company()), backedUp);
                   }
                   for (const auto& e : fs::directory_iterator(program.path()))
                     EXPECT_NE(e.path().filename().string().rfind(".restoring-", 0), 0u)
                         << "step " << n;
                 }),
            3);
}

TEST_F(FileStepFaults, Compaction) {
  const Files before = contents(company());
  std::map<std::string, long long> tables;
  for (const auto& [name, data] : before) tables[name] = tableCount(company() / name);
  const long steps = loop(
      [&] {
        for (const auto& [name, data] : before) write(company() / name, data);
      },
      [&] { return repairAndCompact(); },
      [&](long n, const Result&) {
        RepairCompact::fileTable(q(company()));  // settles the folder
        EXPECT_EQ(contents(company()).size(), before.size()) << "step " << n;
        for (const auto& [name, count] : tables)
          EXPECT_EQ(tableCount(company() / name), count) << name << ", step " << n;
      });
  EXPECT_GT(steps, 10);
}

// Damaged books repaired with each file step failing in turn (the damaged file's second name
// among them): afterwards the books are the damaged file with no second name, or the repaired
// books with the damaged file kept beside them; nothing else is left.
TEST_F(FileStepFaults, Repair) {
  const fs::path books = company() / "CompanyDefault.MDB";
  const std::string kept = "CompanyDefault.MDB.damaged";
  garblePage(books.string(), 39);
  ASSERT_NE(quickCheckOf(books), "ok");
  const Files before = contents(company());
  const long steps = loop(
      [&] { layOut(company(), before); }, [&] { return repairAndCompact(); },
      [&](long n, const Result&) {
        RepairCompact::fileTable(q(company()));  // settles the folder
        const Files now = contents(company());
        std::set<std::string> names, expected;
        for (const auto& [name, data] : now) names.insert(name);
        for (const auto& [name, data] : before) expected.insert(name);
        if (now.count(kept)) {
          EXPECT_EQ(now.at(kept), before.at("CompanyDefault.MDB")) << "step " << n;
          EXPECT_EQ(quickCheckOf(books), "ok") << "step " << n;
          expected.insert(kept);
        } else {
          EXPECT_EQ(now.at("CompanyDefault.MDB"), before.at("CompanyDefault.MDB")) << "step " << n;
        }
        EXPECT_EQ(names, expected) << "step " << n;
      });
  EXPECT_GT(steps, 10);
}

}  // namespace
}  // namespace qv::test
