#pragma once

#include <optional>

struct sqlite3;

namespace qv::db {
class Database;
}

namespace qv::ledger {

// A read through much of the books (a statement's items, the look-up window's balances). While
// it lasts the connection reads the file through a memory map, so that the engine takes each
// page where the system keeps it instead of copying it into a cache of its own page by page
// (on books of a million transactions that copying was most of the look-up's processor time),
// and, when asked, keeps that many KiB of pages of its own (a long listing's sort and look-ups
// across the table stay in memory). The connection's own settings come back after. The read is
// made inside a transaction of the connection's, so that no other program can shorten the file
// while it is mapped.
class LongRead {
 public:
  explicit LongRead(qv::db::Database& books, long long cacheKiB = 0);
  ~LongRead();
  LongRead(const LongRead&) = delete;
  LongRead& operator=(const LongRead&) = delete;

 private:
  sqlite3* db_;
  std::optional<long long> usualCache_, usualMap_;
};

}  // namespace qv::ledger
