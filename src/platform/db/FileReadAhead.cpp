#include "platform/db/FileReadAhead.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "platform/db/Database.h"
#include "platform/files/OwnDescriptors.h"

namespace qv::db {

namespace {

#ifndef MADV_POPULATE_READ
constexpr int MADV_POPULATE_READ = 22;  // Linux 5.14
#endif

constexpr off_t kChunk = off_t{8} << 20;
// Pages at most this far apart are read as one span, with what lies between them.
constexpr std::int64_t kPagesGap = std::int64_t{1} << 20;
// How far beyond the reader pages are read ahead.
constexpr std::int64_t kPagesAhead = std::int64_t{128} << 20;

// Whether every page of a mapping of the file is in the system's cache already (a mapping not
// populated: the system only looks its pages up).
bool allResident(void* map, size_t length, std::vector<unsigned char>& residency) {
  static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  residency.resize((length + page - 1) / page);
  if (::mincore(map, length, residency.data()) != 0) return false;
  return std::all_of(residency.begin(), residency.end(), [](unsigned char c) { return c & 1; });
}

// The pages of [offset, offset + length) read into the cache: a mapping of them populated and let
// go, which copies nothing and touches none of the mapped memory (the system tells a page it
// cannot read as a failure, not by a fault), or read through where the system cannot populate a
// mapping. False when the file ends before them or cannot be read.
bool readChunk(int fd, off_t offset, off_t length, std::vector<char>& buffer,
               std::vector<unsigned char>& residency) {
  void* map = ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_SHARED, fd, offset);
  if (map != MAP_FAILED) {
    // Pages already in the cache are left as they are: populating their mapping would only make
    // and tear down page tables (and have the reader's processor told of it) for nothing.
    if (allResident(map, static_cast<size_t>(length), residency)) {
      ::munmap(map, static_cast<size_t>(length));
      return true;
    }
    const bool populated = ::madvise(map, static_cast<size_t>(length), MADV_POPULATE_READ) == 0;
    ::munmap(map, static_cast<size_t>(length));
    if (populated) return true;
  }
  if (buffer.empty()) buffer.resize(size_t{1} << 20);
  for (off_t at = offset; at < offset + length;) {
    const ssize_t got = ::pread(fd, buffer.data(),
                                static_cast<size_t>(std::min<off_t>(
                                    static_cast<off_t>(buffer.size()), offset + length - at)),
                                at);
    if (got <= 0) return false;
    at += got;
  }
  return true;
}

// The file's run `part` of `parts` runs of equal length (whole chunks), front to back.
void readThrough(int fd, int part, int parts, const std::atomic<bool>& stop) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size <= 0) return;
  const off_t chunks = (st.st_size + kChunk - 1) / kChunk;
  const off_t from = chunks * part / parts * kChunk;
  const off_t to = std::min<off_t>(st.st_size, chunks * (part + 1) / parts * kChunk);
  std::vector<char> buffer;
  std::vector<unsigned char> residency;
  for (off_t at = from; at < to && !stop.load(std::memory_order_relaxed); at += kChunk)
    if (!readChunk(fd, at, std::min(kChunk, to - at), buffer, residency)) break;
}

}  // namespace

FileReadAhead::FileReadAhead(const Database& file) : FileReadAhead(file.path()) {}

FileReadAhead::FileReadAhead(const std::string& path, int readers) {
  const int parts = std::max(1, readers);
  // Only a help: without a thread the reader reads the pages itself.
  try {
    for (int part = 0; part < parts; ++part)
      // Each reads through a descriptor of its thread's own table: see OwnDescriptors.h.
      threads_.emplace_back([this, path, part, parts] {
        qv::files::readOnOwnDescriptor(path, [&](int fd) { readThrough(fd, part, parts, stop_); });
      });
  } catch (const std::system_error&) {
  }
}

PagesReadAhead::PagesReadAhead(const std::string& path, const std::vector<std::int64_t>& offsets,
                               std::uint32_t pageSize, int handedAhead) {
  // The spans to read, each at most a chunk long.
  std::vector<std::pair<off_t, off_t>> spans;
  for (const std::int64_t at : offsets) {
    if (!spans.empty()) {
      auto& [from, length] = spans.back();
      if (at >= from + length && at - (from + length) <= kPagesGap &&
          at + pageSize - from <= kChunk) {
        length = static_cast<off_t>(at + pageSize - from);
        continue;
      }
    }
    spans.emplace_back(static_cast<off_t>(at), static_cast<off_t>(pageSize));
  }
  // Only a help: without a thread the reader reads the pages itself.
  try {
    thread_ = std::thread([this, path, handedAhead, spans = std::move(spans)] {
      qv::files::readOnOwnDescriptor(path, [&](int fd) {
        std::vector<char> buffer;
        std::vector<unsigned char> residency;
        std::size_t handed = 0;  // the spans handed to the system so far
        for (std::size_t i = 0; i < spans.size(); ++i) {
          const auto& [from, length] = spans[i];
          for (std::int64_t read = readTo_.load();
               from - kPagesAhead > read && !stop_.load(std::memory_order_relaxed);
               read = readTo_.load())
            readTo_.wait(read);
          if (stop_.load(std::memory_order_relaxed)) return;
          // The next spans the system reads while this one is read (a hint: what it cannot
          // read, the reader is told when it reads it).
          for (handed = std::max(handed, i + 1);
               handed < spans.size() && handed <= i + static_cast<std::size_t>(handedAhead);
               ++handed)
            ::posix_fadvise(fd, spans[handed].first, spans[handed].second, POSIX_FADV_WILLNEED);
          if (!readChunk(fd, from, length, buffer, residency)) return;
        }
      });
    });
  } catch (const std::system_error&) {
  }
}

PagesReadAhead::~PagesReadAhead() {
  stop_.store(true);
  readTo_.store(std::numeric_limits<std::int64_t>::max());
  readTo_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void PagesReadAhead::readTo(std::int64_t offset) {
  readTo_.store(offset);
  readTo_.notify_all();
}

FileReadAhead::~FileReadAhead() {
  stop_.store(true, std::memory_order_relaxed);
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
}

}  // namespace qv::db
