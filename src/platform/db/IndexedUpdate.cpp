#include "platform/db/IndexedUpdate.h"

#include <sqlite3.h>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/DbInternal.h"
#include "platform/db/JetSql.h"

namespace qv::db {

using namespace detail;

namespace {

// Whether the index holds a row to mend. The index is named: the engine would rather read an
// index of the criterion's columns, every row of which it would then visit.
bool anyToMend(sqlite3* db, const std::string& table, const std::string& index,
               const std::string& where) {
  try {
    Statement s(db, "SELECT 1 FROM " + quoteIdent(table) + " INDEXED BY " + index + " WHERE " +
                        where + " LIMIT 1");
    return sqlite3_step(s.get()) != SQLITE_DONE;
  } catch (const DbError&) {
    return true;  // an index made from another text of the criterion: the update looks itself
  }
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
  if (!anyToMend(db.handle(), stored, index, where)) {
    guard.commit();
    return 0;
  }
  const long long changed = db.execute("Update [" + stored + "] Set " + std::string(assignments) +
                                       " Where " + std::string(criterion));
  guard.commit();
  return changed;
}

}  // namespace qv::db
