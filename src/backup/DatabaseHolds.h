#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/db/HoldWait.h"

struct sqlite3;

namespace qv::backup {

// The engine's own exclusive lock on a database that a run replaces (a compaction, a repair, a
// restore), held from the run's first read of the file until the new file is in place. The
// folder lock keeps the accounting program out; this keeps out every other writer too, a
// program that takes no folder lock (the sqlite3 shell) included: its save waits and is
// refused. A writer that opened the file before it was replaced is refused by the engine
// itself after the rename (the file it has open is no longer the file of its name).
//
// The run reads the file through connection() alone: any other connection, of this process
// too, waits on the lock as every other program does. The lock goes with the hold.
class WriteHold {
 public:
  // A file that is no database of the engine (a foreign or empty name, a file whose first page
  // does not read) is not held: nothing can write it as a database. A hot journal left by a
  // save that was cut off is rolled back first. Another program's hold on the file is waited
  // out as every wait of the program is (told after a moment, the holder named); held longer
  // than the program waits, throws TransferError (transfer::InUse) in the words of the refusal.
  explicit WriteHold(const QString& path);
  ~WriteHold();
  WriteHold(const WriteHold&) = delete;
  WriteHold& operator=(const WriteHold&) = delete;

  bool held() const { return db_ != nullptr; }
  // The connection holding the lock, with the program's collations and functions; nullptr when
  // the file is not held.
  sqlite3* connection() const { return db_; }
  const QString& path() const { return path_; }
  // Lets the lock go.
  void release();

 private:
  QString path_;
  // Outlives the connection.
  qv::db::ToldWaits waits_;
  sqlite3* db_ = nullptr;
};

// The read locks of a set of databases, taken together, so that what is read of them is of
// one moment: a save that spans two of the files is in both copies or in neither. Each lock is
// tried without waiting, and when one is refused (a save is being written) every lock taken
// goes and the set is tried again a moment later, so that no writer waiting on one file while
// holding another is kept waiting. That wait is told as every wait of the program is (after a
// moment, the holder named). While the set is held, saves wait.
class ReadHolds {
 public:
  // Throws TransferError (transfer::InUse), in the words of the refusal of a wait given up, when
  // saves keep a file locked for longer than waitMilliseconds in all. A file that is no database is
  // not held (it is read as it is).
  ReadHolds(const QStringList& paths, int waitMilliseconds);
  ~ReadHolds();
  ReadHolds(const ReadHolds&) = delete;
  ReadHolds& operator=(const ReadHolds&) = delete;

  // The connection holding the file's read lock, or nullptr when it is not held.
  sqlite3* connection(int index) const;
  // Whether the file is kept in the engine's write-ahead log mode, whose file alone does not
  // hold the latest saves.
  bool logged(int index) const;
  void release();

 private:
  struct Held {
    sqlite3* db = nullptr;
    bool logged = false;
  };
  std::vector<Held> held_;
};

}  // namespace qv::backup
