#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qv::db {

class Recordset;
class RowReader;
class LentStatement;
namespace detail {
class PooledStatement;
}

// One database file. There is one connection per file per process: open() returns the
// instance already open for the same file, shared by every caller holding it.
class Database : public std::enable_shared_from_this<Database> {
 public:
  // Opens an existing file. 3024 when the file is missing, 3044 when its folder is missing,
  // 3049 when it is not a database or is damaged, 3045 when another program holds it longer
  // than the program waits (see setLockWaitLimit). A file found damaged (FileChecks.h) opens,
  // for reading: every write into it is refused.
  static std::shared_ptr<Database> open(const std::string& path);
  // Creates a new empty database file (3204 when the file already exists).
  static std::shared_ptr<Database> create(const std::string& path);
  // Copies a database into a new compacted file (3204 when the target exists, 3024 when the
  // source is missing). The source must not be open in this process.
  static void compact(const std::string& sourcePath, const std::string& targetPath);

  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& path() const;
  // Runs an action query in Jet SQL (Insert, Update, Delete, Create/Alter/Drop Table,
  // Select ... Into). Values typed by the user reach the text only as bound "?" parameters.
  // Returns the number of rows it changed.
  long long execute(std::string_view jetSql, const std::vector<Value>& params = {});
  // Runs one action query once for each row of parameters, translated and prepared once (a
  // work table filled with many rows). Returns the number of rows it changed in all.
  long long executeRows(std::string_view jetSql, const std::vector<std::vector<Value>>& rows);
  // The same for rows made one at a time, none of them kept: `next` sets the parameters of the
  // next row and returns true, or returns false when there are no more.
  long long executeRows(std::string_view jetSql,
                        const std::function<bool(std::vector<Value>&)>& next);

  // A recordset over a table name, a saved query name, or a Jet SELECT text.
  std::unique_ptr<Recordset> openRecordset(std::string_view source,
                                           const std::vector<Value>& params = {});
  // A Jet SELECT text read forward once (see RowReader): the rows and order of the recordset
  // of the same text, without keeping them.
  std::unique_ptr<RowReader> readRows(std::string_view jetSelect,
                                      const std::vector<Value>& params = {});

  // Table and field catalog. User tables only; the layer's own tables are hidden.
  std::vector<std::string> tableNames() const;
  bool hasTable(std::string_view name) const;                           // case-blind
  std::vector<FieldInfo> fields(std::string_view table) const;          // 3265 when no such table
  bool hasField(std::string_view table, std::string_view field) const;  // case-blind
  void createTable(std::string_view name, const std::vector<FieldInfo>& fields);  // 3010
  void addField(std::string_view table, const FieldInfo& field);                  // 3191
  void deleteTable(std::string_view name);                                        // 3265
  void createIndex(std::string_view table, std::string_view indexName,
                   const std::vector<std::string>& fields, bool unique);
  // Gives every empty text ("") of a text field the replacement; the number of rows changed.
  // The rows are found through an index that holds the empty ones alone (made on first use),
  // so that a repair run at every start costs next to nothing once there are none.
  long long replaceEmptyText(std::string_view table, std::string_view field,
                             const std::string& replacement);
  // The same for the empty texts and the Nulls of the field, each through its own such index.
  long long replaceEmptyOrNullText(std::string_view table, std::string_view field,
                                   const std::string& replacement);
  // Makes the index of the field's Nulls that replaceEmptyOrNullText reads, if it is missing,
  // so that the first replacement on large books does not pay for it.
  void indexNullText(std::string_view table, std::string_view field);
  // Whether these would write nothing: replaceEmptyText (its index is made and no row holds an
  // empty text) and indexNullText (its index is made). A start-up that has nothing to mend
  // then takes no write lock, which another program's read of the file would hold up.
  bool holdsNoEmptyText(std::string_view table, std::string_view field);
  bool nullTextIndexed(std::string_view table, std::string_view field);
  // Whether the table has the index made by createIndex under that name (case-blind).
  bool hasIndex(std::string_view table, std::string_view indexName);

