#pragma once

#include <string_view>
#include <vector>

#include "platform/db/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qv::db {

// One prepared SQLite statement, finalized when it goes. The database layer and whoever reads
// a connection directly (the report engine) share it.
class Statement {
 public:
  Statement() = default;
  explicit Statement(sqlite3_stmt* s) : s_(s) {}
  // Prepares SQLite SQL on the connection; a DbError as the engine's failure reads.
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(Statement&& o) noexcept : s_(o.s_) { o.s_ = nullptr; }
  Statement& operator=(Statement&& o) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* get() const { return s_; }
  explicit operator bool() const { return s_ != nullptr; }
  // Binds the values to the statement's "?" in order; 3061 when there are too few.
  void bind(const std::vector<Value>& params);

 private:
  sqlite3_stmt* s_ = nullptr;
};

// The failure `rc` of a statement stepped on the connection directly (a report's own pass over
// the books, the report engine's read), as the layer's own statements tell theirs: a file met
// damaged or that is no database, one another program holds too long, a read-only file or a
// full disk is the layer's DbError in its words (which file, what is wrong, what to do; a
// damaged file is refused every write from then on); any other failure is DbError 3000 with
// the engine's words.
[[noreturn]] void throwStepFailure(sqlite3* db, int rc);
// The same for the connection's last failure.
[[noreturn]] void throwStepFailure(sqlite3* db);

}  // namespace qv::db
