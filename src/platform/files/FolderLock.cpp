#include "platform/files/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>

namespace qv::files {

namespace {

struct Entry {
  int fd = -1;
  int shared = 0;
  int exclusive = 0;
};

std::mutex entriesMutex;
std::map<std::string, Entry>& entries() {
  static std::map<std::string, Entry> held;
  return held;
}
pid_t owner = 0;
unsigned long generation = 1;

// A child of a fork is another program: what its parent held is not its own. The inherited
// descriptors stay open, so the parent keeps its locks; the child takes its own.
void forgetIfForked() {
  if (owner == ::getpid()) return;
  entries().clear();
  owner = ::getpid();
  ++generation;
}

std::string keyOf(const std::string& folder) {
  char resolved[PATH_MAX];
  if (::realpath(folder.c_str(), resolved)) return resolved;
  return folder;
}

bool lockNow(int fd, int operation) {
  int rc;
  do rc = ::flock(fd, operation | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  return rc == 0;
}

// Back to the shared lock after an exclusive one, or after a failed change to it, which on this
// system lets the lock held go first. Another process can only have taken the exclusive lock in
// between, and it is waited for: the shared holds of this process need their lock.
void retakeShared(int fd) {
  while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {
  }
}

}  // namespace

FolderLock::Hold FolderLock::tryTake(const std::string& folder, Mode mode) {
  std::lock_guard<std::mutex> lock(entriesMutex);
  forgetIfForked();
  const std::string key = keyOf(folder);
  auto found = entries().find(key);
  if (found != entries().end()) {
    Entry& e = found->second;
    if (mode == Mode::Shared || e.exclusive > 0) {
      ++(mode == Mode::Shared ? e.shared : e.exclusive);
      return Hold(key, mode, generation);
    }
    // Held shared here and wanted exclusively: the same descriptor's lock is changed, which
    // works only while no other process holds the folder.
    if (lockNow(e.fd, LOCK_EX)) {
      ++e.exclusive;
      return Hold(key, mode, generation);
    }
    const int error = errno;
    retakeShared(e.fd);
    errno = error;
    return {};
  }
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {};
  if (!lockNow(fd, mode == Mode::Shared ? LOCK_SH : LOCK_EX)) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return {};
  }
  Entry e;
  e.fd = fd;
  ++(mode == Mode::Shared ? e.shared : e.exclusive);
  entries()[key] = e;
  return Hold(key, mode, generation);
}

bool FolderLock::heldHere(const std::string& folder, Mode mode) {
  std::lock_guard<std::mutex> lock(entriesMutex);
  forgetIfForked();
  const auto found = entries().find(keyOf(folder));
  if (found == entries().end()) return false;
  return mode == Mode::Shared || found->second.exclusive > 0;
}

bool FolderLock::heldElsewhereExclusively(const std::string& folder) {
  if (heldHere(folder, Mode::Shared)) return false;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // A shared lock is refused only while somebody holds the exclusive one; taken, it goes with
  // the descriptor.
  const bool refused = !lockNow(fd, LOCK_SH) && errno == EWOULDBLOCK;
  ::close(fd);
  return refused;
}

FolderLock::Hold::~Hold() { release(); }

FolderLock::Hold::Hold(Hold&& other) noexcept
    : key_(std::move(other.key_)), mode_(other.mode_), generation_(other.generation_) {
  other.key_.clear();
}

FolderLock::Hold& FolderLock::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    release();
    key_ = std::move(other.key_);
    mode_ = other.mode_;
    generation_ = other.generation_;
    other.key_.clear();
  }
  return *this;
}

void FolderLock::Hold::release() {
  if (key_.empty()) return;
  const std::string key = std::move(key_);
  key_.clear();
  std::lock_guard<std::mutex> lock(entriesMutex);
  if (owner != ::getpid() || generation_ != generation) return;  // the parent's, before a fork
  auto found = entries().find(key);
  if (found == entries().end()) return;
  Entry& e = found->second;
  int& count = mode_ == Mode::Shared ? e.shared : e.exclusive;
  if (count > 0) --count;
  if (e.shared == 0 && e.exclusive == 0) {
    ::close(e.fd);
    entries().erase(found);
  } else if (mode_ == Mode::Exclusive && e.exclusive == 0) {
    retakeShared(e.fd);
  }
}

}  // namespace qv::files
