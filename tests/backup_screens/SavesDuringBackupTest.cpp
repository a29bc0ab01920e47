// The accounting program saving while the backup utility backs the company up: two processes
// save in a loop (purchases through the posting contract, paychecks through the paycheck store)
// while archive backups run back to back. Every backup is made and holds the company as one
// moment (each paycheck's pay record and its transaction both, or neither); every save is made.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <chrono>
#include <filesystem>
#include <optional>
#include <fstream>
#include <set>
#include <string>

#include "../../bench/BenchSavers.h"
#include "backup/ArchiveBackup.h"
#include "backup/CompanyCopyRule.h"
#include "backup/Snapshot.h"
#include "backup_screens/CompanyFiles.h"
#include "platform/archive/ZipArchive.h"
#include "support/TemporaryFolder.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::backup::ArchiveBackup;

// A loop of saves in a process of its own, until the stop file appears; what it did comes
// back on a pipe.
class SavingProcess {
 public:
  SavingProcess(const std::function<qv::bench::SaveLoop(const std::function<bool()>&)>& loop,
                const fs::path& stop) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const qv::bench::SaveLoop done = loop([&] { return fs::exists(stop); });
      const std::string line = qv::bench::loopLine(done);
      (void)!::write(fds[1], line.data(), line.size());
      _exit(0);
    }
    ::close(fds[1]);
    fd_ = fds[0];
  }
  // A test that stopped early ends the loop with it.
  ~SavingProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    ::close(fd_);
  }
  SavingProcess(const SavingProcess&) = delete;
  SavingProcess& operator=(const SavingProcess&) = delete;
  qv::bench::SaveLoop finish() {
    std::string line;
    char buffer[512];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) line.append(buffer, n);
    ::close(fd_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return qv::bench::readLoopLine(line);
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
};

std::set<long long> numbers(sqlite3* db, const std::string& sql) {
  std::set<long long> found;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK)
    while (sqlite3_step(s) == SQLITE_ROW) found.insert(sqlite3_column_int64(s, 0));
  sqlite3_finalize(s);
  return found;
}

// The saves of each process that a copy of the company holds.
struct SavesHeld {
  long long purchases = 0;
  long long paychecks = 0;
};

class SavesDuringBackup : public CompanyFiles {
 protected:
  fs::path temporary;
  std::optional<TemporaryFolder> temporaryFolder;
  fs::path books() const { return company() / "CompanyDefault.MDB"; }

  void SetUp() override {
    CompanyFiles::SetUp();
    // The snapshots go into a folder of the test's own, to be seen gone.
    temporary = media.path() / "tmp";
    temporaryFolder.emplace(temporary);
  }
  void TearDown() override {
    temporaryFolder.reset();
    CompanyFiles::TearDown();
  }

