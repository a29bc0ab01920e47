#include "platform/files/LockHolders.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace qv::files {

std::vector<HeldLock> locksHeldElsewhere(const std::string& path) {
  std::vector<HeldLock> locks;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return locks;
  // "1: POSIX  ADVISORY  READ 955 fe:00:10953984 1073741826 1073742335"; a waiter's line has
  // "->".
  std::ifstream in("/proc/locks");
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
    locks.push_back(lock);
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
