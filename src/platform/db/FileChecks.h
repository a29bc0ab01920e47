#pragma once

#include <functional>
#include <string>
#include <vector>

struct sqlite3;

namespace qv::db {

// What keeps the program from using a database file as it must: the engine found it damaged
// (3049), it is no database at all (3049), or it cannot be written (3027). The message names the
// file and tells the user what to do.
struct FileProblem {
  int number = 0;
  std::string message;
  explicit operator bool() const { return number != 0; }
};

// The engine's check of the database files a program opens (PRAGMA quick_check: every page of
// every table and index read and its structure checked), and what is known of damaged files.
//
// A file found damaged, by its check or by any statement that meets damage in it
// (SQLITE_CORRUPT, SQLITE_NOTADB), is refused every write from then on: a save into it fails
// with its problem, nothing of the save is written. A save into a file whose check is going on
// waits for the check first (the wait is told as a hold of the file, see HoldWait.h).
class FileChecks {
 public:
  // Checks the files that exist, one after the other in the order given, on a thread of their
  // own, each through a read-only connection of its own that holds the folder's lock (shared)
  // while it reads. A file whose check is going on, or that the backup utility is replacing, is
  // left as it is. What an earlier check found of a file is forgotten when it is checked again.
  static void start(const std::vector<std::string>& paths);
  // Waits until the checks of the files have ended, or `milliseconds` have passed; true when
  // they have ended.
  static bool waitFor(const std::vector<std::string>& paths, int milliseconds);
  // Whether the file's check is going on (or waits its turn).
  static bool running(const std::string& path);
  // Whether a check of one of the connection's files (its own, or one attached) is going on.
  static bool runningOn(sqlite3* db);

  // What is known to be wrong with the file: found by its check or met by a statement.
  static FileProblem problemOf(const std::string& path);
  // A problem found by a check that nobody has told the user of yet; each is handed out once,
  // to whoever tells it (nothing when there is none).
  static FileProblem takeUntold(const std::string& path);
  // Called, on the check's thread, when a check has found a problem with the file.
  static void setFoundObserver(std::function<void(const std::string& path)> observer);
  // Called, on the check's thread, as the check of a file begins, before it reads the file
  // (tests keep a check going on by it).
  static void setBeginsObserver(std::function<void(const std::string& path)> observer);
  // Forgets what is known of every file (tests; a company opened anew is checked anew).
  static void forgetAll();
  // Stops every check going on and waits for its thread (the program ends).
  static void stopAll();

  // The check itself, on this thread, without the folder's lock: the problem found, or none
  // when the file is whole.
  static FileProblem check(const std::string& path);
  // The same check, for a file the program is about to copy or write whatever the start found
  // of it (it may have been damaged, or mended, since): what it finds is known from then on in
  // place of what was known, as a check's finding is, and is the caller's to tell. Without
  // `waitForHolds` a file another program holds is not checked (none): whoever then uses it
  // meets the hold and waits for it as always.
  static FileProblem checkNow(const std::string& path, bool waitForHolds = true);
  // What keeps the program from writing a file that exists, found without the engine: it does
  // not begin as a database file does, or the file, its folder or the disk is read-only. None
  // when the file is missing.
  static FileProblem openingProblem(const std::string& path);

  // The messages, for a file: damaged (with the engine's words of what is wrong), no database,
  // and read-only (with why: "the file is read-only", "its folder ... is read-only", ...).
  static std::string damagedMessage(const std::string& path, const std::string& detail);
  static std::string notADatabaseMessage(const std::string& path);
  static std::string readOnlyMessage(const std::string& path, const std::string& why);
  // Why the file cannot be written, as readOnlyMessage words it; empty when it can.
  static std::string whyReadOnly(const std::string& path);
  // A write of the file refused for want of room on its disk: which disk (the folder of the
  // company's files, or the program's), what was not done, and what to do, in the words the start
  // tells a full disk with. What the write was for decides what was not done and what to do once
  // there is room: a save (nothing was saved; save again); a write a screen makes as it opens
  // (nothing was changed and the screen was not opened; open it again), or one the screen opens
  // without (a work table made anew: it opens without it; close it and open it again); a file an
  // opening makes (a template copied into the company folder the first time a subsystem opens:
  // the file could not be made, so nothing was changed and the screen was not opened); a new
  // company, `path` its folder to be (it was not made; the companies there are as they were;
  // create it again). The database layer tells a write by what its thread does (WaitingWork: a
  // screen's load is an opening).
  enum class Refused { Save, Opening, OpeningWithout, OpeningsFile, NewCompany };
  static std::string diskFullMessage(const std::string& path, Refused refused = Refused::Save);
};

}  // namespace qv::db
