// Each refusal a user meets where a file could not be written or a company is not there says,
// in the program's words, what happened, what was kept and what to do; the work files the user
// never sees are not named, nor are the library's words.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backup/ArchiveBackup.h"
#include "backup/BackupRefusal.h"
#include "backup/FileTransfer.h"
#include "backup_screens/CompanyFiles.h"
#include "books/CompanyRegister.h"
#include "platform/archive/ZipArchive.h"
#include "platform/db/Database.h"
#include "platform/files/FileSteps.h"
#include "platform/files/FolderLock.h"
#include "platform/files/ProgramFolder.h"
#include "shell/CompanyContext.h"
#include "shell/CompanyFolders.h"
#include "support/FullDisk.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::backup::ArchiveBackup;
using qv::backup::ArchiveManifest;

// Tests here may leave a forked restore stopped in mid-work. Its pid is kept in stalled_ so that
// TearDown can let it finish even when a case ends early.
class RefusalWords : public CompanyFiles {
 protected:
  void TearDown() override {
    // A stopped child never exits by itself, so it is continued before it is waited for. The test
    // for a pid above 0 matters, because kill with pid 0 would signal the test's whole process
    // group.
    if (stalled_ > 0) {
      ::kill(stalled_, SIGCONT);
      waitpid(stalled_, nullptr, 0);
    }
    // The observer is set on the class and not on an object, so one left behind would carry over
    // into later tests.
    ArchiveBackup::setWrittenObserver({});
    CompanyFiles::TearDown();
  }
  QString archive() const { return mediaPath() + "/MyBack.Zip"; }

  // The backup utility stalled at the first file step where a restore into a folder of its own
  // holds its work folder.
  bool restoreStalledInItsWorkFolder(const std::string& company) {
    // The step at which the work folder is held is not known beforehand, so each try forks a new
    // child that stops one step later than the last.
    for (long n = 1; n < 100; ++n) {
      // Each try must start with the company absent, whether its folder was made by the test or by
      // a child killed on an earlier try.
      fs::remove_all(dir_.path() / company);
      const pid_t child = fork();
      if (child == 0) {
        qv::files::FileFault::stopAtStep(n);
        ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
        _exit(0);
      }
      int status = 0;
      // WUNTRACED makes waitpid return when the child stops as well as when it ends; without it
      // the wait on a stopped child would never return.
      waitpid(child, &status, WUNTRACED);
      // A child that ended instead of stopping never reached step n, so higher numbers would find
      // nothing more.
      if (!WIFSTOPPED(status)) return false;
      // The name alone is not enough, since a child killed on an earlier try can leave a folder
      // with this prefix. The folder must also be held by another process now.
      for (const auto& e : fs::directory_iterator(dir_.path()))
        if (e.path().filename().string().rfind(".restoring-", 0) == 0 &&
            qv::files::FolderLock::heldElsewhereExclusively(e.path().string())) {
          // The child stays stopped on success; from here the caller or TearDown must continue it
          // and wait for it.
          stalled_ = child;
          return true;
        }
      ::kill(child, SIGKILL);
      // Waiting here makes sure the killed child is gone before the next try removes the company
      // folder.
      waitpid(child, nullptr, 0);
    }
    return false;
  }

  pid_t stalled_ = 0;
};

