#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace qv::db {

class Database;

// Brings a database's file into the system's cache on a thread of its own, front to back in long
// runs, so that a reader going through most of it (a read of every line of the books, a
// statement's items) meets its pages there rather than waiting on the disk for each one in turn:
// the system's own read-ahead hints are not taken on every machine. It only reads, never through
// memory the file is mapped into (a read error or a file shortened meanwhile is told to it as a
// failed read, which ends the read-ahead), and through a descriptor of its thread's own table
// of descriptors, so that closing it lets go of none of the locks the program's
// connections hold on the file, and nothing of it stays open once it has gone. It costs next to
// nothing for a file already in the cache. When it goes it stops and waits for its thread.
class FileReadAhead {
 public:
  explicit FileReadAhead(const Database& file);
  // A database file by its path (a check on a connection of its own). With more than one
  // reader, the file is read as that many runs of equal length side by side, each front to back
  // on a thread of its own: a disk that serves several reads at once fills the cache sooner (a
  // check whose parts go all over the file at once).
  explicit FileReadAhead(const std::string& path, int readers = 1);
  ~FileReadAhead();
  FileReadAhead(const FileReadAhead&) = delete;
  FileReadAhead& operator=(const FileReadAhead&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// Brings the pages a reader of a database file will read next into the system's cache, in the
// order it reads them, on a thread of its own (as FileReadAhead, only reading, through a
// descriptor of its thread's own table): for a reader that knows which pages it needs, all over
// the file (a level of the file's trees). Pages near each other are read as one span with what
// lies between them (the pages of the levels below, which the reader meets next), and never
// more than a few tens of megabytes beyond what the reader has said it has read, so that what
// is read ahead is still in the cache when it is met. With `handedAhead`, that many spans after
// the one it reads are handed to the system to read meanwhile, so that the disk always has some
// to read: where the reader has processors to spare for what the system does with them.
class PagesReadAhead {
 public:
  // `offsets`: where each page begins, in the file's order; each `pageSize` bytes long.
  PagesReadAhead(const std::string& path, const std::vector<std::int64_t>& offsets,
                 std::uint32_t pageSize, int handedAhead = 0);
  ~PagesReadAhead();
  PagesReadAhead(const PagesReadAhead&) = delete;
  PagesReadAhead& operator=(const PagesReadAhead&) = delete;

  // The reader has read what lies before `offset`.
  void readTo(std::int64_t offset);

 private:
  std::atomic<bool> stop_{false};
  std::atomic<std::int64_t> readTo_{0};
  std::thread thread_;
};

}  // namespace qv::db
