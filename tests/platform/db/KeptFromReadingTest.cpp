// Whether another program keeps every reader out of a file, as a wait asks it at every turn:
// only a commit under way or an exclusive hold does. A read (the backup utility's copy) or a
// save begun elsewhere lets every reader in: taken for a hold, it would keep a save waiting for
// the program's own check to the end of the limit, and refuse it.

#include <gtest/gtest.h>

#include <string>

#include "platform/db/FileChecking.h"
#include "platform/files/FolderLock.h"
#include "support/OtherHold.h"
#include "support/OtherProgram.h"
#include "support/TempDir.h"

namespace qv::db {
namespace {

using qv::test::OtherHold;

TEST(KeptFromReadingTest, OnlyAnotherProgramsCommitOrExclusiveHoldKeepsReadersOut) {
  struct Case {
    const char* what;
    OtherHold::Kind kind;
    bool keptOut;
  };
  const Case cases[] = {
      {"a read", OtherHold::Kind::Reading, false},
      {"a save begun", OtherHold::Kind::Writing, false},
      {"an exclusive hold", OtherHold::Kind::Exclusive, true},
  };
  qv::test::TempDir dir;
  const std::string path =
      dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "Acme/CompanyDefault.MDB");
  EXPECT_FALSE(detail::keptFromReading(path)) << "nobody holds it";
  EXPECT_FALSE(detail::keptFromReading(path, true)) << "nobody holds it, made sure";
  for (const Case& c : cases) {
    OtherHold other(path, c.kind, 60000, "QvBackup");
    ASSERT_TRUE(other.held()) << c.what;
    EXPECT_EQ(detail::keptFromReading(path), c.keptOut) << c.what;
    EXPECT_EQ(detail::keptFromReading(path, true), c.keptOut) << c.what << ", made sure";
    other.end();
  }
  // Two readers at once, and the folder's lock beside them, are still no hold.
  OtherHold first(path, OtherHold::Kind::Reading, 60000, "QvBackup");
  OtherHold second(path, OtherHold::Kind::Reading, 60000, "QvAcct");
  ASSERT_TRUE(first.held() && second.held());
  const qv::test::OtherProgram folder(dir.file("Acme"), qv::files::FolderLock::Mode::Exclusive);
  ASSERT_TRUE(folder.took());
  EXPECT_FALSE(detail::keptFromReading(path));
  EXPECT_FALSE(detail::keptFromReading(path, true));
  EXPECT_FALSE(detail::keptFromReading(dir.file("Acme")));
}

}  // namespace
}  // namespace qv::db
