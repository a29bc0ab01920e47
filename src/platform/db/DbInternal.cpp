/*
 * Turns SQLite's result codes and message texts into DbError numbers and wordings, and holds the
 * shared steps for running a statement: prepare, bind, step, read a column. A failure in prepare,
 * stepDone, stepTempDone or execSql ends in throwSqlite, which sorts by result code first and by
 * message text after. The message and the extended code live on the connection, so they must be
 * read before another engine call replaces them. The last part is a small tokenizer, scanSql,
 * which tracks parenthesis depth so that the functions built on it can see a statement's outer
 * shape without parsing it.
 */
#include "platform/db/DbInternal.h"

#include <sys/statvfs.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/db/FileChecking.h"
#include "platform/db/HoldWaiting.h"
#include "platform/db/StepFault.h"

namespace qv::db::detail {

namespace {

// The name after "prefix" in an engine message ("no such table: main.Details" -> "Details").
std::string nameAfter(const std::string& msg, std::string_view prefix) {
  // Gives an empty string when the prefix is absent, which throwSqlite uses to try "view " after
  // "table ". Only a leading "main." is removed, so "NOT NULL constraint failed: Details.Amount"
  // with the prefix "failed: " yields "Details.Amount", table included.
  auto p = msg.find(prefix);
  if (p == std::string::npos) return {};
  std::string name = trim(std::string_view(msg).substr(p + prefix.size()));
  if (name.rfind("main.", 0) == 0) name = name.substr(5);
  auto end = name.find_first_of(" \t");
  if (end != std::string::npos) name = name.substr(0, end);
  return name;
}

bool contains(const std::string& s, std::string_view what) {
  return s.find(what) != std::string::npos;
}

// Which of the connection's files could not be written, and why, in the user's words.
std::string readOnlyRefusal(sqlite3* db) {
  std::string chosen, why;
  // Index 0 is the main database, 1 the temporary one, and attached files follow from 2; a null
  // name ends the loop.
  for (int i = 0; db && sqlite3_db_name(db, i); ++i) {
    if (i == 1) continue;
    const char* name = sqlite3_db_name(db, i);
    const char* file = sqlite3_db_filename(db, name);
    if (!file || !*file) continue;
    std::string reason = FileChecks::whyReadOnly(file);
    if (reason.empty() && sqlite3_db_readonly(db, name) == 1) reason = "the file is read-only";
    // The first file is kept as a fallback, and the first one with a known reason replaces it.
    // With a main file that shows no reason and an attached one that is read-only, the attached
    // file is named; once a reason is found, later files change nothing.
    if (chosen.empty() || (why.empty() && !reason.empty())) {
      chosen = file;
      why = reason;
    }
  }
  if (chosen.empty()) return "Cannot update.  Database or object is read-only.";
  return FileChecks::readOnlyMessage(chosen, why.empty() ? "it is read-only" : why);
}

// The connection's files: its own, then those attached to it.
std::vector<std::string> filesOf(sqlite3* db) {
  // Databases without a file report an empty name and are left out. As the main database comes
  // first, front() is the connection's own file whenever it has one, which diskFullRefusal relies
  // on.
  std::vector<std::string> files;
  for (int i = 0; db && sqlite3_db_name(db, i); ++i) {
    if (i == 1) continue;  // the temporary schema: in memory
    const char* file = sqlite3_db_filename(db, sqlite3_db_name(db, i));
    if (file && *file) files.emplace_back(file);
  }
  return files;
}

// Whether the disk that holds the file has no room left for a page and its record.
bool noRoomBeside(const std::string& file) {
  // The limit is 1 MiB, 1048576 bytes. With 4096-byte blocks, 255 free blocks (1044480 bytes)
  // count as no room and 256 do not. A path without a folder, or a failing statvfs, answers false,
  // so a disk is called full only on a real measurement.
  constexpr unsigned long long kNoRoom = 1ull << 20;
  const std::string folder = std::filesystem::path(file).parent_path().string();
  struct statvfs disk = {};
  return !folder.empty() && ::statvfs(folder.c_str(), &disk) == 0 &&
         static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < kNoRoom;
}

// A write the system refused for want of room: the engine's own "disk full", or an error of a
// file's write or sync that the system gave as a full disk or a used-up quota, or met while
// the disk of one of the files has no room left (a sync that finds no room tells only that).
bool diskFull(sqlite3* db, int primary) {
  if (primary == SQLITE_FULL) return true;
  if (primary != SQLITE_IOERR || !db) return false;
  // The engine reports a failed write as a plain I/O error; the system's errno behind it is what
  // separates a full disk or quota from a broken one.
  const int error = sqlite3_system_errno(db);
  if (error == ENOSPC || error == EDQUOT) return true;
  for (const std::string& file : filesOf(db))
    if (noRoomBeside(file)) return true;
  return false;
}

// Which of the connection's files met the full disk, in the user's words: the first on a disk
// with no room left, else its own file (the engine keeps no files elsewhere: its temporary
// ones are in memory). A write of a screen's opening is told in the opening's words, any other
// in a save's.
std::string diskFullRefusal(sqlite3* db) {
  FileChecks::Refused refused = FileChecks::Refused::Save;
  switch (WaitingWork::now()) {
    case WaitingWork::Kind::Saving:
      break;
    case WaitingWork::Kind::OpeningScreen:
      refused = FileChecks::Refused::Opening;
      break;
    case WaitingWork::Kind::OpeningWithout:
      refused = FileChecks::Refused::OpeningWithout;
      break;
  }
  const std::vector<std::string> files = filesOf(db);
  for (const std::string& file : files)
    if (noRoomBeside(file)) return FileChecks::diskFullMessage(file, refused);
  return FileChecks::diskFullMessage(files.empty() ? std::string() : files.front(), refused);
}

}  // namespace

void throwError(int number, const std::string& description) { throw DbError(number, description); }

void throwSqlite(sqlite3* db, int rc, Operation op) {
  // The text is copied at once, because the engine's buffer is overwritten by later calls on the
  // connection, and the refusal helpers below make such calls.
  const std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and
  // 2067 & 0xff is 19, SQLITE_CONSTRAINT.
  const int primary = rc & 0xff;
  // This must come before the switch, where a full disk reported as SQLITE_IOERR would be told as
  // 3043.
  if (diskFull(db, primary)) throwError(err::DiskFull, diskFullRefusal(db));
  switch (primary) {
    case SQLITE_CONSTRAINT:
      // The whole rc is compared here, so callers must pass the extended code; a bare
      // SQLITE_CONSTRAINT would land in the default branch as 3317.
      switch (rc) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
          throwError(err::DuplicateKey,
                     "The changes you requested to the table were not successful because they "
                     "would create duplicate values in the index, primary key, or relationship.  "
                     "Change the data in the field or fields that contain duplicate data, remove "
                     "the index, or redefine the index to permit duplicate entries and try again.");
        case SQLITE_CONSTRAINT_NOTNULL:
          throwError(err::FieldCannotBeNull,
                     "The field '" + nameAfter(msg, "failed: ") +
                         "' cannot contain a Null value because the Required property for this "
                         "field is set to True.  Enter a value in this field.");
        case SQLITE_CONSTRAINT_CHECK:
          // The constraint's own text in the message tells the kind of check: one containing <> ''
          // becomes 3315, any other is reported as a text too long for its field.
          if (contains(msg, "<> ''"))
            throwError(
                3315, "Field '" + nameAfter(msg, "failed: ") + "' cannot be a zero-length string.");
          throwError(err::FieldTooSmall,
                     "The field is too small to accept the amount of data you attempted to add.  "
                     "Try inserting or pasting less data.");
        default:
          if (rc == SQLITE_CONSTRAINT_COMMITHOOK) {
            // A commit stopped by the commit hook has its real cause stored elsewhere;
            // takeCommitRefusal fetches it, and its own number and message are thrown in place of
            // 3317.
            FileProblem refused;
            if (takeCommitRefusal(refused)) throwError(refused.number, refused.message);
          }
          throwError(3317,
                     "One or more values are prohibited by the validation rule set for "
                     "the table. " +
                         msg);
      }
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      // The hold outlasted the program's wait: the user is told what held the file.
      if (op == Operation::Open) throwError(err::FileInUse, holdRefusal(db, true));
      throwError(err::Locked, holdRefusal(db, false));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: {
      // The file is refused every write from now on.
      const FileProblem problem = metDamage(db, rc);
      throwError(err::NotADatabase,
                 problem ? problem.message
                         : "Unrecognized database format. It may not be a database that your "
                           "application recognizes, or the file may be corrupt.");
    }
    case SQLITE_READONLY:
      throwError(err::ReadOnly, readOnlyRefusal(db));
    case SQLITE_CANTOPEN:
      throwError(err::FileNotFound, "Could not find file. " + msg);
    case SQLITE_IOERR:
      throwError(3043, "Disk or network error.");
    default:
      break;
  }
  // What gets this far has no telling result code, so the engine's English wording decides. These
  // tests depend on that exact wording, and text that matches none of them falls through to the
  // syntax error at the end.
  if (contains(msg, "no such table") || contains(msg, "no such view")) {
    std::string name = nameAfter(msg, ": ");
    // The same missing table is 3011 when an object is dropped or opened by name, but 3078 when a
    // query refers to it.
    if (op == Operation::Drop || op == Operation::Open)
      throwError(err::ObjectNotFound, "The database engine could not find the object '" + name +
                                          "'.  Make sure the object exists and that you spell "
                                          "its name and the path name correctly.");
    throwError(err::TableNotFound, "The database engine cannot find the input table or query '" +
                                       name +
                                       "'.  Make sure it exists and that its name is spelled "
                                       "correctly.");
  }
  if (contains(msg, "no such index")) {
    throwError(err::ObjectNotFound,
               "The database engine could not find the object '" + nameAfter(msg, ": ") + "'.");
  }
  if (contains(msg, "no such column"))
    throwError(err::TooFewParameters,
               "Too few parameters. Expected 1. (" + nameAfter(msg, ": ") + ")");
  if (contains(msg, "already exists")) {
    if (msg.rfind("index", 0) == 0)
      throwError(3375, "Table already has an index named '" + nameAfter(msg, "index ") + "'.");
    std::string name = nameAfter(msg, "table ");
    if (name.empty()) name = nameAfter(msg, "view ");
    throwError(err::TableExists, "Table '" + name + "' already exists.");
  }
  if (contains(msg, "duplicate column name"))
    throwError(err::FieldExists, "Cannot define field more than once.");
  if (contains(msg, "no such function"))
    throwError(3085, "Undefined function '" + nameAfter(msg, ": ") + "' in expression.");
  throwError(err::SyntaxError, "Syntax error in SQL statement: " + msg);
}

