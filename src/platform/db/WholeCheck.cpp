#include "platform/db/WholeCheck.h"

#include <sqlite3.h>

#include <system_error>
#include <thread>
#include <utility>

#include "platform/db/DbInternal.h"
#include "platform/db/PageUse.h"
#include "platform/db/RowCheck.h"

namespace qv::db {

std::vector<std::string> wholeCheckStatements(bool compareIndexes) {
  return {compareIndexes ? "PRAGMA integrity_check" : "PRAGMA quick_check",
          "PRAGMA quick_check(sqlite_master)"};
}

namespace {

// Runs the statements in turn on the connection: the first line that tells of damage, or the
// engine's error when a statement cannot run to its end; empty when they find nothing.
std::string damageOf(sqlite3* db, const std::vector<std::string>& statements) {
  // The count of every page, which may end the statements, is the connection's own function.
  registerPageUse(db);
  for (const std::string& sql : statements) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    std::string damage;
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const std::string line = text ? text : "";
        // The first line that is no "ok", without the schema's name the engine puts first.
        if (damage.empty() && line != "ok") {
          damage = line;
          const std::string schema = "*** in database main ***\n";
          if (damage.rfind(schema, 0) == 0) damage.erase(0, schema.size());
        }
      }
    }
    if (rc != SQLITE_DONE && damage.empty()) damage = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    if (!damage.empty()) return damage;
  }
  return {};
}

// The first column of the statement's first row, as a number or as a text.
sqlite3_int64 firstNumber(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  sqlite3_int64 n = -1;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    n = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  return n;
}

std::string firstText(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  std::string text;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
      sqlite3_column_text(s, 0))
    text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  return text;
}

// A database kept in a write-ahead log is not its file alone: its pages cannot be counted from
// the file.
bool keptInLog(sqlite3* db) {
  return sqlite3_stricmp(firstText(db, "PRAGMA journal_mode").c_str(), "wal") == 0;
}

}  // namespace

std::string wholeFileDamage(sqlite3* db, bool compareIndexes) {
  std::vector<std::string> statements = wholeCheckStatements(compareIndexes);
  if (!keptInLog(db)) statements.push_back(pageUseStatement());
  return damageOf(db, statements);
}

std::optional<std::vector<std::vector<std::string>>> wholeCheckParts(
    sqlite3* db, const std::function<void()>& stepped, long long ownCheckRows) {
  const auto step = [&stepped] {
    if (stepped) stepped();
  };
  std::vector<std::pair<std::string, long long>> tables;
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(
      db, "SELECT name FROM sqlite_master WHERE type = 'table' AND rootpage > 0 ORDER BY rootpage",
      -1, &s, nullptr);
  if (rc == SQLITE_OK)
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
      tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), 0);
  step();
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) return std::nullopt;
  // A table's rows, as its last row's number tells them: a walk down the tree's right edge.
  for (auto& [name, rows] : tables) {
    sqlite3_stmt* last = nullptr;
    const std::string sql = "SELECT max(rowid) FROM " + detail::quoteIdent(name);
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &last, nullptr) == SQLITE_OK &&
        sqlite3_step(last) == SQLITE_ROW)
      rows = sqlite3_column_int64(last, 0);
    step();
    sqlite3_finalize(last);
  }
  const bool logged = keptInLog(db);
  step();
  // The rows of a large table are proven with its pages by the count of every page, in a file
  // that is its database alone, keeps no pointer map (whose entries the count does not prove)
  // and holds its texts in UTF-8.
  const bool rowsWithPages = !logged && firstNumber(db, "PRAGMA auto_vacuum") == 0 &&
                             firstText(db, "PRAGMA encoding") == "UTF-8";
  step();
  std::vector<std::vector<std::string>> parts;
  std::vector<std::string> rest;
  std::vector<RowRules> rowsOf;
  for (const auto& [name, rows] : tables) {
    if (rows >= ownCheckRows) {
      auto rules = rowsWithPages ? rowRulesOf(db, name) : std::nullopt;
      step();
      if (rules)
        rowsOf.push_back(std::move(*rules));
      else
        parts.push_back({"PRAGMA quick_check(" + detail::quoteLiteral(name) + ")"});
    } else if (name != "sqlite_master") {
      rest.push_back("PRAGMA quick_check(" + detail::quoteLiteral(name) + ")");
    }
  }
  // A file with no large table is checked whole; otherwise the rest ends with the schema's own
  // table, whose check takes in the list of free pages, and the count of every page of the
  // file, which no check of a table makes: no page used twice, none never used.
  // A file kept in a write-ahead log is checked whole by the engine alone.
  const std::vector<std::string> whole = wholeCheckStatements();
  if ((parts.empty() && rowsOf.empty()) || logged) {
    parts.clear();
    rowsOf.clear();
    rest = whole;
  } else {
    rest.push_back(whole.back());
  }
  if (!logged) rest.push_back(pageUseStatement(rowsOf));
  parts.push_back(std::move(rest));
  return parts;
}

bool checkReadsItsPagesAhead(const std::vector<std::vector<std::string>>& parts) {
  // A part of its own is the engine's check of a large table; the engine's check of the whole
  // file opens the last part, and the count of every page ends it unless the file is logged.
  if (parts.size() != 1 || parts.front().empty() || !pageUseReadsAhead()) return false;
  const std::vector<std::string> whole = wholeCheckStatements();
  return parts.front().front() != whole.front() && parts.front().back() != whole.back();
}

std::string wholeFileDamageInParts(const std::string& path, const CheckPartRunner& around,
                                   long long ownCheckRows) {
  const auto run = [&around](const std::function<void()>& part) {
    if (around)
      around(part);
    else
      part();
  };
  // Read as the engine always reads, never through a memory map: a read error of the disk is
  // then an error told, not the end of the program.
  const auto open = [&path](sqlite3** db) {
    const int rc =
        sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) return std::string();
    std::string why = *db ? sqlite3_errmsg(*db) : "cannot open";
    sqlite3_close_v2(*db);
    *db = nullptr;
    return why;
  };
  sqlite3* first = nullptr;
  if (std::string why = open(&first); !why.empty()) return why;
  const auto parts = wholeCheckParts(first, {}, ownCheckRows);
  if (!parts) {
    std::string why = sqlite3_errmsg(first);
    sqlite3_close_v2(first);
    return why.empty() ? std::string("the schema cannot be read") : why;
  }
  std::vector<std::string> found(parts->size());
  std::vector<std::thread> others;
  for (std::size_t i = 0; i + 1 < parts->size(); ++i) {
    const auto checkPart = [&, i] {
      run([&] {
        sqlite3* own = nullptr;
        found[i] = open(&own);
        if (!own) return;
        found[i] = damageOf(own, (*parts)[i]);
        sqlite3_close_v2(own);
      });
    };
    // Without a thread of its own, the part is checked on this one.
    try {
      others.emplace_back(checkPart);
    } catch (const std::system_error&) {
      checkPart();
    }
  }
  // The last part, the rest of the tables and the free pages, on this thread.
  run([&] { found.back() = damageOf(first, parts->back()); });
  for (std::thread& t : others) t.join();
  sqlite3_close_v2(first);
  for (const std::string& damage : found)
    if (!damage.empty()) return damage;
  return {};
}

}  // namespace qv::db
