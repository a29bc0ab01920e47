#pragma once

#include <memory>

namespace qv::db {
class Database;
class FileReadAhead;
}  // namespace qv::db

namespace qv::ledger {

// A read through much of the books (a statement's items, the look-up window's balances). While
// it lasts the file is read ahead into the system's cache on a thread of its own, front to back
// in long runs (FileReadAhead), so that the engine meets its pages there rather than waiting on
// the disk for each one in turn. The engine reads the file as it always does, never through a
// memory map: a read error of the disk, or a file another program shortens, is then an error the
// read reports, not the end of the program.
class LongRead {
 public:
  explicit LongRead(qv::db::Database& books);
  ~LongRead();
  LongRead(const LongRead&) = delete;
  LongRead& operator=(const LongRead&) = delete;

 private:
  std::unique_ptr<qv::db::FileReadAhead> ahead_;
};

}  // namespace qv::ledger