Stmt prepare(sqlite3* db, std::string_view sql, Operation op) {
  sqlite3_stmt* s = nullptr;
  // The length is passed because a string_view need not end in a zero byte. With no tail pointer
  // asked for, only the first statement of the text is compiled and the rest is ignored.
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &s, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(s);
    throwSqlite(db, rc, op);
  }
  return Stmt(s);
}

}  // namespace qv::db::detail

namespace qv::db {

Statement::Statement(sqlite3* db, std::string_view sql) : Statement(detail::prepare(db, sql)) {}

// Finalizing null does nothing, so a moved-from statement can be destroyed.
Statement::~Statement() { sqlite3_finalize(s_); }

// Finalizes the statement held so far, then takes the other's handle and nulls it there; otherwise
// both destructors would finalize the same handle. The self-check keeps a self-move from
// finalizing the handle it is about to keep.
Statement& Statement::operator=(Statement&& o) noexcept {
  if (this != &o) {
    sqlite3_finalize(s_);
    s_ = o.s_;
    o.s_ = nullptr;
  }
  return *this;
}

void Statement::bind(const std::vector<Value>& params) { detail::bindParams(s_, params); }

void throwStepFailure(sqlite3* db, int rc) {
  // With a connection, the passed rc is replaced by the connection's last extended code, so call
  // this directly after the failing step.
  if (db) rc = sqlite3_extended_errcode(db);
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_IOERR:
      // throwSqlite does not return, so control cannot run on into the default branch. That branch
      // passes on the engine's raw message for all other codes, constraint failures included.
      detail::throwSqlite(db, rc);
    default:
      throw DbError(err::Unexpected, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  }
}

void throwStepFailure(sqlite3* db) { throwStepFailure(db, sqlite3_errcode(db)); }

}  // namespace qv::db

