// The backup's copy of the company at one moment, in a work folder of its own: another backup
// starting meanwhile (two runs of the backup utility, each tidying the folder for temporary
// files of what killed backups left) never takes a snapshot's work folder for a leftover, also
// in the moment between the folder's making and its hold.

#include "backup/Snapshot.h"

#include <gtest/gtest.h>

#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backup/FileTransfer.h"
#include "platform/archive/CopyMark.h"
#include "support/TemporaryFolder.h"
#include "support/backup/BackupFolders.h"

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
    Snapshot::setRunObserver({});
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

// Each file's mark follows its copy, for a reader on another thread to read the copy as it
// grows: the size it will have is known as its copy begins, and the copy is whole once the
// mark reaches that size.
TEST_F(SnapshotTest, EachFilesMarkFollowsItsCopy) {
  const QStringList names{QStringLiteral("CompanyDefault.MDB"),
                          QStringLiteral("CompanyDefault2.MDB")};
  std::vector<std::shared_ptr<qv::archive::CopyMark>> marks;
  for (qsizetype i = 0; i < names.size(); ++i)
    marks.push_back(std::make_shared<qv::archive::CopyMark>());
  Snapshot snapshot(companyPath(), names, mediaPath(), Snapshot::Later{});
  std::vector<std::optional<std::uint64_t>> sizes(marks.size());
  std::vector<std::string> read(marks.size());
  std::vector<std::thread> readers;
  for (std::size_t i = 0; i < marks.size(); ++i)
    readers.emplace_back([&, i] {
      sizes[i] = marks[i]->size();
      if (sizes[i] && marks[i]->waitFor(*sizes[i]))
        read[i] = bytes(snapshot.path(names[static_cast<qsizetype>(i)]).toStdString());
    });
  snapshot.take({}, marks);
  for (std::thread& reader : readers) reader.join();
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const fs::path live = company() / names[static_cast<qsizetype>(i)].toStdString();
    ASSERT_TRUE(sizes[i].has_value()) << i;
    EXPECT_EQ(*sizes[i], fs::file_size(live)) << i;
    EXPECT_TRUE(read[i] == bytes(live)) << i;
  }
}

// A copy cut short releases whoever waits for the rest of it and for the files after it, and
// the snapshot fails as the copy did.
TEST_F(SnapshotTest, ACopyCutShortReleasesWhoeverFollowsItAndTheFilesAfterIt) {
  const QStringList names{QStringLiteral("CompanyDefault.MDB"),
                          QStringLiteral("CompanyDefault2.MDB")};
  // Longer than one run of the copy.
  const fs::path books = company() / "CompanyDefault.MDB";
  write(books, bytes(books) + std::string(std::size_t{24} << 20, '\0'));
  const std::uint64_t size = fs::file_size(books);
  std::vector<std::shared_ptr<qv::archive::CopyMark>> marks{
      std::make_shared<qv::archive::CopyMark>(), std::make_shared<qv::archive::CopyMark>()};
  Snapshot snapshot(companyPath(), names, mediaPath(), Snapshot::Later{});
  bool whole = true, afterIt = true;
  std::thread reader([&] {
    whole = marks[0]->waitFor(size);
    afterIt = marks[1]->size().has_value();
  });
  Snapshot::setRunObserver(
      [&](const QString&, std::uint64_t copied) { return copied < size ? 5 /* EIO */ : 0; });
  EXPECT_THROW(snapshot.take({}, marks), qv::backup::TransferError);
  Snapshot::setRunObserver({});
  reader.join();
  EXPECT_FALSE(whole);
  EXPECT_FALSE(afterIt);
  EXPECT_FALSE(fs::exists(snapshot.path(names[0]).toStdString()));
}

}  // namespace
}  // namespace qv::test
