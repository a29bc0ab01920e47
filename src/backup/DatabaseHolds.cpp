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

// How long a run waits for another program's save to end before it says the file is in use.
constexpr int kHoldWaitMs = 5000;

int run(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) & 0xff;
}

bool busy(int primary) { return primary == SQLITE_BUSY || primary == SQLITE_LOCKED; }

[[noreturn]] void inUse(const QString& path) {
  throw TransferError(transfer::InUse, QStringLiteral("The database ") + path +
                                           QStringLiteral(" is being saved by another program"));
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
  sqlite3_busy_timeout(db, kHoldWaitMs);
  // Read once as any reader reads, which rolls back a hot journal and removes it; the lock held
  // from then on keeps every journal away.
  int rc = run(db, "SELECT count(*) FROM sqlite_master");
  if (busy(rc)) {
    giveUp();
    inUse(path);
  }
  if (rc == SQLITE_NOTADB) {
    giveUp();
    return;
  }
  run(db, "PRAGMA locking_mode = EXCLUSIVE");
  // The write lock, taken and kept: in this locking mode the end of the transaction keeps it.
  rc = run(db, "BEGIN EXCLUSIVE");
  if (rc == SQLITE_OK) {
    run(db, "COMMIT");
  } else if (busy(rc)) {
    giveUp();
    inUse(path);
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
  int pause = 1;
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
    if (waited >= waitMilliseconds) {
      const QString path = paths[refused];
      release();
      inUse(path);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    pause = std::min(pause * 2, 50);
  }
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