namespace qv::db::detail {

// Parameter indexes start at 1. SQLITE_TRANSIENT makes the engine copy the text, so the Value may
// go away before the statement is stepped.
void bindValue(sqlite3_stmt* s, int index, const Value& v) {
  if (v.isNull())
    sqlite3_bind_null(s, index);
  else if (v.isInt())
    sqlite3_bind_int64(s, index, v.toInt());
  else if (v.isDouble())
    sqlite3_bind_double(s, index, v.toDouble());
  else
    sqlite3_bind_text(s, index, v.text().data(), static_cast<int>(v.text().size()),
                      SQLITE_TRANSIENT);
}

void bindParams(sqlite3_stmt* s, const std::vector<Value>& params, size_t offset) {
  // The count is checked before anything is bound. With two parameters, offset 1 and two values, 1
  // + 2 exceeds 2 and the error says "Expected 1"; surplus values are ignored.
  const int n = sqlite3_bind_parameter_count(s);
  if (offset + static_cast<size_t>(n) > params.size())
    throwError(err::TooFewParameters,
               "Too few parameters. Expected " +
                   std::to_string(offset + static_cast<size_t>(n) - params.size()) + ".");
  for (int i = 0; i < n; ++i) bindValue(s, i + 1, params[offset + static_cast<size_t>(i)]);
}

Value columnValue(sqlite3_stmt* s, int column) {
  switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL:
      return Value();
    case SQLITE_INTEGER:
      return Value(static_cast<long long>(sqlite3_column_int64(s, column)));
    case SQLITE_FLOAT:
      return Value(sqlite3_column_double(s, column));
    default: {
      // The text must be fetched before its byte count, since fetching may convert the value and
      // change its length. Blobs come this way too; the explicit length keeps embedded zero bytes,
      // and an empty blob's null pointer becomes "".
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
      return Value(std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, column))));
    }
  }
}

