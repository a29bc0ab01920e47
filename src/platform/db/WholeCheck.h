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

// A table of at least this many rows is checked apart from the rest of the file.
inline constexpr long long kOwnCheckRows = 50000;

// The same check in parts that run side by side, each a list of statements for a connection of
// its own. Every table of `ownCheckRows` rows or more is checked apart: in a file that is its
// database alone, keeps no pointer map and holds UTF-8 texts, its rows are proven with its pages
// by the count of every page (the table's rules given to it, RowCheck.h), as the engine's check
// of the table proves them; else (or when the table's rows have no such rules) by the engine's
// check of the table with its indexes (PRAGMA quick_check(table)), a part of its own. The rest
// of the tables are checked together, with the check of the schema's own table, which takes in
// the list of free pages, and the count of every page of the file ends that part. A file with
// no large table, or kept in a write-ahead log, is checked whole, as one part. The count and
// the rows' proof are functions of the connection (registerPageUse): each connection that runs
// a part has them. Nullopt when the schema cannot be read (the connection's error says why).
// `stepped` is called after each statement it runs.
std::optional<std::vector<std::vector<std::string>>> wholeCheckParts(
    sqlite3* db, const std::function<void()>& stepped = {}, long long ownCheckRows = kOwnCheckRows);

// Whether such a check reads the pages of the file ahead itself: the engine's part of it reads
// no large table (nor the whole file), every large table being proven by the count of every
// page, and the count reads each level's pages ahead of its walkers (pageUseReadsAhead).
bool checkReadsItsPagesAhead(const std::vector<std::vector<std::string>>& parts);

// The check of the file at `path` in those parts, side by side, each on a read-only connection
// and a thread of its own: it lasts as long as its longest part, not the whole file. What it finds
// as wholeFileDamage tells it (the first part's damage, in their order); empty when the file is
// whole. Each part runs inside `around` (on its own thread) when given.
using CheckPartRunner = std::function<void(const std::function<void()>& part)>;
std::string wholeFileDamageInParts(const std::string& path, const CheckPartRunner& around = {},
                                   long long ownCheckRows = kOwnCheckRows);

}  // namespace qv::db
