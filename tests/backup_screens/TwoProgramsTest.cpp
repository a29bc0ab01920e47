// The accounting program and the backup utility on one company at once. The utility's
// compaction, archive restore and company copy restore are stopped at each of their file steps
// (a program stalled, not killed), and the accounting program saves in between: the save is
// refused with the layer's message, or made and kept; never reported made and then lost. The
// utility finds the company's books open in the accounting program and leaves every file as it
// was, told once. The accounting program's start-up waits while a restore is stalled, tells
// what it waits for, and opens the company's files only when they are whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "backup/ArchiveBackup.h"
#include "backup/CompanyCopyRule.h"
#include "backup/RepairCompact.h"
#include "backup_screens/CompanyFiles.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/files/FileSteps.h"
#include "platform/files/FolderLock.h"
#include "platform/files/PendingReplacements.h"
#include "platform/files/ReplacementSet.h"
#include "shell/screens/MenuStartUp.h"

namespace qv::test {
namespace {

using qv::backup::ArchiveBackup;
using qv::backup::ArchiveManifest;
using qv::db::Database;
using qv::db::DbError;
using qv::db::Value;

// The backup utility as a second program: a child that runs the work and stops when it
// reaches file step n, as a program stalled in the middle of it.
class Utility {
 public:
  // True when it stopped at the step; false when the work ended before it.
  bool stopAt(long n, const std::function<void()>& work) {
    pid_ = fork();
    if (pid_ == 0) {
      qv::files::FileFault::stopAtStep(n);
      work();
      _exit(0);
    }
    int status = 0;
    waitpid(pid_, &status, WUNTRACED);
    if (WIFSTOPPED(status)) return true;
    pid_ = 0;
    return false;
  }
  // Runs the work to its end in a child; its exit code.
  int run(const std::function<int()>& work) {
    const pid_t child = fork();
    if (child == 0) _exit(work());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void goOn() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGCONT);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  void resume() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
  }
  void reap() {
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  ~Utility() { kill(); }

 private:
  pid_t pid_ = 0;
};

class TwoPrograms : public CompanyFiles {
 protected:
  std::filesystem::path books() const { return company() / "CompanyDefault.MDB"; }

  // A save of the accounting program through its database layer: true when it was made. A
  // save refused must be refused for the backup utility's work, with the layer's message.
  bool save(const std::string& mark) {
    try {
      Database::open(books().string())
          ->execute("Insert Into Entities (Entity) Values (?)", {Value(mark)});
      return true;
    } catch (const DbError& e) {
      EXPECT_EQ(e.number(), qv::db::err::HeldByBackup) << e.description();
      EXPECT_NE(e.description().find("The backup utility (QvBackup) is working on the files of"),
                std::string::npos)
          << e.description();
      return false;
    }
  }
  bool saved(const std::string& mark) {
    return firstFigure(books(), "SELECT count(*) FROM Entities WHERE Entity = '" + mark + "'") == 1;
  }

  std::function<void()> compaction() {
    return [this] {
      qv::backup::RepairCompact::run(qv::backup::RepairCompact::fileTable(companyPath()), {});
    };
  }
  struct Restore {
    const char* what;
    std::function<void()> run;
  };
  std::vector<Restore> restores() {
    const QString archive = mediaPath() + "/MyBack.Zip";
    return {{"archive restore",
             [archive] { ArchiveBackup::restore(archive, ArchiveManifest::Holds::Company); }},
            {"company copy restore",
             [this] { qv::backup::CompanyCopyRule::restore("Sample Farm", mediaPath()); }}};
  }

