// The read-ahead of the pages a reader of a file names (the count of every page, a level of
// the file's trees at a time): it brings those pages into the system's cache, and what lies
// between pages near each other, in the reader's order; it keeps within its distance of what
// the reader has read; and it stops at once when the reader is done, even while it waits.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/FileReadAhead.h"
#include "support/TempDir.h"

namespace qv::db {
namespace {

constexpr std::uint32_t kPage = 4096;
constexpr std::int64_t kMiB = std::int64_t{1} << 20;

// A file of `bytes` with no block of its own on the disk: its reads are the system's cache
// filled with zeros, as fast as the cache is filled.
std::string sparseFile(const qv::test::TempDir& dir, std::int64_t bytes) {
  const std::string path = dir.file("pages.db");
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::ftruncate(fd, bytes), 0);
  ::close(fd);
  return path;
}

// Which of the file's pages are in the system's cache.
class Residency {
 public:
  explicit Residency(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {
    length_ = static_cast<std::size_t>(::lseek(fd_, 0, SEEK_END));
    map_ = ::mmap(nullptr, length_, PROT_READ, MAP_SHARED, fd_, 0);
  }
  ~Residency() {
    if (map_ != MAP_FAILED) ::munmap(map_, length_);
    ::close(fd_);
  }
  Residency(const Residency&) = delete;
  Residency& operator=(const Residency&) = delete;

  // Out of the cache: false where the system keeps the pages all the same.
  bool drop() {
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
    return residentIn(0, static_cast<std::int64_t>(length_)) == 0;
  }
  // How many pages of [from, to) are in the cache.
  std::size_t residentIn(std::int64_t from, std::int64_t to) const {
    std::vector<unsigned char> pages(static_cast<std::size_t>((to - from) / kPage));
    if (map_ == MAP_FAILED || ::mincore(static_cast<char*>(map_) + from,
                                        static_cast<std::size_t>(to - from), pages.data()) != 0)
      return 0;
    std::size_t n = 0;
    for (unsigned char p : pages) n += p & 1;
    return n;
  }
  bool resident(std::int64_t at) const { return residentIn(at, at + kPage) == 1; }

 private:
  int fd_;
  std::size_t length_ = 0;
  void* map_ = MAP_FAILED;
};

// Waits for the condition, up to a limit (a loaded machine reads late).
template <typename Condition>
bool waitFor(const Condition& condition) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TEST(PagesReadAhead, BringsThePagesNamedAndWhatLiesBetweenNearOnes) {
  qv::test::TempDir dir;
  const std::string path = sparseFile(dir, 64 * kMiB);
  Residency cache(path);
  if (!cache.drop()) GTEST_SKIP() << "the system keeps the file in its cache";
  // Three pages close together (a page apart), one far from them, one further still.
  const std::vector<std::int64_t> named = {10 * kPage, 12 * kPage, 14 * kPage, 20 * kMiB,
                                           40 * kMiB};
  {
    PagesReadAhead ahead(path, named, kPage);
    ahead.readTo(64 * kMiB);
    ASSERT_TRUE(waitFor([&] { return cache.resident(40 * kMiB); }));
  }
  for (std::int64_t at : named) EXPECT_TRUE(cache.resident(at)) << at;
  EXPECT_TRUE(cache.resident(11 * kPage));
  EXPECT_TRUE(cache.resident(13 * kPage));
  // Nothing past the last page named but what the system reads around a page it fetches.
  EXPECT_EQ(cache.residentIn(48 * kMiB, 64 * kMiB), 0u);
}

TEST(PagesReadAhead, KeepsWithinItsDistanceOfTheReaderAndStopsAtOnceWhenItIsDone) {
  qv::test::TempDir dir;
  const std::string path = sparseFile(dir, 512 * kMiB);
  Residency cache(path);
  if (!cache.drop()) GTEST_SKIP() << "the system keeps the file in its cache";
  // A page at every 4 MiB: each its own span.
  std::vector<std::int64_t> named;
  for (std::int64_t at = 0; at < 512 * kMiB; at += 4 * kMiB) named.push_back(at);
  const auto started = std::chrono::steady_clock::now();
  {
    PagesReadAhead ahead(path, named, kPage);
    // Nothing read yet: the pages within its distance of the file's start are read ahead, and
    // it waits there.
    // (Beyond what the system itself reads around a page it fetches: a few MiB at most.)
    ASSERT_TRUE(waitFor([&] { return cache.resident(128 * kMiB); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(cache.residentIn(160 * kMiB, 512 * kMiB), 0u);
    // The reader goes on: so does the read-ahead.
    ahead.readTo(200 * kMiB);
    ASSERT_TRUE(waitFor([&] { return cache.resident(328 * kMiB); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(cache.residentIn(360 * kMiB, 512 * kMiB), 0u);
    // Done while it waits: it goes at once, reading nothing more.
  }
  EXPECT_EQ(cache.residentIn(360 * kMiB, 512 * kMiB), 0u);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

}  // namespace
}  // namespace qv::db
