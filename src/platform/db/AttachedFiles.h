#pragma once

#include <QString>
#include <utility>
#include <vector>

struct sqlite3;

namespace qv::db {

class Database;

// Other database files attached to one connection while a save that writes to all of them
// runs: in rollback-journal mode their writes then commit together, or not at all; and the
// save's transaction, which takes the write lock of every file attached as it begins, holds
// them all from its beginning to its commit. A file already attached under its alias stays
// (and is left attached); an empty path is skipped. It is made before the save begins, so that
// the save's beginning takes the lock of every file attached.
class AttachedFiles {
 public:
  AttachedFiles(Database& db, const std::vector<std::pair<QString, const char*>>& files);
  ~AttachedFiles();
  AttachedFiles(const AttachedFiles&) = delete;
  AttachedFiles& operator=(const AttachedFiles&) = delete;

 private:
  sqlite3* db_;
  std::vector<const char*> mine_;
};

}  // namespace qv::db
