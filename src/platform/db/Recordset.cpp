/*
 * Runs SQL written for Jet against SQLite, either as a recordset that can be moved through,
 * searched and edited, or as a forward reader that steps its statement row by row. Opening
 * translates the text and works out whether the rows come from one table. If they do, a hidden row
 * id column is added to the select, and later inserts, updates and deletes go to that table by row
 * id. A recordset reads its whole result into memory at open, and its moves, finds and edits then
 * work on positions in that copy. Both kinds borrow statements from the connection's pool and
 * share ownership of the Database while they live.
 */
#include "platform/db/Recordset.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/db/Database.h"
#include "platform/db/DbInternal.h"
#include "platform/db/JetSql.h"
#include "platform/db/RowReader.h"
#include "platform/db/StepFault.h"

namespace qv::db {

using namespace detail;

namespace {

// setUp knows the row id column by this exact name. The SQL built below spells the same name out
// in its own literals, so they have to change together.
constexpr const char* kRowidColumn = "_qv_rowid";

// Field names are looked up case-blind, without making a lowered copy of each name asked for.
struct NoCaseHash {
  using is_transparent = void;
  // Must give one hash to names that NoCaseEqual takes as equal, hence the folding of A-Z before
  // mixing. The cast to unsigned char keeps bytes above 127 from being sign-extended into the high
  // bits.
  size_t operator()(std::string_view s) const {
    size_t h = 1469598103934665603ull;
    for (char c : s) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return h;
  }
};
// unordered_map::find takes a string_view here because the hash and the equality both declare
// is_transparent; with one of them missing, such a lookup no longer compiles.
struct NoCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return equalsNoCase(a, b); }
};

// A name as the caller may write it: "[Group]" or "Group".
std::string_view bareName(std::string_view name) {
  // The length is tested first because front() and back() are undefined on an empty view. The
  // result points into the caller's text and lives no longer than it.
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
    return name.substr(1, name.size() - 2);
  return name;
}

// One visible column. Its index in cols is also its index in a row's values, in the edit buffer
// and in the dirty flags; the hidden row id column gets no Column.
struct Column {
  std::string name;      // as the recordset shows it
  std::string baseName;  // the table's column it writes to; empty when read-only
  FieldInfo info;
  bool declared = false;  // has a declared type (a plain column, not an expression)
};

// Marked noreturn so that a function such as rowidAt may end in this call without returning a
// value.
[[noreturn]] void noCurrentRecord() { throwError(err::NoCurrentRecord, "No current record."); }
[[noreturn]] void notUpdatable() {
  throwError(err::NotUpdatable, "Cannot update.  Database or object is read-only.");
}

// The character after the word must not be a letter or digit: "SELECT*" starts with select, while
// a table called "Selections" does not and is looked up by name.
bool startsWithWord(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && equalsNoCase(text.substr(0, word.size()), word) &&
         (text.size() == word.size() ||
          !std::isalnum(static_cast<unsigned char>(text[word.size()])));
}

bool isWord(const std::string& token, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (equalsNoCase(token, w)) return true;
  return false;
}

// The one table a SELECT reads from when its rows can be written back: one table in FROM, no
// grouping, joins, DISTINCT, set operations or aggregates. Empty otherwise.
std::string singleTableOf(const std::string& sql) {
  // The checks below rely on a parenthesized group being one token that starts with '(', so words
  // inside a sub-select or a function call don't count here.
  std::vector<std::string> t = topLevelTokens(sql);
  // The shortest usable statement has four tokens: select, a column, from, a table.
  if (t.size() < 4 || !equalsNoCase(t[0], "select")) return {};
  if (isWord(t[1], {"distinct"})) return {};
  size_t from = 0;
  // The scan runs past FROM to the end of the statement, since UNION or GROUP BY comes after the
  // table. The aggregate test stops at FROM because it concerns the select list.
  for (size_t i = 1; i < t.size(); ++i) {
    if (isWord(t[i], {"union", "intersect", "except", "group", "having", "join", "window", "values",
                      "natural"}))
      return {};
    if (from == 0 && equalsNoCase(t[i], "from")) from = i;
    // An aggregate in the select list makes one summary row.
    if (from == 0 && i + 1 < t.size() && t[i + 1].front() == '(' &&
        isWord(t[i], {"sum", "count", "avg", "min", "max", "total", "group_concat", "jet_first",
                      "jet_last", "jet_stdev", "jet_var", "jet_stdevp", "jet_varp"}))
      return {};
  }
  if (from == 0 || from + 1 >= t.size()) return {};
  const std::string& table = t[from + 1];
  if (table.front() == '(' || table.front() == '\'') return {};
  // After the table, one alias may stand, with or without AS, and then the text must end or go on
  // with WHERE, ORDER or LIMIT. For "select a from t as x where ..." from is 2, the table is token
  // 3, i goes from 4 to 6 and finds "where". Something else at that place means the rows are not
  // plainly one table's, so the answer is empty.
  size_t i = from + 2;
  if (i < t.size() && equalsNoCase(t[i], "as"))
    i += 2;
  else if (i < t.size() && !isWord(t[i], {"where", "order", "limit"}))
    ++i;  // an alias
  if (i < t.size() && !isWord(t[i], {"where", "order", "limit"})) return {};
  return unbracket(table);
}

}  // namespace

