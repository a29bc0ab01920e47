// Kept sums: Database::keyedSum.
//
// A sum asked for once is stored in a temporary table of the connection, one table per
// (table, column, key fields), with one row per key asked for. Temporary triggers on the table
// add and take away every inserted, deleted or changed row, inside the same transaction as the
// write, so a rolled-back write rolls its correction back too. Nothing is written to the file.
// Writes of another connection are not seen by the triggers: PRAGMA data_version tells of
// them, and then every kept sum is dropped.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbInternal.h"
#include "platform/db/FieldInfo.h"
#include "platform/files/OwnDescriptors.h"

namespace qv::db {

using namespace detail;

namespace {

void bindText(sqlite3_stmt* s, int index, const std::string& text) {
  sqlite3_bind_text(s, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// After this many corrections a kept sum is read afresh, so that the rounding of a long run
// of additions never drifts from what a fresh read gives.
constexpr long long kMaxCorrections = 20000;

constexpr const char* kPrefix = "_qv_sum_";

// The kept table's column of the i-th key field: k1, k2, ... Texts are built by appending
// throughout: GCC 12 at -O3 takes "k" + text for overlapping copies (a false -Wrestrict).
std::string keyColumn(size_t i) {
  std::string name = "k";
  name += std::to_string(i + 1);
  return name;
}

std::string familyName(const std::string& table, const std::string& column,
                       const std::vector<std::string>& keys) {
  std::string text = lower(table) + "|" + lower(column);
  for (const std::string& k : keys) {
    text += '|';
    text += lower(k);
  }
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  static const char* digits = "0123456789abcdef";
  std::string name = kPrefix;
  for (int i = 15; i >= 0; --i) name += digits[(h >> (i * 4)) & 0xF];
  return name;
}

long long dataVersion(sqlite3* db) {
  Stmt s = prepare(db, "PRAGMA main.data_version");
  if (sqlite3_step(s.get()) != SQLITE_ROW) return -1;
  return sqlite3_column_int64(s.get(), 0);
}

std::vector<std::string> keptTables(sqlite3* db) {
  Stmt s = prepare(db,
                   "SELECT name FROM temp.sqlite_master WHERE type = 'table' AND "
                   "substr(name, 1, 8) = '_qv_sum_'");
  std::vector<std::string> names;
  while (sqlite3_step(s.get()) == SQLITE_ROW) names.push_back(columnValue(s.get(), 0).toString());
  return names;
}

// True when the kept table and its three triggers on `table` are all in place.
bool familyInPlace(sqlite3* db, const std::string& family, const std::string& table) {
  Stmt s = prepare(db,
                   "SELECT count(*) FROM temp.sqlite_master WHERE (type = 'table' AND name = ?) "
                   "OR (type = 'trigger' AND name IN (?, ?, ?) AND tbl_name = ? COLLATE NOCASE)");
  bindText(s.get(), 1, family);
  bindText(s.get(), 2, family + "_ins");
  bindText(s.get(), 3, family + "_del");
  bindText(s.get(), 4, family + "_upd");
  bindText(s.get(), 5, table);
  if (sqlite3_step(s.get()) != SQLITE_ROW) return false;
  return sqlite3_column_int64(s.get(), 0) == 4;
}

// "k1 = ROW."K1" AND k2 = ROW."K2" ..." for the rows of a trigger (ROW is NEW or OLD).
std::string keyMatch(const std::vector<std::string>& keys, const char* row) {
  std::string sql;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i) sql += " AND ";
    sql += keyColumn(i);
    sql += " IS ";
    sql += row;
    sql += '.';
    sql += quoteIdent(keys[i]);
  }
  return sql;
}

void createFamily(Database& database, sqlite3* db, KeptSumFamilies& families,
                  const std::string& family, const std::string& table, const std::string& column,
                  const std::vector<std::string>& keys) {
  families.erase(family);
  // Leftovers of an earlier family of the same name (its table was dropped and made again).
  execSql(db, "DROP TABLE IF EXISTS temp." + quoteIdent(family));
  for (const char* t : {"_ins", "_del", "_upd"})
    execSql(db, "DROP TRIGGER IF EXISTS temp." + quoteIdent(family + t));

  // The kept keys compare as the table's own fields do: text case-blind.
  const std::vector<FieldInfo> fields = database.fields(table);
  std::string create = "CREATE TEMP TABLE " + quoteIdent(family) + " (";
  for (size_t i = 0; i < keys.size(); ++i) {
    bool text = false;
    for (const FieldInfo& f : fields)
      if (equalsNoCase(f.name, keys[i]))
        text = f.type == FieldType::Text || f.type == FieldType::Memo;
    create += keyColumn(i);
    create += text ? " TEXT COLLATE NOCASE, " : " NUMERIC, ";
  }
  create += "total, corrections INTEGER NOT NULL DEFAULT 0)";
  execSql(db, create);

  // A trigger names the tables it writes without their schema; the kept table's name is found
  // in the temporary schema first.
  const std::string kept = quoteIdent(family);
  const std::string on = " ON main." + quoteIdent(table) + " BEGIN ";
  // An empty column counts the rows.
  const std::string col = quoteIdent(column);
  auto add = [&](const char* row, const char* sign) {
    const std::string amount =
        column.empty() ? std::string("1") : "coalesce(" + std::string(row) + "." + col + ", 0)";
    // Added exactly (qv_add), as sum() adds: the kept total stays what a fresh sum gives.
    return "UPDATE " + kept + " SET total = qv_add(coalesce(total, 0), " + sign + "(" + amount +
           ")), corrections = corrections + 1 WHERE " + keyMatch(keys, row) + "; ";
  };
  std::string updateOf;
  for (const std::string& k : keys) updateOf += (updateOf.empty() ? "" : ", ") + quoteIdent(k);
  if (!column.empty()) {
    updateOf += ", ";
    updateOf += col;
  }
  execSql(db, "CREATE TEMP TRIGGER " + quoteIdent(family + "_ins") + " AFTER INSERT" + on +
                  add("NEW", "+") + "END");
  execSql(db, "CREATE TEMP TRIGGER " + quoteIdent(family + "_del") + " AFTER DELETE" + on +
                  add("OLD", "-") + "END");
  execSql(db, "CREATE TEMP TRIGGER " + quoteIdent(family + "_upd") + " AFTER UPDATE OF " +
                  updateOf + on + add("OLD", "-") + add("NEW", "+") + "END");
  // Rows that an INSERT OR REPLACE removes must be taken away as well.
  execSql(db, "PRAGMA recursive_triggers = ON");
  families[family] = KeptSumFamily{table, column, keys};
}

// --- sums held between connections ------------------------------------------------------

// What tells that a file is unchanged: the engine's change counter in the file's header
// (raised by every write in rollback-journal mode), its size and its time of last write.
struct FileStamp {
  std::array<unsigned char, 8> counters{};
  // The file itself: one put in its place (a restore, a compaction) is never taken for it.
  std::uintmax_t device = 0, inode = 0;
  std::uintmax_t size = 0;
  long long writtenSeconds = 0, writtenNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stampOf(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A journal beside the file means a write was cut short: its header says nothing yet.
  for (const char* side : {"-journal", "-wal"})
    if (fs::exists(path + side, ec)) return std::nullopt;
  FileStamp stamp;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  stamp.device = static_cast<std::uintmax_t>(st.st_dev);
  stamp.inode = static_cast<std::uintmax_t>(st.st_ino);
  stamp.size = static_cast<std::uintmax_t>(st.st_size);
  stamp.writtenSeconds = st.st_mtim.tv_sec;
  stamp.writtenNanoseconds = st.st_mtim.tv_nsec;
  // Read apart: a descriptor of the file closed in the process's own table would let go of the
  // locks another connection of the program holds on it.
  std::array<char, 100> header{};
  bool read = false;
  const int opened = qv::files::readApart(path, [&](int fd) {
    read = ::pread(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size());
  });
  if (opened != 0 || !read) return std::nullopt;
  for (int i = 0; i < 4; ++i) {
    stamp.counters[static_cast<std::size_t>(i)] = static_cast<unsigned char>(header[24 + i]);
    stamp.counters[static_cast<std::size_t>(4 + i)] = static_cast<unsigned char>(header[92 + i]);
  }
  return stamp;
}

struct HeldFamily {
  std::string name;
  KeptSumFamily family;
  std::vector<std::vector<Value>> rows;  // the keys, the total, the corrections
};

struct HeldSums {
  FileStamp stamp;
  std::vector<HeldFamily> families;
};

std::mutex heldMutex;
std::map<std::string, HeldSums>& held() {
  static std::map<std::string, HeldSums> files;
  return files;
}

std::string journalMode(sqlite3* db) {
  Stmt s = prepare(db, "PRAGMA main.journal_mode");
  if (sqlite3_step(s.get()) != SQLITE_ROW) return {};
  return lower(columnValue(s.get(), 0).toString());
}

std::vector<HeldFamily> readKept(sqlite3* db, const KeptSumFamilies& families) {
  std::vector<HeldFamily> out;
  for (const auto& [name, family] : families) {
    if (!familyInPlace(db, name, family.table)) continue;
    HeldFamily h{name, family, {}};
    Stmt s = prepare(db, "SELECT * FROM temp." + quoteIdent(name));
    const int columns = sqlite3_column_count(s.get());
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
      std::vector<Value> row;
      for (int c = 0; c < columns; ++c) row.push_back(columnValue(s.get(), c));
      h.rows.push_back(std::move(row));
    }
    out.push_back(std::move(h));
  }
  return out;
}

double sumOf(sqlite3* db, const std::string& sql, const std::vector<Value>& values) {
  Stmt s = prepare(db, sql);
  bindParams(s.get(), values);
  const int rc = sqlite3_step(s.get());
  if (rc != SQLITE_ROW) throwSqlite(db, rc);
  return sqlite3_column_double(s.get(), 0);  // Null (no row) reads as 0
}

// A kept sum of the column, or the kept count of the rows when the column is empty.
double keptTotal(Database& database, sqlite3* db, long long& keptVersion, KeptSumFamilies& families,
                 std::string_view table, const std::string& col,
                 const std::vector<std::string>& keys, const std::vector<Value>& values) {
  if (keys.empty() || keys.size() != values.size())
    throw std::invalid_argument("keyedSum: one value for each key field");
  const std::string stored = objectName(db, "table", unbracket(table));
  std::vector<std::string> fieldNames;
  for (const std::string& k : keys) fieldNames.push_back(unbracket(k));

  std::string where;
  for (size_t i = 0; i < fieldNames.size(); ++i)
    where += std::string(i ? " AND " : " WHERE ") + quoteIdent(fieldNames[i]) + " IS ?";
  const std::string direct =
      (col.empty() ? std::string("SELECT count(*)") : "SELECT sum(" + quoteIdent(col) + ")") +
      " FROM main." + quoteIdent(stored.empty() ? unbracket(table) : stored) + where;
  if (stored.empty() || isHiddenName(stored)) return sumOf(db, direct, values);

  const std::string family = familyName(stored, col, fieldNames);
  const long long version = dataVersion(db);
  if (version != keptVersion) {
    for (const std::string& name : keptTables(db))
      execSql(db, "DELETE FROM temp." + quoteIdent(name));
    keptVersion = version;
  }
  if (!familyInPlace(db, family, stored))
    createFamily(database, db, families, family, stored, col, fieldNames);

  std::string keyWhere;
  for (size_t i = 0; i < fieldNames.size(); ++i) {
    keyWhere += i ? " AND " : " WHERE ";
    keyWhere += keyColumn(i);
    keyWhere += " IS ?";
  }
  {
    Stmt s = prepare(db, "SELECT total, corrections FROM temp." + quoteIdent(family) + keyWhere);
    bindParams(s.get(), values);
    if (sqlite3_step(s.get()) == SQLITE_ROW && sqlite3_column_int64(s.get(), 1) < kMaxCorrections)
      return sqlite3_column_double(s.get(), 0);
  }
  const double total = sumOf(db, direct, values);
  {
    Stmt del = prepare(db, "DELETE FROM temp." + quoteIdent(family) + keyWhere);
    bindParams(del.get(), values);
    stepTempDone(db, del.get());
  }
  std::string insert = "INSERT INTO temp." + quoteIdent(family) + " VALUES (";
  for (size_t i = 0; i < fieldNames.size(); ++i) insert += "?, ";
  insert += "?, 0)";
  Stmt ins = prepare(db, insert);
  for (size_t i = 0; i < values.size(); ++i)
    bindValue(ins.get(), static_cast<int>(i) + 1, values[i]);
  sqlite3_bind_double(ins.get(), static_cast<int>(values.size()) + 1, total);
  stepTempDone(db, ins.get());
  return total;
}

}  // namespace

double Database::keyedSum(std::string_view table, std::string_view column,
                          const std::vector<std::string>& keys, const std::vector<Value>& values) {
  if (unbracket(column).empty()) throw std::invalid_argument("keyedSum: no column to sum");
  return keptTotal(*this, impl_->db, impl_->keptSumsVersion, impl_->keptSums, table,
                   unbracket(column), keys, values);
}

long long Database::keyedCount(std::string_view table, const std::vector<std::string>& keys,
                               const std::vector<Value>& values) {
  return static_cast<long long>(keptTotal(*this, impl_->db, impl_->keptSumsVersion, impl_->keptSums,
                                          table, std::string(), keys, values));
}

namespace detail {

void closeKeepingSums(sqlite3* db, const std::string& key, const KeptSumFamilies& families) {
  std::vector<HeldFamily> kept;
  // Only what is committed is held: an open transaction is undone by the close.
  try {
    if (!families.empty() && sqlite3_get_autocommit(db) && journalMode(db) != "wal")
      kept = readKept(db, families);
  } catch (const DbError&) {
    kept.clear();
  }
  sqlite3_close_v2(db);
  std::lock_guard<std::mutex> lock(heldMutex);
  held().erase(key);
  if (kept.empty()) return;
  if (auto stamp = stampOf(key)) held()[key] = HeldSums{*stamp, std::move(kept)};
}

void restoreKeptSums(Database& database, sqlite3* db, const std::string& key,
                     long long& keptVersion, KeptSumFamilies& families) {
  HeldSums sums;
  {
    std::lock_guard<std::mutex> lock(heldMutex);
    auto found = held().find(key);
    if (found == held().end()) return;
    sums = std::move(found->second);
    held().erase(found);
  }
  const std::optional<FileStamp> now = stampOf(key);
  if (!now || !(*now == sums.stamp)) return;
  try {
    for (const HeldFamily& h : sums.families) {
      if (objectName(db, "table", h.family.table) != h.family.table) continue;
      createFamily(database, db, families, h.name, h.family.table, h.family.column, h.family.keys);
      std::string insert = "INSERT INTO temp." + quoteIdent(h.name) + " VALUES (";
      for (size_t i = 0; i < h.family.keys.size() + 2; ++i) insert += i ? ", ?" : "?";
      insert += ")";
      Stmt ins = prepare(db, insert);
      for (const std::vector<Value>& row : h.rows) {
        if (row.size() != h.family.keys.size() + 2) continue;
        sqlite3_reset(ins.get());
        for (size_t i = 0; i < row.size(); ++i)
          bindValue(ins.get(), static_cast<int>(i) + 1, row[i]);
        stepTempDone(db, ins.get());
      }
    }
    keptVersion = dataVersion(db);
  } catch (const DbError&) {
    // Nothing held is taken up: every sum is read afresh.
    for (const auto& [name, family] : families) execSql(db, "DELETE FROM temp." + quoteIdent(name));
  }
}

}  // namespace detail

}  // namespace qv::db
