#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files/FolderLock.h"

namespace qv::files {

// A file step that failed, with its errno and a text that says what and where.
class FileError : public std::runtime_error {
 public:
  FileError(int error, const std::string& text) : std::runtime_error(text), error_(error) {}
  int error() const { return error_; }

 private:
  int error_;
};

// Replaces a set of files of one folder as one: afterwards the folder holds either every old
// file or every new one, also when the process is killed or the machine stops at any step.
//
// Each new file is first written complete under a staging name beside its target (stage()).
// A manifest in the folder names the staged files before any of them is made, so that a run
// cut off while writing them leaves nothing anyone takes for a file of the folder. commit()
// syncs them, records in the manifest the file each target was and each staged file is, keeps
// every old file under a second name and renames the staged files over their targets; then the
// old files and the manifest go.
//
// settle() is the rule every program runs on a folder before it opens any file of it: a set
// cut off before its commit is removed; one cut off during its renames is finished, unless a
// target still waiting was changed since (work done on it is never overwritten): then the set
// is rolled back to the old files, keeping any that was changed since its replacement. A set
// that another process is working on now is left to it.
//
// A set holds the folder's lock (FolderLock) exclusively from its making to its end, so that no
// other process has a file of the folder open while its files are read, staged and replaced;
// use() is how a program takes the folder to work on its files in place.
class ReplacementSet {
 public:
  // Settles what an earlier run left in the folder, then takes the folder for this set.
  // Throws FileError EBUSY when another process has the folder (a file of it open, or a set of
  // its own).
  explicit ReplacementSet(const std::string& folder);
  // A set not committed takes its staged files and its manifest away.
  ~ReplacementSet();
  ReplacementSet(const ReplacementSet&) = delete;
  ReplacementSet& operator=(const ReplacementSet&) = delete;

  // The path to write the new content of folder/target into: folder/stagingName, or a hidden
  // name made from the target's. Names are plain file names. Throws FileError.
  std::string stage(const std::string& target, const std::string& stagingName = {});
  // Puts every staged file in place of its target. A failure leaves every target as it was
  // and throws FileError. A target that changed since its new file was staged (written to by
  // a program that took no lock) is not replaced: nothing is (FileError EBUSY), so that no
  // work is lost. Whoever replaces a database holds its write lock from before its staging
  // until after the commit, so that it cannot change in between; a writer that had the old
  // file open is refused by the engine after the rename (the file of its name is another).
  void commit();

  enum class Settled { Nothing, Removed, Finished, RolledBack, Busy };
  // Busy when another process has the folder: what it left is settled by whoever takes it next.
  static Settled settle(const std::string& folder);
  // Takes the folder to open and change its files in place: a shared hold of its lock, once
  // what an earlier run left is settled. Throws FileError EBUSY while another process replaces
  // files of it (the hold is then not taken), and as settle() does when what was left cannot be
  // put in order.
  static FolderLock::Hold use(const std::string& folder);
  // True when the folder holds what a set left (a manifest).
  static bool pending(const std::string& folder);

  static const char* manifestName();

  struct Entry {
    std::string target;
    std::string staging;
    std::string old;
    std::string stagedIs;   // what the staged file was at the commit
    std::string targetWas;  // what the target was at the commit, or "-" when it did not exist
  };

 private:
  void writeManifest(bool committed);
  std::string path(const std::string& name) const;

  std::string folder_;
  FolderLock::Hold lock_;
  std::vector<Entry> entries_;
  std::vector<std::string> targetsAtStage_;  // what each target was when its file was staged
  bool committed_ = false;
};

}  // namespace qv::files
