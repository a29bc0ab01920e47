// The backup utility's settings written with each database step failing in turn: the row, and
// the field added for a value, are written whole or not at all.

#include <gtest/gtest.h>

#include "backup/BackupSettings.h"
#include "platform/db/Database.h"
#include "support/FaultLoop.h"
#include "support/backup/BackupFolders.h"

namespace qv::test {
namespace {

using qv::backup::BackupSettings;

class BackupSettingsFaultLoop : public BackupFolders {};

TEST_F(BackupSettingsFaultLoop, EveryWriteIsWholeOrNotAtAll) {
  auto db = qv::db::Database::open(BackupSettings::path().toStdString());
  // A field the row lacks is added by its first write, and kept only with its value.
  ASSERT_FALSE(db->hasField("QvFlags", "RestoreFolder"));
  for (const char* field : {"RestoreFolder", "ArchiveFolder", "BackupDrive", "Text2"}) {
    SCOPED_TRACE(field);
    EXPECT_GE(runFaultLoop({db.get()},
                           [&] { BackupSettings::write(field, QStringLiteral("/media/stick")); }),
              2);
  }
  const auto row = BackupSettings::read();
  EXPECT_EQ(row.archiveFolder, "/media/stick");
  EXPECT_EQ(row.backupDrive, "/media/stick");
  EXPECT_EQ(row.text2, "/media/stick");
}

}  // namespace
}  // namespace qv::test
