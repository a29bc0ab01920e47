#include "platform/files/LockHolders.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace qv::files {

namespace {

// The system's list of locks, read several times over. The list is made afresh a page at a
// time, and locks other processes take or let go between two pages shift its lines, so that one
// reading can pass over a lock held all along (about one reading in fifteen where other programs
// lock and unlock busily); a lock held all along is in at least one of several readings.
constexpr int kReadings = 4;

std::string lockLines() {
  std::string lines;
  for (int i = 0; i < kReadings; ++i) {
    std::ifstream in("/proc/locks");
    lines.append(std::istreambuf_iterator<char>(in), {});
  }
  return lines;
}

}  // namespace

std::vector<HeldLock> locksHeldElsewhere(const std::string& path) {
  std::vector<HeldLock> locks;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return locks;
  // "1: POSIX  ADVISORY  READ 955 fe:00:10953984 1073741826 1073742335"; a waiter's line has
  // "->".
  std::istringstream in(lockLines());
  const long long self = ::getpid();
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
    if (w.size() < 8 || w[1] == "->" || w[2] != "ADVISORY") continue;
    if (w[1] != "POSIX" && w[1] != "FLOCK") continue;
    unsigned int major = 0, minor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(w[5].c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
    if (major != ::major(st.st_dev) || minor != ::minor(st.st_dev) || inode != st.st_ino) continue;
    HeldLock lock;
    lock.kind = w[1] == "FLOCK" ? HeldLock::Kind::Flock : HeldLock::Kind::Posix;
    lock.pid = std::atoll(w[4].c_str());
    if (lock.pid == self) continue;
    lock.write = w[3] == "WRITE";
    lock.start = std::atoll(w[6].c_str());
    lock.end = w[7] == "EOF" ? -1 : std::atoll(w[7].c_str());
    const bool seen = std::any_of(locks.begin(), locks.end(), [&](const HeldLock& l) {
      return l.kind == lock.kind && l.pid == lock.pid && l.write == lock.write &&
             l.start == lock.start && l.end == lock.end;
    });
    if (!seen) locks.push_back(lock);
  }
  return locks;
}

std::string programOf(long long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

}  // namespace qv::files
