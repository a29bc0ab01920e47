#pragma once

#include <sqlite3.h>

#include <string>

#include "platform/db/Database.h"

namespace qv::test {

// Another program holding a write lock on a database file: a second connection that has begun
// an immediate transaction, until release() or the end of the object. It holds the file longer
// than the program waits for a hold; that wait is made short while it lives (kWaitMs), so that a
// test need not sit through the program's full wait.
class WriteLock {
 public:
  static constexpr int kWaitMs = 750;
  explicit WriteLock(const std::string& path) : savedWait_(qv::db::Database::lockWaitLimit()) {
    qv::db::Database::setLockWaitLimit(kWaitMs);
    if (sqlite3_open(path.c_str(), &db_) == SQLITE_OK)
      held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~WriteLock() {
    release();
    sqlite3_close(db_);
    qv::db::Database::setLockWaitLimit(savedWait_);
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

  bool held() const { return held_; }

  // What a save refused while the lock is held is told, for a file of a company
  // ("CompanyDefault.MDB of Sample Farm"): the lock is another connection of this process, for
  // which the system names no other program.
  static std::string refusal(const std::string& namedFile) {
    return "Another program is still using the company's files (" + namedFile +
           "): the program waited 1 second for it, and nothing was saved.\rWait until it has "
           "finished, then save again.";
  }
  // What a screen that writes as it opens, refused while the lock is held, tells.
  static std::string openingRefusal(const std::string& namedFile) {
    return "Another program is still using the company's files (" + namedFile +
           "): the program waited 1 second for it, and the screen could not open.\rWait until "
           "it has finished, then open the screen again.";
  }
  void release() {
    if (held_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    held_ = false;
  }

 private:
  int savedWait_;
  sqlite3* db_ = nullptr;
  bool held_ = false;
};

}  // namespace qv::test
