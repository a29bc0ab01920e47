#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/db/FileChecks.h"

namespace qv::test {

// The program's own check of a file kept going on: begun at once, it waits at its beginning,
// before it reads the file, until it is let go (at the latest after a minute, or when this
// ends).
class HeldCheck {
 public:
  explicit HeldCheck(std::string path) : path_(std::move(path)) {
    qv::db::FileChecks::setBeginsObserver([this](const std::string&) {
      std::unique_lock<std::mutex> lock(mutex_);
      letGo_.wait_for(lock, std::chrono::seconds(60), [this] { return go_; });
    });
    qv::db::FileChecks::start({path_});
  }
  ~HeldCheck() {
    letGo();
    qv::db::FileChecks::waitFor({path_}, 60000);
    qv::db::FileChecks::setBeginsObserver({});
  }
  HeldCheck(const HeldCheck&) = delete;
  HeldCheck& operator=(const HeldCheck&) = delete;

  void letGo() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      go_ = true;
    }
    letGo_.notify_all();
  }

 private:
  std::string path_;
  std::mutex mutex_;
  std::condition_variable letGo_;
  bool go_ = false;
};

}  // namespace qv::test