// A SELECT over a saved query that itself reads one table (the tab selections over the sorted
// header query, for example) is written back to that table: the saved query goes in as a
// sub-select carrying the table's row id. Empty when it cannot be done that way.
std::string Database::overSavedQuery(const std::string& sql, const std::string& query) const {
  // The inner query is held to the same one-table rule as a direct SELECT, and must read a real
  // table, not another saved query, and take no parameters.
  const std::string inner = translateJetSql(querySql(query));
  const std::string innerTable = singleTableOf(inner);
  if (innerTable.empty() || !hasTable(innerTable) || hasParameter(inner)) return {};
  const size_t innerFrom = topLevelFrom(inner);
  // Puts the row id at the end of the inner select list: "SELECT a FROM t" becomes "SELECT a ,
  // rowid AS "_qv_rowid" FROM t".
  const std::string innerWithRowid =
      inner.substr(0, innerFrom) + ", rowid AS \"_qv_rowid\" " + inner.substr(innerFrom);

  const std::vector<std::string> t = topLevelTokens(sql);
  size_t fromToken = 0;
  while (fromToken < t.size() && !equalsNoCase(t[fromToken], "from")) ++fromToken;
  if (fromToken + 1 >= t.size()) return {};
  const bool aliased =
      fromToken + 2 < t.size() && !isWord(t[fromToken + 2], {"where", "order", "limit"});
  // With a bare "*" the outer select passes the inner row id through by itself; naming it again
  // would give the column twice.
  const bool allColumns = fromToken == 2 && t[1] == "*";

  // Find the query's name right after the top-level FROM in the text itself.
  const size_t from = topLevelFrom(sql);
  // Skips the four letters of FROM and the blanks after it.
  size_t nameStart = from + 4;
  while (nameStart < sql.size() && std::isspace(static_cast<unsigned char>(sql[nameStart])))
    ++nameStart;
  const std::string& nameToken = t[fromToken + 1];
  // The tokens and the raw text must agree on the name at this place, or the splice below would
  // cut the statement wrongly; if they differ, the rewrite is given up.
  if (sql.compare(nameStart, nameToken.size(), nameToken) != 0) return {};
  const size_t nameEnd = nameStart + nameToken.size();

  // For a query Q reading t, "SELECT a FROM Q WHERE a > 1" comes out as SELECT a , "_qv_rowid"
  // FROM (SELECT a , rowid AS "_qv_rowid" FROM t) AS Q WHERE a > 1. The sub-select takes the
  // query's name when the statement gives no alias, so that references such as Q.a still resolve.
  std::string out = sql.substr(0, from);
  if (!allColumns) out += ", \"_qv_rowid\" ";
  out += "FROM (" + innerWithRowid + ")";
  if (!aliased) out += " AS " + quoteIdent(query);
  out += sql.substr(nameEnd);
  return out;
}

// Gives the translated text of a saved query when it ends in an ORDER BY and takes no parameters,
// and an empty string otherwise. inOrderOfSavedQuery reads the empty string as "leave the
// statement as it is".
std::string Database::orderedQuerySql(std::string_view name) const {
  std::string sql = translateJetSql(querySql(name));
  if (hasParameter(sql) || trailingOrderBy(sql) == std::string::npos) return {};
  return sql;
}

namespace {

// A SELECT that reads a saved query alone and sets no order of its own sees the query's rows in
// the query's own order: its view was made without that ORDER BY, so the Jet text goes in as a
// sub-select instead. Empty when there is no such order to give back.
std::string inOrderOfSavedQuery(const Database& database, const std::string& sql,
                                const std::string& query) {
  // A top-level ORDER BY in the statement wins over the query's own.
  const std::vector<std::string> t = topLevelTokens(sql);
  for (size_t i = 0; i + 1 < t.size(); ++i)
    if (equalsNoCase(t[i], "order") && equalsNoCase(t[i + 1], "by")) return {};
  // With LIMIT or OFFSET, the order decides which rows come back and not just their sequence, so
  // such statements are left alone, as are DISTINCT ones.
  if (std::any_of(t.begin(), t.end(), [](const std::string& w) {
        return equalsNoCase(w, "limit") || equalsNoCase(w, "offset") || equalsNoCase(w, "distinct");
      }))
    return {};
  const std::string inner = database.orderedQuerySql(query);
  if (inner.empty()) return {};

  size_t fromToken = 0;
  while (fromToken < t.size() && !equalsNoCase(t[fromToken], "from")) ++fromToken;
  if (fromToken + 1 >= t.size()) return {};
  const bool aliased =
      fromToken + 2 < t.size() && !isWord(t[fromToken + 2], {"where", "order", "limit"});
  // The same splice as in overSavedQuery, but the select list stays untouched: "SELECT a FROM Q"
  // becomes "SELECT a FROM (SELECT ... ORDER BY b) AS Q". No row id is added, so the result stays
  // read-only.
  const size_t from = topLevelFrom(sql);
  size_t nameStart = from + 4;
  while (nameStart < sql.size() && std::isspace(static_cast<unsigned char>(sql[nameStart])))
    ++nameStart;
  const std::string& nameToken = t[fromToken + 1];
  if (sql.compare(nameStart, nameToken.size(), nameToken) != 0) return {};
  std::string out = sql.substr(0, nameStart) + "(" + inner + ")";
  if (!aliased) out += " AS " + quoteIdent(query);
  out += sql.substr(nameStart + nameToken.size());
  return out;
}

}  // namespace

// Positions run from 0: first the rows in memory, then the added ones. pos may also be -1, before
// the first row, or count(), after the last.
struct Recordset::Impl {
  // Declared first and so destroyed last: the statements below are given up while the Database,
  // and the pool inside it, still exist.
  std::shared_ptr<Database> owner;
  sqlite3* db = nullptr;
  std::string sql;
  std::vector<Value> params;
  bool updatable = false;
  // The table written to; empty for a read-only recordset.
  std::string baseTable;
  // Index in the statement's result, not in cols; -1 when there is no row id column.
  int rowidColumn = -1;
  std::vector<Column> cols;
  std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> byName;