  Utility utility;
};

TEST_F(TwoPrograms, ASaveWhileACompactionWorksIsRefusedAndNoSaveIsLost) {
  keep();
  int stopped = 0;
  for (long n = 1; n < 300; ++n) {
    lay();
    if (!utility.stopAt(n, compaction())) break;
    ++stopped;
    const std::string during = "During " + std::to_string(n);
    EXPECT_FALSE(save(during)) << "a save made while the compaction is at step " << n;
    utility.goOn();
    EXPECT_FALSE(saved(during)) << "step " << n;
    const std::string after = "After " + std::to_string(n);
    EXPECT_TRUE(save(after)) << "step " << n;
    EXPECT_TRUE(saved(after)) << "step " << n;
    EXPECT_TRUE(leftBehind().empty()) << "step " << n << ": " << leftBehind().front();
  }
  EXPECT_GT(stopped, 10);
}

TEST_F(TwoPrograms, ASaveWhileARestoreWorksIsRefusedAndTheRestoredBooksTakeTheNextOne) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  ASSERT_TRUE(qv::backup::CompanyCopyRule::backup("Sample Farm", mediaPath()).done);
  workSince();
  keep();
  for (const Restore& restore : restores()) {
    int stopped = 0;
    for (long n = 1; n < 300; ++n) {
      lay();
      if (!utility.stopAt(n, restore.run)) break;
      ++stopped;
      EXPECT_FALSE(save("During")) << restore.what << ", step " << n;
      utility.goOn();
      EXPECT_EQ(withWorkSince(), 0) << restore.what << ", step " << n << ": not restored";
      EXPECT_TRUE(save("After")) << restore.what << ", step " << n;
      EXPECT_TRUE(saved("After")) << restore.what << ", step " << n;
      EXPECT_FALSE(saved("During")) << restore.what << ", step " << n;
    }
    EXPECT_GT(stopped, 10) << restore.what;
  }
}

// A program that takes no folder lock (the sqlite3 shell, another program) writing the books
// at each step of a compaction or a restore, on a connection it opens there and again on the
// same connection once the utility is done: each commit is refused, or made and kept.
TEST_F(TwoPrograms, ARawWriterAtEveryStepIsRefusedOrKeptNeverLost) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  ASSERT_TRUE(qv::backup::CompanyCopyRule::backup("Sample Farm", mediaPath()).done);
  keep();
  std::vector<Restore> works = restores();
  works.insert(works.begin(), {"compaction", compaction()});
  auto commit = [](sqlite3* writer, const std::string& mark) {
    const std::string sql = "INSERT INTO Entities (Entity) VALUES ('" + mark + "')";
    return sqlite3_exec(writer, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  };
  for (const Restore& work : works) {
    int stopped = 0, refused = 0, kept = 0;
    for (long n = 1; n < 300; ++n) {
      lay();
      if (!utility.stopAt(n, work.run)) break;
      ++stopped;
      const std::string trace = std::string(work.what) + ", step " + std::to_string(n);
      sqlite3* writer = nullptr;
      ASSERT_EQ(sqlite3_open_v2(books().c_str(), &writer, SQLITE_OPEN_READWRITE, nullptr),
                SQLITE_OK);
      sqlite3_busy_timeout(writer, 20);
      const std::string during = "Raw during " + std::to_string(n);
      const bool madeDuring = commit(writer, during);
      utility.goOn();
      const std::string after = "Raw after " + std::to_string(n);
      const bool madeAfter = commit(writer, after);
      sqlite3_close(writer);
      EXPECT_EQ(saved(during), madeDuring) << trace << ": a commit made during the work";
      EXPECT_EQ(saved(after), madeAfter) << trace << ": a commit made after the work";
      refused += !madeDuring;
      kept += madeDuring;
    }
    EXPECT_GT(stopped, 10) << work.what;
    EXPECT_GT(refused, 0) << work.what;
    // The compaction of the books is done before it ends: later steps keep the commit.
    if (std::string(work.what) == "compaction") {
      EXPECT_GT(kept, 0);
    }
  }
}

TEST_F(TwoPrograms, BooksOpenInTheAccountingProgramAreNotCompactedOrRestoredOver) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  ASSERT_TRUE(qv::backup::CompanyCopyRule::backup("Sample Farm", mediaPath()).done);
  workSince();
  // A screen of the accounting program has the books open.
  const auto held = Database::open(books().string());
  keep();
  // The compaction tells it once and touches nothing.
  EXPECT_EQ(utility.run([&] {
    int told = 0;
    qv::backup::RepairCompact::Events events;
    events.refused = [&](const QString& reason) {
      told += reason.startsWith("The files of Sample Farm are open in another program (") &&
                      reason.contains("nothing was repaired or compacted")
                  ? 1
                  : 100;
    };
    events.failed = [&](auto, auto&, auto&) { told += 100; };
    events.starting = [&](auto, auto&) { told += 100; };
    qv::backup::RepairCompact::run(qv::backup::RepairCompact::fileTable(companyPath()), events);
    return told;
  }),
            1);
  // Each restore refuses with the message of a file open in another program.
  const QString archive = mediaPath() + "/MyBack.Zip";
  const std::function<qv::backup::ArchiveBackup::Outcome()> attempts[] = {
      [&] { return ArchiveBackup::restore(archive, ArchiveManifest::Holds::Company); },
      [&] {
        const auto o = qv::backup::CompanyCopyRule::restore("Sample Farm", mediaPath());
        return qv::backup::ArchiveBackup::Outcome{o.done, o.message};
      }};
  for (const auto& attempt : attempts)
    EXPECT_EQ(utility.run([&] {
      const auto outcome = attempt();
      return !outcome.done && outcome.message.contains("open in another program (") &&
                     outcome.message.contains(": nothing was restored.")
                 ? 0
                 : 1;
    }),
              0);
  for (const char* name : kCompanyFiles) EXPECT_EQ(fileBytes(company() / name), kept[name]) << name;
  // The accounting program's save goes on and is kept.
  held->execute("Insert Into Entities (Entity) Values ('Kept')");
  EXPECT_TRUE(saved("Kept"));
  EXPECT_EQ(withWorkSince(), 3);
}

