#pragma once

// What the layer's connections do about the checks of their files and the files known to be
// damaged; not for callers.

#include <atomic>
#include <string>

#include "platform/db/FileChecks.h"

struct sqlite3;

namespace qv::db::detail {

// Checks going on and problems known, so that a connection looks at its files' state only
// while there is something to find.
inline std::atomic<int> filesWatched{0};
inline bool watchingFiles() { return filesWatched.load(std::memory_order_relaxed) != 0; }

std::string canonicalKey(const std::string& path);

// A connection of the check of the file (by its canonical path) waits for another program's
// hold on it: told by the connection's waits at each of their turns.
void checkMeetsHold(const std::string& key);
// Whether the check of one of the connection's files is waiting for another program's hold.
bool checkHeldOn(sqlite3* db);
// Whether another process holds the file so that no reader may begin (a commit under way, an
// exclusive hold): a check of it cannot read it, however lately its waits last called. By the
// system's list of locks alone, which a busy machine can make miss a lock held all along; with
// `whole`, what the holders' open files tell is asked too (slower: every process's open files
// are looked at).
bool keptFromReading(const std::string& path, bool whole = false);

// Before the connection writes: waits for the checks of its files to end (when `waitForChecks`,
// which only a connection holding no lock of its own may do), then refuses the write when one
// of its files is known to be damaged (DbError with the file's problem).
void beforeWriting(sqlite3* db, bool waitForChecks);
// Before a write transaction of the connection begins: a database of the program folder, which
// every company, window and program shares and which stays open all day, is checked anew, so
// that damage met since the start's check refuses the write (DbError with the file's problem).
void checkSharedFile(sqlite3* db);
// `waitForChecks`: the connection holds no lock of its own, its write is a transaction's first.
inline void beforeWrite(sqlite3* db, bool waitForChecks) {
  if (watchingFiles()) beforeWriting(db, waitForChecks);
  if (waitForChecks) checkSharedFile(db);
}

// A statement of the connection met damage (SQLITE_CORRUPT) or no database (SQLITE_NOTADB) in
// its file: the file is known to be damaged from now on. The problem, as the user is told it.
FileProblem metDamage(sqlite3* db, int rc);

// The connection's commit hook (handed the connection): a commit that would write into a file
// known to be damaged is turned into a rollback; its problem is kept for the error the statement
// then raises.
int refuseDamagedCommit(void* connection);
bool takeCommitRefusal(FileProblem& problem);

}  // namespace qv::db::detail
