#include "payroll/reports/ReportWorkTables.h"

#include <sqlite3.h>

#include <string>

#include "platform/db/Database.h"

namespace qv::payroll {

FreedPagesKept::FreedPagesKept(sqlite3* db) : db_(db) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA secure_delete", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    setting_ = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  if (setting_ == 1) sqlite3_exec(db_, "PRAGMA secure_delete = FAST", nullptr, nullptr, nullptr);
}

FreedPagesKept::~FreedPagesKept() {
  if (setting_ == 1) sqlite3_exec(db_, "PRAGMA secure_delete = ON", nullptr, nullptr, nullptr);
}

void RenewWorkTable(qv::db::Database& db, std::string_view name,
                    const std::vector<qv::db::FieldInfo>& fields) {
  // Dropped and made again together: a failure leaves the old table, never none.
  qv::db::TransactionGuard guard(db);
  if (db.hasTable(name)) db.execute("Drop Table [" + std::string(name) + "]");
  db.createTable(name, fields);
  guard.commit();
}

void EmptySplitTable(qv::db::Database& payroll, std::string_view name) {
  FreedPagesKept kept(payroll.handle());
  payroll.execute("Delete * from [" + std::string(name) + "]");
}

void ReplaceQueryWhenChanged(qv::db::Database& db, std::string_view name, std::string_view sql) {
  // The same text gives the same query: rewriting it would only cost a change of the schema.
  if (db.hasQuery(name) && db.querySql(name) == sql) return;
  db.replaceQueryDef(name, sql);
}

}  // namespace qv::payroll
