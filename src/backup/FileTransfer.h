#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/db/WholeCheck.h"
#include "platform/files/FolderLock.h"

namespace qv::backup {

// A failed file operation, with the number the backup utility's messages tell apart:
// 61 disk full, 70 file in use or not allowed, 53 file not found, 76 path not found, 75 any
// other access error (a read-only disk among them).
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
// Not one of the run time's numbers: the file is not what it claims to be.
inline constexpr int NotADatabase = 3049;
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

// Another process has the folder whose files were to be replaced: the accounting program with
// a database of it open, or another run of this utility.
class FolderInUse : public TransferError {
 public:
  explicit FolderInUse(const QString& folder);
};

// A folder whose files a run was to replace (a restore, a company copied back, a repair or a
// compaction) but in which no file can be made: it is read-only, or the disk that holds it is.
// Nothing of it was changed: the run keeps its work in the folder until every file is in place,
// and it had written nothing there yet.
class FolderReadOnly : public TransferError {
 public:
  // `folder` is the folder that cannot be written; `systemError` why (EACCES, EPERM, EROFS).
  FolderReadOnly(const QString& folder, int systemError);
  // Throws FolderReadOnly when no file can be made in the folder or, while it does not exist
  // yet, in the folder it is to be made in.
  static void refuseIn(const QString& folder);
  // True for the system's errors that tell a folder that cannot be written.
  static bool tells(int systemError);

  enum class Run { Restore, RepairAndCompact };
  // What the run tells the user: which folder and why, that nothing was done and its files are
  // as they were, and what to do before the run is tried again.
  QString refusal(Run run) const;

 private:
  bool disk_;
};

// What the utility tells when a restore finds a company's files (or the program folder's) open
// in another program: `what` is the file or the folder in the way; the program is named
// (folderHolder, programNamed), and nothing was restored.
QString inUseOnRestoreMessage(const QString& what);
// A folder as the utility's messages name it: "the program folder", or the company's name.
QString folderShown(const QString& folder);

// A folder taken for the whole of a run that replaces files of it (the folder's lock,
// exclusively): no other process has a file of it open meanwhile, and the accounting program
// opens none of them until the run lets it go. Throws FolderInUse when another process has it.
class FolderTaken {
 public:
  explicit FolderTaken(const QString& folder);

 private:
  qv::files::FolderLock::Hold hold_;
};

// True when another process of the machine holds the file open (the accounting program does
// for every database of the company it shows).
bool openElsewhere(const QString& path);
// The process that holds the file open, or 0 when none does.
long long processHolding(const QString& path);
// A running program as a message names it: "the accounting program (QvAcct)", "another run of
// the backup utility (QvBackup)", "another program (sqlite3)", or "another program" when the
// system does not say (pid 0 among them).
QString programNamed(long long pid);
// The program that holds a folder's lock, as programNamed names it.
QString folderHolder(const QString& folder);
// The first of the files that another process holds open, or an empty text.
QString firstOpenElsewhere(const QStringList& paths);

// Replaces a set of files of one folder as one (qv::files::ReplacementSet): each new file is
// written complete under a staging name beside its target, and commit() puts them all in place;
// a run cut off at any step is finished or taken back by the next settle of the folder, which
// both programs run before they open any file of it. A set not committed leaves every target
// as it was and no staged file behind. When the folder does not exist yet, the files are
// written into a hidden work folder beside it, which takes the folder's name at the commit.
class StagedFiles {
 public:
  // Throws FolderInUse when another process has the folder.
  explicit StagedFiles(const QString& folder);
  ~StagedFiles();
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;

  // A fresh path to write the new content of folder/fileName into; stagingName, when given,
  // is the name it is written under beside its target. Throws TransferError.
  QString stage(const QString& fileName, const QString& stagingName = {});
  // Puts every staged file in place. Throws TransferError, every target as it was.
  void commit();

  // Settles what an earlier run left in the folder; true when a replacement was finished or
  // taken back. Throws TransferError when it cannot be put in order.
  static bool finishPending(const QString& folder);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Opens a file as a database of the engine and checks it page by page (its large tables side by
// side, wholeFileDamageInParts); throws TransferError (transfer::NotADatabase) saying which file
// is not one. Each part of the check runs inside `around` when given (on its own thread).
void checkDatabaseFile(const QString& path, const QString& shownName,
                       const qv::db::CheckPartRunner& around = {});
// Opens a file as a database of the engine and reads its header and its schema: the file must
// be as long as the pages its header counts. For bytes known to be those of a whole database
// (read back against the checksum of bytes found whole); throws as checkDatabaseFile does.
void checkDatabaseOpens(const QString& path, const QString& shownName);
// Opens a file as a database of the engine and reads the names of its tables; throws as
// checkDatabaseFile does.
QStringList databaseTables(const QString& path, const QString& shownName);
// True for a plain file (not a link, a folder or a device).
bool isRegularFile(const QString& path);
// Throws TransferError 61 when the folder's file system has less than `bytes` free.
void checkRoomFor(const QString& folder, quint64 bytes);
// Throws TransferError 75 when no file can be written in the folder (a read-only disk or a
// folder the user may not write to), saying which and why.
void checkWritable(const QString& folder);
// Makes a folder and the folders above it; throws TransferError saying why not.
void makeFolder(const QString& folder);

}  // namespace qv::backup
