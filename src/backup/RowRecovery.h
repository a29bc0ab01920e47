#pragma once

#include <string>
#include <vector>

struct sqlite3;

namespace qv::backup {

// What could be read of one table of a damaged database.
struct TableRecovery {
  std::string table;
  long long kept = 0;  // rows copied
  // Rows the file still counts that could not be read: their place could be read (a row's
  // key, a cell of a page, an entry of one of its indexes) but not the row itself.
  long long lost = 0;
  // A stretch of the table could not be read at all, and no index tells how many rows it held.
  bool uncounted = false;
  bool damaged() const { return lost > 0 || uncounted; }
};

// Copies every row of a table that the engine can still read from `from` into the same table
// of `to`, which the caller has made, in the caller's transaction. The table is read in key
// order from both ends, and past each damaged stretch: a row whose key can be read but not its
// columns is passed over by its key alone; a stretch whose pages cannot be read is probed
// within, ever finer, for rows that can be reached on other pages. What the table held beyond
// what was copied is told from its whole indexes, when one of them can still be read.
TableRecovery copyReadableRows(sqlite3* from, sqlite3* to, const std::string& table);

}  // namespace qv::backup
