#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace qv::test {

// The first figure of a statement on a connection; -1 when it gives none.
inline long long firstFigure(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  long long n = -1;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    n = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  return n;
}

// The first figure of a statement read on a connection of its own to the file, which only
// reads; -1 when it cannot be read.
inline long long firstFigure(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return -1;
  }
  const long long n = firstFigure(db, sql);
  sqlite3_close(db);
  return n;
}

}  // namespace qv::test
