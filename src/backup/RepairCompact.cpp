#include "backup/RepairCompact.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "backup/DatabaseHolds.h"
#include "backup/FileTransfer.h"
#include "platform/db/HoldWait.h"
#include "platform/db/JetSql.h"
#include "platform/db/WholeCheck.h"
#include "platform/files/FileOps.h"
#include "platform/files/FileSteps.h"
#include "platform/files/ProgramFolder.h"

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
    // Another program's hold is waited out as every wait of the program is.
    waits.attach(db, QFile::encodeName(path).toStdString());
    registerEngineRules(db);
  }
  ~Connection() {
    qv::db::ToldWaits::over();
    sqlite3_close_v2(db);
  }
  // Outlives the connection.
  qv::db::ToldWaits waits;
  sqlite3* db = nullptr;
};

std::vector<std::string> columnOf(sqlite3* db, const std::string& sql) {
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

void checkIntegrity(sqlite3* db) {
  const std::string damage = qv::db::wholeFileDamage(db, true);
  if (!damage.empty()) throw std::runtime_error("the database is damaged: " + damage);
}

// A file the run holds is checked through its hold; one it cannot hold (no database) is opened
// for writing, so that a save cut off (a hot journal) is rolled back, as the engine's repair
// did.
void checkIntegrity(const QString& path) {
  try {
    Connection c(path, SQLITE_OPEN_READWRITE);
    checkIntegrity(c.db);
  } catch (const std::runtime_error& error) {
    const std::string text = error.what();
    if (text.rfind("the database is damaged", 0) == 0) throw;
    throw std::runtime_error("the database is damaged: " + text);
  }
}

std::string quoted(const std::string& name) {
  std::string q = "\"";
  for (char ch : name) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return q + "\"";
}

// Every table's row count, so that a compacted copy can be compared with its file.
std::vector<std::string> rowCounts(sqlite3* db) {
  std::vector<std::string> counts;
  for (const std::string& table :
       columnOf(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
    counts.push_back(table + "=" + columnOf(db, "SELECT count(*) FROM " + quoted(table)).at(0));
  return counts;
}

void refuseWhenOpenElsewhere(const QString& path) {
  if (const long long pid = processHolding(path))
    throw std::runtime_error("the file is open in " + programNamed(pid).toStdString());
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

}  // namespace

RepairCompact::Recovery RepairCompact::recover(const QString& damaged, const QString& into) {
  Connection from(damaged);
  return recover(from.db, into);
}

RepairCompact::Recovery RepairCompact::recover(sqlite3* from, const QString& into) {
  std::vector<SchemaItem> schema;
  {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(from,
                           "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                           "AND name NOT LIKE 'sqlite_%' ORDER BY rowid",
                           -1, &s, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("its list of tables cannot be read: ") +
                               sqlite3_errmsg(from));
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
                               std::string(sqlite3_errmsg(from)));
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
      const TableRecovery table = copyReadableRows(from, to, item.name);
      got.rows += table.kept;
      ++got.tables;
      if (table.damaged()) {
        ++got.tablesDamaged;
        got.damaged.push_back(table);
      }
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
    const auto version = columnOf(from, "PRAGMA user_version");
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
  // So are the hidden copies the accounting program's template copies cut off left.
  qv::files::FileOps::removeUnfinishedCopies(folder);
  std::vector<File> table;
  for (const QString& name : folderFiles(folder, QStringLiteral("*.MDB"))) {
    const QDir dir(folder);
    table.push_back({name, dir.filePath(name), dir.filePath(QStringLiteral("New") + name)});
  }
  return table;
}

QString RepairCompact::recoveredText(const Recovery& r, const QString& kept,
                                     const QString& earlier) {
  QString text = QStringLiteral(
                     "The database was damaged.  The rows that could still be read "
                     "were recovered into a new file: ") +
                 QString::number(r.rows) + QStringLiteral(" rows of ") + QString::number(r.tables) +
                 QStringLiteral(" tables");
  if (!r.damaged.empty()) {
    QStringList lost;
    for (const TableRecovery& t : r.damaged) {
      const QString name = QString::fromStdString(t.table);
      if (t.kept == 0 && t.uncounted)
        lost << name + QStringLiteral(" (none of its rows could be read)");
      else if (t.uncounted)
        lost << name + QStringLiteral(" (some of its rows; ") + QString::number(t.kept) +
                    QStringLiteral(" were recovered)");
      else
        lost << name + QStringLiteral(" (") + QString::number(t.lost) +
                    (t.lost == 1 ? QStringLiteral(" row of ") : QStringLiteral(" rows of ")) +
                    QString::number(t.kept + t.lost) + QStringLiteral(")");
    }
    text += QStringLiteral(".  Rows that could not be read were lost from ") +
            QString::number(r.damaged.size()) +
            (r.damaged.size() == 1 ? QStringLiteral(" table: ") : QStringLiteral(" tables: ")) +
            lost.join(QStringLiteral(", "));
  }
  text += QStringLiteral(".  The damaged file was kept as ") + kept;
  if (!earlier.isEmpty())
    text += QStringLiteral(" (") + earlier +
            QStringLiteral(" holds the damaged file of an earlier repair)");
  return text + QStringLiteral(".");
}

namespace {

// The name a damaged file is kept under beside its repaired one: the first of "<name>.damaged",
// "<name>.damaged2", ... that no file has, or one that already is a second name of the damaged
// file itself (left by a repair cut off before its replacement), which is then taken as it is.
struct KeptName {
  QString name;
  bool already = false;  // the damaged file has that name already
};

KeptName keptNameOf(const RepairCompact::File& file) {
  const QDir folder = QFileInfo(file.fullPath).absoluteDir();
  struct stat damaged;
  const bool known = ::stat(QFile::encodeName(file.fullPath).constData(), &damaged) == 0;
  constexpr int kNames = 999;
  for (int n = 1; n <= kNames; ++n) {
    const QString name = RepairCompact::damagedName(file.name, n);
    struct stat st;
    if (::lstat(QFile::encodeName(folder.filePath(name)).constData(), &st) != 0) return {name};
    if (known && S_ISREG(st.st_mode) && st.st_dev == damaged.st_dev && st.st_ino == damaged.st_ino)
      return {name, true};
  }
  throw std::runtime_error("the names " + RepairCompact::damagedName(file.name).toStdString() +
                           " to " + RepairCompact::damagedName(file.name, kNames).toStdString() +
                           " are all taken by the damaged files of earlier repairs");
}

// Gives the damaged file its second name at the staging path: a link to the same file, or a copy
// of its bytes where the disk has no links.
void keepUnder(const QString& damaged, const QString& staged) {
  const int rc = qv::files::step::link(QFile::encodeName(damaged).toStdString(),
                                       QFile::encodeName(staged).toStdString());
  if (rc == 0) return;
  if (rc == EPERM || rc == ENOTSUP || rc == EMLINK || rc == EXDEV || rc == ENOSYS) {
    copyBytes(damaged, staged);
    return;
  }
  throw std::runtime_error("Cannot write " + staged.toStdString() + ": " + std::strerror(rc));
}

// Replaces a damaged file by what could be read of it, keeping the damaged file beside it under
// the name it returns in `kept`. The new file and that second name are one set: a run cut off
// at any step leaves both in place or neither, and nothing of its own. The file is read through
// its hold, when it could be held.
RepairCompact::Recovery repairFile(const RepairCompact::File& file, const WriteHold& hold,
                                   QString* kept) {
  const QString folder = QFileInfo(file.fullPath).absolutePath();
  StagedFiles set(folder);
  const QString copy = set.stage(file.name, QStringLiteral("New") + file.name);
  const RepairCompact::Recovery got = hold.held() ? RepairCompact::recover(hold.connection(), copy)
                                                  : RepairCompact::recover(file.fullPath, copy);
  checkIntegrity(copy);
  const KeptName name = keptNameOf(file);
  if (!name.already) keepUnder(file.fullPath, set.stage(name.name));
  set.commit();
  *kept = name.name;
  return got;
}

// Compacts a held database into a staged copy that takes its name, once the copy is whole and
// holds every row the file holds.
void compactFile(const RepairCompact::File& file, const WriteHold& hold) {
  if (!hold.held())
    throw std::runtime_error(
        "Cannot open database '" + file.fullPath.toStdString() +
        "'.  It may not be a database that your application recognizes, or the file may be "
        "corrupt.");
  StagedFiles set(QFileInfo(file.fullPath).absolutePath());
  const QString copy = set.stage(file.name, QFileInfo(file.copyPath).fileName());
  sqlite3_stmt* vacuum = nullptr;
  if (sqlite3_prepare_v2(hold.connection(), "VACUUM INTO ?", -1, &vacuum, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(hold.connection()));
  const QByteArray target = QFile::encodeName(copy);
  sqlite3_bind_text(vacuum, 1, target.constData(), -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(vacuum);
  sqlite3_finalize(vacuum);
  if (rc != SQLITE_DONE) {
    const std::string why = sqlite3_errmsg(hold.connection());
    QFile::remove(copy);
    throw std::runtime_error(why);
  }
  checkIntegrity(copy);
  std::vector<std::string> copied;
  {
    Connection c(copy);
    copied = rowCounts(c.db);
  }
  if (copied != rowCounts(hold.connection()))
    throw std::runtime_error("the compacted copy does not hold every row");
  // The copy takes the file's name in one rename: the name never goes missing. The hold on the
  // file it replaces lasts until then.
  set.commit();
}

}  // namespace

RepairCompact::Outcome RepairCompact::run(const std::vector<File>& table, const Events& events) {
  Outcome outcome;
  auto tell = [&](Step step, const File& file) {
    if (events.starting) events.starting(step, file);
  };
  auto report = [&](Step step, const File& file, const std::exception& error) {
    outcome.passedOver << file.name;
    if (events.failed) events.failed(step, file, QString::fromStdString(error.what()));
  };
  if (table.empty()) return outcome;
  const QString folder = QFileInfo(table.front().fullPath).absolutePath();
  std::optional<FolderTaken> taken;
  try {
    taken.emplace(folder);
    // No file of a folder that cannot be written can be compacted, nor a damaged one repaired.
    FolderReadOnly::refuseIn(folder);
  } catch (const TransferError& error) {
    // Nothing was begun, so there is no next file to go on with: the run ends here.
    const auto* readOnly = dynamic_cast<const FolderReadOnly*>(&error);
    const QString reason = readOnly ? readOnly->refusal(FolderReadOnly::Run::RepairAndCompact)
                           : error.number() == transfer::InUse
                               ? QStringLiteral("The files of ") + folderShown(folder) +
                                     QStringLiteral(" are open in ") + folderHolder(folder) +
                                     QStringLiteral(": nothing was repaired or compacted.") +
                                     QChar(13) +
                                     QStringLiteral("Close that program, then try again.")
                               : QString::fromStdString(error.what()) +
                                     QStringLiteral("  Nothing was repaired or compacted.");
    outcome.refused = true;
    if (events.refused) {
      events.refused(reason);
    } else if (events.failed) {
      events.failed(Step::Repair, table.front(), reason);
    }
    return outcome;
  }
  // Each file's hold, from its check until its compacted copy is in place.
  std::map<QString, std::unique_ptr<WriteHold>> holds;
  // A file that failed its repair step was told once and is passed over by the compaction.
  std::set<QString> passedOver;
  for (const File& file : table) {
    tell(Step::Repair, file);
    try {
      refuseWhenOpenElsewhere(file.fullPath);
      const WriteHold& hold = *(holds[file.fullPath] = std::make_unique<WriteHold>(file.fullPath));
      try {
        if (hold.held())
          checkIntegrity(hold.connection());
        else
          checkIntegrity(file.fullPath);
      } catch (const std::runtime_error& damage) {
        Recovery got;
        QString kept;
        try {
          got = repairFile(file, hold, &kept);
        } catch (const std::exception& why) {
          throw std::runtime_error(std::string(damage.what()) + "; it could not be repaired (" +
                                   why.what() + ") and was left as it was");
        }
        // The damaged file is kept under its other name; the repaired one is held in its
        // place until it is compacted.
        holds[file.fullPath] = std::make_unique<WriteHold>(file.fullPath);
        const QString first = damagedName(file.name);
        outcome.repaired << file.name;
        if (events.repaired)
          events.repaired(file, recoveredText(got, kept, kept == first ? QString() : first));
      }
    } catch (const std::exception& error) {
      holds.erase(file.fullPath);
      passedOver.insert(file.fullPath);
      report(Step::Repair, file, error);
    }
  }
  for (const File& file : table) {
    if (passedOver.count(file.fullPath)) continue;
    tell(Step::Compact, file);
    try {
      refuseWhenOpenElsewhere(file.fullPath);
      auto& hold = holds[file.fullPath];
      if (!hold) hold = std::make_unique<WriteHold>(file.fullPath);
      compactFile(file, *hold);
      outcome.compacted << file.name;
    } catch (const std::exception& error) {
      report(Step::Compact, file, error);
    }
    holds.erase(file.fullPath);
  }
  // A file repaired whose compaction then failed was passed over.
  QStringList repaired;
  for (const QString& name : outcome.repaired)
    if (outcome.compacted.contains(name)) repaired << name;
  outcome.repaired = repaired;
  return outcome;
}

QString RepairCompact::endText(const QString& subject, const Outcome& outcome) {
  auto names = [](const QStringList& files) {
    QStringList shown;
    for (const QString& name : files) shown << name.toUpper();
    return shown.join(QStringLiteral(", "));
  };
  const auto done = outcome.compacted.size();
  QString text = QStringLiteral("Repairing and Compacting Database - ") + subject +
                 QStringLiteral(" is finished.") + QChar(13) +
                 (done == 0   ? QStringLiteral("No database was")
                  : done == 1 ? QStringLiteral("1 database was")
                              : QString::number(done) + QStringLiteral(" databases were")) +
                 QStringLiteral(" checked and compacted.");
  if (!outcome.repaired.isEmpty())
    text +=
        QStringLiteral("  ") + names(outcome.repaired) +
        (outcome.repaired.size() == 1 ? QStringLiteral(" was damaged and was repaired first.")
                                      : QStringLiteral(" were damaged and were repaired first."));
  if (!outcome.passedOver.isEmpty())
    text +=
        QStringLiteral("  ") + names(outcome.passedOver) +
        (outcome.passedOver.size() == 1 ? QStringLiteral(" could not be, as its message said.")
                                        : QStringLiteral(" could not be, as their messages said."));
  return text;
}

}  // namespace qv::backup
