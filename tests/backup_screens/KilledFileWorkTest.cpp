// A restore and a compaction of the backup utility killed at each of their file steps, and
// the folder then opened by the accounting program's own start-up: the company's files are all
// the old ones or all the new ones, nothing is lost and nothing is left behind.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "backup/ArchiveBackup.h"
#include "backup/CompanyCopyRule.h"
#include "backup/RepairCompact.h"
#include "backup_screens/CompanyFiles.h"
#include "platform/files/FileSteps.h"
#include "shell/ProgramState.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::backup::ArchiveBackup;
using qv::backup::ArchiveManifest;

// Runs work in a child killed when it reaches file step n; false when it went through.
bool killedAt(long n, const std::function<void()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    qv::files::FileFault::killAtStep(n);
    work();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status);
}

class KilledFileWork : public CompanyFiles {
 protected:
  // The accounting program starts on the folder and opens the menu.
  void startUp(long n) {
    qv::shell::resetState();
    const auto r = runStartUp();
    ASSERT_TRUE(r) << "killed at step " << n << ": the start-up ended the program";
    EXPECT_EQ(r->companyName, "Sample Farm");
  }
};

TEST_F(KilledFileWork, ARestoreKilledAtEachStepIsWholeWhenTheAccountingProgramStarts) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  ASSERT_TRUE(qv::backup::CompanyCopyRule::backup("Sample Farm", mediaPath()).done);
  workSince();
  keep();
  const QString archive = mediaPath() + "/MyBack.Zip";
  struct Restore {
    const char* what;
    std::function<void()> run;
  };
  const Restore restores[] = {
      {"archive restore",
       [&] { ArchiveBackup::restore(archive, ArchiveManifest::Holds::Company); }},
      {"company copy restore",
       [&] { qv::backup::CompanyCopyRule::restore("Sample Farm", mediaPath()); }},
  };
  for (const Restore& restore : restores) {
    int killed = 0;
    int restored = 0;
    for (long n = 1; n < 300; ++n) {
      lay();
      if (!killedAt(n, restore.run)) break;
      ++killed;
      startUp(n);
      const int work = withWorkSince();
      EXPECT_TRUE(work == 0 || work == 3)
          << restore.what << ", killed at step " << n << ": a mix, " << work << " of 3 new";
      restored += work == 0;
      const auto extra = leftBehind();
      EXPECT_TRUE(extra.empty()) << restore.what << ", killed at step " << n << ": "
                                 << (extra.empty() ? "" : extra.front());
    }
    EXPECT_GT(killed, 10) << restore.what;
    EXPECT_GT(restored, 0) << restore.what;  // some kills came after the point of no return
  }
}

TEST_F(KilledFileWork, ACompactionKilledAtEachStepLosesNothingWhenTheAccountingProgramStarts) {
  const fs::path books = company() / "CompanyDefault.MDB";
  const long long records = firstFigure(books, "SELECT count(*) FROM Records");
  ASSERT_GT(records, 0);
  keep();
  int killed = 0;
  for (long n = 1; n < 300; ++n) {
    lay();
    if (!killedAt(n, [&] {
          qv::backup::RepairCompact::run(
              qv::backup::RepairCompact::fileTable(QString::fromStdString(company().string())), {});
        }))
      break;
    ++killed;
    startUp(n);
    EXPECT_EQ(firstFigure(books, "SELECT count(*) FROM Records"), records)
        << "killed at step " << n;
    for (const char* name : kCompanyFiles)
      EXPECT_GT(firstFigure(company() / name, "SELECT count(*) FROM sqlite_master"), 0)
          << name << ", killed at step " << n;
    const auto extra = leftBehind();
    EXPECT_TRUE(extra.empty()) << "killed at step " << n << ": "
                               << (extra.empty() ? "" : extra.front());
  }
  EXPECT_GT(killed, 10);
}

}  // namespace
}  // namespace qv::test