namespace {

// Runs the statement to its end, discarding rows, and calls holdWaitOver on success and failure
// alike. It does not reset the statement; that stays with the caller, for instance through
// ResetOnExit.
void stepToEnd(sqlite3* db, sqlite3_stmt* s, Operation op) {
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
  }
  holdWaitOver();
  if (rc != SQLITE_DONE) {
    // A step may return only the primary code; the extended one lets throwSqlite tell a duplicate
    // key from a missing value.
    rc = sqlite3_extended_errcode(db);
    throwSqlite(db, rc, op);
  }
}

}  // namespace

// Read-only statements skip beforeWrite. The flag passed to it is true when the connection is in
// autocommit mode, that is, when no transaction or savepoint is open.
void stepDone(sqlite3* db, sqlite3_stmt* s, Operation op) {
  StepFault::point();
  // A write waits for the program's own check of its file when it holds no lock yet, and is
  // refused by a file known to be damaged.
  if (!sqlite3_stmt_readonly(s)) beforeWrite(db, sqlite3_get_autocommit(db) != 0);
  stepToEnd(db, s, op);
}

void stepTempDone(sqlite3* db, sqlite3_stmt* s) {
  StepFault::point();
  stepToEnd(db, s, Operation::Query);
}

void execSql(sqlite3* db, const std::string& sql) {
  StepFault::point();
  char* err = nullptr;
  // The text may hold several statements; the run stops at the first failure, and outside a
  // transaction those before it stay in effect.
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // The separate message copy is freed at once, as throwSqlite reads the text from the connection;
  // freeing it after a throw would leak it.
  sqlite3_free(err);
  holdWaitOver();
  if (rc != SQLITE_OK) throwSqlite(db, sqlite3_extended_errcode(db));
}

