/*
 * Forks child processes that stand for other programs, so that a test can see file work killed,
 * stalled, or a file held open elsewhere. The two step helpers arm FileFault in the child alone
 * and learn the outcome from waitpid, while OpenInAnotherProgram gets its answer as one byte
 * through a pipe.
 */
#include "support/FileStepChild.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/FileSteps.h"

namespace qv::test {

namespace {

// The child's end: work run, then out without the parent's exit handlers.
[[noreturn]] void runChild(const std::function<void()>& work) {
  // A throw is swallowed here, so the exit status is 0 whether work returned or threw.
  try {
    work();
  } catch (...) {
  }
  _exit(0);
}

}  // namespace

bool killedAtFileStep(long n, const std::function<void()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    qv::files::FileFault::killAtStep(n);
    runChild(work);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

StoppedAtFileStep::StoppedAtFileStep(long n, const std::function<void()>& work) {
  pid_ = fork();
  if (pid_ == 0) {
    qv::files::FileFault::stopAtStep(n);
    runChild(work);
  }
  int status = 0;
  // WUNTRACED makes waitpid return for a stopped child as well as for an ended one.
  if (waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status)) {
    stopped_ = true;
  } else {
    pid_ = 0;  // ended before the step
  }
}

StoppedAtFileStep::~StoppedAtFileStep() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

bool StoppedAtFileStep::resume() {
  if (pid_ <= 0) return false;
  ::kill(pid_, SIGCONT);
  int status = 0;
  const pid_t ended = waitpid(pid_, &status, 0);
  // The child has been reaped and its pid may be given out again; zero keeps the destructor from
  // signalling it.
  pid_ = 0;
  return ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

OpenInAnotherProgram::OpenInAnotherProgram(const std::string& path) {
  int ready[2];
  if (pipe(ready) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    // A folder refuses to open for writing with EISDIR, so it is opened for reading instead.
    if (fd < 0 && errno == EISDIR) fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const char said = fd >= 0 ? 'y' : 'n';
    (void)!::write(ready[1], &said, 1);
    for (;;) pause();
  }
  char said = 'n';
  (void)!::read(ready[0], &said, 1);
  opened_ = said == 'y';
  ::close(ready[0]);
  ::close(ready[1]);
}

OpenInAnotherProgram::~OpenInAnotherProgram() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

}  // namespace qv::test
