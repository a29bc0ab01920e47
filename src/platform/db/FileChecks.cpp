#include "platform/db/FileChecks.h"

#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/DbInternal.h"
#include "platform/db/FileChecking.h"
#include "platform/db/FileReadAhead.h"
#include "platform/db/HoldWait.h"
#include "platform/db/HoldWaiting.h"
#include "platform/db/PageUse.h"
#include "platform/db/WholeCheck.h"
#include "platform/files/FolderLock.h"

namespace qv::db {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Entry {
  int queued = 0;  // checks of it asked for and not yet ended
  bool running = false;
  std::vector<sqlite3*> connections;  // of the check running, for its interruption
  FileProblem problem;
  bool told = true;
  // The last moment a connection of the check was found waiting for another program's hold on
  // the file (its waits call again at least every 100 ms while they last).
  Clock::time_point heldCall{};
  // The last check ended held out by another program's hold longer than the program waits:
  // the file is checked anew before it is written.
  bool heldOut = false;
};

// How long after its last call a check's wait for another hold is taken as going on.
constexpr auto kHeldCallLasts = std::chrono::milliseconds(300);

struct Worker {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
};

// Every file the program knows something of, by canonical path.
struct Registry {
  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::string, Entry> files;
  std::vector<Worker> workers;
  std::function<void(const std::string&)> found;
  std::function<void(const std::string&)> begins;
  bool stopping = false;
  // The same, for a check's connection waiting for another hold on its file.
  std::atomic<bool> stopped{false};

  ~Registry() { stop(); }

  // What the connections look at: checks to come, problems known, and checks to make anew.
  void recount() {
    int watched = 0;
    for (const auto& [key, e] : files)
      watched += e.queued + (e.problem ? 1 : 0) + (e.heldOut ? 1 : 0);
    detail::filesWatched.store(watched, std::memory_order_relaxed);
  }

  void stop() {
    std::vector<Worker> joining;
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
      stopped = true;
      for (auto& [key, e] : files)
        for (sqlite3* c : e.connections) sqlite3_interrupt(c);
      joining.swap(workers);
    }
    for (Worker& w : joining)
      if (w.thread.joinable()) w.thread.join();
    std::lock_guard<std::mutex> lock(mutex);
    stopping = false;
    stopped = false;
  }