// Doubles inner quotes so the name cannot end early: a"b becomes "a""b".
std::string quoteIdent(std::string_view name) {
  std::string r = "\"";
  for (char c : name) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

// The same doubling for text values: O'Brien becomes 'O''Brien'.
std::string quoteLiteral(std::string_view text) {
  std::string r = "'";
  for (char c : text) {
    if (c == '\'') r += '\'';
    r += c;
  }
  return r + "'";
}

// Folds only A to Z, whatever the locale, as SQLite does for names by default; bytes of accented
// letters stay as they are, so É and é remain different.
std::string lower(std::string_view text) {
  std::string r(text);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// Compares under the same rule as lower, without building copies.
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string trim(std::string_view text) {
  const char* ws = " \t\r\n";
  auto b = text.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  auto e = text.find_last_not_of(ws);
  return std::string(text.substr(b, e - b + 1));
}

std::string unbracket(std::string_view name) {
  std::string t = trim(name);
  // The length test keeps a lone quote mark from counting as both ends of a pair. Blanks inside
  // the pair survive: "[ a ]" gives " a ".
  if (t.size() >= 2 &&
      ((t.front() == '[' && t.back() == ']') || (t.front() == '"' && t.back() == '"') ||
       (t.front() == '`' && t.back() == '`')))
    return t.substr(1, t.size() - 2);
  return t;
}

bool isHiddenName(std::string_view name) {
  // The name is lowered first, so the prefixes compared here must be written in lower case;
  // "_QvQueries" is hidden through "_qv".
  std::string l = lower(name);
  return l.rfind("_qv", 0) == 0 || l.rfind("sqlite_", 0) == 0;
}

}  // namespace qv::db::detail

namespace qv::db::detail {

namespace {

// Scans one SQLite statement: calls onToken(start, length, depth) for each token.
template <typename F>
void scanSql(std::string_view sql, F onToken) {
  size_t i = 0;
  int depth = 0;
  const size_t n = sql.size();
  while (i < n) {
    char c = sql[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    size_t start = i;
    if (c == '\'' || c == '"' || c == '`') {
      ++i;
      while (i < n) {
        if (sql[i] == c) {
          // A doubled quote is an escaped one and stays inside the token, so 'it''s' is one token.
          // An unclosed quote runs to the end of the text.
          if (i + 1 < n && sql[i + 1] == c) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
    } else if (c == '[') {
      while (i < n && sql[i] != ']') ++i;
      if (i < n) ++i;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
      // Skips the report below, so comments yield no token.
      continue;
    } else if (c == '(') {
      // An opening parenthesis is reported before the depth rises and a closing one after it
      // falls, so both of a pair carry the same depth, 0 for the outermost, and what lies between
      // is deeper.
      onToken(start, 1, depth);
      ++depth;
      ++i;
      continue;
    } else if (c == ')') {
      --depth;
      onToken(start, 1, depth);
      ++i;
      continue;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
               static_cast<unsigned char>(c) >= 0x80) {
      while (i < n && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_' ||
                       sql[i] == '$' || static_cast<unsigned char>(sql[i]) >= 0x80))
        ++i;
    } else {
      // Any other character is a token of its own: "<=" gives two tokens, and ":id" gives ":" and
      // then "id".
      ++i;
    }
    onToken(start, i - start, depth);
  }
}

}  // namespace

std::vector<std::string> topLevelTokens(std::string_view sql) {
  std::vector<std::string> out;
  size_t groupStart = 0;
  // Tokens inside a group match no branch; the group is added whole when its closing mark arrives.
  // "SELECT Max(a) FROM T" gives SELECT, Max, (a), FROM, T.
  scanSql(sql, [&](size_t start, size_t len, int depth) {
    if (depth == 0 && sql[start] == '(') {
      groupStart = start;
    } else if (depth == 0 && sql[start] == ')') {
      out.emplace_back(sql.substr(groupStart, start + 1 - groupStart));
    } else if (depth == 0) {
      out.emplace_back(sql.substr(start, len));
    }
  });
  return out;
}

size_t topLevelFrom(std::string_view sql) {
  size_t found = std::string_view::npos;
  // A subquery's FROM lies deeper and is passed over, and a quoted "from" keeps its quotes, so it
  // does not match the bare word.
  scanSql(sql, [&](size_t start, size_t len, int depth) {
    if (found == std::string_view::npos && depth == 0 &&
        equalsNoCase(sql.substr(start, len), "from"))
      found = start;
  });
  return found;
}

bool hasParameter(std::string_view sql) {
  bool found = false;
  // Looks at every depth, but only at a token's first character: a question mark inside a quoted
  // text is not counted, as that token starts with its quote.
  scanSql(sql, [&](size_t start, size_t, int) {
    char c = sql[start];
    if (c == '?' || c == ':' || c == '@' || c == '$') found = true;
  });
  return found;
}

size_t trailingOrderBy(std::string_view sql) {
  size_t orderAt = std::string_view::npos;
  bool limited = false;
  std::string_view previous;
  size_t previousStart = 0;
  scanSql(sql, [&](size_t start, size_t len, int depth) {
    // Skipping nested tokens leaves out the ORDER BY of a subquery or a window.
    if (depth != 0) return;
    const std::string_view word = sql.substr(start, len);
    if (equalsNoCase(word, "limit") || equalsNoCase(word, "offset")) limited = true;
    // The offset returned is that of ORDER, the word before BY: for "SELECT a FROM T ORDER BY a"
    // it is 16. An outermost LIMIT or OFFSET turns the answer into npos, because the order then
    // decides which rows are returned.
    if (equalsNoCase(word, "by") && equalsNoCase(previous, "order")) orderAt = previousStart;
    previous = word;
    previousStart = start;
  });
  return limited ? std::string_view::npos : orderAt;
}

}  // namespace qv::db::detail
