#include "platform/files/OwnDescriptors.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <span>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace qv::files {

namespace {

// The calling thread's own table of descriptors, holding of the process's only those kept (and
// the standard three): what the thread opens and closes from then on is its own alone.
bool ownDescriptorTable(std::span<const int> kept) {
  std::vector<unsigned> keep;
  for (int fd : kept)
    if (fd > 2) keep.push_back(static_cast<unsigned>(fd));
  std::sort(keep.begin(), keep.end());
  // The runs of descriptors between those kept, from the first after the standard three.
  std::vector<std::pair<unsigned, unsigned>> runs;
  unsigned from = 3;
  for (unsigned fd : keep) {
    if (fd > from) runs.emplace_back(from, fd - 1);
    from = std::max(from, fd + 1);
  }
  runs.emplace_back(from, ~0U);
  if (::close_range(runs.front().first, runs.front().second, CLOSE_RANGE_UNSHARE) == 0) {
    for (std::size_t i = 1; i < runs.size(); ++i) ::close_range(runs[i].first, runs[i].second, 0);
    return true;
  }
  // A system without close_range: the table copied, and the process's descriptors in the copy
  // closed (a descriptor closed in the copy lets go of no lock the process's table holds).
  if (::unshare(CLONE_FILES) != 0) return false;
  const unsigned last = static_cast<unsigned>(::sysconf(_SC_OPEN_MAX));
  for (const auto& [first, end] : runs)
    for (unsigned fd = first; fd <= end && fd < last; ++fd) ::close(static_cast<int>(fd));
  return true;
}

int onOwnDescriptor(const std::string& path, const std::function<void(int fd)>& work,
                    std::span<const int> kept) {
  if (!ownDescriptorTable(kept)) return errno ? errno : ENOSYS;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct Closed {
    int fd;
    ~Closed() { ::close(fd); }
  } closed{fd};
  work(fd);
  return 0;
}

}  // namespace

int readOnOwnDescriptor(const std::string& path, const std::function<void(int fd)>& work,
                        std::initializer_list<int> kept) {
  return onOwnDescriptor(path, work, std::span<const int>(kept.begin(), kept.size()));
}

int readApart(const std::string& path, const std::function<void(int fd)>& work,
              std::initializer_list<int> kept) {
  int rc = 0;
  std::exception_ptr thrown;
  try {
    std::thread reader([&] {
      try {
        rc = onOwnDescriptor(path, work, std::span<const int>(kept.begin(), kept.size()));
      } catch (...) {
        thrown = std::current_exception();
      }
    });
    reader.join();
  } catch (const std::system_error&) {
    return EAGAIN;
  }
  if (thrown) std::rethrow_exception(thrown);
  return rc;
}

}  // namespace qv::files