  // Joins the threads whose checks have all ended.
  void reap() {
    std::vector<Worker> ended;
    {
      std::lock_guard<std::mutex> lock(mutex);
      for (auto it = workers.begin(); it != workers.end();) {
        if (it->done->load()) {
          ended.push_back(std::move(*it));
          it = workers.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (Worker& w : ended)
      if (w.thread.joinable()) w.thread.join();
  }
};

Registry& checkRegistry() {
  static Registry r;
  return r;
}

FileProblem damagedProblem(const std::string& path, const std::string& detail) {
  return {err::NotADatabase, FileChecks::damagedMessage(path, detail)};
}
FileProblem notADatabaseProblem(const std::string& path) {
  return {err::NotADatabase, FileChecks::notADatabaseMessage(path)};
}

// The engine's words of a failed check: its first two lines, without the name of the schema.
std::string detailOf(const std::vector<std::string>& rows) {
  std::vector<std::string> lines;
  for (const std::string& row : rows) {
    std::size_t at = 0;
    while (at <= row.size()) {
      const std::size_t end = std::min(row.find('\n', at), row.size());
      std::string line = row.substr(at, end - at);
      if (!line.empty() && line.rfind("*** in database", 0) != 0) lines.push_back(std::move(line));
      at = end + 1;
    }
  }
  std::string detail;
  for (std::size_t i = 0; i < lines.size() && i < 2; ++i) detail += (i ? "; " : "") + lines[i];
  if (lines.size() > 2) detail += "; ...";
  return detail;
}

// The file read ahead by this many readers side by side at most.
constexpr long long kReadersAtMost = 4;

// What one connection of a file's check found: the engine's rows, or its error.
struct PartFound {
  int rc = SQLITE_DONE;
  std::string engine;  // the engine's words of its error
  std::vector<std::string> lines;
};

// The connection of one part of a file's check: read-only, its waits for another program's
// hold on the file the program's told waits (HoldWait.h), up to the same limit; told to
// `running` while it is open, so that it can be interrupted.
class CheckConnection {
 public:
  CheckConnection(const std::string& path, const std::function<void(sqlite3*, bool)>& running,
                  bool waitForHolds = true)
      : running_(running) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      sqlite3_close(db_);
      db_ = nullptr;
      return;
    }
    sqlite3_extended_result_codes(db_, 1);
    registerPageUse(db_);
    if (waitForHolds) detail::waitWithTheProgram(db_, path, waiting_);
    waiting_.checking = true;
    waiting_.stopped = &checkRegistry().stopped;
    running_(db_, true);
  }
  ~CheckConnection() {
    if (!db_) return;
    running_(db_, false);
    sqlite3_close(db_);
    detail::holdWaitOver();
  }
  CheckConnection(const CheckConnection&) = delete;
  CheckConnection& operator=(const CheckConnection&) = delete;

  sqlite3* db() const { return db_; }

  // Runs the statements in turn, their rows added to `found`; stops at the first error.
  void run(const std::vector<std::string>& statements, PartFound& found) {
    if (!db_) {
      found.rc = SQLITE_CANTOPEN;
      return;
    }
    for (const std::string& sql : statements) {
      sqlite3_stmt* s = nullptr;
      int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
      if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
          found.lines.emplace_back(text ? text : "");
        }
      }
      detail::holdWaitOver();
      if (rc != SQLITE_DONE) {
        found.rc = sqlite3_extended_errcode(db_);
        found.engine = sqlite3_errmsg(db_);
      }
      sqlite3_finalize(s);
      if (found.rc != SQLITE_DONE) return;
    }
  }

 private:
  std::function<void(sqlite3*, bool)> running_;
  // Made before the connection and kept until it has closed.
  detail::HoldWaiting waiting_;
  sqlite3* db_ = nullptr;
};

// The parts of a file's check (wholeCheckParts), each for a connection of its own; empty when
// the schema cannot be read (`found` says why).
std::vector<std::vector<std::string>> checkParts(sqlite3* db, PartFound& found) {
  auto parts = wholeCheckParts(db, [] { detail::holdWaitOver(); });
  if (parts) return std::move(*parts);
  found.rc = sqlite3_extended_errcode(db);
  found.engine = sqlite3_errmsg(db);
  return {};
}

