#pragma once

#include <string>
#include <vector>

#include "platform/db/RowCheck.h"

struct sqlite3;

namespace qv::db {

// The count of a database file's pages that a check made in parts needs beside them: the
// engine's check of one table (PRAGMA quick_check(table)) proves that table's trees, but not
// that no page is used by two trees of different parts, or by a tree and the list of free
// pages, nor that every page is used at all; only its check of the whole file does, and that
// check cannot be shared between processors.
//
// The count goes down every tree the schema names (its inner pages, its leaves and the
// overflow pages of their cells) and the list of free pages, reading the pages through the
// connection's own file, and marks each page once. Each page of a tree is proven as the
// engine's check of a tree proves it: its header, its free blocks and free bytes, each cell
// inside the page, no byte of it used twice, the free bytes between its cells as many as its
// header says, a table's row numbers in order within the bounds of the page's parent, each
// overflow list as long as its cell says; every leaf of a tree lies on one level and every page
// is of the root's kind. What it finds is told in the engine's words: "2nd reference to page
// N", "Page N is never used", "Rowid N out of order", and so on.
//
// Made an aggregate SQL function of the connection, so that the count runs as any part of the
// check runs, inside the read of the schema that holds the file still:
//   SELECT qv_page_use(rootpage) FROM sqlite_master WHERE rootpage > 0
// gives "ok" or the first fault found. A page that cannot be read fails the statement with the
// engine's read error. A file kept in write-ahead log mode is not its database alone: the
// statement fails.
void registerPageUse(sqlite3* db);

// The walkers a large level of the trees is shared between, each on a thread of its own: by
// default one for each processor the process may run on, up to three. Given here (0: the
// default) by the tests, which share the levels of small files too, and by the benchmarks.
void setPageUseWalkers(unsigned walkers);

// Whether the count reads the pages of each level ahead of its walkers, as they go: with walkers
// on two processors or more, which go through each level from front to back side by side, the
// level's pages (and, where they lie close, what lies between them) read just ahead of them. On
// one processor the parse takes all the count has, and what serves it best is a reader of the
// whole file from the first moment, beside it (FileReadAhead).
bool pageUseReadsAhead();

// The statement above.
const std::string& pageUseStatement();

// The same count, which also proves each row of the tables whose rules are given as the
// engine's check of those tables proves them (RowCheck.h): with it, no other check of those
// tables is needed. The function is given each table's rules beside its root:
//   SELECT qv_page_use(rootpage, CASE WHEN type = 'table' AND name = 'T' THEN '<rules>' END) ...
std::string pageUseStatement(const std::vector<RowRules>& rowsOf);

}  // namespace qv::db
