#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace qv::bench {

// The books read into the system's cache front to back in long runs, on a thread of its own,
// while the lines are read (as the program reads them ahead): the file mapped and populated 8 MB
// at a time, a run already in the cache left as it is (or read through where the system cannot
// populate a mapping) until it is told to stop. With `part` of `parts`, only that run of the file
// (the runs of equal length, in whole 8 MB steps), so that several read side by side.
class PlainReadAhead {
 public:
  explicit PlainReadAhead(const std::string& path, int part = 0, int parts = 1)
      : thread_([this, path, part, parts] {
          const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
          if (fd < 0) return;
          struct stat st {};
          if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            const auto size = static_cast<size_t>(st.st_size);
            void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
            std::vector<char> buffer(size_t{1} << 20);
            std::vector<unsigned char> resident;
            const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
            const size_t step = size_t{8} << 20, steps = (size + step - 1) / step;
            const size_t from = steps * static_cast<size_t>(part) / static_cast<size_t>(parts) * step;
            const size_t to = std::min(
                size, steps * static_cast<size_t>(part + 1) / static_cast<size_t>(parts) * step);
            for (size_t at = from; at < to && !stop_; at += step) {
              const size_t n = std::min(to - at, step);
              char* run = static_cast<char*>(map) + at;
              // A run already in the cache is left as it is, as the program leaves it.
              resident.resize((n + page - 1) / page);
              if (map != MAP_FAILED && ::mincore(run, n, resident.data()) == 0 &&
                  std::all_of(resident.begin(), resident.end(),
                              [](unsigned char c) { return c & 1; }))
                continue;
              if (map != MAP_FAILED && ::madvise(run, n, 22) == 0)
                continue;  // 22: MADV_POPULATE_READ
              for (size_t done = 0; done < n;) {
                const ssize_t got = ::pread(fd, buffer.data(), std::min(buffer.size(), n - done),
                                            static_cast<off_t>(at + done));
                if (got <= 0) break;
                done += static_cast<size_t>(got);
              }
            }
            if (map != MAP_FAILED) ::munmap(map, size);
          }
          ::close(fd);
        }) {}
  ~PlainReadAhead() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace qv::bench
