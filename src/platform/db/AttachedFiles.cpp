#include "platform/db/AttachedFiles.h"

#include <sqlite3.h>

#include <string>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

namespace qv::db {

namespace {

bool attached(sqlite3* db, const char* alias) {
  sqlite3_stmt* s = nullptr;
  bool found = false;
  if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_database_list WHERE name = ?", -1, &s,
                         nullptr) == SQLITE_OK) {
    sqlite3_bind_text(s, 1, alias, -1, SQLITE_TRANSIENT);
    found = sqlite3_step(s) == SQLITE_ROW;
  }
  sqlite3_finalize(s);
  return found;
}

void attach(sqlite3* db, const std::string& path, const char* alias) {
  const std::string sql = std::string("ATTACH DATABASE ? AS ") + alias;
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(s, 1, path.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(s);
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) throw DbError(3024, "Could not find file '" + path + "'.");
}

void detach(sqlite3* db, const char* alias) {
  char* e = nullptr;
  sqlite3_exec(db, (std::string("DETACH DATABASE ") + alias).c_str(), nullptr, nullptr, &e);
  sqlite3_free(e);
}

}  // namespace

AttachedFiles::AttachedFiles(Database& db,
                             const std::vector<std::pair<QString, const char*>>& files)
    : db_(db.handle()) {
  try {
    for (const auto& [path, alias] : files) {
      if (path.isEmpty() || attached(db_, alias)) continue;
      attach(db_, path.toStdString(), alias);
      mine_.push_back(alias);
    }
  } catch (...) {
    for (const char* alias : mine_) detach(db_, alias);
    throw;
  }
}

AttachedFiles::~AttachedFiles() {
  for (const char* alias : mine_) detach(db_, alias);
}

}  // namespace qv::db
