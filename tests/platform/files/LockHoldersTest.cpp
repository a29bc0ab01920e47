// Who holds a file or a folder, as the waits and refusals name it: another process's lock held
// all along is found every time it is asked for, also on a busy machine whose list of locks is
// long and changes while it is read.

#include "platform/files/LockHolders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::files::HeldLock;
using qv::files::locksHeldElsewhere;

// The engine's exclusive lock on a database: its pending, reserved and shared bytes.
constexpr long long kPendingByte = 0x40000000;
constexpr long long kSharedLast = 0x40000002 + 510 - 1;

bool lockRange(int fd, short type, long long start, long long length) {
  struct flock l {};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = start;
  l.l_len = length;
  return ::fcntl(fd, F_SETLK, &l) == 0;
}

// A child process that holds the file as the engine holds it exclusively and the folder as
// the program's folder lock does, until it is killed.
pid_t holdInAChild(const std::string& file, const std::string& folder) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    const int f = ::open(file.c_str(), O_RDWR);
    const int d = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    const bool held = f >= 0 && d >= 0 &&
                      lockRange(f, F_WRLCK, kPendingByte, kSharedLast - kPendingByte + 1) &&
                      ::flock(d, LOCK_SH) == 0;
    (void)!::write(ready[1], held ? "y" : "n", 1);
    for (;;) ::pause();
  }
  char said = 'n';
  (void)!::read(ready[0], &said, 1);
  ::close(ready[0]);
  ::close(ready[1]);
  if (said == 'y') return child;
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return -1;
}

// Other programs locking and letting go of files of their own over and over, as the programs
// of a busy machine do: the system's list of locks is long and changes all the time.
std::vector<pid_t> busyLockers(const fs::path& folder, int programs, int files) {
  std::vector<pid_t> lockers;
  for (int p = 0; p < programs; ++p) {
    const pid_t child = ::fork();
    if (child == 0) {
      std::vector<int> fds;
      for (int i = 0; i < files; ++i) {
        const fs::path name = folder / ("busy" + std::to_string(p) + "_" + std::to_string(i));
        fds.push_back(::open(name.c_str(), O_RDWR | O_CREAT, 0600));
      }
      for (;;) {
        for (int fd : fds) lockRange(fd, F_WRLCK, 0, 1);
        for (int fd : fds) lockRange(fd, F_UNLCK, 0, 1);
      }
    }
    lockers.push_back(child);
  }
  return lockers;
}

std::size_t sizeOfTheSystemsList() {
  std::ifstream in("/proc/locks");
  return std::string(std::istreambuf_iterator<char>(in), {}).size();
}

TEST(LockHolders, ALockHeldAllAlongIsFoundEveryTimeOnABusyMachine) {
  qv::test::TempDir dir;
  const std::string file = dir.file("CompanyDefault.MDB");
  std::ofstream(file) << "books";
  fs::create_directories(dir.path() / "busy");
  const pid_t holder = holdInAChild(file, dir.path().string());
  ASSERT_GT(holder, 0);
  const std::vector<pid_t> lockers = busyLockers(dir.path() / "busy", 8, 24);
  // The list is handed out a page at a time: here it is longer than a page (once the busy
  // programs have got going; a few seconds at the most).
  for (int i = 0; i < 10000 && sizeOfTheSystemsList() <= 4096; ++i) ::usleep(1000);
  int fileMissed = 0, folderMissed = 0;
  const int asked = 100;
  for (int i = 0; i < asked; ++i) {
    const std::vector<HeldLock> onFile = locksHeldElsewhere(file);
    if (std::none_of(onFile.begin(), onFile.end(), [&](const HeldLock& l) {
          return l.kind == HeldLock::Kind::Posix && l.pid == holder && l.write &&
                 l.covers(kPendingByte, kSharedLast);
        }))
      ++fileMissed;
    const std::vector<HeldLock> onFolder = locksHeldElsewhere(dir.path().string());
    if (std::none_of(onFolder.begin(), onFolder.end(), [&](const HeldLock& l) {
          return l.kind == HeldLock::Kind::Flock && l.pid == holder && !l.write;
        }))
      ++folderMissed;
  }
  for (pid_t p : lockers) ::kill(p, SIGKILL);
  for (pid_t p : lockers) ::waitpid(p, nullptr, 0);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(fileMissed, 0) << "of " << asked;
  EXPECT_EQ(folderMissed, 0) << "of " << asked;
  // Gone with its holder.
  EXPECT_TRUE(locksHeldElsewhere(file).empty());
}

}  // namespace

namespace qv::files {
namespace {

// One byte of a file locked for writing, as the engine locks a database's bytes.
bool lockByte(int fd, long long at, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = at;
  lock.l_len = 1;
  return ::fcntl(fd, F_SETLKW, &lock) == 0;
}

// A lock another process holds all along is found at every look, also while other locks of the
// machine come and go around it (the system lists them afresh a page at a time, so that a list
// read once in pieces passes over a lock now and then).
TEST(LockHolders, ALockHeldAllAlongIsFoundWhileOthersComeAndGo) {
  qv::test::TempDir dir;
  const std::string held = (dir.path() / "held.MDB").string();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = ::open(held.c_str(), O_RDWR | O_CREAT, 0600);
    char ok = lockByte(fd, 0x40000001LL, F_WRLCK) ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    for (;;) ::pause();
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');

  // Busy lockers of files of their own: each takes and lets go of many bytes, over and over.
  std::atomic<bool> stop{false};
  std::vector<std::thread> busy;
  for (int t = 0; t < 6; ++t) {
    busy.emplace_back([&, t] {
      const std::string own = (dir.path() / ("busy" + std::to_string(t))).string();
      const int fd = ::open(own.c_str(), O_RDWR | O_CREAT, 0600);
      while (!stop) {
        for (int b = 0; b < 40; ++b) lockByte(fd, b * 2, F_WRLCK);
        for (int b = 0; b < 40; ++b) lockByte(fd, b * 2, F_UNLCK);
      }
      ::close(fd);
    });
  }
  int missed = 0;
  constexpr int kLooks = 60;
  for (int i = 0; i < kLooks; ++i) {
    const std::vector<HeldLock> locks = locksHeldElsewhere(held);
    const bool found = std::any_of(locks.begin(), locks.end(), [&](const HeldLock& l) {
      return l.pid == holder && l.write && l.covers(0x40000001LL, 0x40000001LL);
    });
    missed += !found;
  }
  stop = true;
  for (std::thread& t : busy) t.join();
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(missed, 0) << "of " << kLooks << " looks";
  EXPECT_EQ(programOf(::getpid()).empty(), false);
}

}  // namespace
}  // namespace qv::files
