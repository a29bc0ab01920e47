// A run of the backup utility that must replace files of a folder it cannot write in (a
// read-only folder, or one on a read-only disk) says so as every refusal of the utility does:
// which folder and why, that nothing was done and the files in it are as they were, and what to
// do before trying again. The work files the user never sees are not named, nor are the
// system's words; nothing of the folder changes. Run in a child process as another user than
// root, whom no permission stops, or with the folder mounted read-only there.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "../../bench/BenchChild.h"
#include "backup/ArchiveBackup.h"
#include "backup/CompanyCopyRule.h"
#include "backup/RepairCompact.h"
#include "backup/screens/CompanyCopy.h"
#include "backup/screens/QvBackup.h"
#include "backup/screens/RepairDB.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/ScriptedPrompter.h"
#include "support/ChildAsOthers.h"
#include "support/backup/BackupFolders.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::backup::ArchiveBackup;
using qv::backup::ArchiveManifest;
using qv::backup::CompanyCopyRule;
using qv::backup::RepairCompact;
using qv::forms::Answer;
using qv::forms::ListBox;
using qv::forms::Screens;

class ReadOnlyFolderTest : public BackupFolders {
 protected:
  void TearDown() override {
    Screens::reset();
    BackupFolders::TearDown();
  }
  // Every folder below (and the folder itself) open to any user, every file readable and
  // writable by any: only the folder a case makes read-only stops the other user.
  static void openToAll(const fs::path& folder) {
    fs::permissions(folder, fs::perms::all);
    for (const auto& e : fs::recursive_directory_iterator(folder))
      fs::permissions(e.path(), e.is_directory() ? fs::perms::all : fs::perms(0666));
  }
  // Every file of the program folder and below, with its bytes, but for the utility's own
  // settings, which its screens write as they are used.
  std::map<std::string, std::string> everyFile() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(program.path()))
      if (e.is_regular_file() && e.path().filename() != "QvFlags.mdb")
        files[fs::relative(e.path(), program.path()).string()] = bytes(e.path());
    return files;
  }
  template <class W>
  static W* child(QWidget& screen, const char* name) {
    return screen.findChild<W*>(QString::fromLatin1(name));
  }

  qv::forms::ScriptedPrompter prompter;
  qv::forms::ScopedPrompter scoped{prompter};
};

