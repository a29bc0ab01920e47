#include "platform/files/LockHolders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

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
