#include "platform/files/LockHolders.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace qv::files {

namespace {

// One line of the system's list of locks, "1: POSIX  ADVISORY  READ 955 fe:00:10953984
// 1073741826 1073742335" (a waiter's line has "->"): the lock, when it is another process's on
// the file.
std::optional<HeldLock> lockOf(const std::string& line, const struct stat& st, long long self) {
  std::istringstream words(line);
  std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
  if (w.size() < 8 || w[1] == "->" || w[2] != "ADVISORY") return std::nullopt;
  if (w[1] != "POSIX" && w[1] != "FLOCK") return std::nullopt;
  unsigned int major = 0, minor = 0;
  unsigned long long inode = 0;
  if (std::sscanf(w[5].c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) return std::nullopt;
  if (major != ::major(st.st_dev) || minor != ::minor(st.st_dev) || inode != st.st_ino)
    return std::nullopt;
  HeldLock lock;
  lock.kind = w[1] == "FLOCK" ? HeldLock::Kind::Flock : HeldLock::Kind::Posix;
  lock.pid = std::atoll(w[4].c_str());
  if (lock.pid == self) return std::nullopt;
  lock.write = w[3] == "WRITE";
  lock.start = std::atoll(w[6].c_str());
  lock.end = w[7] == "EOF" ? -1 : std::atoll(w[7].c_str());
  return lock;
}

bool same(const HeldLock& a, const HeldLock& b) {
  return a.kind == b.kind && a.pid == b.pid && a.write == b.write && a.start == b.start &&
         a.end == b.end;
}

// The locks of the system's list on the file `st` is of, read `readings` times over, each once.
void addListed(std::vector<HeldLock>& locks, const struct stat& st, long long self,
               int readings) {
  for (int i = 0; i < readings; ++i) {
    std::ifstream in("/proc/locks");
    for (std::string line; std::getline(in, line);) {
      const auto lock = lockOf(line, st, self);
      if (lock && std::none_of(locks.begin(), locks.end(),
                               [&](const HeldLock& l) { return same(l, *lock); }))
        locks.push_back(*lock);
    }
  }
}

}  // namespace

std::vector<HeldLock> locksListedElsewhere(const std::string& path) {
  std::vector<HeldLock> locks;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return locks;
  addListed(locks, st, ::getpid(), 2);
  return locks;
}

std::vector<HeldLock> locksHeldElsewhere(const std::string& path) {
  namespace fs = std::filesystem;
  std::vector<HeldLock> locks;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return locks;
  const long long self = ::getpid();
  addListed(locks, st, self, 1);
  // The system hands its list out a page at a time: a lock of any file that goes while it is
  // read moves the rest of the list up, and on a busy machine a lock held all along can be
  // missed. What each process holds through one of its open files is handed out whole, with
  // the file (/proc/<pid>/fdinfo): a holder the list missed is found there. A process of
  // another user, whose open files are not this one's to see, is found in the list alone.
  std::error_code ec;
  for (const auto& process : fs::directory_iterator("/proc", ec)) {
    const std::string pid = process.path().filename().string();
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), ::isdigit) ||
        std::atoll(pid.c_str()) == self)
      continue;
    std::error_code fdError;
    for (const auto& fd : fs::directory_iterator(process.path() / "fd", fdError)) {
      struct stat open {};
      if (::stat(fd.path().c_str(), &open) != 0 || open.st_dev != st.st_dev ||
          open.st_ino != st.st_ino)
        continue;
      std::ifstream info(process.path() / "fdinfo" / fd.path().filename());
      for (std::string line; std::getline(info, line);) {
        if (line.rfind("lock:", 0) != 0) continue;
        const auto lock = lockOf(line.substr(5), st, self);
        if (lock && std::none_of(locks.begin(), locks.end(),
                                 [&](const HeldLock& l) { return same(l, *lock); }))
          locks.push_back(*lock);
      }
    }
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