// Runs the check; nullopt when it could not run to its end (the file is gone, held too long,
// or the check was stopped). `running` is told of each of its connections while it is open.
// The parts of the check run side by side, each on a thread and a connection of its own: the
// check lasts as long as its longest part (its largest table with its indexes), not the sum.
// Without `waitForHolds` a file another program holds is not waited for (nullopt at once).
std::optional<FileProblem> runCheck(const std::string& path,
                                    const std::function<void(sqlite3*, bool)>& running,
                                    bool* heldOut = nullptr, bool waitForHolds = true) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  // An empty file would read as an empty database.
  if (fs::file_size(path, ec) == 0) return notADatabaseProblem(path);
  std::vector<PartFound> found(1);
  {
    CheckConnection first(path, running, waitForHolds);
    if (!first.db()) return std::nullopt;
    const std::vector<std::vector<std::string>> parts = checkParts(first.db(), found[0]);
    // The pages are read as the engine always reads them, never through a memory map: a check
    // that exists to find damaged books must be told a read error of the disk as an error,
    // where mapped memory that cannot be read ends the program. A check goes from page to page
    // of its trees, all over the file: the file is read ahead in long runs beside it, so that
    // those pages are met in the system's cache rather than fetched from the disk one at a
    // time; a large file in runs side by side, a reader for each 64 MB up to four, as its parts
    // go all over it at once. Where the check reads the pages of its trees ahead itself, as it
    // goes (checkReadsItsPagesAhead), a reader of the whole file beside it would only keep the
    // disk from the pages the check needs next.
    const auto size = static_cast<long long>(fs::file_size(path, ec));
    std::optional<FileReadAhead> ahead;
    if (!parts.empty() && !checkReadsItsPagesAhead(parts))
      ahead.emplace(
          path, static_cast<int>(std::clamp<long long>(size / (64LL << 20), 1, kReadersAtMost)));
    if (!parts.empty()) {
      found.resize(parts.size());
      std::vector<std::thread> others;
      for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const auto checkPart = [&, i] {
          CheckConnection own(path, running, waitForHolds);
          own.run(parts[i], found[i + 1]);
        };
        // Without a thread of its own, the part is checked on this one.
        try {
          others.emplace_back(checkPart);
        } catch (const std::system_error&) {
          checkPart();
        }
      }
      // The last part, the rest of the tables and the free pages, on this thread.
      first.run(parts.back(), found[0]);
      for (std::thread& t : others) t.join();
    }
  }
  // What the parts found, the worst first: no database, the engine's error met in a page, then
  // the damage its check tells of; a part that could not run to its end leaves the file as it
  // was, unless another part found it damaged.
  std::vector<std::string> lines;
  const PartFound* failed = nullptr;
  bool ended = true;
  for (const PartFound& part : found) {
    switch (part.rc & 0xff) {
      case SQLITE_DONE:
        for (const std::string& line : part.lines)
          if (line != "ok") lines.push_back(line);
        break;
      case SQLITE_NOTADB:
        return notADatabaseProblem(path);
      case SQLITE_CORRUPT:
      case SQLITE_IOERR:
      case SQLITE_FULL:
        if (!failed) failed = &part;
        break;
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
        if (heldOut) *heldOut = true;  // held longer than the program waits
        ended = false;
        break;
      default:
        ended = false;  // interrupted
    }
  }
  if (failed) return damagedProblem(path, failed->engine);
  if (!lines.empty()) return damagedProblem(path, detailOf(lines));
  if (!ended) return std::nullopt;
  return FileProblem{};
}

// Checks the files in turn; each one's entry is brought up to date as its check ends.
void checkInTurn(std::vector<std::pair<std::string, std::string>> files,
                 std::shared_ptr<std::atomic<bool>> done) {
  Registry& r = checkRegistry();
  for (const auto& [path, key] : files) {
    bool stopped;
    {
      std::lock_guard<std::mutex> lock(r.mutex);
      stopped = r.stopping;
      if (!stopped) r.files[key].running = true;
    }
    std::optional<FileProblem> found;
    bool heldOut = false;
    if (!stopped) {
      std::function<void(const std::string&)> begins;
      {
        std::lock_guard<std::mutex> lock(r.mutex);
        begins = r.begins;
      }
      if (begins) begins(path);
      // While the check reads, the backup utility replaces nothing of the folder; a folder it is
      // replacing files of is not checked now.
      std::string folder = fs::path(path).parent_path().string();
      if (folder.empty()) folder = ".";
      errno = 0;
      const qv::files::FolderLock::Hold hold =
          qv::files::FolderLock::tryTake(folder, qv::files::FolderLock::Mode::Shared);
      if (hold || errno != EWOULDBLOCK)
        found = runCheck(
            path,
            [&, key = key](sqlite3* connection, bool open) {
              std::lock_guard<std::mutex> lock(r.mutex);
              std::vector<sqlite3*>& connections = r.files[key].connections;
              if (!open) {
                connections.erase(std::remove(connections.begin(), connections.end(), connection),
                                  connections.end());
                return;
              }
              connections.push_back(connection);
              if (r.stopping) sqlite3_interrupt(connection);
            },
            &heldOut);
    }
    bool tell = false;
    {
      std::lock_guard<std::mutex> lock(r.mutex);
      Entry& e = r.files[key];
      e.running = false;
      --e.queued;
      e.heldOut = heldOut && !found;
      if (found) {
        e.problem = *found;
        e.told = !e.problem;
        tell = !e.told;
      }
      r.recount();
    }
    r.changed.notify_all();
    std::function<void(const std::string&)> observer;
    if (tell) {
      std::lock_guard<std::mutex> lock(r.mutex);
      observer = r.found;
    }
    if (observer) observer(path);
  }
  done->store(true);
}

bool isRunning(const Entry& e) { return e.queued > 0; }

