#include "backup/RowRecovery.h"

#include <sqlite3.h>

#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace qv::backup {

namespace {

using RowId = sqlite3_int64;
constexpr RowId kFirst = std::numeric_limits<RowId>::min();
constexpr RowId kLast = std::numeric_limits<RowId>::max();
// How many probes into the damaged stretches of one table are made at most: each is one
// search of the table's tree, failing fast where it meets the damage.
constexpr int kProbes = 4096;

std::string quotedName(const std::string& name) {
  std::string q = "\"";
  for (char ch : name) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return q + "\"";
}

struct Statement {
  sqlite3_stmt* s = nullptr;
  Statement() = default;
  Statement(sqlite3* db, const std::string& sql) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) s = nullptr;
  }
  ~Statement() { sqlite3_finalize(s); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return s != nullptr; }
  void bounds(RowId low, RowId high) {
    sqlite3_reset(s);
    sqlite3_bind_int64(s, 1, low);
    sqlite3_bind_int64(s, 2, high);
  }
};

// An inclusive range of keys.
struct Stretch {
  RowId low, high;
};

class TableReader {
 public:
  TableReader(sqlite3* from, sqlite3* to, const std::string& table) : from_(from), to_(to) {
    const std::string t = quotedName(table);
    const std::string range = " FROM " + t + " WHERE rowid >= ?1 AND rowid <= ?2 ORDER BY rowid";
    ascending_ = std::make_unique<Statement>(from, "SELECT rowid, *" + range);
    descending_ = std::make_unique<Statement>(from, "SELECT rowid, *" + range + " DESC");
    firstKey_ = std::make_unique<Statement>(from, "SELECT rowid" + range + " LIMIT 1");
    lastKey_ = std::make_unique<Statement>(from, "SELECT rowid" + range + " DESC LIMIT 1");
    one_ = std::make_unique<Statement>(from, "SELECT rowid, * FROM " + t + " WHERE rowid = ?1");
    if (!*ascending_) return;
    const int columns = sqlite3_column_count(ascending_->s);
    std::string insert = "INSERT OR IGNORE INTO " + t + " (rowid";
    for (int i = 1; i < columns; ++i)
      insert += ", " + quotedName(sqlite3_column_name(ascending_->s, i));
    insert += ") VALUES (?";
    for (int i = 1; i < columns; ++i) insert += ", ?";
    insert += ")";
    write_ = std::make_unique<Statement>(to, insert);
    if (!*write_) throw std::runtime_error(sqlite3_errmsg(to));
  }
  bool keyed() const { return *ascending_ && *descending_ && *firstKey_ && *lastKey_ && *one_; }

  void readAll() {
    std::deque<Stretch> damaged;
    read({kFirst, kLast}, damaged);
    // Within each damaged stretch, the middle is probed: a key found there is read on from in
    // both directions, and what stays unread on either side of it is probed in its turn.
    int probes = 0;
    while (!damaged.empty()) {
      const Stretch s = damaged.front();
      damaged.pop_front();
      if (s.low > s.high) continue;
      if (probes++ >= kProbes) continue;
      const RowId middle = s.low + static_cast<RowId>((static_cast<unsigned long long>(s.high) -
                                                       static_cast<unsigned long long>(s.low)) /
                                                      2);
      firstKey_->bounds(middle, s.high);
      const int rc = sqlite3_step(firstKey_->s);
      if (rc == SQLITE_ROW) {
        const RowId found = sqlite3_column_int64(firstKey_->s, 0);
        if (found > s.low) damaged.push_back({s.low, found - 1});
        read({found, s.high}, damaged);
      } else if (rc == SQLITE_DONE) {
        // Nothing from the middle on: the damage lies below it.
        if (middle > s.low) damaged.push_back({s.low, middle - 1});
      } else {
        // The way to the middle crosses the damage: each side of it is probed in its turn.
        if (middle > s.low) damaged.push_back({s.low, middle - 1});
        if (middle < s.high) damaged.push_back({middle + 1, s.high});
      }
    }
  }
  // Reads a table without keys from its start until what cannot be read.
  void readUnkeyed(const std::string& table) {
    Statement all(from_, "SELECT * FROM " + quotedName(table));
    if (!all) {
      got_.uncounted = true;
      return;
    }
    const int columns = sqlite3_column_count(all.s);
    std::string insert = "INSERT OR IGNORE INTO " + quotedName(table) + " VALUES (?";
    for (int i = 1; i < columns; ++i) insert += ", ?";
    Statement write(to_, insert + ")");
    if (!write) throw std::runtime_error(sqlite3_errmsg(to_));
    int rc;
    while ((rc = sqlite3_step(all.s)) == SQLITE_ROW) {
      for (int i = 0; i < columns; ++i)
        sqlite3_bind_value(write.s, i + 1, sqlite3_column_value(all.s, i));
      if (sqlite3_step(write.s) == SQLITE_DONE && sqlite3_changes(to_) > 0)
        ++got_.kept;
      else
        ++got_.lost;
      sqlite3_reset(write.s);
    }
    if (rc != SQLITE_DONE) got_.uncounted = true;
  }
  TableRecovery result() const { return got_; }

