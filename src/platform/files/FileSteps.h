#pragma once

#include <atomic>
#include <cstddef>
#include <string>

// The single file steps of the program's whole-or-nothing file work (restores, compactions,
// backups, company copies, company deletes): one rename, link, unlink, write or sync each, and
// the hold a work folder's maker takes of it just after its making (WorkFolder). A test
// can make the Nth step from now fail, or end the process there as a power cut or a kill would, as
// qv::db::StepFault does for database steps. The program never arms it; while it is not armed
// a step costs one test of a flag.
namespace qv::files {

class FileFault {
 public:
  // The nth step from now (1 = the next) fails with the given errno; the count starts again.
  static void failStep(long n, int error = 5 /* EIO */);
  // The process is killed (SIGKILL) when it reaches the nth step, before taking it.
  static void killAtStep(long n);
  // The process stops (SIGSTOP) when it reaches the nth step, before taking it, as a program
  // stalled in the middle of its work; sent SIGCONT, it takes the step and goes on.
  static void stopAtStep(long n);
  // No step fails any more; the count is kept.
  static void disarm();
  // Steps taken since failStep or killAtStep, the failed one included.
  static long steps();
  // Whether the armed step was reached (and failed).
  static bool fired();

  // While set, the writes of a file copy (FileOps::copyFile) fail as on a full disk (ENOSPC):
  // a test's full disk sets it beside its refusal of the database files' writes.
  static void fillDisk(bool full) { filled_.store(full, std::memory_order_relaxed); }
  static bool diskFilled() { return filled_.load(std::memory_order_relaxed); }

  // Called before each step: true, with errno set, when the step must fail.
  static bool point() {
    if (armed_.load(std::memory_order_relaxed)) [[unlikely]]
      return count();
    return false;
  }

 private:
  static bool count();
  static inline std::atomic<bool> armed_{false};
  static inline std::atomic<bool> filled_{false};
};

// Each returns 0 or the errno of the failure.
namespace step {
// Renames, replacing an existing target.
int rename(const std::string& from, const std::string& to);
// Renames; fails with EEXIST when the target exists (a folder included).
int renameNoReplace(const std::string& from, const std::string& to);
// Gives `to` a second name for `from`'s file (fails when `to` exists).
int link(const std::string& from, const std::string& to);
// Removes a file; an absent file is no failure.
int unlink(const std::string& path);
// Writes the whole buffer.
int write(int fd, const void* data, std::size_t size);
int sync(int fd);
int syncFile(const std::string& path);
int syncFolder(const std::string& folder);
// Takes hold of a folder just made: opens it (a link in its place is refused) and takes its
// lock (flock, exclusive or shared), waiting for it; the descriptor goes into *fd. Until then
// nothing tells the folder from what a run cut off left, and a start of another program may
// remove it (the open then fails with ENOENT, or the name no longer names what was opened).
int holdFolder(const std::string& folder, bool exclusive, int* fd);
}  // namespace step

}  // namespace qv::files
