#include "support/OtherProgram.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qv::test {

OtherProgram::OtherProgram(const std::string& folder, qv::files::FolderLock::Mode mode,
                           const char* programName) {
  if (pipe(ready_) != 0 || pipe(go_) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    if (programName) ::prctl(PR_SET_NAME, programName);
    const qv::files::FolderLock::Hold hold = qv::files::FolderLock::tryTake(folder, mode);
    const char said = hold ? 'y' : 'n';
    (void)!::write(ready_[1], &said, 1);
    char c;
    (void)!::read(go_[0], &c, 1);
    _exit(0);
  }
  char said = 'n';
  (void)!::read(ready_[0], &said, 1);
  took_ = said == 'y';
}

OtherProgram::~OtherProgram() {
  end();
  for (int fd : {ready_[0], ready_[1], go_[0], go_[1]})
    if (fd >= 0) ::close(fd);
}

void OtherProgram::end() {
  if (pid_ <= 0) return;
  (void)!::write(go_[1], "g", 1);
  waitpid(pid_, nullptr, 0);
  pid_ = 0;
}

void OtherProgram::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = 0;
}

}  // namespace qv::test