// The files of a connection, by canonical path: its own, then those attached to it.
std::vector<std::pair<std::string, std::string>> connectionFiles(sqlite3* db) {
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; const char* name = sqlite3_db_name(db, i); ++i) {
    if (i == 1) continue;
    const char* file = sqlite3_db_filename(db, name);
    if (file && *file) files.emplace_back(file, detail::canonicalKey(file));
  }
  return files;
}

thread_local std::optional<FileProblem> commitRefusal;

}  // namespace

void FileChecks::start(const std::vector<std::string>& paths) {
  Registry& r = checkRegistry();
  r.reap();
  std::vector<std::pair<std::string, std::string>> files;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const std::string& path : paths) {
      std::error_code ec;
      if (!fs::is_regular_file(path, ec)) continue;
      const std::string key = detail::canonicalKey(path);
      Entry& e = r.files[key];
      if (isRunning(e)) continue;
      ++e.queued;
      e.problem = {};
      e.told = true;
      e.heldOut = false;
      files.emplace_back(path, key);
    }
    r.recount();
  }
  // Side by side, a thread a file: the opening's check lasts as long as that of its largest
  // file, not the sum of all, and each reads its file ahead on its own.
  for (auto& file : files) {
    Worker w;
    w.thread = std::thread(checkInTurn, std::vector{std::move(file)}, w.done);
    std::lock_guard<std::mutex> lock(r.mutex);
    r.workers.push_back(std::move(w));
  }
}

bool FileChecks::waitFor(const std::vector<std::string>& paths, int milliseconds) {
  Registry& r = checkRegistry();
  std::vector<std::string> keys;
  for (const std::string& p : paths) keys.push_back(detail::canonicalKey(p));
  std::unique_lock<std::mutex> lock(r.mutex);
  return r.changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] {
    for (const std::string& k : keys) {
      const auto it = r.files.find(k);
      if (it != r.files.end() && isRunning(it->second)) return false;
    }
    return true;
  });
}

bool FileChecks::running(const std::string& path) {
  if (!detail::watchingFiles()) return false;
  Registry& r = checkRegistry();
  const std::string key = detail::canonicalKey(path);
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto it = r.files.find(key);
  return it != r.files.end() && isRunning(it->second);
}

bool FileChecks::runningOn(sqlite3* db) {
  if (!db || !detail::watchingFiles()) return false;
  for (const auto& [path, key] : connectionFiles(db))
    if (running(path)) return true;
  return false;
}

FileProblem FileChecks::problemOf(const std::string& path) {
  if (!detail::watchingFiles()) return {};
  Registry& r = checkRegistry();
  const std::string key = detail::canonicalKey(path);
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto it = r.files.find(key);
  return it == r.files.end() ? FileProblem{} : it->second.problem;
}

FileProblem FileChecks::takeUntold(const std::string& path) {
  Registry& r = checkRegistry();
  const std::string key = detail::canonicalKey(path);
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto it = r.files.find(key);
  if (it == r.files.end() || it->second.told) return {};
  it->second.told = true;
  return it->second.problem;
}

void FileChecks::setFoundObserver(std::function<void(const std::string& path)> observer) {
  Registry& r = checkRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.found = std::move(observer);
}

void FileChecks::setBeginsObserver(std::function<void(const std::string& path)> observer) {
  Registry& r = checkRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.begins = std::move(observer);
}

void FileChecks::forgetAll() {
  Registry& r = checkRegistry();
  r.stop();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.files.clear();
  r.recount();
}

void FileChecks::stopAll() { checkRegistry().stop(); }

FileProblem FileChecks::check(const std::string& path) {
  return runCheck(path, [](sqlite3*, bool) {}).value_or(FileProblem{});
}

FileProblem FileChecks::checkNow(const std::string& path, bool waitForHolds) {
  const std::optional<FileProblem> found = runCheck(
      path, [](sqlite3*, bool) {}, nullptr, waitForHolds);
  if (!found) return {};
  // What an earlier check found is forgotten: a file mended since is whole again.
  Registry& r = checkRegistry();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    Entry& e = r.files[detail::canonicalKey(path)];
    e.problem = *found;
    e.heldOut = false;
    e.told = true;  // told by whoever asked
    r.recount();
  }
  return *found;
}

