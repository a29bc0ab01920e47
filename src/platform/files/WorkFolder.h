#pragma once

#include <QString>

#include "platform/files/FolderLock.h"

namespace qv::files {

// A hidden folder a program builds in under a name of its own (a company being made, a
// company a restore brings back) before it takes its real name. The program holds the folder's
// lock (the lock FolderLock takes: flock on the folder) from the folder's making until it has
// been renamed into place or removed, so that a start of another program tells a folder at work
// from what a run cut short left and removes only the latter (FileOps::removeUnfinishedFolder).
// A folder renamed to a hidden name to be emptied (a company being deleted) needs no WorkFolder:
// the exclusive folder lock its deleter holds goes with the folder under its new name.
class WorkFolder {
 public:
  // Makes <parent>/<prefix><a unique tail> and takes its lock: shared for a folder the maker
  // then opens databases in through the database layer (which takes the folder's shared lock
  // on a descriptor of its own), exclusive for one no other program may open until the maker
  // is done. made() tells whether it was; errno says why not.
  WorkFolder(const QString& parent, const QString& prefix,
             FolderLock::Mode mode = FolderLock::Mode::Shared);
  // Removes the folder and what it holds unless it took its real name, then lets the lock go.
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  bool made() const { return fd_ >= 0; }
  const QString& path() const { return path_; }
  // Gives the folder its real name (an existing entry is never replaced); false with the
  // reason (and the system's error in `reason`) when it could not. Its lock is held until the
  // object goes.
  bool renameTo(const QString& target, QString* error = nullptr, int* reason = nullptr);

 private:
  QString path_;
  int fd_ = -1;
  bool renamed_ = false;
};

}  // namespace qv::files
