#include "backup/RepairCompact.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>

#include "backup/FileTransfer.h"
#include "platform/db/Database.h"
#include "platform/db/JetSql.h"

namespace qv::backup {

namespace {

// The collations and functions the accounting program gives its connections, which its
// indexes and views use: without them an index of the books cannot be read, checked or made.
void registerEngineRules(sqlite3* db) { qv::db::registerJetFunctions(db); }

// Opens a database file as it is, without creating it.
struct Connection {
  explicit Connection(const QString& path, int flags = SQLITE_OPEN_READONLY) {
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
      const std::string text = db ? sqlite3_errmsg(db) : "cannot open";
      sqlite3_close_v2(db);
      throw std::runtime_error(text);
    }
    sqlite3_busy_timeout(db, 5000);
    registerEngineRules(db);
  }
  ~Connection() { sqlite3_close_v2(db); }
  std::vector<std::string> column(const std::string& sql) const {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
    std::vector<std::string> values;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(s, 0);
      values.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
    return values;
  }
  sqlite3* db = nullptr;
};

// The check opens the file for writing, so that a save cut off (a hot journal) is rolled back,
// as the engine's repair did.
void checkIntegrity(const QString& path) {
  std::vector<std::string> result;
  try {
    Connection c(path, SQLITE_OPEN_READWRITE);
    result = c.column("PRAGMA integrity_check");
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(std::string("the database is damaged: ") + error.what());
  }
  if (result.size() != 1 || result[0] != "ok")
    throw std::runtime_error("the database is damaged: " + (result.empty() ? "" : result[0]));
}

std::string quoted(const std::string& name) {
  std::string q = "\"";
  for (char ch : name) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return q + "\"";
}

// Every table's row count, so that a compacted copy can be compared with its file.
std::vector<std::string> rowCounts(const QString& path) {
  Connection c(path);
  std::vector<std::string> counts;
  for (const std::string& table :
       c.column("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
    counts.push_back(table + "=" + c.column("SELECT count(*) FROM " + quoted(table)).at(0));
  return counts;
}

struct OpenElsewhere : std::runtime_error {
  OpenElsewhere() : std::runtime_error("the file is open in another program (Qv Accounting?)") {}
};

void refuseWhenOpenElsewhere(const QString& path) {
  if (openElsewhere(path)) throw OpenElsewhere();
}

void exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    throw std::runtime_error(text);
  }
}

struct SchemaItem {
  std::string type, name, sql;
};

// Copies the rows of one table that the engine can read, by rowid: after a damaged stretch the
// read goes on further and further past it until rows can be read again.
long long copyRows(sqlite3* from, sqlite3* to, const std::string& table, bool& damaged) {
  sqlite3_stmt* read = nullptr;
  const std::string select =
      "SELECT rowid, * FROM " + quoted(table) + " WHERE rowid > ? ORDER BY rowid";
  if (sqlite3_prepare_v2(from, select.c_str(), -1, &read, nullptr) != SQLITE_OK) {
    damaged = true;
    return 0;
  }
  const int columns = sqlite3_column_count(read);
  std::string insert = "INSERT OR IGNORE INTO " + quoted(table) + " (rowid";
  for (int i = 1; i < columns; ++i) insert += ", " + quoted(sqlite3_column_name(read, i));
  insert += ") VALUES (?";
  for (int i = 1; i < columns; ++i) insert += ", ?";
  insert += ")";
  sqlite3_stmt* write = nullptr;
  if (sqlite3_prepare_v2(to, insert.c_str(), -1, &write, nullptr) != SQLITE_OK) {
    sqlite3_finalize(read);
    throw std::runtime_error(sqlite3_errmsg(to));
  }
  long long copied = 0;
  sqlite3_int64 after = std::numeric_limits<sqlite3_int64>::min();
  sqlite3_int64 jump = 1;
  for (;;) {
    sqlite3_reset(read);
    sqlite3_bind_int64(read, 1, after);
    int rc;
    bool any = false;
    while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
      any = true;
      jump = 1;
      for (int i = 0; i < columns; ++i)
        sqlite3_bind_value(write, i + 1, sqlite3_column_value(read, i));
      if (sqlite3_step(write) == SQLITE_DONE) ++copied;
      sqlite3_reset(write);
      after = sqlite3_column_int64(read, 0);
    }
    if (rc == SQLITE_DONE) break;
    damaged = true;
    (void)any;
    // Past the damaged stretch, further each time nothing more could be read.
    if (after > std::numeric_limits<sqlite3_int64>::max() - jump) break;
    after = after == std::numeric_limits<sqlite3_int64>::min() ? 0 : after + jump;
    if (jump > (std::numeric_limits<sqlite3_int64>::max() >> 2)) break;
    jump *= 2;
  }
  sqlite3_finalize(read);
  sqlite3_finalize(write);
  return copied;
}

}  // namespace

