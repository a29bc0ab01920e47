#pragma once

#include <string_view>
#include <vector>

#include "platform/db/FieldInfo.h"

struct sqlite3;

namespace qv::db {
class Database;
}

namespace qv::payroll {

// The work tables of the payroll reports: made anew with their layout, emptied, and the saved
// queries over them given their text.

// Drops a work table when it is there and creates it anew with the fields given, so that it
// is empty and has exactly that layout.
void RenewWorkTable(qv::db::Database& db, std::string_view name,
                    const std::vector<qv::db::FieldInfo>& fields);

// Empties Split94 or Split94Final (their rows are copies of the stored checks' figures).
void EmptySplitTable(qv::db::Database& payroll, std::string_view name);

// Gives a saved query its text; a query that has it already is left as it is.
void ReplaceQueryWhenChanged(qv::db::Database& db, std::string_view name, std::string_view sql);

// The split's work tables hold copies of the stored checks' figures, and emptying or dropping
// one frees all its pages at once: they are not overwritten with zeros, which would journal and
// write every page of the table once more. Every other delete keeps the connection's setting.
class FreedPagesKept {
 public:
  explicit FreedPagesKept(sqlite3* db);
  ~FreedPagesKept();
  FreedPagesKept(const FreedPagesKept&) = delete;
  FreedPagesKept& operator=(const FreedPagesKept&) = delete;

 private:
  sqlite3* db_;
  int setting_ = 0;
};

}  // namespace qv::payroll
