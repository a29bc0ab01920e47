#include "platform/db/IndexedUpdate.h"

#include "platform/db/Database.h"
#include "platform/db/DbInternal.h"
#include "platform/db/JetSql.h"

namespace qv::db {

using namespace detail;

long long updateThroughIndex(Database& db, std::string_view table, std::string_view indexName,
                             const std::vector<std::string>& fields, std::string_view assignments,
                             std::string_view criterion) {
  const std::string t = unbracket(table);
  const std::string stored = isHiddenName(t) ? std::string() : objectName(db.handle(), "table", t);
  if (stored.empty()) throwError(err::ItemNotFound, "Item not found in this collection.");
  // The index holds the criterion as the update translates it, so that the engine takes the
  // one for the other.
  std::string sql = "CREATE INDEX IF NOT EXISTS " +
                    quoteIdent(stored + "_" + unbracket(indexName)) + " ON " + quoteIdent(stored) +
                    " (";
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) sql += ", ";
    sql += quoteIdent(unbracket(fields[i]));
  }
  // The index and the update land together: a failed update leaves the schema as it was.
  TransactionGuard guard(db);
  execSql(db.handle(), sql + ") WHERE " + translateJetCriterion(criterion));
  const long long changed = db.execute("Update [" + stored + "] Set " + std::string(assignments) +
                                       " Where " + std::string(criterion));
  guard.commit();
  return changed;
}

}  // namespace qv::db
