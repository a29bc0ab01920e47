#include "backup/DatabaseHolds.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <thread>

#include "backup/FileTransfer.h"
#include "platform/db/JetSql.h"

namespace qv::backup {

namespace {

int run(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) & 0xff;
}

bool busy(int primary) { return primary == SQLITE_BUSY || primary == SQLITE_LOCKED; }

// The refusal of a wait given up, in the program's words: who still holds which file, how long
// the program waited, what to do. Taken while the connection that waited is open.
TransferError inUse(sqlite3* db, long long waitedMs = -1) {
  return TransferError(transfer::InUse,
                       QString::fromStdString(qv::db::ToldWaits::refusal(db, true, waitedMs)));
}

sqlite3* openLive(const QString& path) {
  sqlite3* db = nullptr;
  // Opened for writing where it can be, so that a save that was cut off is rolled back.
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
      SQLITE_OK) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  return db;
}

}  // namespace

WriteHold::WriteHold(const QString& path) : path_(path) {
  // An empty file reads as an empty database, which the programs refuse to open: no hold.
  if (QFileInfo(path).size() == 0) return;
  sqlite3* db = openLive(path);
  if (!db) return;
  auto giveUp = [&db] {
    sqlite3_close_v2(db);
    db = nullptr;
  };
  // Another program's hold is waited out as every wait of the program is.
  waits_.attach(db, QFile::encodeName(path).toStdString());
  auto refused = [&] {
    const TransferError refusal = inUse(db);
    giveUp();
    throw refusal;
  };
  // Read once as any reader reads, which rolls back a hot journal and removes it; the lock held
  // from then on keeps every journal away.
  int rc = run(db, "SELECT count(*) FROM sqlite_master");
  qv::db::ToldWaits::over();
  if (busy(rc)) refused();
  if (rc == SQLITE_NOTADB) {
    giveUp();
    return;
  }
  run(db, "PRAGMA locking_mode = EXCLUSIVE");
  // The write lock, taken and kept: in this locking mode the end of the transaction keeps it.
  rc = run(db, "BEGIN EXCLUSIVE");
  qv::db::ToldWaits::over();
  if (rc == SQLITE_OK) {
    run(db, "COMMIT");
  } else if (busy(rc)) {
    refused();
  } else if (rc == SQLITE_READONLY) {
    // A file nobody may write: its read lock, kept, is as much as a writer could meet.
    if (run(db, "BEGIN") != SQLITE_OK ||
        run(db, "SELECT count(*) FROM sqlite_master") != SQLITE_OK) {
      giveUp();
      return;
    }
    run(db, "COMMIT");
  } else {
    giveUp();
    return;
  }
  qv::db::registerJetFunctions(db);
  db_ = db;
}

WriteHold::~WriteHold() { release(); }

void WriteHold::release() {
  if (!db_) return;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

ReadHolds::ReadHolds(const QStringList& paths, int waitMilliseconds) {
  for (const QString& path : paths) held_.push_back({openLive(path), false});
  const auto started = std::chrono::steady_clock::now();
  // The wait for a save to end, told as every wait of the program is.
  qv::db::ToldWaits waits;
  int refusals = 0;
  for (;;) {
    qsizetype refused = -1;
    for (qsizetype i = 0; i < static_cast<qsizetype>(held_.size()) && refused < 0; ++i) {
      sqlite3*& db = held_[static_cast<std::size_t>(i)].db;
      if (!db) continue;
      // No wait: a save holding this file may be waiting for one already held here.
      const int rc = run(db, "BEGIN; SELECT count(*) FROM sqlite_master");
      if (rc == SQLITE_OK) continue;
      run(db, "ROLLBACK");
      if (busy(rc)) {
        refused = i;
      } else {
        // No database (or one whose first pages do not read): read as it is.
        sqlite3_close_v2(db);
        db = nullptr;
      }
    }
    if (refused < 0) break;
    for (Held& h : held_)
      if (h.db && sqlite3_get_autocommit(h.db) == 0) run(h.db, "ROLLBACK");
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - started)
                            .count();
    sqlite3* waitedFor = held_[static_cast<std::size_t>(refused)].db;
    const std::string path = QFile::encodeName(paths[refused]).toStdString();
    if (waited >= waitMilliseconds || !waits.waitAgain(waitedFor, path, refusals++)) {
      qv::db::ToldWaits::over();
      const TransferError refusal = inUse(waitedFor, waited);
      release();
      throw refusal;
    }
  }
  qv::db::ToldWaits::over();
  for (Held& h : held_) {
    if (!h.db) continue;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h.db, "PRAGMA main.journal_mode", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
      const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      h.logged = mode && sqlite3_stricmp(mode, "wal") == 0;
    }
    sqlite3_finalize(s);
  }
}

ReadHolds::~ReadHolds() { release(); }

sqlite3* ReadHolds::connection(int index) const {
  return index >= 0 && index < static_cast<int>(held_.size())
             ? held_[static_cast<std::size_t>(index)].db
             : nullptr;
}

bool ReadHolds::logged(int index) const {
  return index >= 0 && index < static_cast<int>(held_.size()) &&
         held_[static_cast<std::size_t>(index)].logged;
}

void ReadHolds::release() {
  for (Held& h : held_) {
    if (!h.db) continue;
    run(h.db, "ROLLBACK");
    sqlite3_close_v2(h.db);
    h.db = nullptr;
  }
}

}  // namespace qv::backup