TEST_F(TwoPrograms, TheStartUpWaitsForAStalledRestoreAndOpensOnlyWholeFiles) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  workSince();
  keep();
  const auto restore = restores().front().run;
  enum class Then { GoesOn, IsKilled, UserEnds };
  for (const Then then : {Then::GoesOn, Then::IsKilled, Then::UserEnds}) {
    int waited = 0;
    // Every step for the wait that ends well; every third for the others, which the kills at
    // every step of the restore already meet from the other side.
    const long stride = then == Then::GoesOn ? 1 : 3;
    for (long n = 1; n < 300; n += stride) {
      lay();
      if (!utility.stopAt(n, restore)) break;
      const std::string trace =
          "step " + std::to_string(n) + ", case " + std::to_string(static_cast<int>(then));
      prompter_.clear();
      end_.reset();
      end_ = std::make_unique<qv::forms::EndRecorder>();
      int waits = 0;
      prompter_.setHook([&](const qv::forms::ScriptedPrompter::Prompt& p) {
        if (p.kind != qv::forms::ScriptedPrompter::Kind::Wait) return;
        ++waits;
        // What the user reads, while the folder is as the stalled utility left it.
        EXPECT_TRUE(p.text.contains("is working on the files of the company Sample Farm"))
            << p.text.toStdString();
        if (then == Then::GoesOn) utility.resume();
        if (then == Then::IsKilled) utility.kill();
      });
      if (then == Then::UserEnds) prompter_.queueAnswer(qv::forms::Answer::Cancel);
      const auto started = runStartUp();
      prompter_.setHook({});
      if (then == Then::GoesOn) utility.reap();
      if (then == Then::UserEnds) {
        EXPECT_FALSE(started.has_value()) << trace;
        EXPECT_TRUE(ended()) << trace;
        // Nothing of the company was opened: the utility finds its folder as it left it.
        utility.goOn();
      } else {
        ASSERT_TRUE(started.has_value()) << trace << ": " << messages().join("|").toStdString();
        EXPECT_EQ(started->companyName, "Sample Farm") << trace;
      }
      waited += waits > 0;
      const int work = withWorkSince();
      if (then == Then::GoesOn) {
        EXPECT_EQ(work, 0) << trace;
      } else {
        EXPECT_TRUE(work == 0 || work == 3) << trace << ": a mix, " << work << " of 3 new";
      }
      EXPECT_TRUE(leftBehind().empty()) << trace << ": " << leftBehind().front();
      EXPECT_FALSE(qv::files::ReplacementSet::pending(company().string())) << trace;
    }
    EXPECT_GT(waited, 10 / stride) << static_cast<int>(then);
  }
}

