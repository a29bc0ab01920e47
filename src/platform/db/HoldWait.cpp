#include "platform/db/HoldWait.h"

#include <sqlite3.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/FileChecking.h"
#include "platform/db/FileChecks.h"
#include "platform/db/HoldWaiting.h"
#include "platform/files/LockHolders.h"
#include "platform/files/ProgramFolder.h"

namespace qv::db {

namespace fs = std::filesystem;

namespace {

std::mutex observerMutex;
std::shared_ptr<const HoldWaitObserver>& observerSlot() {
  static std::shared_ptr<const HoldWaitObserver> slot;
  return slot;
}

// The bytes of a database file the engine locks (its unix file locks): a writer holds the
// reserved byte, a reader one byte of the shared range, a writer committing the whole range.
constexpr long long kPendingByte = 0x40000000LL;
constexpr long long kReservedByte = kPendingByte + 1;
constexpr long long kSharedFirst = kPendingByte + 2;
constexpr long long kSharedLast = kSharedFirst + 509;

using FileLock = qv::files::HeldLock;
using qv::files::programOf;

// The engine's locks other processes hold on the file.
std::vector<FileLock> locksOn(const std::string& path) {
  std::vector<FileLock> locks;
  for (const FileLock& lock : qv::files::locksHeldElsewhere(path))
    if (lock.kind == FileLock::Kind::Posix) locks.push_back(lock);
  return locks;
}

// Who holds a file and how: "The backup utility (QvBackup)" and "reading".
struct Holder {
  std::string who;
  std::string doing;
  std::string phrase(bool still) const { return who + (still ? " is still " : " is ") + doing; }
};

Holder holderNamed(const std::string& program, bool reading) {
  if (program == "QvBackup")
    return {"The backup utility (QvBackup)", reading ? "reading" : "working on"};
  if (program == "QvAcct")
    return {"Another window of the program (QvAcct)", reading ? "reading" : "saving into"};
  const std::string who =
      program.empty() ? std::string("Another program") : "Another program (" + program + ")";
  return {who, reading ? "reading" : "writing to"};
}

// The process that holds the file in the way, when the system names one. Whoever writes to the
// file (a save begun, a commit under way, an exclusive hold) is in the way of every other
// connection, reading or writing; only when nobody writes are the readers the hold, of a
// connection that commits.
std::optional<Holder> heldBy(const std::string& path) {
  const std::vector<FileLock> locks = locksOn(path);
  auto reads = [](const FileLock& l) { return !l.write && l.covers(kSharedFirst, kSharedLast); };
  auto writes = [](const FileLock& l) { return l.write && l.covers(kPendingByte, kSharedLast); };
  for (const FileLock& l : locks)
    if (writes(l)) return holderNamed(programOf(l.pid), false);
  for (const FileLock& l : locks)
    if (reads(l)) return holderNamed(programOf(l.pid), true);
  return std::nullopt;
}

// The files of a connection: its own, then those attached to it.
std::vector<std::string> filesOf(sqlite3* db) {
  std::vector<std::string> files;
  if (!db) return files;
  for (int i = 0; const char* name = sqlite3_db_name(db, i); ++i) {
    if (i == 1) continue;  // the connection's temporary tables
    const char* file = sqlite3_db_filename(db, name);
    if (file && *file) files.emplace_back(file);
  }
  return files;
}

// What holds one of the connection's files, and which: the program's own check of it, another
// process the system names, or someone unknown on the connection's own file.
struct HeldFile {
  std::string path;
  Holder holder;
};

HeldFile heldFile(sqlite3* db, const std::string& ownPath) {
  std::vector<std::string> files = filesOf(db);
  if (files.empty()) files.push_back(ownPath);
  for (const std::string& f : files)
    if (const auto holder = heldBy(f)) return {f, *holder};
  // The program's own check holds its file as another process would, but the system names no
  // other process for it.
  for (const std::string& f : files)
    if (FileChecks::running(f)) return {f, {"The program", "checking"}};
  return {files.front(), {"Another program", "using"}};
}

thread_local WaitingWork::Kind currentWork = WaitingWork::Kind::Saving;

bool openingScreen() { return currentWork != WaitingWork::Kind::Saving; }

std::string whatFollows(bool writing) {
  if (openingScreen()) return "The screen opens when it has finished.";
  return writing ? "Your work will be saved when it has finished."
                 : "The program goes on when it has finished.";
}

std::string waitText(const HeldFile& held, bool writing) {
  if (held.holder.who == "The program") return checkWaitText(held.path, writing);
  return held.holder.phrase(false) + " " + filesWords(held.path) + ".\r" + whatFollows(writing);
}

// The wait this thread gave up on last, for the words of its refusal.
struct GivenUp {
  HeldFile held;
  long long waitedMs = 0;
};
thread_local std::optional<GivenUp> givenUp;

}  // namespace

void setHoldWaitObserver(HoldWaitObserver observer) {
  std::lock_guard<std::mutex> lock(observerMutex);
  observerSlot() =
      observer ? std::make_shared<const HoldWaitObserver>(std::move(observer)) : nullptr;
}

namespace {

// The file's name, its folder's, and whether that folder is the program folder.
struct Place {
  std::string name, folder;
  bool program = false;
};

Place placeOf(const std::string& path) {
  const fs::path file(path);
  Place place{file.filename().string(), {}, false};
  fs::path folder = file.parent_path().lexically_normal();
  if (folder.filename().empty()) folder = folder.parent_path();
  place.folder = folder.filename().string();
  const QString program = qv::files::ProgramFolder::path();
  if (!program.isEmpty() && !folder.empty()) {
    std::error_code ec;
    fs::path programFolder = fs::path(program.toStdString()).lexically_normal();
    if (programFolder.filename().empty()) programFolder = programFolder.parent_path();
    place.program = folder == programFolder || fs::equivalent(folder, programFolder, ec);
  }
  return place;
}

}  // namespace

std::string filesWords(const std::string& path) {
  const Place place = placeOf(path);
  if (place.program) return "the program's files (" + place.name + ")";
  if (place.folder.empty()) return "the file " + place.name;
  return "the company's files (" + place.name + " of " + place.folder + ")";
}

std::string namedFile(const std::string& path) {
  const Place place = placeOf(path);
  if (place.program) return place.name + " in the program folder";
  if (place.folder.empty()) return place.name;
  return place.name + " of " + place.folder;
}

bool inProgramFolder(const std::string& path) { return placeOf(path).program; }

std::string checkWaitText(const std::string& path, bool writing) {
  // The check ends one of two ways, and the wait says both: a whole file takes the work, a
  // damaged one refuses it, and the user is told why.
  if (openingScreen())
    return "The program is checking " + filesWords(path) +
           " for damage.\rThe screen opens when the check has finished and has found the file "
           "whole; should it find damage, you are told what is wrong.";
  return "The program is checking " + filesWords(path) + " for damage.\r" +
         (writing ? "Your work will be saved when the check has finished and has found the file "
                    "whole; should it find damage, you are told what is wrong, and nothing is "
                    "saved."
                  : "The program goes on when the check has finished.");
}

WaitingWork::WaitingWork(Kind kind) : outer_(currentWork) { currentWork = kind; }
WaitingWork::~WaitingWork() { currentWork = outer_; }
WaitingWork::Kind WaitingWork::now() { return currentWork; }

namespace detail {

bool keptFromReading(const std::string& path, bool whole) {
  const auto keepsReadersOut = [](const FileLock& l) {
    return l.kind == FileLock::Kind::Posix && l.write &&
           (l.covers(kPendingByte, kPendingByte) || l.covers(kSharedFirst, kSharedLast));
  };
  // Asked at every turn of a wait: the system's list alone, unless asked for more (the list
  // and the holders' open files).
  return std::ranges::any_of(
      whole ? qv::files::locksHeldElsewhere(path) : qv::files::locksListedElsewhere(path),
      keepsReadersOut);
}

void tellHoldWait(HoldWait::Phase phase, const std::string& path, const std::string& text,
                  long long waitedMs) {
  std::shared_ptr<const HoldWaitObserver> observer;
  {
    std::lock_guard<std::mutex> lock(observerMutex);
    observer = observerSlot();
  }
  if (!observer) return;
  try {
    (*observer)(HoldWait{phase, path, text, waitedMs});
  } catch (...) {
    // Showing the wait is never a reason for the statement to fail.
  }
}

std::string holdWaitText(sqlite3* db, const std::string& path, bool writing) {
  // The file the check waits for first: its holder, as the system names it.
  if (const auto holder = heldBy(path)) return waitText({path, *holder}, writing);
  return waitText(heldFile(db, path), writing);
}

bool writing(sqlite3* db) {
  if (!db) return false;
  for (int i = 0; const char* name = sqlite3_db_name(db, i); ++i)
    if (sqlite3_txn_state(db, name) == SQLITE_TXN_WRITE) return true;
  return false;
}

namespace {

long long msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

}  // namespace

void endToldWait() {
  HoldWaiting* w = toldWait;
  toldWait = nullptr;
  if (!w || !w->told) return;
  w->told = false;
  tellHoldWait(HoldWait::Phase::Ends, w->toldPath, w->text, msSince(w->started));
}

int waitForHold(void* arg, int count) {
  auto* w = static_cast<HoldWaiting*>(arg);
  const auto now = std::chrono::steady_clock::now();
  if (count == 0) {
    holdWaitOver();
    w->started = now;
    w->told = false;
    w->ownCheckMs = 0;
    w->forOwnCheck = false;
    w->lastTurn = now;
  }
  // The check's own waits are told to whoever waits for the check.
  if (w->checking) checkMeetsHold(w->key);
  if (w->forOwnCheck)
    w->ownCheckMs +=
        std::chrono::duration_cast<std::chrono::milliseconds>(now - w->lastTurn).count();
  w->lastTurn = now;
  const long long waited = msSince(w->started);
  // Of it, what another program's hold cost, which the program waits out up to its limit.
  const long long counted = waited - w->ownCheckMs;
  const long long limit = Database::lockWaitLimit();
  // The program's own check of the file ends by itself: it is waited for to its end, save while
  // the check itself waits for another program's hold, which counts as this wait does.
  const bool checking = !w->checking && FileChecks::runningOn(w->db) && !checkHeldOn(w->db);
  w->forOwnCheck = checking;
  if (w->stopped && w->stopped->load()) {
    if (toldWait == w) endToldWait();
    return 0;
  }
  if (counted >= limit && !checking) {
    givenUp = GivenUp{heldFile(w->db, w->path), counted};
    if (toldWait == w) endToldWait();
    return 0;
  }
  if (!w->told && waited >= kHoldWaitToldAfterMs) {
    const bool isWriting = writing(w->db);
    const HeldFile held = heldFile(w->db, w->path);
    w->text = waitText(held, isWriting);
    w->toldPath = held.path;
    w->told = true;
    toldWait = w;
    tellHoldWait(HoldWait::Phase::Begins, held.path, w->text, waited);
  } else if (w->told) {
    tellHoldWait(HoldWait::Phase::GoesOn, w->toldPath, w->text, waited);
  }
  static constexpr int kSteps[] = {1, 2, 5, 10, 15, 20, 25, 25, 50, 50, 100};
  constexpr int kStepCount = static_cast<int>(std::size(kSteps));
  const int step = kSteps[std::min(count, kStepCount - 1)];
  const long long left = checking ? step : std::max<long long>(1, limit - counted);
  sqlite3_sleep(static_cast<int>(std::min<long long>(step, left)));
  return 1;
}

std::string holdRefusal(sqlite3* db, bool opening, long long waitedMs) {
  std::optional<GivenUp> last;
  last.swap(givenUp);
  if (!last) {
    std::string own;
    if (db) {
      const char* file = sqlite3_db_filename(db, "main");
      if (file) own = file;
    }
    last = GivenUp{heldFile(db, own), waitedMs >= 0 ? waitedMs : Database::lockWaitLimit()};
  }
  const long long seconds = std::max(1LL, (last->waitedMs + 500) / 1000);
  const std::string waited =
      seconds == 1 ? std::string("1 second") : std::to_string(seconds) + " seconds";
  std::string what;
  if (opening)
    what =
        " and could not open the file: nothing was read or saved.\rWait until it has "
        "finished, then try again.";
  else if (currentWork == WaitingWork::Kind::OpeningWithout)
    what =
        ", and the screen opens without what it could not write.\rWait until it has finished, "
        "then close the screen and open it again.";
  else if (openingScreen())
    what =
        ", and the screen could not open.\rWait until it has finished, then open the screen "
        "again.";
  else
    what = ", and nothing was saved.\rWait until it has finished, then save again.";
  return last->held.holder.phrase(true) + " " + filesWords(last->held.path) +
         ": the program waited " + waited + " for it" + what;
}

}  // namespace detail

void detail::waitWithTheProgram(sqlite3* db, const std::string& path, HoldWaiting& waiting) {
  waiting.path = path;
  waiting.key = canonicalKey(path);
  waiting.db = db;
  sqlite3_busy_handler(db, waitForHold, &waiting);
}

ToldWaits::ToldWaits() : waiting_(std::make_unique<detail::HoldWaiting>()) {}

ToldWaits::~ToldWaits() = default;

void ToldWaits::attach(sqlite3* db, const std::string& path) {
  detail::waitWithTheProgram(db, path, *waiting_);
}

bool ToldWaits::waitAgain(sqlite3* db, const std::string& path, int refused) {
  waiting_->path = path;
  waiting_->db = db;
  return detail::waitForHold(waiting_.get(), refused) != 0;
}

void ToldWaits::over() { detail::holdWaitOver(); }

std::string ToldWaits::refusal(sqlite3* db, bool opening, long long waitedMs) {
  return detail::holdRefusal(db, opening, waitedMs);
}

}  // namespace qv::db
