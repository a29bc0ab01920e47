/*
 * Builds small database files for tests and reads simple results back from them. The field helpers
 * fill FieldInfo values, which makeBooks hands to createTable before it adds the index and inserts
 * the rows through statements with parameters. rowCount and errorOf then reduce a query or a
 * failing step to one number that a test can compare.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/Recordset.h"
#include "support/TempDir.h"

namespace qv::db::testing {

inline FieldInfo textField(const std::string& name, int size, bool required = false) {
  FieldInfo f;
  f.name = name;
  f.type = FieldType::Text;
  f.size = size;
  f.required = required;
  return f;
}

inline FieldInfo typedField(const std::string& name, FieldType type) {
  FieldInfo f;
  f.name = name;
  f.type = type;
  return f;
}

// A books file with an Accounts table: ID counter, Account Text(30) unique, Balance Double,
// Active Yes/No, Opened Date, Note Memo; and three rows.
inline std::shared_ptr<Database> makeBooks(const qv::test::TempDir& dir,
                                           const std::string& name = "Books.MDB") {
  auto db = Database::create(dir.file(name));
  FieldInfo balance = typedField("Balance", FieldType::Double);
  // Set on a named field first, because typedField takes no more than a name and a type.
  balance.defaultValue = Value(0);
  db->createTable("Accounts",
                  {typedField("ID", FieldType::Counter), textField("Account", 30, true), balance,
                   typedField("Active", FieldType::YesNo), typedField("Opened", FieldType::Date),
                   typedField("Note", FieldType::Memo)});
  // Made while the table is still empty, so the inserts below already meet the unique rule.
  db->createIndex("Accounts", "Account", {"Account"}, true);
  db->execute("Insert Into Accounts (Account, Balance, Active, Opened) Values (?, ?, ?, ?)",
              {"Cash", 100.5, true, "2024-01-05"});
  db->execute("Insert Into Accounts (Account, Balance, Active, Opened) Values (?, ?, ?, ?)",
              {"Bank", 250, false, "2023-12-31"});
  // The row for edge cases: a balance below zero, and a default-made Value where the others give a
  // date.
  db->execute("Insert Into Accounts (Account, Balance, Active, Opened) Values (?, ?, ?, ?)",
              {"Feed", -20, true, Value()});
  return db;
}

// How many rows a query yields.
inline long rowCount(Database& db, const std::string& sql, const std::vector<Value>& params = {}) {
  auto rs = db.openRecordset(sql, params);
  long n = 0;
  // Steps through the records to count them; an empty result starts at EOF and gives 0.
  for (; !rs->EOF(); rs->MoveNext()) ++n;
  return n;
}

// The error number a step fails with; 0 when it succeeds.
inline int errorOf(const std::function<void()>& step) {
  // Only DbError becomes a number; any other exception passes on to the caller.
  try {
    step();
  } catch (const DbError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace qv::db::testing
