#pragma once

#include <string_view>
#include <unordered_map>

#include "platform/db/RowReader.h"
#include "platform/db/Value.h"

namespace qv::db {

// A forward read's current row by field name, as a recordset's row reads: each name looked up
// once per read, a missing one refused as the recordset refuses it. The names are kept as
// views: pass names that outlive the read (literals).
class RowFields {
 public:
  explicit RowFields(RowReader& rows) : rows_(rows) {}
  bool next() { return rows_.next(); }
  bool hasField(const char* name) const { return columnOf(name) >= 0; }
  Value field(const char* name) const {
    const int column = columnOf(name);
    return rows_.value(column < 0 ? rows_.column(name) : column);
  }

 private:
  int columnOf(const char* name) const {
    auto it = columns_.find(name);
    if (it == columns_.end())
      it = columns_.emplace(name, rows_.hasColumn(name) ? rows_.column(name) : -1).first;
    return it->second;
  }
  RowReader& rows_;
  mutable std::unordered_map<std::string_view, int> columns_;
};

}  // namespace qv::db