  // The rows read at open or Requery, with their row ids.
  std::vector<std::vector<Value>> rows;
  // Runs parallel to rows, and Delete erases from both. It stays empty in a read-only recordset.
  std::vector<long long> rowids;
  // Rows added since then are held by row id alone, as runs of consecutive ids (one run for a
  // stream of inserts), and read back from the file when visited: adding a million rows keeps
  // no more in memory than adding one.
  struct Run {
    // Covers the row ids from first to first + count - 1.
    long long first = 0;
    long count = 0;
  };
  std::vector<Run> added;
  // The sum of the runs' counts, kept so that count() need not walk them.
  long addedCount = 0;
  // Mutable, like the two members after it, because rowAt is const but fills them on demand. -1
  // means that nothing is cached.
  mutable long cachedPos = -1;  // the added row read last
  mutable std::vector<Value> cachedRow;
  mutable PooledStatement fetch;
  long pos = 0;
  // Set by Delete. pos then already stands on the row that followed the deleted one, and the next
  // move, or a find that matches, clears the flag.
  bool deleted = false;

  EditMode mode = EditMode::None;
  // Holds one value per column while an edit is open; field() reads from here then, not from the
  // row.
  std::vector<Value> buffer;
  // The columns set since AddNew or Edit. Update writes these and leaves the others out of the
  // statement.
  std::vector<bool> dirty;
  // The position Edit was called on, which Update writes to.
  long editRow = -1;

  bool noMatch = false;
  long lastModified = -1;
  bool closed = false;

  // The connection's kept statements: this recordset's are handed back when it goes.
  StatementPool* pool = nullptr;
  PooledStatement select;
  // Keyed by the pattern of changed columns that Update builds, so repeated edits of the same
  // fields reuse one statement.
  std::map<std::string, PooledStatement> inserts, updates;
  // Keyed by the criterion's text. These are prepared for this recordset alone and are not
  // borrowed from the pool.
  std::map<std::string, Stmt> finds;
  PooledStatement remove;
  PooledStatement borrow(const std::string& sqlText) const { return pool->lend(db, sqlText); }

  long loaded() const { return static_cast<long>(rows.size()); }
  long count() const { return loaded() + addedCount; }
  long long rowidAt(long i) const;
  const std::vector<Value>& rowAt(long i) const;
  void keepAdded(long long rowid, std::vector<Value> values);
  void dropAdded(long k);
  void forgetCached() const {
    cachedPos = -1;
    cachedRow.clear();
  }
  bool current() const { return !deleted && pos >= 0 && pos < count(); }
  // The deleted state is tested first so that it gets its own error; current() is false in that
  // state too.
  void requireCurrent() const {
    if (deleted) throwError(3167, "Record is deleted.");
    if (!current()) noCurrentRecord();
  }
  int indexOf(std::string_view name) const {
    auto it = byName.find(bareName(name));
    if (it == byName.end()) throwError(err::ItemNotFound, "Item not found in this collection.");
    return it->second;
  }
  int checkedIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(cols.size()))
      throwError(err::ItemNotFound, "Item not found in this collection.");
    return index;
  }

  void load();
  // `prepared`: the statement of sqlText when the caller has prepared it already.
  void setUp(const std::string& sqlText, const std::string& table,
             PooledStatement prepared = PooledStatement());
  sqlite3_stmt* cached(std::map<std::string, PooledStatement>& cache, const std::string& key,
                       const std::string& sqlText);
  bool matches(sqlite3_stmt* s, long row, const std::vector<Value>& findParams);
  sqlite3_stmt* findStatement(std::string_view criterion);
  void find(std::string_view criterion, const std::vector<Value>& findParams, long start, int step);
  // The buffer and the dirty flags are left as they are; AddNew and Edit fill them afresh.
  void leaveEdit() { mode = EditMode::None; }
  void requireOpen() const {
    if (closed) throwError(3420, "Object invalid or no longer set.");
  }
};

// Fills the column list from the prepared statement and then loads the rows. It appends to cols
// and byName, so a second call on the same Impl needs them emptied first, as openRecordset does
// before its read-only fallback.
void Recordset::Impl::setUp(const std::string& sqlText, const std::string& table,
                            PooledStatement prepared) {
  sql = sqlText;
  baseTable = table;
  updatable = !table.empty();
  select = prepared ? std::move(prepared) : borrow(sql);
  std::unordered_map<std::string, FieldInfo> base;
  if (updatable)
    for (FieldInfo& f : owner->fields(table)) base.emplace(lower(f.name), f);
  const int n = sqlite3_column_count(select.get());
  for (int i = 0; i < n; ++i) {
    const char* name = sqlite3_column_name(select.get(), i);
    if (updatable && std::string_view(name) == kRowidColumn) {
      rowidColumn = i;
      continue;
    }
    Column c;
    c.name = name ? name : "";
    const char* decl = sqlite3_column_decltype(select.get(), i);
    // SQLite has the origin calls only when built with column metadata. They give null for an
    // expression, which therefore ends up without a baseName and cannot be written.
    const char* originTable = sqlite3_column_table_name(select.get(), i);
    const char* originName = sqlite3_column_origin_name(select.get(), i);
    c.declared = decl != nullptr;
    if (updatable && originTable && originName && equalsNoCase(originTable, table) &&
        base.count(lower(originName))) {
      c.baseName = originName;
      c.info = base[lower(originName)];
    } else {
      c.info = fieldFromDeclaredType(c.name, decl ? decl : "", false, "");
    }
    // The shown name replaces the table's field name, so an aliased column keeps its field's type
    // but reports the alias.
    c.info.name = c.name;
    const int index = static_cast<int>(cols.size());
    // emplace keeps the first entry: when two columns share a name, the name finds the earlier
    // one. The second key makes "SELECT a AS x FROM t" answer to both "x" and "t.a".
    byName.emplace(c.name, index);
    if (originTable && originName)
      byName.emplace(std::string(originTable) + "." + originName, index);
    cols.push_back(std::move(c));
  }
  load();
}

