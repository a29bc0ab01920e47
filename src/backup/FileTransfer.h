#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qv::backup {

// A failed file operation, with the number the backup utility's messages tell apart:
// 61 disk full, 70 file in use or not allowed, 53 file not found, 76 path not found, 75 any
// other access error.
class TransferError : public std::runtime_error {
 public:
  TransferError(int number, const QString& text)
      : std::runtime_error(text.toStdString()), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

namespace transfer {
inline constexpr int FileNotFound = 53;
inline constexpr int DiskFull = 61;
inline constexpr int InUse = 70;
inline constexpr int AccessError = 75;
inline constexpr int PathNotFound = 76;
}  // namespace transfer

// The number a failed system call's errno stands for.
int transferNumber(int systemError);

// True for a file of the program's databases (a .MDB name, letter case ignored).
bool isDatabaseName(const QString& fileName);

// The plain, visible files of a folder whose names match a pattern ("*.mdb", "*.*"), by name
// without regard to letter case. Throws TransferError when the folder cannot be read.
QStringList folderFiles(const QString& folder, const QString& pattern);

// Holds a database's read lock while it is copied, so that no save can land halfway through
// the copy; the save waits until the lock goes. A file that is not a database is copied
// without one. Throws TransferError 70 when a save holds the file too long.
class DatabaseReadLock {
 public:
  explicit DatabaseReadLock(const QString& path);
  ~DatabaseReadLock();
  DatabaseReadLock(const DatabaseReadLock&) = delete;
  DatabaseReadLock& operator=(const DatabaseReadLock&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Copies the bytes of source into a new file at target (which must not exist), flushed to
// disk; a failed copy leaves no target. Throws TransferError.
void copyBytes(const QString& source, const QString& target);

// True when another process of the machine holds the file open (the accounting program does
// for every database of the company it shows).
bool openElsewhere(const QString& path);
// The first of the files that another process holds open, or an empty text.
QString firstOpenElsewhere(const QStringList& paths);

// Replaces a set of files in one folder together. Each new file is first written complete
// under a hidden staging name beside its target; commit() then stores a journal naming them
// and renames them over their targets, so a run stopped during the renames is finished by
// finishPending(). A failure before commit leaves every target as it was; staged files that
// were not committed are removed.
class StagedFiles {
 public:
  explicit StagedFiles(const QString& folder);
  ~StagedFiles();
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;

  // A fresh path to write the new content of folder/fileName into.
  QString stage(const QString& fileName);
  // Renames every staged file over its target. Throws TransferError.
  void commit();

  // Completes the renames of a commit an earlier run left halfway, and removes staging files
  // left by a run that stopped before its commit. True when a commit was completed.
  static bool finishPending(const QString& folder);
  static QString journalName();

 private:
  QString folder_;
  std::vector<std::pair<QString, QString>> staged_;  // staging path, target path
  bool committed_ = false;
};

}  // namespace qv::backup