TEST_F(RefusalWords, EachRefusalSaysWhatHappenedWhatWasKeptAndWhatToDo) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  // The first case compares the archive with these bytes, and the third writes them back after
  // removing it.
  const std::string earlier = fileBytes(archive().toStdString());
  const QString sampleFolder = qv::files::ProgramFolder::companyPath("Sample Farm");
  // The system's words for a full disk, in the system's language, as the archive library tells it.
  const std::string noSpace = std::strerror(ENOSPC);

  struct Refusal {
    const char* what;
    // Brings the refusal about and returns the words told to the user. Some of these also check
    // the state of the files on the way.
    std::function<QString()> told;
    std::vector<QString> says;     // what happened, what was kept, what to do
    std::vector<QString> saysNot;  // the work files and the library's words
  };
  // The cases run in this order on the same folders, so each must leave the archive and the
  // company as the later ones need them.
  const Refusal refusals[] = {
      {"a backup whose new archive does not read back",
       [&] {
         ArchiveBackup::setWrittenObserver([](const QString& fresh) {
           // A byte of the archive's directory changed, as a failing disk hands it back.
           const std::string path = fresh.toStdString();
           const auto size = fs::file_size(path);
           // Opening for both reading and writing keeps the rest of the archive; output alone
           // would empty it.
           std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
           // A zip without a comment ends in a 22-byte end record, so 30 bytes from the end lies
           // in the directory before it: in a 1000-byte archive, offset 970, with the end record
           // starting at 978.
           f.seekp(static_cast<std::streamoff>(size - 30));
           f.put('\x7f');
         });
         const auto outcome = ArchiveBackup::backupCompany("Sample Farm", mediaPath());
         // Cleared at once, or the backup of Acme in the last case would be damaged as well.
         ArchiveBackup::setWrittenObserver({});
         EXPECT_FALSE(outcome.done);
         EXPECT_TRUE(fileBytes(archive().toStdString()) == earlier) << "the earlier backup changed";
         return outcome.message;
       },
       {"Errors detected.  Backup Aborted.  ",
        "The new backup could not be written to " + mediaPath() +
            " and read back as it was written",
        "The earlier backup " + archive() + " is untouched",
        "the books of Sample Farm were not changed", "Back up again"},
       {"MyBack.Zip.new", "Zip archive", "inconsistent"}},
      {"a backup whose archive meets a full disk",
       [&] {
         // No disk is filled here: the message is built straight from an error carrying the
         // system's words, so that saysNot can check that they are not passed on.
         return qv::backup::BackupRefusal::message(
             archive(), "the books of Sample Farm",
             qv::archive::ArchiveError("Write error: " + noSpace));
       },
       {"Errors detected.  Backup Aborted.  ", "The disk that holds " + mediaPath() + " is full",
        "The earlier backup " + archive() + " is untouched",
        "Free some space on that disk (delete or move files you no longer need), or choose a "
        "folder on another disk, then back up again."},
       {"MyBack.Zip.new", "Write error", QString::fromStdString(noSpace)}},
      {"a backup whose copy finds no room",
       [&] {
         // The message is asked for while no earlier backup exists, so it has to say that none was
         // written instead of calling an earlier one untouched.
         fs::remove(archive().toStdString());
         const QString told = qv::backup::BackupRefusal::message(
             archive(), "the books of Sample Farm",
             qv::backup::TransferError(qv::backup::transfer::DiskFull,
                                       "There is not enough room for the backup's copy of the "
                                       "files: 5000 bytes are needed in /tmp."));
         std::ofstream(archive().toStdString(), std::ios::binary) << earlier;
         return told;
       },
       {"There is not enough room for the backup's copy of the files: 5000 bytes are needed in "
        "/tmp.",
        "No backup was written to " + mediaPath() +
            ", and the books of Sample Farm were not "
            "changed.",
        "Free some space on that disk"},
       {}},
      {"New Set on a full disk",
       [&] {
         QString why;
         {
           // The inner block ends the full disk before the folder is checked and the message
           // returned.
           FullDisk full;
           EXPECT_FALSE(qv::books::CompanyRegister::createCompanyFolder("Acme", &why));
         }
         EXPECT_FALSE(fs::exists(dir_.path() / "Acme"));
         return why;
       },
       {"The disk that holds the program's files (" + qv::files::ProgramFolder::path() +
            ") is full: the company Acme was not created, and nothing was changed: the "
            "companies you have are as they were.",
        "Free some space on the disk (delete or move files you no longer need), then create the "
        "company again."},
       {".new-company-", "Cannot write", QString::fromStdString(noSpace)}},
      {"a start on a full disk of the company's folder",
       [&] {
         open("Sample Farm/CompanyDefault.MDB")
             ->execute("Insert Into Entities (Entity) Values (' ')");
         qv::shell::CompanyContext::forget();
         std::optional<qv::shell::MenuStartUpResult> r;
         {
           FullDisk full;
           r = runStartUp();
         }
         EXPECT_TRUE(r && r->diskFull);
         // Without a result the empty string fails every part in says, so the case is reported
         // instead of reading an empty optional.
         return r ? qv::shell::MenuStartUp::diskFullMessage(r->companyName, r->diskFullFolder)
                  : QString();
       },
       {"The disk that holds the company's files (" + sampleFolder + ") is full",
        "the program cannot open the books of Sample Farm until there is room on it.  Nothing "
        "was changed.",
        "Free some space on the disk (delete or move files you no longer need), then start the "
        "program again."},
       {"the program's files"}},
      {"a start while the backup utility restores the current company",
       [&] {
         makeCompany("Acme");
         // This goes to the same media folder, so the archive that restoreStalledInItsWorkFolder
         // reads is now Acme's. The cases that rely on the earlier bytes must therefore come
         // before this one.
         EXPECT_TRUE(ArchiveBackup::backupCompany("Acme", mediaPath()).done);
         setLastPath(std::string("Acme"));
         if (!restoreStalledInItsWorkFolder("Acme")) {
           ADD_FAILURE() << "no restore stalled in its work folder";
           return QString();
         }
         qv::shell::resetState();
         qv::shell::CompanyContext::forget();
         // Messages from before this start must not be mixed into the text that is checked.
         prompter_.clear();
         EXPECT_TRUE(runStartUp().has_value());
         ::kill(stalled_, SIGCONT);
         // The restore is let run to its end, so that the next check can see that the start-up did
         // not spoil it.
         waitpid(stalled_, nullptr, 0);
         // The child has been waited for, so its pid may be given to another process; zero keeps
         // TearDown from signalling it.
         stalled_ = 0;
         EXPECT_TRUE(qv::shell::CompanyFolders::hasBooks("Acme")) << "the restore did not end";
         return messages().join(u'|');
       },
       {"The backup utility (QvBackup) is restoring the company Acme from a backup just now",
        "Nothing of Acme was opened or changed, and the backup it is restored from is as it was.",
        "When the restore has finished, choose Change Company and pick Acme."},
       {"You have deleted the last company you were working in"}},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    const QString told = r.told();
    // Each part is looked for by itself, so the order of the parts and the words between them are
    // not checked, and one run reports every part that is lacking.
    for (const QString& part : r.says)
      EXPECT_TRUE(told.contains(part))
          << r.what << ": " << told.toStdString() << "\nlacks " << part.toStdString();
    for (const QString& part : r.saysNot)
      EXPECT_FALSE(told.contains(part))
          << r.what << ": " << told.toStdString() << "\nsays " << part.toStdString();
  }
}

}  // namespace
}  // namespace qv::test