// Turns a position into a row id. With 3 rows loaded and runs {10, 2} and {20, 3}, position 6
// gives k = 3; the first run takes off 2, and k = 1 in the second gives 21. A position past the
// end throws.
long long Recordset::Impl::rowidAt(long i) const {
  if (i < loaded()) return rowids[static_cast<size_t>(i)];
  long k = i - loaded();
  for (const Run& r : added) {
    if (k < r.count) return r.first + k;
    k -= r.count;
  }
  noCurrentRecord();
}

// For an added row the reference is to the one shared cachedRow, so reading another added row
// overwrites it. Copy the values if they must outlast the next call.
const std::vector<Value>& Recordset::Impl::rowAt(long i) const {
  if (i < loaded()) return rows[static_cast<size_t>(i)];
  if (cachedPos == i) return cachedRow;
  // The list follows the order of cols so that column numbers match. Columns with no base column
  // read as NULL, so an expression in an added row is not worked out again.
  if (!fetch) {
    std::string list;
    for (const Column& c : cols) {
      if (!list.empty()) list += ", ";
      list += c.baseName.empty() ? std::string("NULL") : quoteIdent(c.baseName);
    }
    // A SELECT needs at least one column; the loop that copies values then takes none.
    if (cols.empty()) list = "1";
    fetch = borrow("SELECT " + list + " FROM " + quoteIdent(baseTable) + " WHERE rowid = ?");
  }
  sqlite3_stmt* s = fetch.get();
  ResetOnExit reset(s);
  sqlite3_bind_int64(s, 1, rowidAt(i));
  const int rc = sqlite3_step(s);
  // The position is still known here, but its row has gone from the table.
  if (rc == SQLITE_DONE) throwError(3167, "Record is deleted.");
  if (rc != SQLITE_ROW) throwSqlite(db, sqlite3_extended_errcode(db));
  // cachedPos is cleared before the values are replaced and set after the last one, so a failure
  // in between cannot leave a half-filled row marked as cached.
  forgetCached();
  for (size_t c = 0; c < cols.size(); ++c) cachedRow.push_back(columnValue(s, static_cast<int>(c)));
  cachedPos = i;
  return cachedRow;
}

// An id that follows directly on the last run extends it: after {10, 3}, id 13 makes {10, 4},
// while id 20 starts {20, 1}. The values become the cached row, so reading the new row back at
// once needs no query.
void Recordset::Impl::keepAdded(long long rowid, std::vector<Value> values) {
  if (!added.empty() && added.back().first + added.back().count == rowid)
    ++added.back().count;
  else
    added.push_back(Run{rowid, 1});
  ++addedCount;
  cachedRow = std::move(values);
  // addedCount has already gone up, so this is the position of the new row.
  cachedPos = count() - 1;
}

// Takes out the k-th added row, counted from the first added one and not from the start of the
// recordset. The cache goes first because later rows move down by one position.
void Recordset::Impl::dropAdded(long k) {
  forgetCached();
  for (size_t r = 0; r < added.size(); ++r) {
    Run& run = added[r];
    if (k >= run.count) {
      k -= run.count;
      continue;
    }
    if (k == 0) {
      ++run.first;
      --run.count;
    } else if (k == run.count - 1) {
      --run.count;
    } else {
      // A row inside a run splits it: {10, 5} with k = 2 loses id 12 and becomes {10, 2} and {13,
      // 2}. The insert may move the vector's storage, so run must not be used after it; the line
      // below goes through added[r] again.
      const Run after{run.first + k + 1, run.count - k - 1};
      run.count = k;
      added.insert(added.begin() + static_cast<long>(r) + 1, after);
    }
    // Happens when the run held just the one row.
    if (added[r].count == 0) added.erase(added.begin() + static_cast<long>(r));
    --addedCount;
    return;
  }
}

// Runs the select from the start with the stored parameters, for both open and Requery. What was
// held in memory before is dropped, including the runs of added rows and an open edit.
void Recordset::Impl::load() {
  rows.clear();
  rowids.clear();
  added.clear();
  addedCount = 0;
  forgetCached();
  sqlite3_stmt* s = select.get();
  ResetOnExit reset(s);
  bindParams(s, params);
  const int n = sqlite3_column_count(s);
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    std::vector<Value> row;
    row.reserve(cols.size());
    for (int i = 0; i < n; ++i) {
      // The row id goes to its own list, which keeps the row's values in step with cols.
      if (i == rowidColumn)
        rowids.push_back(sqlite3_column_int64(s, i));
      else
        row.push_back(columnValue(s, i));
    }
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) throwSqlite(db, sqlite3_extended_errcode(db));
  // The first row is current straight after opening. With no rows, BOF and EOF are both true.
  pos = 0;
  deleted = false;
  mode = EditMode::None;
  lastModified = -1;
}

// sqlText counts just on the first call for a key, so the key must determine the text completely.
sqlite3_stmt* Recordset::Impl::cached(std::map<std::string, PooledStatement>& cache,
                                      const std::string& key, const std::string& sqlText) {
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, borrow(sqlText)).first;
  return it->second.get();
}

