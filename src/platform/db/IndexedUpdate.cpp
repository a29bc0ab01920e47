#include "platform/db/IndexedUpdate.h"

#include <sqlite3.h>

#include <optional>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/DbInternal.h"
#include "platform/db/JetSql.h"

namespace qv::db {

using namespace detail;

namespace {

// The rows the index holds to mend, by their row ids; nothing when the index cannot tell them
// (made from another text of the criterion): the update then looks itself. The index is named: the
// engine would rather read an index of the criterion's columns, every row of which it would then
// visit.
std::optional<std::vector<long long>> rowsToMend(sqlite3* db, const std::string& table,
                                                 const std::string& index,
                                                 const std::string& where) {
  std::vector<long long> rows;
  try {
    Statement s(
        db, "SELECT rowid FROM " + quoteIdent(table) + " INDEXED BY " + index + " WHERE " + where);
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW)
      rows.push_back(sqlite3_column_int64(s.get(), 0));
    if (rc != SQLITE_DONE) return std::nullopt;
  } catch (const DbError&) {
    return std::nullopt;
  }
  return rows;
}

}  // namespace

long long updateThroughIndex(Database& db, std::string_view table, std::string_view indexName,
                             const std::vector<std::string>& fields, std::string_view assignments,
                             std::string_view criterion) {
  const std::string t = unbracket(table);
  const std::string stored = isHiddenName(t) ? std::string() : objectName(db.handle(), "table", t);
  if (stored.empty()) throwError(err::ItemNotFound, "Item not found in this collection.");
  // The index holds the criterion as the update translates it, so that the engine takes the
  // one for the other.
  const std::string index = quoteIdent(stored + "_" + unbracket(indexName));
  std::string sql = "CREATE INDEX IF NOT EXISTS " + index + " ON " + quoteIdent(stored) + " (";
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) sql += ", ";
    sql += quoteIdent(unbracket(fields[i]));
  }
  // The index and the update land together: a failed update leaves the schema as it was.
  TransactionGuard guard(db);
  const std::string where = translateJetCriterion(criterion);
  execSql(db.handle(), sql + ") WHERE " + where);
  const auto rows = rowsToMend(db.handle(), stored, index, where);
  if (rows && rows->empty()) {
    guard.commit();
    return 0;
  }
  const std::string update = "Update [" + stored + "] Set " + std::string(assignments) + " Where ";
  long long changed = 0;
  if (!rows) {
    changed = db.execute(update + std::string(criterion));
  } else {
    // Each row found through the index is mended by its row id, the criterion checked again.
    std::size_t at = 0;
    changed = db.executeRows(update + "[rowid] = ? And (" + std::string(criterion) + ")",
                             [&](std::vector<Value>& params) {
                               if (at == rows->size()) return false;
                               params = {Value((*rows)[at++])};
                               return true;
                             });
  }
  guard.commit();
  return changed;
}

}  // namespace qv::db