 private:
  // Copies one row the statement stands on; a row the new table refuses (a key twice, a
  // column that must hold something left empty: what a damaged page reads as) is lost.
  void copy(sqlite3_stmt* row) {
    const int columns = sqlite3_column_count(row);
    for (int i = 0; i < columns; ++i)
      sqlite3_bind_value(write_->s, i + 1, sqlite3_column_value(row, i));
    if (sqlite3_step(write_->s) == SQLITE_DONE && sqlite3_changes(to_) > 0)
      ++got_.kept;
    else
      ++got_.lost;
    sqlite3_reset(write_->s);
  }

  // Reads the range in order from its low end; on damage, from its high end; each row whose
  // key can be read but not its columns is passed over. What neither end reaches is added to
  // the damaged stretches.
  void read(Stretch range, std::deque<Stretch>& damaged) {
    while (range.low <= range.high) {
      const std::optional<RowId> stopped = scan(*ascending_, range, true);
      if (!stopped) return;
      range.low = *stopped;
      if (passOver(*firstKey_, range, true)) continue;
      const std::optional<RowId> stoppedHigh = scan(*descending_, range, false);
      if (!stoppedHigh) return;
      range.high = *stoppedHigh;
      if (passOver(*lastKey_, range, false)) {
        // The rest between the two ends is read from the low end again.
        continue;
      }
      // Rows between the two ends could not be read: how many, only a whole index tells.
      got_.uncounted = true;
      damaged.push_back(range);
      return;
    }
  }

  // Scans the range one way, copying each row; nullopt when the range was read to its end,
  // else the first key not read (the range's new end on that side). A key out of its order is
  // a cell of a damaged page, not a row.
  std::optional<RowId> scan(Statement& s, const Stretch& range, bool up) {
    s.bounds(range.low, range.high);
    RowId next = up ? range.low : range.high;
    int rc;
    while ((rc = sqlite3_step(s.s)) == SQLITE_ROW) {
      const RowId key = sqlite3_column_int64(s.s, 0);
      if (up ? key < next : key > next) {
        ++got_.lost;
        continue;
      }
      copy(s.s);
      if (up ? key == range.high : key == range.low) return std::nullopt;
      next = up ? key + 1 : key - 1;
    }
    if (rc == SQLITE_DONE) return std::nullopt;
    return next;
  }

  // After a scan stopped at `range`'s end on one side: when the next key there can be read,
  // its row is read alone (copied, or lost when its columns cannot be read) and the range
  // moves past it; true then. When there is no next key, the range is done (also true, the
  // range left empty).
  bool passOver(Statement& key, Stretch& range, bool up) {
    key.bounds(range.low, range.high);
    const int rc = sqlite3_step(key.s);
    if (rc == SQLITE_DONE) {
      range = {1, 0};
      return true;
    }
    if (rc != SQLITE_ROW) return false;
    const RowId found = sqlite3_column_int64(key.s, 0);
    sqlite3_reset(key.s);
    sqlite3_reset(one_->s);
    sqlite3_bind_int64(one_->s, 1, found);
    if (sqlite3_step(one_->s) == SQLITE_ROW)
      copy(one_->s);
    else
      ++got_.lost;
    sqlite3_reset(one_->s);
    if (up) {
      if (found == kLast)
        range = {1, 0};
      else
        range.low = found + 1;
    } else {
      if (found == kFirst)
        range = {1, 0};
      else
        range.high = found - 1;
    }
    return true;
  }

  sqlite3* from_;
  sqlite3* to_;
  std::unique_ptr<Statement> ascending_, descending_, firstKey_, lastKey_, one_, write_;
  TableRecovery got_;
};

// The rows a table holds by one of its whole indexes (not one of part of its rows) that can
// still be read to its end; nullopt when none can.
std::optional<long long> rowsByIndex(sqlite3* db, const std::string& table) {
  std::vector<std::string> indexes;
  {
    Statement list(db,
                   "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 AND "
                   "(sql IS NULL OR sql NOT LIKE '% WHERE %')");
    if (!list) return std::nullopt;
    sqlite3_bind_text(list.s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(list.s) == SQLITE_ROW)
      indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list.s, 0)));
  }
  for (const std::string& index : indexes) {
    Statement count(
        db, "SELECT count(*) FROM " + quotedName(table) + " INDEXED BY " + quotedName(index));
    if (count && sqlite3_step(count.s) == SQLITE_ROW) return sqlite3_column_int64(count.s, 0);
  }
  return std::nullopt;
}

}  // namespace

TableRecovery copyReadableRows(sqlite3* from, sqlite3* to, const std::string& table) {
  TableReader reader(from, to, table);
  if (reader.keyed()) {
    reader.readAll();
  } else {
    reader.readUnkeyed(table);
  }
  TableRecovery got = reader.result();
  got.table = table;
  if (got.damaged()) {
    // A whole index still read tells how many rows the table held.
    if (const auto held = rowsByIndex(from, table); held && *held >= got.kept) {
      got.lost = *held - got.kept;
      got.uncounted = false;
    }
  }
  return got;
}

}  // namespace qv::backup
