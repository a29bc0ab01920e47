#pragma once

#include <sys/types.h>

#include <string>

#include "platform/files/FolderLock.h"

namespace qv::test {

// Another program on the same folder: a child process that takes the folder's lock in the mode
// (a shared hold as the accounting program's open databases take it, an exclusive one as the
// backup utility's restores and compactions do), says whether it got it, and holds it until it
// is told to go or is killed. Named, the child is that program as the system names it
// ("QvAcct").
class OtherProgram {
 public:
  OtherProgram(const std::string& folder, qv::files::FolderLock::Mode mode,
               const char* programName = nullptr);
  ~OtherProgram();
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  bool took() const { return took_; }
  // Lets the folder go and ends.
  void end();
  void kill();

 private:
  int ready_[2] = {-1, -1};
  int go_[2] = {-1, -1};
  pid_t pid_ = 0;
  bool took_ = false;
};

}  // namespace qv::test
