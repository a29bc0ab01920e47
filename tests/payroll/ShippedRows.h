#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::test {

// Each row of a table as one line of values, and as the statement that would ship it.
struct ShippedRows {
  std::vector<std::string> values;
  std::vector<std::string> inserts;
};

// The rows of `table` in `order`: values joined by "|" ("<Null>" for Null), and inserts whose
// text columns named by `isDate` are written as #date# literals.
inline ShippedRows shippedRowsOf(qv::db::Database& db, const char* table, const char* order,
                                 const std::function<bool(const std::string&)>& isDate) {
  ShippedRows rows;
  std::vector<std::string> names;
  for (const auto& f : db.fields(table)) names.push_back(f.name);
  for (auto rs = db.openRecordset(std::string("Select * from ") + table + " Order By " + order);
       !rs->EOF(); rs->MoveNext()) {
    std::string line, columns, values;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const qv::db::Value v = rs->field(names[i]);
      line += (i ? "|" : "") + (v.isNull() ? std::string("<Null>") : v.toString());
      columns += (i ? ", [" : "[") + names[i] + "]";
      std::string literal;
      if (v.isNull()) {
        literal = "Null";
      } else if (v.isText() && isDate(names[i])) {
        literal = "#" + v.text() + "#";
      } else if (v.isText()) {
        literal = "'";
        for (char c : v.text()) literal += c == '\'' ? std::string("''") : std::string(1, c);
        literal += "'";
      } else {
        literal = v.toString();
      }
      values += (i ? ", " : "") + literal;
    }
    rows.values.push_back(line);
    rows.inserts.push_back("INSERT INTO " + std::string(table) + " (" + columns + ") VALUES (" +
                           values + ");");
  }
  return rows;
}

}  // namespace qv::test
