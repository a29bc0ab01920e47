#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace qv::reports {

// Brings a file into the system's cache on a thread of its own, front to back in long runs, so
// that a reader going through most of it (a read of every line of the books) meets its pages
// there rather than waiting on the disk for each one in turn: the system's own read-ahead
// hints are not taken on every machine. It only reads, and costs next to nothing for a file
// already in the cache. When it goes it stops and waits for its thread.
class FileReadAhead {
 public:
  explicit FileReadAhead(const std::string& path);
  ~FileReadAhead();
  FileReadAhead(const FileReadAhead&) = delete;
  FileReadAhead& operator=(const FileReadAhead&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace qv::reports
