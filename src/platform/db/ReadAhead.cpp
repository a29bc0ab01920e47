// The read-ahead a long scan asks the system for (Database::readAhead), and the descriptors the
// read-aheads read through.

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <system_error>
#include <thread>

#include "platform/db/Database.h"
#include "platform/db/DbInternal.h"

namespace qv::db {

namespace detail {

namespace {

// The calling thread's own table of descriptors, with none of the process's in it: what the
// thread opens and closes from then on is its own alone.
bool ownDescriptorTable() {
  if (::close_range(3, ~0U, CLOSE_RANGE_UNSHARE) == 0) return true;
  // A system without close_range: the table copied, and the process's descriptors in the copy
  // closed (a descriptor closed in the copy lets go of no lock the process's table holds).
  if (::unshare(CLONE_FILES) != 0) return false;
  const int last = static_cast<int>(::sysconf(_SC_OPEN_MAX));
  for (int fd = 3; fd < last; ++fd) ::close(fd);
  return true;
}

}  // namespace

bool onOwnDescriptor(const std::string& path, const std::function<void(int fd)>& work) {
  if (!ownDescriptorTable()) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  work(fd);
  ::close(fd);
  return true;
}

}  // namespace detail

void Database::readAhead() const {
  // On a thread of its own, for a table of descriptors of its own: the hint is given and the
  // thread goes, and the system reads the file's pages in long runs while the connection reads.
  const std::string path = impl_->path;
  try {
    std::thread([path] {
      detail::onOwnDescriptor(path, [](int fd) { ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED); });
    }).join();
  } catch (const std::system_error&) {
    // Only a hint: without a thread the connection reads the pages itself.
  }
}

}  // namespace qv::db
