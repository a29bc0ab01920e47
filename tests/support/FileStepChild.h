#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace qv::test {

// Runs work in a child process that is killed (SIGKILL) when it reaches its nth file step
// (qv::files::FileFault), as a kill or a power cut would end it there; true when it was.
bool killedAtFileStep(long n, const std::function<void()>& work);

// Work in a child process stopped when it reaches its nth file step, as a program stalled in the
// middle of its work: it holds what it holds there (a lock, a file open) until resumed, and then
// goes on to its end. A child left stopped is killed with the object.
class StoppedAtFileStep {
 public:
  StoppedAtFileStep(long n, const std::function<void()>& work);
  ~StoppedAtFileStep();
  StoppedAtFileStep(const StoppedAtFileStep&) = delete;
  StoppedAtFileStep& operator=(const StoppedAtFileStep&) = delete;

  // Whether the child stopped at the step (false when it ended before reaching it).
  bool stopped() const { return stopped_; }
  // Lets the child go on; true when it then ran to its end.
  bool resume();

 private:
  pid_t pid_ = 0;
  bool stopped_ = false;
};

// Another program with a file open for writing (a folder open for reading) and no lock on it, as
// a tool writing a file of its own holds it, until the object goes.
class OpenInAnotherProgram {
 public:
  explicit OpenInAnotherProgram(const std::string& path);
  ~OpenInAnotherProgram();
  OpenInAnotherProgram(const OpenInAnotherProgram&) = delete;
  OpenInAnotherProgram& operator=(const OpenInAnotherProgram&) = delete;

  bool opened() const { return opened_; }

 private:
  pid_t pid_ = 0;
  bool opened_ = false;
};

}  // namespace qv::test