FileProblem FileChecks::openingProblem(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return {};
  // An empty file would read as an empty database. The file is read through the engine, never
  // through a descriptor of our own: closing one would let go of every lock the program's
  // connections hold on the file.
  bool database = fs::file_size(path, ec) > 0;
  if (database) {
    sqlite3* db = nullptr;
    database = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                               nullptr) == SQLITE_OK;
    // Another program's hold on the file (an exclusive one keeps even the reading of its
    // schema waiting) is waited out as every wait of the program is: told after a moment.
    detail::HoldWaiting waiting;
    if (database) {
      detail::waitWithTheProgram(db, path, waiting);
      sqlite3_stmt* s = nullptr;
      const int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &s, nullptr);
      const int stepped = rc == SQLITE_OK ? sqlite3_step(s) : rc;
      database = (stepped & 0xff) != SQLITE_NOTADB;
      sqlite3_finalize(s);
      detail::holdWaitOver();
    }
    sqlite3_close(db);
  }
  if (!database) return notADatabaseProblem(path);
  if (const std::string why = whyReadOnly(path); !why.empty())
    return {err::ReadOnly, readOnlyMessage(path, why)};
  return {};
}

std::string FileChecks::whyReadOnly(const std::string& path) {
  std::string folder = fs::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  struct statvfs disk {};
  if (::statvfs(folder.c_str(), &disk) == 0 && (disk.f_flag & ST_RDONLY))
    return "the disk that holds it is read-only";
  std::error_code ec;
  if (fs::exists(path, ec) && ::access(path.c_str(), W_OK) != 0)
    return errno == EROFS ? "the disk that holds it is read-only" : "the file is read-only";
  // Each save keeps its record beside the file until it is whole.
  if (::access(folder.c_str(), W_OK) != 0)
    return "its folder (" + folder +
           ") is read-only, and the program keeps the record of each "
           "save beside the file";
  return {};
}

namespace {

bool named(const std::string& path, const char* name) {
  return qv::basic::StrComp(fs::path(path).filename().string(), name, true) == 0;
}

// What mends a damaged file, by where it lies and what it holds.
std::string remedyFor(const std::string& path) {
  if (!inProgramFolder(path))
    return "Close the program, then in the backup utility (QvBackup) choose Repair and Compact "
           "Databases, or restore the last backup.";
  const std::string restore =
      "restore the backup of the program's databases (!Default_Databases or "
      "!Program_Files_Backup) on the backup utility's Copy Companies screen";
  if (named(path, "QvLast.MDB"))
    return "It holds only the current company and the data version: when the program starts it "
           "offers to put a fresh copy in its place, as the program ships it (naming the current "
           "company when that can still be read, or else Sample Farm).  Or close the program "
           "and " +
           restore + ".";
  std::string remedy =
      "Close the program, then in the backup utility (QvBackup) choose Repair and Compact "
      "Databases and there Repair and Compact Default Accounts: it mends the program folder's "
      "databases and keeps every row that can still be read.  Or " +
      restore + ".";
  if (named(path, "QvTaxDescriptions.MDB") || named(path, "QvTaxUpdates.MDB"))
    remedy +=
        "  A fresh copy of the file from the program's installation holds the tax tables "
        "as shipped: every change made to them since (the tax updates and your own) is "
        "lost with it.";
  return remedy;
}

}  // namespace

std::string FileChecks::damagedMessage(const std::string& path, const std::string& detail) {
  return "The file " + namedFile(path) + " is damaged" +
         (detail.empty() ? std::string() : " (the database engine reports: " + detail + ")") +
         ".\rNothing is saved into it until it is mended.  " + remedyFor(path);
}

std::string FileChecks::notADatabaseMessage(const std::string& path) {
  const std::string remedy =
      inProgramFolder(path) ? remedyFor(path)
                            : "Close the program, then in the backup utility (QvBackup) restore "
                              "the last backup, or choose Repair and Compact Databases.";
  return "The file " + namedFile(path) +
         " is not a database of this program, or is damaged beyond reading.\rNothing can be read "
         "from it or saved into it.  " +
         remedy;
}