// For a text column Name and a numeric column Age, the criterion "Age > 5" gives WITH "_qv_row" AS
// (SELECT CAST(?1 AS TEXT) COLLATE NOCASE AS Name, CAST(?2 AS NUMERIC) AS Age) SELECT (Age > 5)
// FROM "_qv_row". matches() binds a row's values to it and reads the single result.
sqlite3_stmt* Recordset::Impl::findStatement(std::string_view criterion) {
  std::string key(criterion);
  auto it = finds.find(key);
  if (it != finds.end()) return it->second.get();
  // Each row is offered as a one-row table with the recordset's field names and the
  // comparison rules of their types, so that any criterion reads as it would in a query.
  std::string sqlText = "WITH \"_qv_row\" AS (SELECT ";
  std::unordered_map<std::string, bool> seen;
  for (size_t i = 0; i < cols.size(); ++i) {
    const Column& c = cols[i];
    // The numbers reserve ?1 to ?n for the columns. SQLite numbers a plain "?" one above the
    // highest so far, so the criterion's own parameters start at n + 1.
    std::string p = "?" + std::to_string(i + 1);
    if (!c.declared)
      p += " COLLATE NOCASE";
    else if (c.info.type == FieldType::Text || c.info.type == FieldType::Memo)
      p = "CAST(" + p + " AS TEXT) COLLATE NOCASE";
    else if (c.info.type == FieldType::Date)
      p = "CAST(" + p + " AS TEXT)";
    else
      p = "CAST(" + p + " AS NUMERIC)";
    if (i) sqlText += ", ";
    sqlText += p;
    // Two equal names would make a reference ambiguous. The later column is renamed, so the name
    // means the first one, as it does in byName.
    if (!seen.emplace(lower(c.name), true).second)
      sqlText += " AS " + quoteIdent("_qv_dup" + std::to_string(i));
    else
      sqlText += " AS " + quoteIdent(c.name);
  }
  if (cols.empty()) sqlText += "1 AS \"_qv_none\"";
  sqlText += ") SELECT (" + translateJetCriterion(criterion) + ") FROM \"_qv_row\"";
  // Naming the one-row table after the base table lets a criterion write Table.Field.
  if (!baseTable.empty()) sqlText += " AS " + quoteIdent(baseTable);
  // Keeps the cache at 33 statements or fewer. Clearing finalizes the statements handed out
  // earlier, so a pointer from this method must not be kept across another call to it.
  if (finds.size() > 32) finds.clear();
  return finds.emplace(key, prepare(db, sqlText)).first->second.get();
}

bool Recordset::Impl::matches(sqlite3_stmt* s, long row, const std::vector<Value>& findParams) {
  ResetOnExit reset(s);
  const std::vector<Value>& r = rowAt(row);
  for (size_t i = 0; i < r.size(); ++i) bindValue(s, static_cast<int>(i) + 1, r[i]);
  // What goes beyond the columns belongs to the criterion. With 3 columns and a total of 5, extra
  // is 2, and the caller's values go to ?4 and ?5. Too few values throw; surplus ones are ignored.
  const int total = sqlite3_bind_parameter_count(s);
  const int extra = total - static_cast<int>(cols.size());
  if (extra > static_cast<int>(findParams.size()))
    throwError(err::TooFewParameters,
               "Too few parameters. Expected " +
                   std::to_string(extra - static_cast<int>(findParams.size())) + ".");
  for (int i = 0; i < extra; ++i)
    bindValue(s, static_cast<int>(cols.size()) + i + 1, findParams[static_cast<size_t>(i)]);
  int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW) throwSqlite(db, sqlite3_extended_errcode(db));
  // A criterion that comes out as NULL, such as a comparison with an empty field, does not match.
  switch (sqlite3_column_type(s, 0)) {
    case SQLITE_NULL:
      return false;
    case SQLITE_INTEGER:
      return sqlite3_column_int64(s, 0) != 0;
    case SQLITE_FLOAT:
      return sqlite3_column_double(s, 0) != 0.0;
    default:
      return Value(columnValue(s, 0)).toBool();
  }
}

// Tests rows from start onwards in the direction of step, and doesn't wrap around. An open edit is
// dropped even if nothing matches, but the position and the deleted state then stay as they were.
// A start outside the rows, as in an empty recordset, simply gives no match.
void Recordset::Impl::find(std::string_view criterion, const std::vector<Value>& findParams,
                           long start, int step) {
  requireOpen();
  leaveEdit();
  sqlite3_stmt* s = findStatement(criterion);
  for (long i = start; i >= 0 && i < count(); i += step) {
    if (matches(s, i, findParams)) {
      pos = i;
      deleted = false;
      noMatch = false;
      return;
    }
  }
  noMatch = true;
}

// The source may be SQL, a table's name or a saved query's name, with a table winning over a query
// of the same name. The recordset is made updatable if the text comes down to one table, directly
// or through one saved query, and read-only otherwise.
std::unique_ptr<Recordset> Database::openRecordset(std::string_view source,
                                                   const std::vector<Value>& params) {
  StepFault::point();
  auto impl = std::make_unique<Recordset::Impl>();
  impl->owner = shared_from_this();
  impl->db = impl_->db;
  impl->pool = &impl_->recordsetStatements;
  impl->params = params;
  const std::string src = trim(source);
  std::string jet;
  if (startsWithWord(src, "select") || startsWithWord(src, "transform") ||
      startsWithWord(src, "parameters") || (!src.empty() && src.front() == '(')) {
    jet = src;
  } else {
    const std::string name = unbracket(src);
    if (hasTable(name)) {
      const std::string stored = impl_->storedName("table", name);
      impl->setUp("SELECT *, rowid AS \"_qv_rowid\" FROM " + quoteIdent(stored), stored);
      return std::unique_ptr<Recordset>(new Recordset(std::move(impl)));
    }
    if (!hasQuery(name))
      throwError(err::ObjectNotFound, "The database engine could not find the object '" + name +
                                          "'.  Make sure the object exists and that you spell "
                                          "its name and the path name correctly.");
    jet = querySql(name);
  }
  std::string sql = translateJetSql(jet);
  std::string table = singleTableOf(sql);
  bool rowidIncluded = false;
  // The single source may itself be a saved query. It is first tried as an updatable sub-select,
  // and failing that just its order is brought back; table then still names the query, so the code
  // falls through to the read-only path.
  if (!table.empty() && !hasTable(table) && hasQuery(table)) {
    std::string over = overSavedQuery(sql, table);
    if (!over.empty()) {
      sql = std::move(over);
      // From here on table means the real table beneath the query, which setUp needs in order to
      // match columns and write back.
      table = singleTableOf(translateJetSql(querySql(table)));
      rowidIncluded = true;
    } else {
      std::string ordered = inOrderOfSavedQuery(*this, sql, table);
      if (!ordered.empty()) sql = std::move(ordered);
    }
  }
  if (!table.empty() && hasTable(table)) {
    const size_t from = topLevelFrom(sql);
    std::string withRowid =
        rowidIncluded ? sql : sql.substr(0, from) + ", rowid AS \"_qv_rowid\" " + sql.substr(from);
    // Preparing the statement is the test of whether the select stands with a row id in it. The
    // prepared statement is passed on so that it need not be borrowed twice.
    try {
      PooledStatement probe = impl->borrow(withRowid);
      impl->setUp(withRowid, impl_->storedName("table", table), std::move(probe));
      return std::unique_ptr<Recordset>(new Recordset(std::move(impl)));
    } catch (const DbError&) {
      // Falls back to a read-only recordset below, which reports any real fault.
      impl->cols.clear();
      impl->byName.clear();
      impl->rowidColumn = -1;
    }
  }
  // The empty table name is what makes the recordset read-only.
  impl->setUp(sql, std::string());
  return std::unique_ptr<Recordset>(new Recordset(std::move(impl)));
}

