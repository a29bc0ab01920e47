// The read-ahead a long scan asks the system for (Database::readAhead).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/DbInternal.h"

namespace qv::db {

namespace {

// The descriptors the read-ahead asks the system through, one a file, kept open: closing any
// descriptor of a database file lets go of every lock the process's connections hold on it (the
// system's locks belong to the process and the file, not to a descriptor), so that a save in
// the middle of its transaction would lose its write lock to another program.
std::mutex readAheadMutex;
std::map<std::string, int>& readAheadFiles() {
  static std::map<std::string, int> files;
  return files;
}

}  // namespace

namespace detail {

int readAheadDescriptor(const std::string& key, const std::string& path) {
  std::lock_guard<std::mutex> lock(readAheadMutex);
  struct stat now {};
  if (::stat(path.c_str(), &now) != 0) return -1;
  auto& files = readAheadFiles();
  if (const auto kept = files.find(key); kept != files.end()) {
    struct stat held {};
    if (::fstat(kept->second, &held) == 0 && held.st_ino == now.st_ino && held.st_dev == now.st_dev)
      return kept->second;
    // Another file stands under the name now (a restore): the descriptor is of the file that
    // went, on which no connection of the program works any more.
    ::close(kept->second);
    files.erase(kept);
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) files[key] = fd;
  return fd;
}

}  // namespace detail

void Database::readAhead() const {
  // A descriptor of its own: the connection's reads keep their pattern, the system reads the
  // file's pages in long runs.
  const int fd = detail::readAheadDescriptor(impl_->key, impl_->path);
  if (fd >= 0) ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
}

}  // namespace qv::db