std::string FileChecks::readOnlyMessage(const std::string& path, const std::string& why) {
  return "The program must write to the file " + namedFile(path) + ", but " + why +
         ".\rNothing was saved into it.  Make the folder and its files writable, or copy the "
         "company to a writable disk; then open it again (Change Company), or choose Exit.";
}

std::string FileChecks::diskFullMessage(const std::string& path, Refused refused) {
  std::string notDone = "nothing was changed, and the screen was not opened";
  std::string then = "open it again.";
  switch (refused) {
    case Refused::Save:
      notDone = "nothing was saved";
      then = "save again.";
      break;
    case Refused::Opening:
      break;
    case Refused::OpeningWithout:
      notDone = "nothing was changed, and the screen opens without what it could not write";
      then = "close the screen and open it again.";
      break;
    case Refused::OpeningsFile:
      notDone = fs::path(path).filename().string() +
                " could not be made there, so nothing was changed and the screen that needs it "
                "was not opened";
      break;
    case Refused::NewCompany:
      notDone = "the company " + fs::path(path).filename().string() +
                " was not created, and nothing was changed: the companies you have are as they "
                "were";
      then = "create the company again.";
      break;
  }
  const std::string advice =
      ".\rFree some space on the disk (delete or move files you no longer need), then " + then;
  const std::string folder = fs::path(path).parent_path().lexically_normal().string();
  if (path.empty() || folder.empty()) return "The disk is full: " + notDone + advice;
  return std::string("The disk that holds ") +
         (inProgramFolder(path) ? "the program's files" : "the company's files") + " (" + folder +
         ") is full: " + notDone + advice;
}

namespace detail {

std::string canonicalKey(const std::string& path) {
  std::error_code ec;
  fs::path c = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? path : c.string();
}

void checkMeetsHold(const std::string& key) {
  Registry& r = checkRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto it = r.files.find(key);
  if (it != r.files.end()) it->second.heldCall = Clock::now();
}

bool checkHeldOn(sqlite3* db) {
  Registry& r = checkRegistry();
  const auto files = connectionFiles(db);
  const auto now = Clock::now();
  std::vector<std::string> running;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const auto& [path, key] : files) {
      const auto it = r.files.find(key);
      if (it == r.files.end() || !isRunning(it->second)) continue;
      if (now - it->second.heldCall < kHeldCallLasts) return true;
      running.push_back(path);
    }
  }
  // A check whose waits have not called lately (a loaded machine runs it late, or it is made
  // anew after one held out) is held all the same while another program keeps every reader out.
  return std::ranges::any_of(running,
                             [](const std::string& path) { return keptFromReading(path); });
}

