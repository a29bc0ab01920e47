#include "backup/RepairCompact.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>

#include "backup/FileTransfer.h"
#include "platform/db/Database.h"

namespace qv::backup {

namespace {

// Opens a database file as it is, without creating it.
struct Connection {
  explicit Connection(const QString& path) {
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
      const std::string text = db ? sqlite3_errmsg(db) : "cannot open";
      sqlite3_close_v2(db);
      throw std::runtime_error(text);
    }
    sqlite3_busy_timeout(db, 5000);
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

void checkIntegrity(const QString& path) {
  Connection c(path);
  const auto result = c.column("PRAGMA integrity_check");
  if (result.size() != 1 || result[0] != "ok")
    throw std::runtime_error("the database is damaged: " + (result.empty() ? "" : result[0]));
}

// Every table's row count, so that a compacted copy can be compared with its file.
std::vector<std::string> rowCounts(const QString& path) {
  Connection c(path);
  std::vector<std::string> counts;
  for (const std::string& table :
       c.column("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    std::string quoted = "\"";
    for (char ch : table) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    quoted += "\"";
    counts.push_back(table + "=" + c.column("SELECT count(*) FROM " + quoted).at(0));
  }
  return counts;
}

void syncFile(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  if (fd < 0) throw std::runtime_error(std::strerror(errno));
  const int rc = ::fsync(fd);
  ::close(fd);
  if (rc != 0) throw std::runtime_error(std::strerror(errno));
}

void refuseWhenOpenElsewhere(const QString& path) {
  if (openElsewhere(path))
    throw std::runtime_error("the file is open in another program (Qv Accounting?)");
}

}  // namespace

std::vector<RepairCompact::File> RepairCompact::fileTable(const QString& folder) {
  std::vector<File> table;
  for (const QString& name : folderFiles(folder, QStringLiteral("*.MDB"))) {
    const QDir dir(folder);
    table.push_back({name, dir.filePath(name), dir.filePath(QStringLiteral("New") + name)});
  }
  return table;
}

void RepairCompact::run(const std::vector<File>& table, const Events& events) {
  auto tell = [&](Step step, const File& file) {
    if (events.starting) events.starting(step, file);
  };
  auto report = [&](Step step, const File& file, const std::exception& error) {
    if (events.failed) events.failed(step, file, QString::fromStdString(error.what()));
  };
  // A damaged file is not compacted: its copy could lack what the engine cannot read.
  std::set<QString> damaged;
  for (const File& file : table) {
    tell(Step::Repair, file);
    try {
      refuseWhenOpenElsewhere(file.fullPath);
      checkIntegrity(file.fullPath);
    } catch (const std::exception& error) {
      damaged.insert(file.fullPath);
      report(Step::Repair, file, error);
    }
  }
  for (const File& file : table) {
    tell(Step::Compact, file);
    if (damaged.count(file.fullPath)) {
      report(Step::Compact, file,
             std::runtime_error("the file failed its check and was left as it was"));
      continue;
    }
    try {
      refuseWhenOpenElsewhere(file.fullPath);
      qv::db::Database::compact(QFile::encodeName(file.fullPath).toStdString(),
                                QFile::encodeName(file.copyPath).toStdString());
      try {
        checkIntegrity(file.copyPath);
        if (rowCounts(file.copyPath) != rowCounts(file.fullPath))
          throw std::runtime_error("the compacted copy does not hold every row");
        syncFile(file.copyPath);
      } catch (...) {
        QFile::remove(file.copyPath);
        throw;
      }
      // One step: the file's name never goes missing, not even when the run is cut off.
      if (::rename(QFile::encodeName(file.copyPath).constData(),
                   QFile::encodeName(file.fullPath).constData()) != 0)
        throw std::runtime_error(std::strerror(errno));
    } catch (const std::exception& error) {
      report(Step::Compact, file, error);
    }
  }
}

}  // namespace qv::backup
