#pragma once

#include <string>
#include <vector>

struct sqlite3;

namespace qv::db {

// The engine's check of a whole database file, as every part of the program that asks whether a
// file is whole makes it: "PRAGMA quick_check" (or "PRAGMA integrity_check", which also compares
// each index with its table), then the check of the schema's own table, which takes in the list
// of the file's free pages. The whole file's check of this engine leaves that list out when the
// schema's first entry is a view, as in the books: a damaged page of it passes that check, and
// the schema table's check finds it.
std::vector<std::string> wholeCheckStatements(bool compareIndexes = false);

// Runs them on the connection: the first line that tells of damage, or the engine's error
// when a statement cannot run to its end; empty when the file is whole.
std::string wholeFileDamage(sqlite3* db, bool compareIndexes = false);

}  // namespace qv::db