RepairCompact::Recovery RepairCompact::recover(const QString& damaged, const QString& into) {
  Connection from(damaged);
  std::vector<SchemaItem> schema;
  {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(from.db,
                           "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                           "AND name NOT LIKE 'sqlite_%' ORDER BY rowid",
                           -1, &s, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("its list of tables cannot be read: ") +
                               sqlite3_errmsg(from.db));
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      auto text = [&](int i) {
        const unsigned char* t = sqlite3_column_text(s, i);
        return std::string(t ? reinterpret_cast<const char*>(t) : "");
      };
      schema.push_back({text(0), text(1), text(2)});
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE)
      throw std::runtime_error("its list of tables cannot be read: " +
                               std::string(sqlite3_errmsg(from.db)));
  }
  Recovery got;
  sqlite3* to = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(into).constData(), &to,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE,
                      nullptr) != SQLITE_OK) {
    const std::string text = to ? sqlite3_errmsg(to) : "cannot make the new file";
    sqlite3_close_v2(to);
    throw std::runtime_error(text);
  }
  registerEngineRules(to);
  try {
    exec(to, "BEGIN");
    for (const SchemaItem& item : schema) {
      if (item.type != "table") continue;
      exec(to, item.sql);
      bool hurt = false;
      got.rows += copyRows(from.db, to, item.name, hurt);
      ++got.tables;
      if (hurt) ++got.tablesDamaged;
    }
    for (const SchemaItem& item : schema) {
      if (item.type == "table") continue;
      // An index that the recovered rows no longer fit (a unique key twice) is left out.
      char* message = nullptr;
      sqlite3_exec(to, "SAVEPOINT item", nullptr, nullptr, nullptr);
      if (sqlite3_exec(to, item.sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
        sqlite3_exec(to, "ROLLBACK TO item", nullptr, nullptr, nullptr);
      sqlite3_free(message);
      sqlite3_exec(to, "RELEASE item", nullptr, nullptr, nullptr);
    }
    const auto version = from.column("PRAGMA user_version");
    if (!version.empty())
      exec(to, "PRAGMA user_version = " + std::to_string(std::stol(version[0])));
    exec(to, "COMMIT");
  } catch (...) {
    sqlite3_close_v2(to);
    QFile::remove(into);
    throw;
  }
  sqlite3_close_v2(to);
  if (got.tables == 0) {
    QFile::remove(into);
    throw std::runtime_error("no table of it can be read");
  }
  return got;
}

std::vector<RepairCompact::File> RepairCompact::fileTable(const QString& folder) {
  // What a compaction or a restore cut off left here is settled first; a settle that fails
  // shows in the run, when the folder's files are worked on.
  try {
    StagedFiles::finishPending(folder);
  } catch (const TransferError&) {
  }
  std::vector<File> table;
  for (const QString& name : folderFiles(folder, QStringLiteral("*.MDB"))) {
    const QDir dir(folder);
    table.push_back({name, dir.filePath(name), dir.filePath(QStringLiteral("New") + name)});
  }
  return table;
}

namespace {

QString recoveredText(const RepairCompact::Recovery& r, const QString& kept) {
  QString text = QStringLiteral(
                     "The database was damaged.  The rows that could still be read "
                     "were recovered into a new file: ") +
                 QString::number(r.rows) + QStringLiteral(" rows of ") + QString::number(r.tables) +
                 QStringLiteral(" tables");
  if (r.tablesDamaged > 0)
    text += QStringLiteral("; ") + QString::number(r.tablesDamaged) +
            QStringLiteral(" of the tables had rows that could not be read");
  return text + QStringLiteral(".  The damaged file was kept as ") + kept + QStringLiteral(".");
}

// Replaces a damaged file by what could be read of it, keeping the damaged file beside it.
RepairCompact::Recovery repairFile(const RepairCompact::File& file) {
  const QString folder = QFileInfo(file.fullPath).absolutePath();
  StagedFiles set(folder);
  const QString copy = set.stage(file.name, QStringLiteral("New") + file.name);
  const RepairCompact::Recovery got = RepairCompact::recover(file.fullPath, copy);
  checkIntegrity(copy);
  const QString kept = QDir(folder).filePath(RepairCompact::damagedName(file.name));
  if (QFileInfo::exists(kept))
    throw std::runtime_error("the file " + kept.toStdString() +
                             " of an earlier repair is in the way");
  if (::link(QFile::encodeName(file.fullPath).constData(), QFile::encodeName(kept).constData()) !=
      0)
    throw std::runtime_error(std::strerror(errno));
  try {
    set.commit();
  } catch (...) {
    QFile::remove(kept);
    throw;
  }
  return got;
}

}  // namespace

void RepairCompact::run(const std::vector<File>& table, const Events& events) {
  auto tell = [&](Step step, const File& file) {
    if (events.starting) events.starting(step, file);
  };
  auto report = [&](Step step, const File& file, const std::exception& error) {
    if (events.failed) events.failed(step, file, QString::fromStdString(error.what()));
  };
  if (table.empty()) return;
  const QString folder = QFileInfo(table.front().fullPath).absolutePath();
  std::optional<FolderTaken> taken;
  try {
    taken.emplace(folder);
  } catch (const TransferError& error) {
    const QString reason =
        error.number() == transfer::InUse
            ? QStringLiteral("the files of ") + QFileInfo(folder).fileName() +
                  QStringLiteral(
                      " are open in another program (Qv Accounting?): nothing was "
                      "repaired or compacted.  Close that program and try again")
            : QString::fromStdString(error.what());
    if (events.refused) {
      events.refused(reason);
    } else if (events.failed) {
      events.failed(Step::Repair, table.front(), reason);
    }
    return;
  }
  // A file that failed its repair step was told once and is passed over by the compaction.
  std::set<QString> passedOver;
  for (const File& file : table) {
    tell(Step::Repair, file);
    try {
      refuseWhenOpenElsewhere(file.fullPath);
      try {
        checkIntegrity(file.fullPath);
      } catch (const std::runtime_error& damage) {
        Recovery got;
        try {
          got = repairFile(file);
        } catch (const std::exception& why) {
          throw std::runtime_error(std::string(damage.what()) + "; it could not be repaired (" +
                                   why.what() + ") and was left as it was");
        }
        if (events.repaired) events.repaired(file, recoveredText(got, damagedName(file.name)));
      }
    } catch (const std::exception& error) {
      passedOver.insert(file.fullPath);
      report(Step::Repair, file, error);
    }
  }
  for (const File& file : table) {
    if (passedOver.count(file.fullPath)) continue;
    tell(Step::Compact, file);
    try {
      refuseWhenOpenElsewhere(file.fullPath);
      StagedFiles set(QFileInfo(file.fullPath).absolutePath());
      const QString copy = set.stage(file.name, QFileInfo(file.copyPath).fileName());
      qv::db::Database::compact(QFile::encodeName(file.fullPath).toStdString(),
                                QFile::encodeName(copy).toStdString());
      checkIntegrity(copy);
      if (rowCounts(copy) != rowCounts(file.fullPath))
        throw std::runtime_error("the compacted copy does not hold every row");
      // The copy takes the file's name in one rename: the name never goes missing.
      set.commit();
    } catch (const std::exception& error) {
      report(Step::Compact, file, error);
    }
  }
}

}  // namespace qv::backup
