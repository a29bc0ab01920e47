// The backup's copy of the company at one moment, in a work folder of its own: another backup
// starting meanwhile (two runs of the backup utility, each tidying the folder for temporary
// files of what killed backups left) never takes a snapshot's work folder for a leftover, also
// in the moment between the folder's making and its hold.

#include "backup/Snapshot.h"

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/backup/BackupFolders.h"
#include "support/TemporaryFolder.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::backup::Snapshot;

class SnapshotTest : public BackupFolders {
 protected:
  void SetUp() override {
    BackupFolders::SetUp();
    // The work folders go into a folder of the test's own, to be seen gone.
    temporary = media.path() / "tmp";
    temporaryFolder.emplace(temporary);
  }
  void TearDown() override {
    Snapshot::setMadeObserver({});
    temporaryFolder.reset();
    BackupFolders::TearDown();
  }
  QString companyPath() const { return QString::fromStdString(company().string()); }

  fs::path temporary;
  std::optional<TemporaryFolder> temporaryFolder;
};

TEST_F(SnapshotTest, AWorkFolderTidiedAwayBeforeItIsHeldIsMadeAnewAndTheCopyIsWhole) {
  const QStringList names{QStringLiteral("CompanyDefault.MDB"),
                          QStringLiteral("CompanyDefault2.MDB")};
  std::vector<QString> made;
  // Another backup tidies the folder for temporary files just as the first work folder is made.
  Snapshot::setMadeObserver([&](const QString& work) {
    made.push_back(work);
    if (made.size() == 1) Snapshot::tidy();
  });
  {
    const Snapshot snapshot(companyPath(), names, mediaPath());
    Snapshot::setMadeObserver({});
    ASSERT_EQ(made.size(), 2u);
    EXPECT_FALSE(fs::exists(made[0].toStdString()));
    EXPECT_EQ(snapshot.workFolder(), made[1]);
    for (const QString& name : names)
      EXPECT_EQ(bytes(snapshot.path(name).toStdString()), bytes(company() / name.toStdString()))
          << name.toStdString();
    // Held from then on: a tidy leaves it as it is.
    Snapshot::tidy();
    for (const QString& name : names)
      EXPECT_TRUE(fs::exists(snapshot.path(name).toStdString())) << name.toStdString();
  }
  EXPECT_TRUE(fs::is_empty(temporary));
}

// What a killed backup left, nobody holding it, goes at the next tidy.
TEST_F(SnapshotTest, AWorkFolderNobodyHoldsIsTidiedAway) {
  const fs::path left = temporary / (Snapshot::workPrefix().toStdString() + "kill01");
  write(left / "CompanyDefault.MDB", "cut off");
  Snapshot::tidy();
  EXPECT_TRUE(fs::is_empty(temporary));
}

}  // namespace
}  // namespace qv::test