void beforeWriting(sqlite3* db, bool waitForChecks) {
  const auto files = connectionFiles(db);
  if (waitForChecks) {
    // Told as a hold of the file by the program's own check, after the same moment. While the
    // check itself waits for another program's hold on the file, the wait is told as that hold
    // and counts as a wait for it: the save waits for it no longer than the program waits for
    // any other program (and a check that other program kept from its end is made anew before
    // the save).
    Registry& r = checkRegistry();
    const auto started = Clock::now();
    auto last = started;
    long long heldMs = 0;  // of the wait, the time another program's hold kept the check waiting
    bool wasHeld = false;
    // The file the last turn found held, and those the wait has made sure are not kept from
    // every reader: the system's list of locks can miss a lock held all along, so the list
    // alone never turns a wait told as another program's hold into one told as the check's
    // own, nor is the check's own told before the holders' open files were asked once.
    std::string heldBefore;
    std::set<std::string> madeSure;
    bool told = false;
    std::string toldPath, text;
    auto msSince = [](Clock::time_point from) {
      return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count();
    };
    for (;;) {
      std::string checking, heldPath, heldOut, heldOutKey;
      std::vector<std::string> unheard;  // checks going on whose waits have not called lately
      {
        std::unique_lock<std::mutex> lock(r.mutex);
        const auto now = Clock::now();
        if (wasHeld)
          heldMs += std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
        last = now;
        for (const auto& [path, key] : files) {
          const auto it = r.files.find(key);
          if (it == r.files.end()) continue;
          if (isRunning(it->second)) {
            checking = path;
            if (now - it->second.heldCall < kHeldCallLasts)
              heldPath = path;
            else
              unheard.push_back(path);
          } else if (it->second.heldOut) {
            heldOut = path;
            heldOutKey = key;
          }
        }
      }
      // Such a check is held all the same while another program keeps every reader out (a
      // loaded machine runs its waits late, or it was made anew after one held out).
      if (heldPath.empty())
        for (const std::string& path : unheard) {
          const bool makeSure = path == heldBefore || !madeSure.contains(path);
          if (keptFromReading(path, makeSure)) {
            heldPath = path;
            break;
          }
          if (makeSure) madeSure.insert(path);
        }
      heldBefore = heldPath;
      wasHeld = !heldPath.empty() || !heldOut.empty();
      if (wasHeld && heldMs >= Database::lockWaitLimit()) {
        if (told) tellHoldWait(HoldWait::Phase::Ends, toldPath, text, msSince(started));
        throw DbError(err::Locked, holdRefusal(db, false, heldMs));
      }
      if (checking.empty() && !heldOut.empty()) {
        {
          std::lock_guard<std::mutex> lock(r.mutex);
          r.files[heldOutKey].heldOut = false;  // a file gone meanwhile is not checked again
          r.recount();
        }
        FileChecks::start({heldOut});
        continue;
      }
      if (checking.empty()) break;
      const std::string now = heldPath.empty() ? checking : heldPath;
      const std::string words =
          heldPath.empty() ? checkWaitText(checking, true) : holdWaitText(db, heldPath, true);
      if (msSince(started) >= kHoldWaitToldAfterMs && (!told || words != text)) {
        told = true;
        toldPath = now;
        text = words;
        tellHoldWait(HoldWait::Phase::Begins, toldPath, text, msSince(started));
      } else if (told) {
        tellHoldWait(HoldWait::Phase::GoesOn, toldPath, text, msSince(started));
      }
      std::unique_lock<std::mutex> lock(r.mutex);
      r.changed.wait_for(lock, std::chrono::milliseconds(100));
    }
    if (told) tellHoldWait(HoldWait::Phase::Ends, toldPath, text, msSince(started));
  }
  // The refusal tells what the check found: it is not told a second time when the check ends.
  for (const auto& [path, key] : files)
    if (const FileProblem p = FileChecks::problemOf(path)) {
      FileChecks::takeUntold(path);
      throw DbError(p.number, p.message);
    }
}

FileProblem metDamage(sqlite3* db, int rc) {
  const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
  if (!file || !*file) return {};
  const std::string path = file;
  FileProblem p = (rc & 0xff) == SQLITE_NOTADB ? notADatabaseProblem(path)
                                               : damagedProblem(path, sqlite3_errmsg(db));
  Registry& r = checkRegistry();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    Entry& e = r.files[canonicalKey(path)];
    // What the check found says more than what one statement met.
    if (!e.problem)
      e.problem = p;
    else
      p = e.problem;
    e.told = true;  // the statement's own error tells it
    r.recount();
  }
  return p;
}

int refuseDamagedCommit(void* connection) {
  if (!watchingFiles()) return 0;
  auto* db = static_cast<sqlite3*>(connection);
  for (int i = 0; const char* name = sqlite3_db_name(db, i); ++i) {
    if (i == 1 || sqlite3_txn_state(db, name) != SQLITE_TXN_WRITE) continue;
    const char* file = sqlite3_db_filename(db, name);
    if (!file || !*file) continue;
    if (const FileProblem p = FileChecks::problemOf(file)) {
      // The statement's error tells it.
      FileChecks::takeUntold(file);
      commitRefusal = p;
      return 1;
    }
  }
  return 0;
}

bool takeCommitRefusal(FileProblem& problem) {
  if (!commitRefusal) return false;
  problem = *commitRefusal;
  commitRefusal.reset();
  return true;
}

}  // namespace detail

}  // namespace qv::db
