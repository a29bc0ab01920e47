/*
 * Wraps single file system calls so that each hands back 0 or an errno, with a fault point in
 * front that can make a chosen one fail, kill the process or stop it. FileFault::point() reads the
 * armed flag and enters count() only while it is set, so steps are counted only then. Opens,
 * closes and lock calls are not counted on their own.
 */
#include "platform/files/FileSteps.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace qv::files {

namespace {
// Atomic: a file may be flushed on a thread while its writing goes on.
long target = 0;
std::atomic<long> taken = 0;
std::atomic<bool> hit = false;
bool killing = false;
bool stopping = false;
int injected = EIO;

// Starts a new count before the caller sets the armed flag; with n of 0 or less that flag stays
// off and steps() remains 0.
void arm(long n) {
  target = n;
  taken = 0;
  hit = false;
}
}  // namespace

void FileFault::failStep(long n, int error) {
  arm(n);
  killing = false;
  stopping = false;
  injected = error;
  armed_.store(n > 0, std::memory_order_relaxed);
}

void FileFault::killAtStep(long n) {
  arm(n);
  killing = true;
  stopping = false;
  armed_.store(n > 0, std::memory_order_relaxed);
}

void FileFault::stopAtStep(long n) {
  arm(n);
  killing = false;
  stopping = true;
  armed_.store(n > 0, std::memory_order_relaxed);
}

void FileFault::disarm() { armed_.store(false, std::memory_order_relaxed); }

long FileFault::steps() { return taken; }

bool FileFault::fired() { return hit; }

bool FileFault::count() {
  // After failStep(3) the first two steps give 1 and 2 and go ahead; the third matches and fails.
  if (++taken != target) return false;
  hit = true;
  // Disarming here makes the fault fire once: the caller's cleanup after it runs normally, and
  // steps() keeps its number.
  armed_.store(false, std::memory_order_relaxed);
  if (killing) ::kill(::getpid(), SIGKILL);
  if (stopping) {
    ::kill(::getpid(), SIGSTOP);
    // Reached once SIGCONT arrives; false lets the step be taken, though fired() is already true.
    return false;
  }
  // Set last, since the step functions return errno straight after point().
  errno = injected;
  return true;
}

namespace step {

int rename(const std::string& from, const std::string& to) {
  if (FileFault::point()) return errno;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int renameNoReplace(const std::string& from, const std::string& to) {
  if (FileFault::point()) return errno;
  // The kernel tests for the target and renames in one operation, so no other process can create
  // the target in between.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  return errno;
}

int link(const std::string& from, const std::string& to) {
  if (FileFault::point()) return errno;
  return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int unlink(const std::string& path) {
  if (FileFault::point()) return errno;
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return 0;
  return errno;
}

int write(int fd, const void* data, std::size_t size) {
  if (FileFault::point()) return errno;
  const char* p = static_cast<const char*>(data);
  // A write may take only part: of 10000 bytes with 4096 taken, p moves on by 4096 and 5904
  // remain.
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int sync(int fd) {
  if (FileFault::point()) return errno;
  return ::fsync(fd) == 0 ? 0 : errno;
}

int syncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int rc = sync(fd);
  ::close(fd);
  return rc;
}

// Syncing the folder itself makes renames, links and removals of its entries last through a power
// cut.
int syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int rc = sync(fd);
  ::close(fd);
  return rc;
}

int holdFolder(const std::string& folder, bool exclusive, int* fd) {
  *fd = -1;
  if (FileFault::point()) return errno;
  const int held = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (held < 0) return errno;
  int rc;
  do rc = ::flock(held, exclusive ? LOCK_EX : LOCK_SH);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Kept before close, which may change errno; *fd is still -1 then.
    const int error = errno;
    ::close(held);
    return error;
  }
  *fd = held;
  return 0;
}

}  // namespace step

}  // namespace qv::files
