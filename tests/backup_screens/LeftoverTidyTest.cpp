// At every place a program tidies what its runs cut short left (the accounting program's and the
// backup utility's starts, Repair and Compact, a subsystem's first opening, a template copy, the
// backup folder's tidy, a restore), the leftovers made by the programs' own code go, and the
// user's own hidden files and folders beside them, whatever their names look like, stay byte for
// byte.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backup/ArchiveBackup.h"
#include "backup/RepairCompact.h"
#include "backup/Snapshot.h"
#include "backup_screens/CompanyFiles.h"
#include "payroll/setup/PayrollFiles.h"
#include "platform/db/TemplateFiles.h"
#include "platform/files/FileOps.h"
#include "platform/files/FileSteps.h"
#include "platform/files/LeftoverNames.h"
#include "platform/files/PendingReplacements.h"
#include "platform/files/WorkFolder.h"
#include "shell/CompanyFolders.h"
#include "support/FileStepChild.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::backup::ArchiveBackup;
using qv::backup::ArchiveManifest;
using qv::files::LeftoverNames;

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

// Runs work in a child that ends without tidying anything up (its objects are not destroyed), as
// a kill at that moment would leave it.
void endedMidway(const std::function<void()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    work();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

// The hidden entries of a folder, by name.
std::vector<std::string> hiddenIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().front() == '.') names.push_back(e.path().filename().string());
  return names;
}

class LeftoverTidy : public CompanyFiles {
 protected:
  // The user's own, in the program folder, the company folder and the backup folder: names an
  // earlier tidy took for the programs' leftovers.
  void plantUsersFiles() {
    const std::string database = fileBytes(company() / "CompanyDefault2.MDB").substr(0, 4096);
    const std::map<std::string, std::string> files = {
        {".notes.backup", "my notes\n"},
        {".Budget.xlsx.AbC123", "PK budget"},
        {".new-company-ideas/idea.txt", "a farm shop\n"},
        {".deleted-company-ideas/idea.txt", "gone\n"},
        {".restoring-ideas/idea.txt", "old\n"},
        {".QvBackup-snapshot-ideas/idea.txt", "snap\n"},
        {".QvCopy-notes", "marked, but of no copy's form\n"},
        {".Mine.MDB.Ab12Cd", "an earlier copy's name, but no database\n"},
        {"MyBack.Zip.new-notes", "beside the archive\n"},
        {".CompanyDefault.MDB.qvnew.txt", database},
        // A folder without books, holding only what a company holds besides them.
        {"Old Payroll/CompanyPayroll.MDB", database},
    };
    for (const fs::path& folder : {root(), company(), media.path()})
      for (const auto& [name, data] : files) {
        fs::create_directories((folder / name).parent_path());
        std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << data;
        users_[folder / name] = data;
      }
  }
  void expectUsersFilesKept(const char* place) {
    for (const auto& [path, data] : users_) {
      EXPECT_TRUE(fs::is_regular_file(path)) << place << ": " << path << " was removed";
      EXPECT_TRUE(fileBytes(path) == data) << place << ": " << path << " was changed";
    }
  }

  fs::path root() const { return dir_.path(); }
  QString templ() const { return q(root() / "CompanyDefault2.MDB"); }

  // A template copy killed before its rename: the hidden copy it leaves.
  fs::path copyKilled(const fs::path& folder, const char* target) {
    const auto before = hiddenIn(folder);
    EXPECT_TRUE(
        killedAtFileStep(1, [&] { qv::files::FileOps::copyFile(templ(), q(folder / target)); }));
    for (const std::string& name : hiddenIn(folder))
      if (std::find(before.begin(), before.end(), name) == before.end()) return folder / name;
    ADD_FAILURE() << "no hidden copy left in " << folder;
    return {};
  }
  // What an earlier version's copy cut off left: the start of the database, under its naming.
  fs::path earlierCopy(const fs::path& folder, const char* target) {
    const fs::path left = folder / (std::string(".") + target + ".Qz7Wx2");
    std::ofstream(left, std::ios::binary) << fileBytes(templ().toStdString()).substr(0, 3000);
    return left;
  }
  // A work folder whose maker ended midway: made by the code that names and holds it.
  fs::path workKilled(const fs::path& parent, const QString& prefix) {
    const auto before = hiddenIn(parent);
    endedMidway([&] {
      qv::files::WorkFolder* work = new qv::files::WorkFolder(q(parent), prefix);
      std::ofstream(work->path().toStdString() + "/CompanyDefault.MDB") << "half made";
    });
    for (const std::string& name : hiddenIn(parent))
      if (std::find(before.begin(), before.end(), name) == before.end()) return parent / name;
    ADD_FAILURE() << "no work folder left in " << parent;
    return {};
  }

  std::map<fs::path, std::string> users_;
};

