#include "reports/FileReadAhead.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <vector>

namespace qv::reports {

namespace {

#ifndef MADV_POPULATE_READ
constexpr int MADV_POPULATE_READ = 22;  // Linux 5.14
#endif

constexpr off_t kChunk = off_t{8} << 20;

// The pages of [offset, offset + length) read into the cache: mapped and populated, which
// copies nothing, or read through where the system cannot populate a mapping.
void readChunk(int fd, const char* mapped, off_t offset, off_t length, std::vector<char>& buffer) {
  if (mapped && ::madvise(const_cast<char*>(mapped) + offset, static_cast<size_t>(length),
                          MADV_POPULATE_READ) == 0)
    return;
  if (buffer.empty()) buffer.resize(size_t{1} << 20);
  for (off_t at = offset; at < offset + length;) {
    const ssize_t got = ::pread(fd, buffer.data(),
                                static_cast<size_t>(std::min<off_t>(
                                    static_cast<off_t>(buffer.size()), offset + length - at)),
                                at);
    if (got <= 0) return;
    at += got;
  }
}

void readThrough(const std::string& path, const std::atomic<bool>& stop) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    void* map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    const char* mapped = map == MAP_FAILED ? nullptr : static_cast<const char*>(map);
    std::vector<char> buffer;
    for (off_t at = 0; at < st.st_size && !stop.load(std::memory_order_relaxed); at += kChunk)
      readChunk(fd, mapped, at, std::min(kChunk, st.st_size - at), buffer);
    if (mapped) ::munmap(map, static_cast<size_t>(st.st_size));
  }
  ::close(fd);
}

}  // namespace

FileReadAhead::FileReadAhead(const std::string& path) {
  // Only a help: without a thread the reader reads the pages itself.
  try {
    thread_ = std::thread([this, path] { readThrough(path, stop_); });
  } catch (const std::system_error&) {
  }
}

FileReadAhead::~FileReadAhead() {
  stop_.store(true, std::memory_order_relaxed);
  if (thread_.joinable()) thread_.join();
}

}  // namespace qv::reports
