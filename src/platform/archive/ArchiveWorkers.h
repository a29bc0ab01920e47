// The helpers the archive's writer and reader share: the threads that digest, and hand the disk
// what is written, beside the work, and libzip's words for what went wrong.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>
#include <zip.h>

#include <QByteArrayView>
#include <QCryptographicHash>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace qv::archive::detail {

inline std::string archiveMessage(zip_t* za) { return za ? zip_strerror(za) : "unknown error"; }

inline std::string openMessage(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// A thread of its own for a helper that works beside its owner, woken through wake_ and told by
// stop to finish what it holds; none where the system has no thread to spare (running false),
// and then the owner does the work itself. The helper starts it last in its constructor and
// stops it first in its destructor, so that the thread never sees it half made.
class Worker {
 public:
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

 protected:
  Worker() = default;
  ~Worker() = default;
  template <class Work>
  void start(Work work) {
    try {
      thread_ = std::thread(std::move(work));
    } catch (const std::system_error&) {
    }
  }
  // Tells the thread it is done, and waits for it.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }
  bool running() const { return thread_.joinable(); }

  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;

 private:
  std::thread thread_;
};

// The digest of an entry as the archive holds it, taken on a thread of its own from copies of
// the bytes read, so that the reading never waits for it.
class StreamDigest : Worker {
 public:
  explicit StreamDigest(std::uint16_t method) {
    const unsigned char head[] = {'q',
                                  'v',
                                  ' ',
                                  'e',
                                  'n',
                                  't',
                                  'r',
                                  'y',
                                  static_cast<unsigned char>(method),
                                  static_cast<unsigned char>(method >> 8)};
    hash_.addData(QByteArrayView(head, sizeof head));
    // With no thread to spare, the reader digests as it reads.
    start([this] { work(); });
  }
  ~StreamDigest() { stop(); }

  void add(const char* data, std::size_t n) {
    if (!running()) {
      hash_.addData(QByteArrayView(data, static_cast<qsizetype>(n)));
      return;
    }
    {
      std::lock_guard lock(mutex_);
      waiting_.emplace_back(data, n);
    }
    wake_.notify_one();
  }
  std::array<unsigned char, 32> finish() {
    stop();
    std::array<unsigned char, 32> digest{};
    const QByteArrayView result = hash_.resultView();
    std::memcpy(digest.data(), result.data(), digest.size());
    return digest;
  }

 private:
  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return done_ || !waiting_.empty(); });
      std::vector<std::string> taken;
      taken.swap(waiting_);
      lock.unlock();
      for (const std::string& bytes : taken)
        hash_.addData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
      lock.lock();
      if (done_ && waiting_.empty()) return;
    }
  }

  QCryptographicHash hash_{QCryptographicHash::Blake2b_256};
  std::vector<std::string> waiting_;
};

// Hands the disk what a writer has written, run by run, on a thread of its own (a hint: the
// flush that follows is what makes the file durable, and it hears of any failure).
class DiskFeed : Worker {
 public:
  static constexpr std::uint64_t kRun = 8 << 20;

  explicit DiskFeed(int fd) : fd_(fd) {
    // With no thread to spare, the caller's flush does it all.
    start([this] { work(); });
  }
  ~DiskFeed() { finish(); }

  void reached(std::uint64_t bytes) {
    {
      std::lock_guard lock(mutex_);
      written_ = bytes;
      if (written_ - handed_ < kRun) return;
    }
    wake_.notify_one();
  }
  // Hands what is left, and stops.
  void finish() { stop(); }

 private:
  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return done_ || written_ - handed_ >= kRun; });
      const std::uint64_t from = handed_, to = written_;
      if (to > from) {
        lock.unlock();
        ::sync_file_range(fd_, static_cast<off_t>(from), static_cast<off_t>(to - from),
                          SYNC_FILE_RANGE_WRITE);
        lock.lock();
        handed_ = to;
      }
      if (done_ && handed_ == written_) return;
    }
  }

  const int fd_;
  std::uint64_t written_ = 0, handed_ = 0;
};

}  // namespace qv::archive::detail
