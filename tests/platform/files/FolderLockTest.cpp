// The folder lock both programs take: shared holds of several programs together, an exclusive
// hold alone; one process's holds of a folder are one lock; a process that ends, however it
// ends, lets its lock go; and a folder taken for use is first put in order.

#include "platform/files/FolderLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/files/FileSteps.h"
#include "platform/files/ReplacementSet.h"
#include "support/OtherProgram.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::files::FileError;
using qv::files::FolderLock;
using qv::files::ReplacementSet;
using Mode = FolderLock::Mode;
using qv::test::OtherProgram;

class FolderLockTest : public ::testing::Test {
 protected:
  std::string folder() const { return dir.path().string(); }
  qv::test::TempDir dir;
};

TEST_F(FolderLockTest, SharedHoldsGoTogetherAndAnExclusiveOneGoesAlone) {
  struct Case {
    Mode other;
    Mode here;
    bool taken;
  };
  const Case cases[] = {
      {Mode::Shared, Mode::Shared, true},
      {Mode::Shared, Mode::Exclusive, false},
      {Mode::Exclusive, Mode::Shared, false},
      {Mode::Exclusive, Mode::Exclusive, false},
  };
  for (const Case& c : cases) {
    OtherProgram other(folder(), c.other);
    ASSERT_TRUE(other.took());
    const FolderLock::Hold hold = FolderLock::tryTake(folder(), c.here);
    EXPECT_EQ(hold.held(), c.taken);
    if (!c.taken) {
      EXPECT_EQ(errno, EWOULDBLOCK);
    }
    EXPECT_EQ(FolderLock::heldElsewhereExclusively(folder()), c.other == Mode::Exclusive);
  }
}

TEST_F(FolderLockTest, TheHoldsOfOneProcessAreOneLockThatGoesWithTheLast) {
  {
    FolderLock::Hold first = FolderLock::tryTake(folder(), Mode::Shared);
    FolderLock::Hold second = FolderLock::tryTake(folder(), Mode::Shared);
    ASSERT_TRUE(first && second);
    // Alone with its shared holds, the process may take the folder exclusively, and back.
    {
      const FolderLock::Hold alone = FolderLock::tryTake(folder(), Mode::Exclusive);
      ASSERT_TRUE(alone);
      EXPECT_TRUE(FolderLock::heldHere(folder(), Mode::Exclusive));
      EXPECT_FALSE(OtherProgram(folder(), Mode::Shared).took());
    }
    EXPECT_FALSE(FolderLock::heldHere(folder(), Mode::Exclusive));
    EXPECT_TRUE(OtherProgram(folder(), Mode::Shared).took());
    first.release();
    EXPECT_FALSE(OtherProgram(folder(), Mode::Exclusive).took());
    // Not while another program holds it too: the shared lock stays.
    OtherProgram reader(folder(), Mode::Shared);
    ASSERT_TRUE(reader.took());
    EXPECT_FALSE(FolderLock::tryTake(folder(), Mode::Exclusive));
    EXPECT_TRUE(FolderLock::heldHere(folder(), Mode::Shared));
    reader.end();
    EXPECT_FALSE(OtherProgram(folder(), Mode::Exclusive).took());
  }
  EXPECT_FALSE(FolderLock::heldHere(folder(), Mode::Shared));
  EXPECT_TRUE(OtherProgram(folder(), Mode::Exclusive).took());
}

TEST_F(FolderLockTest, AProgramThatIsKilledLetsTheFolderGo) {
  OtherProgram other(folder(), Mode::Exclusive);
  ASSERT_TRUE(other.took());
  EXPECT_FALSE(FolderLock::tryTake(folder(), Mode::Shared));
  other.kill();
  EXPECT_TRUE(FolderLock::tryTake(folder(), Mode::Shared));
}

TEST_F(FolderLockTest, AChildOfAForkIsAnotherProgram) {
  const FolderLock::Hold hold = FolderLock::tryTake(folder(), Mode::Shared);
  ASSERT_TRUE(hold);
  // The parent's shared hold is not the child's: the child cannot take the folder alone.
  EXPECT_FALSE(OtherProgram(folder(), Mode::Exclusive).took());
  EXPECT_TRUE(OtherProgram(folder(), Mode::Shared).took());
}

TEST_F(FolderLockTest, AFolderTakenForUseIsPutInOrderFirst) {
  const fs::path books = dir.path() / "CompanyDefault.MDB";
  std::ofstream(books) << "old books";
  // A restore killed in the middle of its renames.
  for (long step = 1;; ++step) {
    std::ofstream(books, std::ios::trunc) << "old books";
    const pid_t child = fork();
    if (child == 0) {
      qv::files::FileFault::killAtStep(step);
      ReplacementSet set(folder());
      std::ofstream(set.stage("CompanyDefault.MDB")) << "new books";
      set.commit();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFSIGNALED(status)) break;
    const FolderLock::Hold hold = ReplacementSet::use(folder());
    EXPECT_TRUE(hold);
    EXPECT_FALSE(ReplacementSet::pending(folder())) << "killed at step " << step;
    std::ifstream in(books);
    std::string text;
    std::getline(in, text);
    EXPECT_TRUE(text == "old books" || text == "new books") << text;
  }
}

TEST_F(FolderLockTest, AFolderIsNotTakenForUseWhileAnotherProgramReplacesItsFiles) {
  OtherProgram backup(folder(), Mode::Exclusive);
  ASSERT_TRUE(backup.took());
  try {
    ReplacementSet::use(folder());
    ADD_FAILURE() << "taken";
  } catch (const FileError& e) {
    EXPECT_EQ(e.error(), EBUSY);
  }
  backup.end();
  EXPECT_TRUE(ReplacementSet::use(folder()));
}

}  // namespace
