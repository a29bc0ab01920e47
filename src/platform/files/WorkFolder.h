#pragma once

#include <QString>

namespace qv::files {

// A hidden folder a program builds in under a name of its own (a company being made) before it
// takes its real name. The program holds the folder's lock (the lock FolderLock takes: flock on
// the folder) from the folder's making until it has been renamed into place or removed, so that
// a start of another program tells a folder at work from what a run cut short left and removes
// only the latter (FileOps::removeUnfinishedFolder). A folder renamed to a hidden name to be
// emptied (a company being deleted) needs no WorkFolder: the exclusive folder lock its deleter
// holds goes with the folder under its new name.
class WorkFolder {
 public:
  // Makes <parent>/<prefix><a unique tail> and takes its lock. made() tells whether it was.
  WorkFolder(const QString& parent, const QString& prefix);
  // Removes the folder and what it holds unless it took its real name, then lets the lock go.
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  bool made() const { return fd_ >= 0; }
  const QString& path() const { return path_; }
  // Gives the folder its real name (an existing entry is never replaced); false with the
  // reason when it could not. Its lock is held until the object goes.
  bool renameTo(const QString& target, QString* error = nullptr);

 private:
  QString path_;
  int fd_ = -1;
  bool renamed_ = false;
};

}  // namespace qv::files
