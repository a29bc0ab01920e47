#pragma once

// Pieces of the database layer shared by its own source files; not for callers.

#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/HoldWaiting.h"
#include "platform/db/Statement.h"
#include "platform/db/Value.h"
#include "platform/files/FolderLock.h"

namespace qv::db::detail {

// The layer's statements are the shared Statement class.
using Stmt = qv::db::Statement;

// Resets a statement when leaving a scope, so that no read stays open across a commit.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* s) : s_(s) {}
  ~ResetOnExit() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* s_;
};

// What a failing statement was doing, so that "no such table" reads as the engine's number
// for that operation.
enum class Operation { Query, Drop, Open };

[[noreturn]] void throwSqlite(sqlite3* db, int rc, Operation op = Operation::Query);
[[noreturn]] void throwError(int number, const std::string& description);

Stmt prepare(sqlite3* db, std::string_view sql, Operation op = Operation::Query);
void bindValue(sqlite3_stmt* s, int index, const Value& v);
// Binds params to the statement's "?" in order; 3061 when there are too few.
void bindParams(sqlite3_stmt* s, const std::vector<Value>& params, size_t offset = 0);
Value columnValue(sqlite3_stmt* s, int column);
// Steps a statement that returns no rows (or ignores them); throws the engine's error.
void stepDone(sqlite3* db, sqlite3_stmt* s, Operation op = Operation::Query);
// The same for a statement that writes the connection's own temporary tables only: it waits
// for no check of the connection's files, as it writes none of them.
void stepTempDone(sqlite3* db, sqlite3_stmt* s);
void execSql(sqlite3* db, const std::string& sql);

std::string quoteIdent(std::string_view name);
std::string quoteLiteral(std::string_view text);
std::string lower(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);
std::string trim(std::string_view text);
// Strips one pair of [brackets] or "quotes" around a name.
std::string unbracket(std::string_view name);

// The words and marks of an SQLite statement at the outermost level, for the few places that
// must see its shape (is it a SELECT over one table?). Quoted texts and names are one token,
// kept with their quotes; a parenthesised part is one token "(...)".
std::vector<std::string> topLevelTokens(std::string_view sql);
// Offset of the outermost FROM keyword in an SQLite statement, npos when none.
size_t topLevelFrom(std::string_view sql);
bool hasParameter(std::string_view sql);
// Offset of the outermost ORDER BY when it ends the statement and no LIMIT or OFFSET leans on
// it (so it may go without changing which rows come back), npos otherwise.
size_t trailingOrderBy(std::string_view sql);

// Converts a value assigned to a field to what the field stores: Yes/No as -1/0, dates as ISO
// text, numbers from numeric text. 3163 for a text longer than its field, 3421 for a value
// that cannot be read as the field's type.
Value valueForField(const FieldInfo& field, const Value& v);
// A date as ISO text from "m/d/yyyy", "m/d/yy", ISO text or a day number; empty on failure.
std::string isoDate(std::string_view text);

// The stored name of a catalog object of the main schema, case as created; empty when absent.
std::string objectName(sqlite3* db, std::string_view type, std::string_view name);

// What a kept sum is a sum of (see Database::keyedSum); an empty column counts rows.
struct KeptSumFamily {
  std::string table, column;
  std::vector<std::string> keys;
};
using KeptSumFamilies = std::map<std::string, KeptSumFamily>;  // by the kept table's name

// Closes a connection. The sums it kept are held in the process, to be taken up again by the
// next connection to the file if the file has not changed in between.
void closeKeepingSums(sqlite3* db, const std::string& key, const KeptSumFamilies& families);
// Takes up the sums held for the file when it is unchanged since they were held.
void restoreKeptSums(Database& database, sqlite3* db, const std::string& key,
                     long long& keptVersion, KeptSumFamilies& families);

// The name of the layer's own table of saved query texts.
inline constexpr const char* kQueryTable = "_QvQueries";
bool isHiddenName(std::string_view name);

class StatementPool;

// A statement lent by a StatementPool: handed back to it when it goes (or is replaced), for the
// next user of the same text. Without a pool it is an ordinary statement.
class PooledStatement {
 public:
  PooledStatement() = default;
  PooledStatement(StatementPool* pool, std::string sql, Stmt stmt, unsigned long long generation)
      : pool_(pool), sql_(std::move(sql)), stmt_(std::move(stmt)), generation_(generation) {}
  ~PooledStatement() { giveBack(); }
  PooledStatement(PooledStatement&& o) noexcept;
  PooledStatement& operator=(PooledStatement&& o) noexcept;
  PooledStatement(const PooledStatement&) = delete;
  PooledStatement& operator=(const PooledStatement&) = delete;

