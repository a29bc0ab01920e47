#pragma once

#include <sys/types.h>

#include <atomic>
#include <string>

namespace qv::test {

// Another program holding a database file as the engine holds it: a child process, named as the
// program given (so that the program tells who holds the file), that takes the file's read lock
// (a read transaction, as the backup utility's copy of the company does), its write lock (a
// save begun, as another window of the program takes it) or its exclusive lock (no other
// connection may even read, as while a file is replaced), holds it for holdMs or until letGo()
// or end(), then lets it go and ends.
class OtherHold {
 public:
  enum class Kind { Reading, Writing, Exclusive };
  OtherHold(const std::string& path, Kind kind, int holdMs, const char* program = "QvBackup");
  ~OtherHold();
  OtherHold(const OtherHold&) = delete;
  OtherHold& operator=(const OtherHold&) = delete;

  // Whether the child took the lock.
  bool held() const { return held_; }
  // Lets the lock go now, without waiting for the child: a test lets it go from inside the wait
  // on it once it has seen what it waits for, however long that took.
  void letGo();
  // Lets the lock go now and waits for the child to end.
  void end();

 private:
  int ready_[2] = {-1, -1};
  int go_[2] = {-1, -1};
  pid_t pid_ = 0;
  bool held_ = false;
  std::atomic<bool> letGo_ = false;
};

}  // namespace qv::test