  // The archive's databases extracted into a scratch folder and checked.
  SavesHeld checkArchive(const fs::path& scratch, long firstNew) {
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    qv::archive::ZipReader reader((media.path() / "MyBack.Zip").string());
    for (const char* name : kCompanyFiles) reader.extract(name, (scratch / name).string());
    return checkCopies(scratch, firstNew);
  }
  // Copies of the company's databases: each whole, and the books and the payroll file of one
  // moment. The saves they hold.
  SavesHeld checkCopies(const fs::path& scratch, long firstNew) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2((scratch / "CompanyDefault.MDB").c_str(), &db, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    const std::string attach = "ATTACH '" + (scratch / "CompanyPayroll.MDB").string() + "' AS pay";
    EXPECT_EQ(sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    for (const char* check : {"PRAGMA main.quick_check", "PRAGMA pay.quick_check"}) {
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(db, check, -1, &s, nullptr);
      EXPECT_EQ(sqlite3_step(s), SQLITE_ROW);
      EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok") << check;
      sqlite3_finalize(s);
    }
    const std::string from = std::to_string(firstNew);
    const auto paid =
        numbers(db, "SELECT [Transaction] FROM pay.PayRecord WHERE [Transaction] > " + from);
    const auto posted = numbers(
        db, "SELECT [Transaction] FROM main.Details WHERE Type = 'Payroll' AND [Transaction] > " +
                from);
    EXPECT_EQ(paid, posted) << "the books and the payroll file are of two moments";
    // Every header has its lines in the same moment.
    EXPECT_EQ(firstFigure(db, "SELECT count(*) FROM main.Details d WHERE [Transaction] > " + from +
                                  " AND NOT EXISTS (SELECT 1 FROM main.Records r WHERE "
                                  "r.[Transaction] = d.[Transaction])"),
              0);
    const long long purchases = firstFigure(
        db,
        "SELECT count(*) FROM main.Details WHERE Type <> 'Payroll' AND [Transaction] > " + from);
    sqlite3_close(db);
    return {purchases, static_cast<long long>(paid.size())};
  }
};

TEST_F(SavesDuringBackup, EveryBackupIsMadeWholeAndEverySaveIsMade) {
  const long firstNew =
      static_cast<long>(firstFigure(books(), "SELECT max([Transaction]) FROM Details"));
  const fs::path stop = media.path() / "stop";
  SavingProcess purchases(
      [&](const auto& done) { return qv::bench::purchaseLoop(company(), done); }, stop);
  SavingProcess paychecks(
      [&](const auto& done) { return qv::bench::paycheckLoop(company(), done); }, stop);
  int backups = 0;
  SavesHeld held;
  // Backups back to back for six seconds at least, and until ten were made and the last holds
  // more than ten saves of each process: a slow machine saves less in a second, and takes
  // longer. A few minutes at the most.
  const auto now = [] { return std::chrono::steady_clock::now(); };
  const auto atLeast = now() + std::chrono::seconds(6);
  const auto atMost = now() + std::chrono::minutes(5);
  while (now() < atLeast || backups < 10 || held.purchases <= 10 || held.paychecks <= 10) {
    ASSERT_LT(now(), atMost) << backups << " backups; the last holds " << held.purchases
                             << " purchases and " << held.paychecks << " paychecks";
    const auto outcome = ArchiveBackup::backupCompany("Sample Farm", mediaPath());
    ASSERT_TRUE(outcome.done) << "backup " << backups + 1 << ": " << outcome.message.toStdString();
    ++backups;
    held = checkArchive(media.path() / "scratch", firstNew);
    // The company copy reads the same way.
    if (backups % 3 == 0) {
      const auto copied = qv::backup::CompanyCopyRule::backup("Sample Farm", mediaPath());
      ASSERT_TRUE(copied.done) << copied.message.toStdString();
      checkCopies(media.path() / "Sample Farm", firstNew);
    }
  }
  std::ofstream(stop) << "stop";
  const qv::bench::SaveLoop bought = purchases.finish();
  const qv::bench::SaveLoop paid = paychecks.finish();
  EXPECT_GE(bought.made, held.purchases);
  EXPECT_GT(bought.made, 10);
  EXPECT_EQ(bought.refused, 0) << bought.refusal;
  EXPECT_GE(paid.made, held.paychecks);
  EXPECT_GT(paid.made, 10);
  EXPECT_EQ(paid.refused, 0) << paid.refusal;
  // Every save is in the books.
  EXPECT_EQ(firstFigure(books(), "SELECT count(*) FROM Details WHERE [Transaction] > " +
                                     std::to_string(firstNew)),
            bought.made + paid.made);
  // The purchases and the paychecks share the account's run of check numbers: none twice.
  EXPECT_EQ(firstFigure(books(),
                        "SELECT count(*) FROM (SELECT Reference FROM Details WHERE "
                        "[Transaction] > " +
                            std::to_string(firstNew) +
                            " AND Entity = 'Cash' AND Account = 'Cash' AND [Group] = "
                            "'Checking' AND Type <> 'Banking' GROUP BY Trim(Reference) "
                            "HAVING count(*) > 1)"),
            0);
  // No snapshot is left behind.
  EXPECT_EQ(qv::backup::Snapshot::temporaryFolder().toStdString(), temporary.string());
  EXPECT_TRUE(fs::is_empty(temporary));
}

}  // namespace
}  // namespace qv::test