// As in the recordset, owner comes first so that it outlives the statement.
struct RowReader::Impl {
  std::shared_ptr<Database> owner;
  PooledStatement select;
  std::vector<std::string> names;
  bool onRow = false, done = false;
};

// Prepares and binds but takes no step, so the first row comes with the first next(). Rows are not
// kept, and none can be written back.
std::unique_ptr<RowReader> Database::readRows(std::string_view jetSelect,
                                              const std::vector<Value>& params) {
  StepFault::point();
  std::string sql = translateJetSql(trim(jetSelect));
  // A saved query read without an order of its own is read in the query's order, as a
  // recordset reads it.
  const std::string table = singleTableOf(sql);
  if (!table.empty() && !hasTable(table) && hasQuery(table)) {
    std::string ordered = inOrderOfSavedQuery(*this, sql, table);
    if (!ordered.empty()) sql = std::move(ordered);
  }
  auto impl = std::make_unique<RowReader::Impl>();
  impl->owner = shared_from_this();
  impl->select = impl_->recordsetStatements.lend(impl_->db, sql);
  sqlite3_stmt* s = impl->select.get();
  bindParams(s, params);
  for (int i = 0; i < sqlite3_column_count(s); ++i) {
    const char* name = sqlite3_column_name(s, i);
    impl->names.emplace_back(name ? name : "");
  }
  return std::unique_ptr<RowReader>(new RowReader(std::move(impl)));
}

RowReader::RowReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

RowReader::~RowReader() {
  // Handed back reset, so that no read stays open after its reader.
  sqlite3_reset(impl_->select.get());
  // A reset leaves bound values in place, so they are cleared separately.
  sqlite3_clear_bindings(impl_->select.get());
}

// done is remembered because stepping a finished SQLite statement again can start the query over.
// It is set before the error is thrown too, so after a fault further calls return false.
bool RowReader::next() {
  Impl& m = *impl_;
  if (m.done) return false;
  sqlite3_stmt* s = m.select.get();
  const int rc = sqlite3_step(s);
  m.onRow = rc == SQLITE_ROW;
  if (m.onRow) return true;
  m.done = true;
  if (rc != SQLITE_DONE)
    throwSqlite(sqlite3_db_handle(s), sqlite3_extended_errcode(sqlite3_db_handle(s)));
  return false;
}

int RowReader::columnCount() const { return static_cast<int>(impl_->names.size()); }

namespace {
// The place of a column by its name (case-blind, brackets dropped); -1 when there is none.
int columnIndexOf(const std::vector<std::string>& names, std::string_view name) {
  const std::string bare = unbracket(name);
  for (size_t i = 0; i < names.size(); ++i)
    if (equalsNoCase(names[i], bare)) return static_cast<int>(i);
  return -1;
}
}  // namespace

bool RowReader::hasColumn(std::string_view name) const {
  return columnIndexOf(impl_->names, name) >= 0;
}

int RowReader::column(std::string_view name) const {
  const int at = columnIndexOf(impl_->names, name);
  if (at < 0) throwError(err::ItemNotFound, "Item not found in this collection.");
  return at;
}

// Gives a view straight into SQLite's own memory, valid until the reader steps on or goes away;
// copy it to keep it. NULL and numbers give nullopt, and value() serves for those.
std::optional<std::string_view> RowReader::textIf(int column) const {
  if (column < 0 || column >= columnCount())
    throwError(err::ItemNotFound, "Item not found in this collection.");
  if (!impl_->onRow) noCurrentRecord();
  sqlite3_stmt* s = impl_->select.get();
  const int type = sqlite3_column_type(s, column);
  if (type != SQLITE_TEXT && type != SQLITE_BLOB) return std::nullopt;
  // The text must be fetched before its length: the text call may convert the value, and the byte
  // count then belongs to the converted form. An empty blob can give a null pointer, hence the
  // fallback.
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return std::string_view(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, column)));
}

Value RowReader::value(int column) const {
  if (column < 0 || column >= columnCount())
    throwError(err::ItemNotFound, "Item not found in this collection.");
  if (!impl_->onRow) noCurrentRecord();
  return columnValue(impl_->select.get(), column);
}

