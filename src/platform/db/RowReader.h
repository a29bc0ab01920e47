#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/Value.h"

namespace qv::db {

class Database;

// The rows of a SELECT read forward once, each as it is stepped and none kept: for a caller that
// goes through many rows one time (a work table filled from a query, a list filled from it). The
// same rows in the same order as a recordset of the same text gives.
class RowReader {
 public:
  ~RowReader();
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;

  // Steps to the next row (the first at the first call); false after the last.
  bool next();
  int columnCount() const;
  // The column of that name (case-blind); 3265 when there is none.
  int column(std::string_view name) const;
  bool hasColumn(std::string_view name) const;
  // The current row's field, as a recordset gives it.
  Value value(int column) const;
  // The current row's field when it is text, read in place (valid until the next step); nothing
  // when it is Null or a number.
  std::optional<std::string_view> textIf(int column) const;

 private:
  friend class Database;
  struct Impl;
  explicit RowReader(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace qv::db
