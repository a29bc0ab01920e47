#pragma once

#include <sqlite3.h>

#include <string_view>

#include "platform/basic/Money.h"
#include "platform/db/Value.h"

namespace qv::reports {

// One column of a statement's current row, fetched once for a reader that looks at it more than
// one way (the rules that read every line of the books): its kind, its bytes as stored when
// asked for (a text read in place, not copied to be ended with a zero; a number as its text)
// and its value. The books' connection is used by one thread, so the value is read as it
// stands.
struct RowCell {
  int type = SQLITE_NULL;
  std::string_view bytes;
  sqlite3_value* value = nullptr;

  bool isNull() const { return type == SQLITE_NULL; }
  qv::db::Value toValue() const {
    switch (type) {
      case SQLITE_NULL:
        return qv::db::Value();
      case SQLITE_INTEGER:
        return qv::db::Value(static_cast<long long>(sqlite3_value_int64(value)));
      case SQLITE_FLOAT:
        return qv::db::Value(sqlite3_value_double(value));
      default:
        return qv::db::Value(bytes);
    }
  }
  // A stored figure as the books give it: Null is 0, read to the cent.
  qv::basic::Money money() const {
    return isNull() ? qv::basic::Money() : qv::basic::Money::ofDouble(sqlite3_value_double(value));
  }
  // A Yes/No value that holds True (-1).
  bool isTrue() const {
    return (type == SQLITE_INTEGER || type == SQLITE_FLOAT) && sqlite3_value_double(value) == -1.0;
  }
};

inline RowCell rowCell(sqlite3_stmt* s, int column, bool withBytes = true) {
  RowCell cell;
  cell.value = sqlite3_column_value(s, column);
  cell.type = sqlite3_value_type(cell.value);
  if (withBytes && cell.type != SQLITE_NULL) {
    if (const auto* t = static_cast<const char*>(sqlite3_value_blob(cell.value)))
      cell.bytes = std::string_view(t, static_cast<size_t>(sqlite3_value_bytes(cell.value)));
  }
  return cell;
}

}  // namespace qv::reports
