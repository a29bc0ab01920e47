#pragma once

#include <functional>
#include <memory>
#include <string>

struct sqlite3;

namespace qv::db {

namespace detail {
struct HoldWaiting;
}

// A statement that meets another hold on its file (another program's save, the backup utility's
// copy of the company, the program's own check of the file) waits for it, up to
// Database::lockWaitLimit(). Whoever shows the user that the program waits is told of each wait
// that lasts: when it has lasted a moment (Begins), again and again while it goes on (GoesOn),
// and when it is over (Ends), whether the hold went or the wait gave up.
//
// The observer is called on the thread that waits, from inside the engine's call: it may paint,
// but must run none of the program's own handlers (no event processing), since the connection
// is in the middle of a statement.
struct HoldWait {
  enum class Phase { Begins, GoesOn, Ends };
  Phase phase = Phase::Begins;
  std::string path;        // the file waited for
  std::string text;        // what the program waits for, in the user's words
  long long waitedMs = 0;  // since the wait began
};
using HoldWaitObserver = std::function<void(const HoldWait&)>;

// Installs the observer of every connection's waits (an empty one: none). The observer decides
// which threads' waits it shows.
void setHoldWaitObserver(HoldWaitObserver observer);

// How long a wait lasts before it is told: a hold that is over in a moment (another program's
// save) is waited out without a word.
inline constexpr int kHoldWaitToldAfterMs = 400;

// The file as the messages name it: "the company's files (CompanyDefault.MDB of Sample Farm)" or
// "the program's files (QvLast.MDB)"; and alone: "CompanyDefault.MDB of Sample Farm",
// "QvLast.MDB in the program folder".
std::string filesWords(const std::string& path);
std::string namedFile(const std::string& path);
// Whether the file lies directly in the program folder.
bool inProgramFolder(const std::string& path);
// What a connection that waits for the program's own check of the file is told.
std::string checkWaitText(const std::string& path, bool writing);

// What this thread's statements do for the user while the object lives, for the words of the
// waits they meet and of the refusals (after a wait given up, on a full disk): the user's work
// saved (outside any such object, and the program's own work, such as the start-up's mends) or
// a screen opening (its load, which may write as it opens). A screen's waits say that it opens
// when the hold is over, and its refusal that it could not open and is to be opened again: no
// work of the user's was being saved. A write the screen opens without when it is refused (a
// work table made anew) is told so. The innermost object decides.
class WaitingWork {
 public:
  enum class Kind { Saving, OpeningScreen, OpeningWithout };
  explicit WaitingWork(Kind kind);
  ~WaitingWork();
  WaitingWork(const WaitingWork&) = delete;
  WaitingWork& operator=(const WaitingWork&) = delete;

  // What this thread's statements do now.
  static Kind now();

 private:
  Kind outer_;
};

// The waits of a connection another layer opened on the engine itself (the backup utility's
// holds and copies): told as the layer's own connections' are (after kHoldWaitToldAfterMs, the
// holder named, "reading" or "writing" as it does), up to Database::lockWaitLimit(), and refused
// in the same words. Made before the connection is handed it and kept until it has closed.
class ToldWaits {
 public:
  ToldWaits();
  ~ToldWaits();
  ToldWaits(const ToldWaits&) = delete;
  ToldWaits& operator=(const ToldWaits&) = delete;

  // The connection waits out another hold inside the engine's calls as the layer's own do (it
  // takes the engine's busy handler); after each statement that may have waited, over().
  void attach(sqlite3* db, const std::string& path);
  // For a caller that tries without the engine's wait and again a moment later (it holds other
  // files meanwhile): one more wait after the try of `db` was refused, `refused` being the
  // refusals so far (0 at the first). Told as the engine's waits are; pauses a moment. False
  // once the program waits no longer.
  bool waitAgain(sqlite3* db, const std::string& path, int refused);
  // The wait this thread told as begun is over.
  static void over();
  // The words of the refusal after a wait given up, while `db` is still open: who still holds
  // which file, how long the program waited (waitedMs, when the caller gave up by its own
  // limit), what to do; `opening` when the file was being opened.
  static std::string refusal(sqlite3* db, bool opening, long long waitedMs = -1);

 private:
  std::unique_ptr<detail::HoldWaiting> waiting_;
};

}  // namespace qv::db
