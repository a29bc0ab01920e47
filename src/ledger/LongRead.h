#pragma once

#include <memory>
#include <optional>

struct sqlite3;

namespace qv::db {
class Database;
class FileReadAhead;
}  // namespace qv::db

namespace qv::ledger {

// A read through much of the books (a statement's items, the look-up window's balances). While
// it lasts the file is read ahead into the system's cache on a thread of its own, front to back
// in long runs (FileReadAhead), so that the engine meets its pages there rather than waiting on
// the disk for each one in turn, and, when asked, the connection keeps that many KiB of pages of
// its own (a long listing's sort and look-ups across the table stay in memory); its own setting
// comes back after. The engine reads the file as it always does, never through a memory map: a
// read error of the disk, or a file another program shortens, is then an error the read reports,
// not the end of the program.
class LongRead {
 public:
  explicit LongRead(qv::db::Database& books, long long cacheKiB = 0);
  ~LongRead();
  LongRead(const LongRead&) = delete;
  LongRead& operator=(const LongRead&) = delete;

 private:
  sqlite3* db_;
  std::optional<long long> usualCache_;
  std::unique_ptr<qv::db::FileReadAhead> ahead_;
};

}  // namespace qv::ledger
