#pragma once

// The waits of the layer's connections for another hold on their files; not for callers.

#include <atomic>
#include <chrono>
#include <string>

#include "platform/db/HoldWait.h"

struct sqlite3;

namespace qv::db::detail {

struct HoldWaiting;

// The wait this thread has told as begun, until it is over.
inline thread_local HoldWaiting* toldWait = nullptr;
void endToldWait();

// One connection's waits: made before the connection opens and kept until it has closed (the
// engine's busy handler is handed it).
struct HoldWaiting {
  HoldWaiting() = default;
  HoldWaiting(const HoldWaiting&) = delete;
  HoldWaiting& operator=(const HoldWaiting&) = delete;
  ~HoldWaiting() {
    if (toldWait == this) endToldWait();
  }

  std::string path;  // the connection's file, as opened
  std::string key;   // its canonical path
  sqlite3* db = nullptr;
  // The wait in progress.
  std::chrono::steady_clock::time_point started;
  bool told = false;
  std::string toldPath;  // the file held, as told (one attached to the connection, it may be)
  std::string text;
  // A connection of the program's own check of its file: the check is not waited for by itself.
  bool checking = false;
  // Of the wait in progress, the time spent waiting for the program's own check of the file
  // while it read (it ends by itself: waited for to its end, not counted against the limit), and
  // whether the last turn was such.
  long long ownCheckMs = 0;
  std::chrono::steady_clock::time_point lastTurn;
  bool forOwnCheck = false;
  // Set when the wait is to give up at once (the program stops its checks).
  const std::atomic<bool>* stopped = nullptr;
};

// The engine's busy handler: waits out the hold a little longer each time, until the lock wait
// limit; tells the observer of a wait that lasts.
int waitForHold(void* waiting, int count);

// Hands the connection's waits for another hold on its file to the busy handler above:
// told after a moment, the holder named, up to the program's limit.
void waitWithTheProgram(sqlite3* db, const std::string& path, HoldWaiting& waiting);

// The statement that waited has returned: the wait this thread told as begun is over.
inline void holdWaitOver() {
  if (toldWait) endToldWait();
}

// What a connection waiting for another hold on `path` (one of its files) is told: who holds it
// and what follows (`writing`: the work is saved when it has finished).
std::string holdWaitText(sqlite3* db, const std::string& path, bool writing);

// Tells the observer of a wait (the layer's own waits for its checks use it too).
void tellHoldWait(HoldWait::Phase phase, const std::string& path, const std::string& text,
                  long long waitedMs);

// The refusal of a statement whose wait gave up (SQLITE_BUSY): what held which file and for how
// long, and what to do; `opening` when the file was being opened.
// waitedMs: how long it waited, when the wait was given up by the caller's own limit.
std::string holdRefusal(sqlite3* db, bool opening, long long waitedMs = -1);

// Whether the connection has begun writing to any of its files.
bool writing(sqlite3* db);

}  // namespace qv::db::detail