Recordset::Recordset(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
Recordset::~Recordset() = default;

// With no rows, BOF and EOF are both true. On a just deleted row with others left, both are false,
// although there is no current record.
bool Recordset::BOF() const { return impl_->count() == 0 || (!impl_->deleted && impl_->pos < 0); }
bool Recordset::EOF() const {
  return impl_->count() == 0 || (!impl_->deleted && impl_->pos >= impl_->count());
}
long Recordset::RecordCount() const { return impl_->count(); }

void Recordset::MoveFirst() {
  impl_->requireOpen();
  if (impl_->count() == 0) noCurrentRecord();
  impl_->leaveEdit();
  impl_->pos = 0;
  impl_->deleted = false;
}

void Recordset::MoveLast() {
  impl_->requireOpen();
  if (impl_->count() == 0) noCurrentRecord();
  impl_->leaveEdit();
  impl_->pos = impl_->count() - 1;
  impl_->deleted = false;
}

// From the last row this goes to count(), which is EOF; a further call throws.
void Recordset::MoveNext() {
  impl_->requireOpen();
  Impl& m = *impl_;
  // With rows A, B, C and B deleted at position 1, C has moved to 1, so clearing the flag is the
  // whole move. MovePrevious does step back, to A at 0.
  if (m.deleted) {  // the row after the deleted one is already at pos
    m.deleted = false;
    m.leaveEdit();
    return;
  }
  if (EOF()) noCurrentRecord();
  m.leaveEdit();
  ++m.pos;
}

void Recordset::MovePrevious() {
  impl_->requireOpen();
  Impl& m = *impl_;
  if (m.deleted) {
    m.deleted = false;
    m.leaveEdit();
    --m.pos;
    return;
  }
  if (BOF()) noCurrentRecord();
  m.leaveEdit();
  --m.pos;
}

long Recordset::AbsolutePosition() const { return impl_->current() ? impl_->pos : -1; }

// Counts from 0. Unlike MoveNext, it cannot reach the place after the last row.
void Recordset::setAbsolutePosition(long position) {
  impl_->requireOpen();
  if (position < 0 || position >= impl_->count()) throwError(3001, "Invalid argument.");
  impl_->leaveEdit();
  impl_->pos = position;
  impl_->deleted = false;
}

void Recordset::FindFirst(std::string_view criterion, const std::vector<Value>& params) {
  impl_->find(criterion, params, 0, 1);
}
void Recordset::FindLast(std::string_view criterion, const std::vector<Value>& params) {
  impl_->find(criterion, params, impl_->count() - 1, -1);
}
void Recordset::FindNext(std::string_view criterion, const std::vector<Value>& params) {
  const Impl& m = *impl_;
  // After a Delete the row at pos has not been visited yet, so the search includes it; otherwise
  // it starts one row further on.
  long start = m.deleted ? m.pos : (m.pos < 0 ? 0 : m.pos + 1);
  impl_->find(criterion, params, start, 1);
}
void Recordset::FindPrevious(std::string_view criterion, const std::vector<Value>& params) {
  const Impl& m = *impl_;
  long start = m.pos >= m.count() ? m.count() - 1 : m.pos - 1;
  impl_->find(criterion, params, start, -1);
}
bool Recordset::NoMatch() const { return impl_->noMatch; }

int Recordset::fieldCount() const { return static_cast<int>(impl_->cols.size()); }
std::string Recordset::fieldName(int index) const {
  return impl_->cols[static_cast<size_t>(impl_->checkedIndex(index))].name;
}
FieldInfo Recordset::fieldInfo(int index) const {
  return impl_->cols[static_cast<size_t>(impl_->checkedIndex(index))].info;
}
bool Recordset::hasField(std::string_view name) const {
  return impl_->byName.find(bareName(name)) != impl_->byName.end();
}

Value Recordset::field(std::string_view name) const { return field(impl_->indexOf(name)); }

// During an edit the buffer answers, so values set but not yet saved are seen, and in AddNew no
// current record is needed.
Value Recordset::field(int index) const {
  impl_->requireOpen();
  const Impl& m = *impl_;
  const size_t i = static_cast<size_t>(m.checkedIndex(index));
  if (m.mode != EditMode::None) return m.buffer[i];
  m.requireCurrent();
  return m.rowAt(m.pos)[i];
}

void Recordset::setField(std::string_view name, const Value& value) {
  impl_->requireOpen();
  Impl& m = *impl_;
  const size_t i = static_cast<size_t>(m.indexOf(name));
  if (m.mode == EditMode::None)
    throwError(err::UpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
  const Column& c = m.cols[i];
  // A column without a base column has nowhere to be written, and a Counter gets its number from
  // the insert.
  if (c.baseName.empty() || c.info.type == FieldType::Counter)
    throwError(3164, "Field cannot be updated.");
  m.buffer[i] = valueForField(c.info, value);
  m.dirty[i] = true;
}

bool Recordset::updatable() const { return impl_->updatable; }
Recordset::EditMode Recordset::editMode() const { return impl_->mode; }

// The defaults are put in the buffer for reading but not marked dirty. Update leaves them out of
// the INSERT, and the database applies its own. The position does not move.
void Recordset::AddNew() {
  impl_->requireOpen();
  Impl& m = *impl_;
  if (!m.updatable) notUpdatable();
  m.buffer.assign(m.cols.size(), Value());
  for (size_t i = 0; i < m.cols.size(); ++i)
    if (!m.cols[i].baseName.empty() && m.cols[i].info.defaultValue)
      m.buffer[i] = *m.cols[i].info.defaultValue;
  m.dirty.assign(m.cols.size(), false);
  m.mode = EditMode::AddNew;
}

void Recordset::Edit() {
  impl_->requireOpen();
  Impl& m = *impl_;
  if (!m.updatable) notUpdatable();
  m.requireCurrent();
  // A copy, so CancelUpdate has nothing to undo in the row itself.
  m.buffer = m.rowAt(m.pos);
  m.dirty.assign(m.cols.size(), false);
  m.editRow = m.pos;
  m.mode = EditMode::Edit;
}

// Writes the open edit to the table first and then brings the rows in memory into line. If the
// statement fails, the exception leaves before the mode and buffer are cleared, so the caller can
// correct a field and try again or cancel.
void Recordset::Update() {
  impl_->requireOpen();
  Impl& m = *impl_;
  if (m.mode == EditMode::None)
    throwError(err::UpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
  std::string key;
  std::vector<size_t> changed;
  for (size_t i = 0; i < m.cols.size(); ++i) {
    // One character per column: of three columns with the first and last changed, the key is
    // "101".
    key += m.dirty[i] ? '1' : '0';
    if (m.dirty[i]) changed.push_back(i);
  }
  const std::string table = quoteIdent(m.baseTable);
  if (m.mode == EditMode::AddNew) {
    std::string sqlText;
    if (changed.empty()) {
      // SQLite does not accept an INSERT with empty column and value lists, so an untouched new
      // row needs this form.
      sqlText = "INSERT INTO " + table + " DEFAULT VALUES";
    } else {
      std::string names, marks;
      for (size_t i : changed) {
        if (!names.empty()) {
          names += ", ";
          marks += ", ";
        }
        names += quoteIdent(m.cols[i].baseName);
        marks += "?";
      }
      sqlText = "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
    }
    sqlite3_stmt* s = m.cached(m.inserts, key, sqlText);
    {
      ResetOnExit reset(s);
      int p = 1;
      for (size_t i : changed) bindValue(s, p++, m.buffer[i]);
      stepDone(m.db, s);
    }
    const long long rowid = sqlite3_last_insert_rowid(m.db);
    for (size_t i = 0; i < m.cols.size(); ++i)
      if (m.cols[i].info.type == FieldType::Counter && !m.cols[i].baseName.empty())
        m.buffer[i] = Value(rowid);
    // Taken before the row is added. At EOF with 3 rows pos is 3, which would become the new row's
    // position; it is moved to 4 so that the recordset stays at EOF.
    const bool atEnd = m.pos >= m.count();
    m.keepAdded(rowid, std::move(m.buffer));
    if (atEnd) m.pos = m.count();
    m.lastModified = m.count() - 1;
  } else {
    if (!changed.empty()) {
      std::string sets;
      for (size_t i : changed) {
        if (!sets.empty()) sets += ", ";
        sets += quoteIdent(m.cols[i].baseName) + " = ?";
      }
      sqlite3_stmt* s =
          m.cached(m.updates, key, "UPDATE " + table + " SET " + sets + " WHERE rowid = ?");
      ResetOnExit reset(s);
      int p = 1;
      for (size_t i : changed) bindValue(s, p++, m.buffer[i]);
      // The loop has left p one past the last changed column, which is the "?" of the WHERE
      // clause.
      sqlite3_bind_int64(s, p, m.rowidAt(m.editRow));
      stepDone(m.db, s);
      // No row changed means that the row id is no longer in the table.
      if (sqlite3_changes(m.db) == 0) throwError(3167, "Record is deleted.");
    }
    if (m.editRow < m.loaded()) {
      m.rows[static_cast<size_t>(m.editRow)] = std::move(m.buffer);
    } else {
      // An edited row among the added ones is kept just as the cached row; once another takes its
      // place, it is read from the file again.
      m.cachedRow = std::move(m.buffer);
      m.cachedPos = m.editRow;
    }
    m.lastModified = m.editRow;
  }
  m.buffer.clear();
  m.mode = EditMode::None;
}

void Recordset::CancelUpdate() {
  if (impl_->mode == EditMode::None)
    throwError(err::UpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
  impl_->leaveEdit();
}

// Deletes from the table first, so a failure there leaves the rows in memory as they were. pos is
// not changed and afterwards stands on the row that followed, which is what MoveNext, MovePrevious
// and FindNext count on.
void Recordset::Delete() {
  impl_->requireOpen();
  Impl& m = *impl_;
  if (!m.updatable) notUpdatable();
  m.leaveEdit();
  m.requireCurrent();
  if (!m.remove) m.remove = m.borrow("DELETE FROM " + quoteIdent(m.baseTable) + " WHERE rowid = ?");
  {
    ResetOnExit reset(m.remove.get());
    sqlite3_bind_int64(m.remove.get(), 1, m.rowidAt(m.pos));
    stepDone(m.db, m.remove.get());
  }
  if (m.pos < m.loaded()) {
    m.rows.erase(m.rows.begin() + m.pos);
    m.rowids.erase(m.rowids.begin() + m.pos);
    // The added rows come after the loaded ones, so each of them has moved down by one and the
    // cached position no longer fits.
    m.forgetCached();
  } else {
    m.dropAdded(m.pos - m.loaded());
  }
  // Keeps lastModified on the same row: 5 becomes 4 when row 2 goes, and the deleted row itself
  // gives -1.
  if (m.lastModified == m.pos)
    m.lastModified = -1;
  else if (m.lastModified > m.pos)
    --m.lastModified;
  m.deleted = true;
}

// An empty list keeps the parameters of the last run. Rows added since then are read like the
// others, so they may come in another place, or not at all if the select doesn't return them.
void Recordset::Requery(const std::vector<Value>& params) {
  impl_->requireOpen();
  if (!params.empty()) impl_->params = params;
  impl_->load();
  impl_->noMatch = false;
}

long Recordset::LastModified() const { return impl_->lastModified; }

// Rows held in memory, not rows in the recordset: the loaded ones plus at most one cached added
// row.
long Recordset::heldRowCount() const { return impl_->loaded() + (impl_->cachedPos >= 0 ? 1 : 0); }

// Gives up the statements now instead of waiting for the destructor, and can be called twice. The
// column list stays, so field names can still be read, while the calls that check requireOpen
// throw from here on.
void Recordset::Close() {
  Impl& m = *impl_;
  m.leaveEdit();
  m.rows.clear();
  m.rowids.clear();
  m.added.clear();
  m.addedCount = 0;
  m.forgetCached();
  m.fetch = PooledStatement();
  m.finds.clear();
  m.inserts.clear();
  m.updates.clear();
  m.remove = PooledStatement();
  m.select = PooledStatement();
  m.pos = 0;
  m.closed = true;
}

}  // namespace qv::db
