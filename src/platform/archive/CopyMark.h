#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace qv::archive {

// How far the copy of a file has come, told by the thread that copies it to the threads that
// read the copy as it grows: the size the copy will have, once it is known, and the bytes
// written so far. A failed copy releases every reader waiting on it.
class CopyMark {
 public:
  // The copy is begun and will hold `size` bytes.
  void begin(std::uint64_t size) {
    {
      std::lock_guard lock(mutex_);
      size_ = size;
    }
    changed_.notify_all();
  }
  // The copy holds its first `bytes`.
  void reached(std::uint64_t bytes) {
    {
      std::lock_guard lock(mutex_);
      reached_ = bytes;
    }
    changed_.notify_all();
  }
  // The copy will come no further.
  void fail() {
    {
      std::lock_guard lock(mutex_);
      failed_ = true;
    }
    changed_.notify_all();
  }

  // Waits for the copy's size; nullopt when the copy failed first.
  std::optional<std::uint64_t> size() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return size_ || failed_; });
    return size_;
  }
  // Waits until the copy holds its first `end` bytes; false when the copy failed first.
  bool waitFor(std::uint64_t end) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return reached_ >= end || failed_; });
    return reached_ >= end;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::optional<std::uint64_t> size_;
  std::uint64_t reached_ = 0;
  bool failed_ = false;
};

}  // namespace qv::archive
