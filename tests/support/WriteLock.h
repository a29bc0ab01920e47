#pragma once

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Whether another process finds the engine's lock on the file taken, as the system tells it: the
// child asks the system alone (the engine in a copy of this process would go by what this one
// holds). The write lock is the engine's reserved byte, which a save takes as it begins; a read
// lock is one on its range of shared bytes, which a reader holds and a writer must have alone to
// commit.
enum class EngineLock { Write, Read };
inline bool lockTakenForOthers(const std::string& path, EngineLock lock = EngineLock::Write) {
  const pid_t child = fork();
  if (child == 0) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct flock wanted {};
    wanted.l_type = F_WRLCK;
    wanted.l_whence = SEEK_SET;
    wanted.l_start = lock == EngineLock::Write ? 0x40000001 : 0x40000002;
    wanted.l_len = lock == EngineLock::Write ? 1 : 510;
    const bool taken = fd >= 0 && ::fcntl(fd, F_GETLK, &wanted) == 0 && wanted.l_type != F_UNLCK;
    _exit(taken ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

inline bool writeLockTakenForOthers(const std::string& path) {
  return lockTakenForOthers(path, EngineLock::Write);
}

}  // namespace qv::test
