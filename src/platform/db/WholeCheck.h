#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace qv::db {

// The engine's check of a whole database file, as every part of the program that asks whether a
// file is whole makes it: "PRAGMA quick_check" (or "PRAGMA integrity_check", which also compares
// each index with its table), then the check of the schema's own table, which takes in the list
// of the file's free pages. The whole file's check of this engine leaves that list out when the
// schema's first entry is a view, as in the books: a damaged page of it passes that check, and
// the schema table's check finds it. Neither finds a page used by two trees, or by a tree and
// the list of free pages, or used by nothing, in the books: the count of every page
// (PageUse.h) follows them, in a file that is its database alone (not one kept in a
// write-ahead log).
std::vector<std::string> wholeCheckStatements(bool compareIndexes = false);

// Runs them, and the count of every page, on the connection: the first line that tells of
// damage, or the engine's error when a statement cannot run to its end; empty when the file is
// whole.
std::string wholeFileDamage(sqlite3* db, bool compareIndexes = false);

// A table of at least this many rows is checked with its indexes on a connection of its own.
inline constexpr long long kOwnCheckRows = 50000;

// The same check in parts that run side by side, each a list of statements for a connection of
// its own: every table of kOwnCheckRows rows or more with its indexes alone (PRAGMA
// quick_check(table)), and the rest together. A table's check leaves out the free pages: the
// check of the schema's own table (page 1) takes them in, and the count of every page of the
// file ends the last part. A file with no large table, or kept in a write-ahead log, is checked
// whole, as one part. The count is a function of the connection (registerPageUse): each
// connection that runs a part has it. Nullopt when the schema cannot be read (the
// connection's error says why). `stepped` is called after each statement it runs.
std::optional<std::vector<std::vector<std::string>>> wholeCheckParts(
    sqlite3* db, const std::function<void()>& stepped = {});

// The check of the file at `path` in those parts, side by side, each on a read-only connection
// and a thread of its own: it lasts as long as its largest table with its indexes, not the whole
// file. What it finds as wholeFileDamage tells it (the first part's damage, in their order);
// empty when the file is whole. Each part runs inside `around` (on its own thread) when given.
using CheckPartRunner = std::function<void(const std::function<void()>& part)>;
std::string wholeFileDamageInParts(const std::string& path, const CheckPartRunner& around = {});

}  // namespace qv::db