TEST_F(LeftoverTidy, EveryPlaceThatTidiesRemovesTheProgramsLeftoversAndNoneOfTheUsersFiles) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const QString archive = mediaPath() + "/MyBack.Zip";
  const QString newCompany = QString::fromLatin1(qv::shell::CompanyFolders::NewWorkPrefix);
  const QString deletedCompany = QString::fromLatin1(qv::shell::CompanyFolders::DeleteWorkPrefix);
  const QString restoring = qv::files::PendingReplacements::restoreWorkPrefix() + "Acme-";

  struct Place {
    const char* name;
    // Makes the leftovers this place removes, and returns them.
    std::function<std::vector<fs::path>()> leave;
    std::function<void()> tidy;
  };
  const Place places[] = {
      {"the accounting program's start",
       [&] {
         return std::vector<fs::path>{
             copyKilled(root(), "QvBudget.MDB"),     copyKilled(company(), "SimpleInvoice.MDB"),
             earlierCopy(company(), "QvBudget.MDB"), workKilled(root(), newCompany),
             workKilled(root(), deletedCompany),     workKilled(root(), restoring)};
       },
       [&] {
         qv::shell::resetState();
         ASSERT_TRUE(runStartUp().has_value()) << messages().join(u'|').toStdString();
       }},
      {"the backup utility's start",
       [&] { return std::vector<fs::path>{workKilled(root(), restoring)}; },
       [&] {
         EXPECT_TRUE(qv::files::PendingReplacements::settleProgramFolder().empty());
         ArchiveBackup::tidyFolder(mediaPath());
       }},
      {"Repair and Compact",
       [&] {
         return std::vector<fs::path>{copyKilled(company(), "SimpleInvoice.MDB"),
                                      earlierCopy(company(), "CompanyTimeSheet.MDB")};
       },
       [&] { qv::backup::RepairCompact::fileTable(companyPath()); }},
      {"a subsystem's first opening",
       [&] {
         return std::vector<fs::path>{copyKilled(company(), "H2AHours.MDB"),
                                      earlierCopy(company(), "H2AHours.MDB")};
       },
       [&] {
         qv::payroll::PayrollFiles::copyTemplates(
             {{"CompanyDefault2.MDB", q(company() / "CompanyTimeSheet.MDB")}});
         fs::remove(company() / "CompanyTimeSheet.MDB");
       }},
      {"the next template copy",
       [&] {
         return std::vector<fs::path>{copyKilled(root(), "SimpleInvoice.MDB"),
                                      earlierCopy(root(), "QvBudget.MDB")};
       },
       [&] {
         qv::db::TemplateFiles::copy(templ(), q(root() / "Fresh.MDB"), 3024, "");
         fs::remove(root() / "Fresh.MDB");
       }},
      {"the backup folder's tidy",
       [&] {
         std::ofstream(media.path() / "MyBack.Zip.new") << "cut off";
         std::ofstream(media.path() / "MyBack.Zip.new.aZ09bY") << "cut off";
         QByteArray snapshot =
             QFile::encodeName(mediaPath() + "/" + qv::backup::Snapshot::workPrefix() + "XXXXXX");
         EXPECT_NE(::mkdtemp(snapshot.data()), nullptr);
         return std::vector<fs::path>{media.path() / "MyBack.Zip.new",
                                      media.path() / "MyBack.Zip.new.aZ09bY",
                                      fs::path(snapshot.toStdString())};
       },
       [&] { ArchiveBackup::tidyFolder(mediaPath()); }},
      {"a backup",
       [&] {
         std::ofstream(media.path() / "MyBack.Zip.new.Qq11Qq") << "cut off";
         return std::vector<fs::path>{media.path() / "MyBack.Zip.new.Qq11Qq"};
       },
       [&] { EXPECT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done); }},
      {"a restore",
       [&] {
         // A restore killed once its new files are staged beside the company's.
         std::vector<fs::path> left;
         for (long n = 1; n < 100 && left.empty(); ++n) {
           const auto before = hiddenIn(company());
           if (!killedAtFileStep(
                   n, [&] { ArchiveBackup::restore(archive, ArchiveManifest::Holds::Company); }))
             break;
           for (const std::string& name : hiddenIn(company()))
             if (std::find(before.begin(), before.end(), name) == before.end())
               left.push_back(company() / name);
         }
         EXPECT_FALSE(left.empty()) << "no restore left a staged file";
         return left;
       },
       [&] {
         const auto restored = ArchiveBackup::restore(archive, ArchiveManifest::Holds::Company);
         EXPECT_TRUE(restored.done) << restored.message.toStdString();
       }},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    plantUsersFiles();
    const std::vector<fs::path> left = place.leave();
    for (const fs::path& p : left) ASSERT_TRUE(fs::exists(p)) << p;
    place.tidy();
    for (const fs::path& p : left) EXPECT_FALSE(fs::exists(p)) << place.name << " left " << p;
    expectUsersFilesKept(place.name);
  }
}

}  // namespace
}  // namespace qv::test
