// The replacement of empty texts the start-up's repairs make (Database::replaceEmptyText and its
// kin), each found through an index of its own, and whether a replacement has anything to do.

#include <string>

#include "platform/db/Database.h"
#include "platform/db/DbInternal.h"

namespace qv::db {

using namespace detail;

namespace {

// The index's name is the table, an underscore, the field and the suffix, which hasIndex puts
// together again: table Orders, field Note and "_Empty" give Orders_Note_Empty. Where that index
// exists already, IF NOT EXISTS makes the statement do nothing.
std::string partialIndexSql(const std::string& stored, const std::string& field,
                            const std::string& indexSuffix, const std::string& condition) {
  return "CREATE INDEX IF NOT EXISTS " + quoteIdent(stored + "_" + field + indexSuffix) + " ON " +
         quoteIdent(stored) + " (" + quoteIdent(field) + ") WHERE " + condition;
}

std::string nullCondition(const std::string& field) { return quoteIdent(field) + " IS NULL"; }

// Gives the rows the condition picks the replacement, found through a partial index of the same
// plain condition, so that the engine takes the one for the other.
long long replaceWhere(sqlite3* db, const std::string& stored, const std::string& field,
                       const std::string& indexSuffix, const std::string& condition,
                       const std::string& replacement) {
  // The index comes before the UPDATE is prepared, since the engine can plan only with indexes
  // that exist by then.
  execSql(db, partialIndexSql(stored, field, indexSuffix, condition));
  Stmt s = prepare(
      db, "UPDATE " + quoteIdent(stored) + " SET " + quoteIdent(field) + " = ? WHERE " + condition);
  bindValue(s.get(), 1, Value(replacement));
  stepDone(db, s.get());
  // The count is of the connection's last finished change, so it is read before another statement
  // runs on it.
  return sqlite3_changes64(db);
}

}  // namespace

long long Database::replaceEmptyText(std::string_view table, std::string_view field,
                                     const std::string& replacement) {
  const std::string t = unbracket(table);
  // A hidden name gives the same empty result as a missing table, so both end in itemNotFound.
  const std::string stored = isHiddenName(t) ? std::string() : objectName(impl_->db, "table", t);
  if (stored.empty()) itemNotFound();
  const std::string f = unbracket(field);
  return replaceWhere(impl_->db, stored, f, "_Empty", quoteIdent(f) + " = ''", replacement);
}

long long Database::replaceEmptyOrNullText(std::string_view table, std::string_view field,
                                           const std::string& replacement) {
  // This call goes first because it also checks that the table exists; the lookup below relies on
  // that. The two counts add up without overlap, as a row given the replacement is no longer Null.
  const long long empty = replaceEmptyText(table, field, replacement);
  const std::string stored = objectName(impl_->db, "table", unbracket(table));
  const std::string f = unbracket(field);
  return empty + replaceWhere(impl_->db, stored, f, "_Null", nullCondition(f), replacement);
}

void Database::indexNullText(std::string_view table, std::string_view field) {
  const std::string t = unbracket(table);
  const std::string stored = isHiddenName(t) ? std::string() : objectName(impl_->db, "table", t);
  if (stored.empty()) itemNotFound();
  const std::string f = unbracket(field);
  // Same name and condition as in replaceEmptyOrNullText, so whichever runs first makes the index
  // and the other finds it there.
  execSql(impl_->db, partialIndexSql(stored, f, "_Null", nullCondition(f)));
}

bool Database::hasIndex(std::string_view table, std::string_view indexName) {
  const std::string stored = objectName(impl_->db, "table", unbracket(table));
  if (stored.empty()) return false;
  // Only the end of the name is passed in: "Note_Null" on Orders looks for Orders_Note_Null.
  return !objectName(impl_->db, "index", stored + "_" + unbracket(indexName)).empty();
}

bool Database::nullTextIndexed(std::string_view table, std::string_view field) {
  return hasIndex(table, unbracket(field) + "_Null");
}

// False means either that an empty text was found or that the index is missing, in which case the
// table is not searched at all.
bool Database::holdsNoEmptyText(std::string_view table, std::string_view field) {
  const std::string f = unbracket(field);
  if (!hasIndex(table, f + "_Empty")) return false;
  const std::string stored = objectName(impl_->db, "table", unbracket(table));
  Stmt s = prepare(impl_->db, "SELECT 1 FROM " + quoteIdent(stored) + " WHERE " + quoteIdent(f) +
                                  " = '' LIMIT 1");
  const int rc = sqlite3_step(s.get());
  // Called before the result is looked at, so that it also happens when the step failed.
  holdWaitOver();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    throwSqlite(impl_->db, sqlite3_extended_errcode(impl_->db));
  return rc == SQLITE_DONE;
}

}  // namespace qv::db