  // Saved queries, kept as views with their Jet text beside them.
  std::vector<std::string> queryNames() const;
  bool hasQuery(std::string_view name) const;         // case-blind
  std::string querySql(std::string_view name) const;  // the Jet text; 3265
  // The saved query's SQL with its own order, for whoever reads it whole: its view is kept
  // without its trailing ORDER BY. Empty when the view gives the same rows in the same order
  // (no order, a parameter, or a LIMIT).
  std::string orderedQuerySql(std::string_view name) const;
  void createQueryDef(std::string_view name, std::string_view jetSql);  // 3012 when it exists
  void deleteQueryDef(std::string_view name);                           // 3265 when missing
  // Gives a saved query a new text, keeping its place among the saved queries (so that
  // putting the old text back leaves the file as it was); created when missing.
  void replaceQueryDef(std::string_view name, std::string_view jetSql);
  // Whether replaceQueryDef with this text would leave the file as it is.
  bool queryDefHolds(std::string_view name, std::string_view jetSql);
  // Gives each saved query its text (as replaceQueryDef), all in one transaction. When every
  // one holds its text already, nothing is written and no transaction begins: a screen that
  // sets the texts it set last time as it opens takes no write lock, and so waits neither for
  // another program's hold nor for the program's own check of the file.
  void replaceQueryDefs(const std::vector<std::pair<std::string, std::string>>& texts);

  // Sum(column) over the rows of a table whose key fields equal the given values, compared as
  // "key = ?" compares them (text case-blind), a Null value matching the rows whose field is
  // Null; 0 when no row matches. A sum read once is kept with the
  // connection and brought up to date by every later write, so reading it again costs the
  // same on a table of any size. Writes committed by another connection empty what is kept.
  double keyedSum(std::string_view table, std::string_view column,
                  const std::vector<std::string>& keys, const std::vector<Value>& values);
  // Count(*) of those rows, kept in the same way.
  long long keyedCount(std::string_view table, const std::vector<std::string>& keys,
                       const std::vector<Value>& values);

  // A statement of SQLite's own SQL, for what Jet SQL cannot name (a table of an attached file):
  // prepared on first use and kept with the connection, so that a statement run again and again
  // (for every check of a posting run) is prepared once. A statement kept from before a change
  // of the file's schema or of the files attached to the connection is never taken up again.
  // The engine's error as a prepare throws it.
  LentStatement lend(const std::string& sqliteSql);

  // Transactions; they nest, and only the outermost commit writes.
  void beginTrans();
  void commitTrans();
  void rollback();
  bool inTransaction() const;

  // How long a statement waits for another connection's hold on its file (another program's
  // save, the backup utility's copy) before it is refused with 3260 (3045 while the file opens),
  // in words that name what holds it; for every connection. A wait that lasts is told as it
  // goes (HoldWait.h).
  static void setLockWaitLimit(int milliseconds);
  static int lockWaitLimit();

  sqlite3* handle() const;

 private:
  std::string overSavedQuery(const std::string& sql, const std::string& query) const;
  struct Impl;
  explicit Database(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  friend class Recordset;
};

// A statement lent by its connection (Database::lend), ready to bind and step: handed back
// reset and without its bindings when it goes, for the next user of the same text.
class LentStatement {
 public:
  ~LentStatement();
  LentStatement(LentStatement&& o) noexcept;
  LentStatement& operator=(LentStatement&& o) noexcept;
  LentStatement(const LentStatement&) = delete;
  LentStatement& operator=(const LentStatement&) = delete;

  sqlite3_stmt* get() const;
  // Binds the values to the statement's "?" in order; 3061 when there are too few.
  void bind(const std::vector<Value>& params);
  // Steps to the next row: true on a row, false at the end; the engine's failure as the
  // layer's DbError (a held, damaged or read-only file told as the layer tells it).
  bool next();
  // The column of the row stepped to, as the layer reads a stored value.
  Value value(int column) const;

 private:
  friend class Database;
  explicit LentStatement(std::unique_ptr<detail::PooledStatement> s);
  std::unique_ptr<detail::PooledStatement> s_;
};

// Commits on commit(), rolls back when it goes out of scope without it: a save of several rows
// lands whole or not at all.
class TransactionGuard {
 public:
  explicit TransactionGuard(Database& db) : db_(db) { db_.beginTrans(); }
  ~TransactionGuard() {
    if (!done_) {
      try {
        db_.rollback();
      } catch (...) {
      }
    }
  }
  void commit() {
    db_.commitTrans();
    done_ = true;
  }
  TransactionGuard(const TransactionGuard&) = delete;
  TransactionGuard& operator=(const TransactionGuard&) = delete;

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace qv::db