// A restore of a company this machine does not have fills a hidden work folder beside the
// company folders and gives it the company's name at its end. Stalled at each of its file steps
// while each program starts (both remove the work folders of restores cut off), it keeps its
// work folder, held since its making, and then finishes: the company whole, nothing left
// behind. Stalled in the moment between the folder's making and its hold, where the folder is
// nobody's yet, the start takes it for a leftover: the restore makes another and finishes all
// the same.
TEST_F(TwoPrograms, ARestoreOfANewCompanyStalledAtEachStepOutlastsAStartAndFinishes) {
  namespace fs = std::filesystem;
  makeCompany("Acme");
  const fs::path acme = dir_.path() / "Acme";
  ASSERT_TRUE(ArchiveBackup::backupCompany("Acme", mediaPath()).done);
  ASSERT_TRUE(qv::backup::CompanyCopyRule::backup("Acme", mediaPath()).done);
  const auto filesOf = [](const fs::path& folder) {
    std::map<std::string, std::string> files;
    if (fs::is_directory(folder))
      for (const auto& e : fs::directory_iterator(folder))
        files[e.path().filename().string()] = fileBytes(e.path());
    return files;
  };
  const auto backedUp = filesOf(acme);
  ASSERT_EQ(backedUp.size(), 2u);
  const auto workFolders = [this] {
    std::set<std::string> work;
    for (const auto& e : fs::directory_iterator(dir_.path()))
      if (e.path().filename().string().rfind(".restoring-", 0) == 0)
        work.insert(e.path().filename().string());
    return work;
  };
  const QString archive = mediaPath() + "/MyBack.Zip";
  const Restore newCompany[] = {
      {"archive restore",
       [archive] { ArchiveBackup::restore(archive, ArchiveManifest::Holds::Company); }},
      {"company copy restore",
       [this] { qv::backup::CompanyCopyRule::restore("Acme", mediaPath()); }}};
  for (const Restore& restore : newCompany) {
    int stopped = 0, keptHeld = 0, takenUnheld = 0;
    for (long n = 1; n < 100; ++n) {
      fs::remove_all(acme);
      qv::shell::resetState();
      if (!utility.stopAt(n, restore.run)) break;
      ++stopped;
      const std::string trace = std::string(restore.what) + ", step " + std::to_string(n);
      // Past its rename, the folder has the company's name.
      const std::set<std::string> before = workFolders();
      ASSERT_EQ(before.size(), fs::exists(acme) ? 0u : 1u) << trace;
      const bool held = before.empty() || qv::files::FolderLock::heldElsewhereExclusively(
                                              (dir_.path() / *before.begin()).string());
      prompter_.clear();
      ASSERT_TRUE(runStartUp().has_value()) << trace << ": " << messages().join("|").toStdString();
      EXPECT_TRUE(messages().isEmpty()) << trace << ": " << messages().join("|").toStdString();
      qv::files::PendingReplacements::settleProgramFolder();  // the backup utility's start
      if (held) {
        EXPECT_EQ(workFolders(), before) << trace;
        keptHeld += !before.empty();
      } else {
        EXPECT_TRUE(workFolders().empty()) << trace;
        ++takenUnheld;
      }
      utility.goOn();
      EXPECT_TRUE(filesOf(acme) == backedUp) << trace << ": the company is not restored whole";
      EXPECT_TRUE(workFolders().empty()) << trace << ": " << *workFolders().begin();
    }
    EXPECT_GT(stopped, 3) << restore.what;
    EXPECT_GT(keptHeld, 2) << restore.what;
    EXPECT_EQ(takenUnheld, 1) << restore.what;
  }
}

}  // namespace
}  // namespace qv::test
