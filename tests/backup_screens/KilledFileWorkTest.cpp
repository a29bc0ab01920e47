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
#include "backup/BackupSettings.h"
#include "backup/CompanyCopyRule.h"
#include "backup/RepairCompact.h"
#include "platform/files/FileSteps.h"
#include "shell/ProgramState.h"
#include "support/TempDir.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::backup::ArchiveBackup;
using qv::backup::ArchiveManifest;

const char* const kFiles[] = {"CompanyDefault.MDB", "CompanyDefault2.MDB", "CompanyPayroll.MDB"};

std::string bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

long long count(const fs::path& db, const char* sql) {
  sqlite3* c = nullptr;
  if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return -1;
  sqlite3_stmt* s = nullptr;
  long long n = -1;
  if (sqlite3_prepare_v2(c, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    n = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  sqlite3_close(c);
  return n;
}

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

class KilledFileWork : public ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    dir_.copyFromProgram("CompanyPayroll.MDB", "Sample Farm/CompanyPayroll.MDB");
  }
  fs::path company() const { return dir_.path() / "Sample Farm"; }
  QString mediaPath() const { return QString::fromStdString(media.path().string()); }

  // Work done since the backup: one row in a table of its own in each database.
  void workSince() {
    for (const char* name : kFiles) {
      sqlite3* c = nullptr;
      ASSERT_EQ(sqlite3_open((company() / name).c_str(), &c), SQLITE_OK);
      sqlite3_exec(c, "CREATE TABLE Since (x); INSERT INTO Since VALUES (1);", nullptr, nullptr,
                   nullptr);
      sqlite3_close(c);
    }
  }
  void save() {
    saved.clear();
    for (const char* name : kFiles) saved[name] = bytes(company() / name);
  }
  void lay() {
    qv::shell::resetState();
    for (const auto& [name, data] : saved)
      std::ofstream(company() / name, std::ios::binary | std::ios::trunc) << data;
  }
  // How many of the databases carry the work done since the backup.
  int withWorkSince() {
    int n = 0;
    for (const char* name : kFiles)
      n += count(company() / name, "SELECT count(*) FROM sqlite_master WHERE name = 'Since'") == 1;
    return n;
  }
  // Anything beside the company's databases and the engine's own files.
  std::vector<std::string> leftBehind() {
    std::vector<std::string> extra;
    for (const auto& e : fs::directory_iterator(company())) {
      const std::string name = e.path().filename().string();
      bool known = false;
      for (const char* f : kFiles) known = known || name == f;
      if (!known) extra.push_back(name);
    }
    // Hidden files of the program folder are what a run leaves, but for the backup key.
    const std::string key = qv::backup::BackupSettings::keyFileName().toStdString();
    for (const auto& e : fs::directory_iterator(dir_.path()))
      if (e.path().filename().string()[0] == '.' && e.path().filename() != key)
        extra.push_back(e.path().filename().string());
    return extra;
  }
  // The accounting program starts on the folder and opens the menu.
  void startUp(long n) {
    qv::shell::resetState();
    const auto r = runStartUp();
    ASSERT_TRUE(r) << "killed at step " << n << ": the start-up ended the program";
    EXPECT_EQ(r->companyName, "Sample Farm");
  }

  std::map<std::string, std::string> saved;
  TempDir media;
};

TEST_F(KilledFileWork, ARestoreKilledAtEachStepIsWholeWhenTheAccountingProgramStarts) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  ASSERT_TRUE(qv::backup::CompanyCopyRule::backup("Sample Farm", mediaPath()).done);
  workSince();
  save();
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
  const long long records = count(books, "SELECT count(*) FROM Records");
  ASSERT_GT(records, 0);
  save();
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
    EXPECT_EQ(count(books, "SELECT count(*) FROM Records"), records) << "killed at step " << n;
    for (const char* name : kFiles)
      EXPECT_GT(count(company() / name, "SELECT count(*) FROM sqlite_master"), 0)
          << name << ", killed at step " << n;
    const auto extra = leftBehind();
    EXPECT_TRUE(extra.empty()) << "killed at step " << n << ": "
                               << (extra.empty() ? "" : extra.front());
  }
  EXPECT_GT(killed, 10);
}

}  // namespace
}  // namespace qv::test