TEST_F(ReadOnlyFolderTest, ARunThatCannotWriteTheFolderSaysWhichWhatWasKeptAndWhatToDo) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  ASSERT_TRUE(CompanyCopyRule::backup("Sample Farm", mediaPath()).done);
  workSince();
  const std::string companyFolder = company().string();
  const std::string programFolder = program.path().string();
  const std::string archive = ArchiveBackup::archivePath(mediaPath()).toStdString();
  const struct {
    const char* what;
    bool companyThere;
    fs::path readOnly;  // by its permissions
    std::function<std::string()> prepare;
    std::string named, why, toDo;
  } cases[] = {
      {"a read-only company folder", true, company(), asAnotherUser, companyFolder,
       "it is read-only", "Make the folder writable"},
      {"the company folder on a read-only disk",
       true,
       {},
       [&] { return onAReadOnlyDisk(companyFolder); },
       companyFolder,
       "the disk that holds it is read-only",
       "Make the disk writable"},
      {"a company not there yet, in a read-only program folder", false, program.path(),
       asAnotherUser, programFolder, "it is read-only", "Make the folder writable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.companyThere) fs::remove_all(company());
    openToAll(program.path());
    openToAll(media.path());
    if (!c.readOnly.empty()) fs::permissions(c.readOnly, fs::perms(0555));
    const auto before = everyFile();
    const qv::bench::ChildRun run = qv::bench::runInAChild([&] {
      if (std::string said = c.prepare(); !said.empty()) return said;
      std::string said;
      said += "archive=" +
              oneLine(ArchiveBackup::restore(QString::fromStdString(archive),
                                             ArchiveManifest::Holds::Company)
                          .message) +
              "\n";
      said +=
          "copy=" + oneLine(CompanyCopyRule::restore("Sample Farm", mediaPath()).message) + "\n";
      if (c.companyThere) {
        RepairCompact::Events events;
        int failed = 0;
        events.refused = [&](const QString& why) { said += "repair=" + oneLine(why) + "\n"; };
        events.failed = [&](RepairCompact::Step, const RepairCompact::File&, const QString&) {
          ++failed;
        };
        RepairCompact::run(RepairCompact::fileTable(QString::fromStdString(companyFolder)), events);
        said += "repairFailed=" + std::to_string(failed) + "\n";
        // As the user meets them: the backup screen's restore, the company copy's restore, the
        // repair of the company.
        auto& backup = Screens::get<qv::backup::QvBackup>();
        backup.showForm();
        child<QLineEdit>(backup, "tArchiveFolder")->setText(mediaPath());
        prompter.clear();
        prompter.queueAnswer(Answer::Yes);
        child<QPushButton>(backup, "cRestore")->click();
        said += "screenAsked=" + std::to_string(prompter.prompts().size()) + "\n";
        said += "screen=" + oneLine(prompter.last().text) + "\n";
        auto& copy = Screens::get<qv::backup::CompanyCopy>();
        copy.showForm();
        child<QLineEdit>(copy, "tSelectedDrive")->setText(mediaPath());
        prompter.clear();
        prompter.queueAnswer(Answer::Yes);
        child<ListBox>(copy, "List2")->setListIndex(0);
        said += "copyScreen=" + oneLine(prompter.last().text) + "\n";
        auto& repair = Screens::get<qv::backup::RepairDB>();
        repair.showForm();
        auto* list = child<ListBox>(repair, "List1");
        for (int i = 0; i < list->ListCount(); ++i)
          if (list->List(i) == "Sample Farm") list->setListIndex(i);
        prompter.clear();
        child<QPushButton>(repair, "Command1")->click();
        said += "repairAsked=" + std::to_string(prompter.prompts().size()) + "\n";
        said += "repairScreen=" + oneLine(prompter.last().text) + "\n";
      }
      return said;
    });
    fs::permissions(program.path(), fs::perms::all);
    if (fs::exists(company())) fs::permissions(company(), fs::perms::all);
    ASSERT_TRUE(run.started);
    const auto seen = linesOf(run.said);
    if (seen.count("skip")) {
      std::cout << "[  SKIPPED ] " << c.what << ": " << seen.at("skip") << "\n";
      continue;
    }
    ASSERT_FALSE(seen.count("error")) << seen.at("error");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.said;
    auto told = [&](const std::string& key) {
      return seen.count(key) ? seen.at(key) : "(nothing told)";
    };
    const std::string folder = "The folder " + c.named + " cannot be written: " + c.why + ".  ";
    const std::string toDo = c.toDo +
                             ", or copy the program folder to a writable disk and start the "
                             "backup utility from there; then ";
    const std::string restoreRefused = "Errors detected.  Restore Aborted.  " + folder +
                                       "Nothing was restored: the files in it are as they "
                                       "were.  " +
                                       toDo + "restore again.";
    EXPECT_EQ(told("archive"), restoreRefused);
    EXPECT_EQ(told("copy"), restoreRefused);
    if (c.companyThere) {
      const std::string repairRefused = folder +
                                        "Nothing was repaired or compacted: the files in it are "
                                        "as they were.  " +
                                        toDo + "repair and compact again.";
      EXPECT_EQ(told("repair"), repairRefused);
      EXPECT_EQ(told("repairFailed"), "0");
      EXPECT_EQ(told("screenAsked"), "2");
      EXPECT_EQ(told("screen"), restoreRefused);
      EXPECT_EQ(told("copyScreen"), restoreRefused);
      EXPECT_EQ(told("repairAsked"), "1");
      EXPECT_EQ(told("repairScreen"), repairRefused);
    }
    EXPECT_TRUE(everyFile() == before) << "a file changed";
  }
}

}  // namespace
}  // namespace qv::test
