#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace qv::db {

// The engine's check of a table (PRAGMA quick_check(table)) is two things: the proof of the
// pages of its trees, and a pass over its rows that proves each row's values: the row's header
// and every value inside the row, none of a kind its column's type refuses ("TEXT value in
// T.c", "NUMERIC value in T.c"), none missing where the column is NOT NULL ("NULL value in
// T.c"), each CHECK constraint kept ("CHECK constraint failed in T"). For a large table that
// pass is the longest part of a file's check. The count of every page (PageUse.h) proves the
// trees' pages as that check does; given these rules, it reads each row as it meets the row's
// page, and a row it cannot vouch for at a glance is proven by the engine's own reading of it
// (rowFaultStatement).
struct RowRules {
  struct Column {
    char kind = 'B';  // 'T' text, 'N' a number of any kind, 'B' anything: the type's affinity
    bool notNull = false;
    std::string name;
  };
  // A CHECK constraint: `length("c") <= most`, or `"c" <> ''`.
  struct Check {
    bool nonEmpty = false;
    std::size_t column = 0;
    long long most = 0;
  };
  std::string table;
  std::vector<Column> columns;
  std::vector<Check> checks;
};

// The rules of a table of the connection's file, as the engine's check of the table on that
// connection proves its rows: on a connection that only reads, no CHECK constraint (the engine
// leaves them out of such a connection's schema). Nullopt when its rows cannot be proven so,
// and the engine's check of the table is the one to make: a check the engine cannot make (its
// schema not read whole, a collation unknown), a table whose row number is one of its columns,
// with generated columns, STRICT or WITHOUT ROWID, or, where constraints are proven, with a
// CHECK constraint of any other shape (the program's own tables have only these two).
std::optional<RowRules> rowRulesOf(sqlite3* db, const std::string& table);

// The rules as one text (an argument of an SQL function), and back.
std::string encodeRules(const RowRules& rules);
std::optional<RowRules> decodeRules(std::string_view text);

// Whether a row stored as `record` (its whole payload) certainly passes the engine's check of
// its table: its header sound and read to its end, as many values as the table has columns,
// each of a kind its column takes, each constraint kept. False when it does not, or when this
// cannot tell at a glance (a text that may read as a number, a row stored before a column was
// added): the engine's reading of the row then tells.
bool rowSoundAsStored(const RowRules& rules, const unsigned char* record, std::uint32_t size);

// The statement that proves one row (its row number bound to ?1) by the engine's reading of
// it: "ok", or the first fault in the engine's words. It calls qv_row_fault, a function of the
// connection (registerRowCheck).
std::string rowFaultStatement(const RowRules& rules);
void registerRowCheck(sqlite3* db);

}  // namespace qv::db