  sqlite3_stmt* get() const { return stmt_.get(); }
  explicit operator bool() const { return static_cast<bool>(stmt_); }

 private:
  void giveBack() noexcept;
  StatementPool* pool_ = nullptr;
  std::string sql_;
  Stmt stmt_;
  unsigned long long generation_ = 0;
};

// The statements recordsets prepared, kept by their SQLite text once the recordset is done with
// them: the same few reads opened again and again (a posting run opens them for every check)
// are prepared once. Bounded. What was prepared before a change of the file's schema or of the
// files attached to the connection is never taken up again.
class StatementPool {
 public:
  // A kept statement of the text, or one prepared now (the engine's error as prepare throws it).
  PooledStatement lend(sqlite3* db, const std::string& sql);
  // Finalizes every kept statement (before the connection closes).
  void clear();

 private:
  friend class PooledStatement;
  void keep(std::string sql, Stmt stmt, unsigned long long generation) noexcept;
  // Whether what is kept was prepared under the connection's present schema and files; when
  // not, it is dropped and a new generation starts.
  void checkCurrent(sqlite3* db);
  struct Kept {
    Stmt stmt;
    unsigned long long lastUse = 0;
  };
  std::unordered_map<std::string, Kept> kept_;
  Stmt probe_;
  int schema_ = -1;
  std::string files_;
  unsigned long long generation_ = 0;
  unsigned long long clock_ = 0;
};

}  // namespace qv::db::detail

namespace qv::db {

// An action statement translated and prepared once, kept for the next call of the same text.
struct KeptStatement {
  detail::Stmt stmt;
  detail::Operation op = detail::Operation::Query;
  unsigned long long lastUse = 0;
};

struct Database::Impl {
  // The folder's lock, held while the connection is open (made first, so it goes last, after
  // the connection has closed).
  qv::files::FolderLock::Hold folderHold;
  // How the connection waits out another hold on its files; kept until it has closed.
  std::unique_ptr<detail::HoldWaiting> waiting = std::make_unique<detail::HoldWaiting>();
  sqlite3* db = nullptr;
  std::string path;  // as given to open/create
  std::string key;   // canonical path, key of the open-file registry
  // Transactions nest as savepoints, each depth's under its own name; their statements are
  // prepared once per depth, so that a run of nested saves parses none of them again.
  int transDepth = 0;
  struct SavepointStatements {
    detail::Stmt begin, release, rollbackTo;
  };
  std::vector<SavepointStatements> savepointStatements;
  SavepointStatements& savepointAt(int depth);
  long long keptSumsVersion = -1;  // data_version the kept sums were read at
  detail::KeptSumFamilies keptSums;
  // Action statements by their Jet text: a loop of the same insert or update translates and
  // prepares it once. Bounded; emptied whenever the file's schema changes.
  std::unordered_map<std::string, KeptStatement> statements;
  unsigned long long statementClock = 0;
  int statementsSchema = -1;  // schema_version the kept statements were prepared at
  detail::Stmt schemaProbe;
  // The catalog as read, by type and name (case-blind): the stored name of a table or view
  // ("" when there is none) and a table's fields. Read once per schema version of the file,
  // since every recordset opened over a table asks for both.
  int catalogSchema = -1;
  std::unordered_map<std::string, std::string> storedNames;
  std::unordered_map<std::string, std::vector<FieldInfo>> storedFields;
  bool catalogCurrent();
  std::string storedName(std::string_view type, std::string_view name);
  // Whether the saved queries' own table names the query (a query kept without a view).
  bool storedQuery(std::string_view name);
  // The saved queries changed: what was read of the catalog is read again.
  void forgetCatalog();
  // Forgets it when it goes, however the change of the saved queries ends.
  struct CatalogForgotten {
    Impl& impl;
    ~CatalogForgotten() { impl.forgetCatalog(); }
  };
  // Statements of the recordsets opened on this connection, kept for the next of their text.
  detail::StatementPool recordsetStatements;
  ~Impl();
};

}  // namespace qv::db
