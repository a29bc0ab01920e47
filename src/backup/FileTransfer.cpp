/*
 * Does the disk work that backups and restores rest on: listing and copying files, staging a
 * folder's new files as one set, locking databases and folders, and checking that a file really is
 * a database. Failures are thrown as TransferError, with system errors first turned into the
 * transfer numbers that callers branch on. A restore checks the room, takes the folder, looks for
 * files open elsewhere, then stages, copies and checks each file before one commit puts the set in
 * place. StagedFiles picks one of two ways when it is built: a ReplacementSet for a folder that
 * exists, or a work folder that is later renamed to the missing folder's name.
 */
#include "backup/FileTransfer.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/db/HoldWait.h"
#include "platform/db/WholeCheck.h"
#include "platform/files/FileOps.h"
#include "platform/files/FileSteps.h"
#include "platform/files/LockHolders.h"
#include "platform/files/OwnDescriptors.h"
#include "platform/files/PendingReplacements.h"
#include "platform/files/ProgramFolder.h"
#include "platform/files/ReplacementSet.h"
#include "platform/files/WorkFolder.h"

namespace qv::backup {

namespace fs = std::filesystem;

namespace {

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Takes the error number as an argument, so callers must pass errno before another call can change
// it. The number decides the transfer error, and its system text is appended after a colon.
[[noreturn]] void fail(int systemError, const QString& what) {
  throw TransferError(transferNumber(systemError),
                      what + QStringLiteral(": ") + systemText(systemError));
}

// Keeps the library's own message and maps only its error number, so FileError does not leave this
// layer and callers need to catch TransferError alone.
[[noreturn]] void rethrow(const qv::files::FileError& error) {
  throw TransferError(transferNumber(error.error()), QString::fromLocal8Bit(error.what()));
}

std::string native(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString joined(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

}  // namespace

// Callers choose their message by this number, so moving a case changes what the user reads.
// Permission errors count as InUse, which is why CompanyCopyRule turns InUse back into AccessError
// when a backup location cannot be written. Whatever is not listed, EIO or EROFS for example,
// becomes AccessError.
int transferNumber(int systemError) {
  switch (systemError) {
    case ENOSPC:
    case EDQUOT:
      return transfer::DiskFull;
    case EACCES:
    case EPERM:
    case EBUSY:
    case ETXTBSY:
      return transfer::InUse;
    case ENOENT:
      return transfer::FileNotFound;
    case ENOTDIR:
      return transfer::PathNotFound;
    default:
      return transfer::AccessError;
  }
}

// Goes by the ending alone, in any letter case: "Books.MDB" counts whatever its content is. The
// content is judged separately by the check functions below.
bool isDatabaseName(const QString& fileName) {
  return fileName.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive);
}

// Throws for a missing or unreadable folder, so an empty list means that the folder was read and
// nothing matched. Hidden files are not listed, as QDir::Hidden is not asked for, while links to
// files are; a restore refuses those through isRegularFile.
QStringList folderFiles(const QString& folder, const QString& pattern) {
  QDir dir(folder);
  if (!dir.exists())
    throw TransferError(transfer::PathNotFound, QStringLiteral("Path not found: ") + folder);
  if (!dir.isReadable())
    throw TransferError(transfer::InUse, QStringLiteral("Cannot read ") + folder);
  QStringList names;
  for (const QString& name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort)) {
    if (qv::files::FileOps::matchesPattern(name, pattern)) names << name;
  }
  // Ignoring letter case alone would leave "a.mdb" and "A.mdb" tied and their order open. The
  // exact comparison breaks the tie, here putting "A.mdb" first, so the same folder gives the same
  // order each time.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

struct DatabaseReadLock::Impl {
  // Outlives the connection.
  qv::db::ToldWaits waits;
  sqlite3* db = nullptr;
};

DatabaseReadLock::DatabaseReadLock(const QString& path) : impl_(std::make_unique<Impl>()) {
  // A hot journal left by a save that was cut off is rolled back by the first reader, so the
  // copy is of the books as they were before that save.
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &impl_->db, SQLITE_OPEN_READWRITE,
                      nullptr) != SQLITE_OK) {
    // SQLite can hand back a handle even when opening fails, and it has to be closed. With db null
    // the object holds no lock, and the caller's copy goes on without one.
    sqlite3_close_v2(impl_->db);
    impl_->db = nullptr;
    return;
  }
  // Another program's hold is waited out as every wait of the program is: told after a moment,
  // the holder named, refused in the same words when it lasts longer than the program waits.
  impl_->waits.attach(impl_->db, native(path));
  // BEGIN alone takes no lock in SQLite; the SELECT is what takes the read lock, and the open
  // transaction then keeps it until the destructor.
  const int rc = sqlite3_exec(impl_->db, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr,
                              nullptr, nullptr);
  qv::db::ToldWaits::over();
  if (rc == SQLITE_OK) return;
  // The low byte is the primary result code, so an extended code such as a kind of SQLITE_BUSY is
  // still recognised.
  const int primary = rc & 0xff;
  const bool held = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
  // The refusal text is drawn from the connection that waited, so it has to be built before that
  // connection is closed.
  const std::string refusal = held ? qv::db::ToldWaits::refusal(impl_->db, true) : std::string();
  sqlite3_close_v2(impl_->db);
  impl_->db = nullptr;
  if (held) throw TransferError(transfer::InUse, QString::fromStdString(refusal));
  // Not a database (or damaged): it is copied as it is.
}

// The transaction only read, so the rollback discards nothing; it ends the read lock before the
// connection closes.
DatabaseReadLock::~DatabaseReadLock() {
  if (!impl_->db) return;
  sqlite3_exec(impl_->db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(impl_->db);
}

// Creates target and fails if it already exists, so the path must be fresh, as a newly staged one
// is. Errors inside the callback are noted in error and what, then thrown once readApart has
// returned. On a failed read, write, sync or close the partial target is removed.
void copyBytes(const QString& source, const QString& target) {
  const QByteArray to = QFile::encodeName(target);
  // The source may be a database this process holds (the read lock of a restore, the write hold
  // of a repair): it is read apart, so that no descriptor of it is closed in the process's own
  // table, which would let go of those locks. The new file is written there too.
  int error = 0;
  QString what;
  const int opened = qv::files::readApart(QFile::encodeName(source).toStdString(), [&](int in) {
    // O_EXCL makes an existing file at this path an error instead of something to overwrite. The
    // return below comes before any unlink, so such a file is left untouched.
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
      error = errno;
      what = QStringLiteral("Cannot write ") + target;
      return;
    }
    // The error number comes in by value because close and unlink may change errno.
    auto abandon = [&](int rc, const QString& failed) {
      ::close(out);
      ::unlink(to.constData());
      error = rc;
      what = failed;
    };
    std::vector<char> buffer(1 << 20);
    for (;;) {
      const ssize_t n = ::read(in, buffer.data(), buffer.size());
      if (n < 0) {
        // A read interrupted by a signal has moved no data, so it is simply tried again.
        if (errno == EINTR) continue;
        return abandon(errno, QStringLiteral("Cannot read ") + source);
      }
      if (n == 0) break;
      if (const int rc = qv::files::step::write(out, buffer.data(), static_cast<size_t>(n)))
        return abandon(rc, QStringLiteral("Cannot write ") + target);
    }
    // Forces the bytes to the disk before the copy counts as made, so a write error that shows up
    // late is met here, ahead of the commit.
    if (const int rc = qv::files::step::sync(out))
      return abandon(rc, QStringLiteral("Cannot write ") + target);
    // Closing can still report a failed write. The descriptor must not be closed a second time, so
    // this path removes the file itself and does not go through abandon.
    if (::close(out) != 0) {
      error = errno;
      what = QStringLiteral("Cannot write ") + target;
      ::unlink(to.constData());
    }
  });
  // A nonzero result here means the source could not be read apart at all; failures during the
  // copy arrive in error.
  if (opened != 0) fail(opened, QStringLiteral("Cannot read ") + source);
  if (error != 0) fail(error, what);
}

FolderInUse::FolderInUse(const QString& folder)
    : TransferError(transfer::InUse, QStringLiteral("The files of ") + folder +
                                         QStringLiteral(" are open in another program.")) {}

namespace {

QString cannotBeWritten(const QString& folder, int systemError) {
  return QStringLiteral("The folder ") + folder + QStringLiteral(" cannot be written: ") +
         (systemError == EROFS ? QStringLiteral("the disk that holds it is read-only.")
                               : QStringLiteral("it is read-only."));
}

}  // namespace

FolderReadOnly::FolderReadOnly(const QString& folder, int systemError)
    : TransferError(transfer::AccessError, cannotBeWritten(folder, systemError)),
      disk_(systemError == EROFS) {}

// The three errors that mean the folder or its disk refuses writing. Others, a full disk for
// example, keep their own transfer number and message.
bool FolderReadOnly::tells(int systemError) {
  return systemError == EACCES || systemError == EPERM || systemError == EROFS;
}

// Tests the folder itself, or the nearest existing one above it. For /a/b/c where only /a exists,
// it climbs through /a/b to /a, and the exception names /a, the folder the user has to make
// writable.
void FolderReadOnly::refuseIn(const QString& folder) {
  QString at = QDir::cleanPath(folder);
  // A folder not there yet is made in the nearest folder above it that is.
  while (!QFileInfo(at).isDir()) {
    const QString above = QFileInfo(at).absolutePath();
    // The root is its own parent, so this ends the climb when no folder is found.
    if (above == at) return;
    at = above;
  }
  // Making or renaming an entry in a folder needs both write and search permission on it. A
  // failure for another reason is let through and shows up when the folder is used.
  if (::access(native(at).c_str(), W_OK | X_OK) == 0) return;
  if (const int error = errno; tells(error)) throw FolderReadOnly(at, error);
}

// Builds the whole text for the user around what(), which already names the folder and the cause.
// The run changes the opening and the closing advice, and disk_ decides whether the disk or the
// folder is to be made writable.
QString FolderReadOnly::refusal(Run run) const {
  const bool restore = run == Run::Restore;
  return (restore ? QStringLiteral("Errors detected.  Restore Aborted.  ") : QString()) +
         QString::fromStdString(what()) +
         (restore ? QStringLiteral("  Nothing was restored")
                  : QStringLiteral("  Nothing was repaired or compacted")) +
         QStringLiteral(": the files in it are as they were.  ") +
         (disk_ ? QStringLiteral("Make the disk writable")
                : QStringLiteral("Make the folder writable")) +
         QStringLiteral(
             ", or copy the program folder to a writable disk and start the backup utility "
             "from there; then ") +
         (restore ? QStringLiteral("restore again.") : QStringLiteral("repair and compact again."));
}

// Takes a folder or a file and words the message by which of them is on the disk. The holder is
// looked up now, not when the clash was found, so a program that has closed since may be told only
// as "another program".
QString inUseOnRestoreMessage(const QString& what) {
  const QFileInfo info(what);
  // The program in the way is named as Repair and Compact names it.
  const QString shown = info.isDir() ? QStringLiteral("The files of ") + folderShown(what) +
                                           QStringLiteral(" are open in ") + folderHolder(what)
                                     : QStringLiteral("The file ") + info.fileName() +
                                           QStringLiteral(" is open in ") +
                                           programNamed(processHolding(what));
  return shown + QStringLiteral(": nothing was restored.") + QChar(13) +
         QStringLiteral("Close that program and try again.  Restore Aborted.");
}

QString folderShown(const QString& folder) {
  return QDir(folder) == QDir(qv::files::ProgramFolder::path())
             ? QStringLiteral("the program folder")
             : QFileInfo(folder).fileName();
}

// Tries once and does not wait. The lock lasts as long as hold_, so the caller keeps this object
// alive until the new files are in place.
FolderTaken::FolderTaken(const QString& folder)
    : hold_(
          qv::files::FolderLock::tryTake(native(folder), qv::files::FolderLock::Mode::Exclusive)) {
  if (hold_) return;
  // errno is still the one tryTake left, so no other call may come between. A lock held elsewhere
  // gets its own type, which lets a restore catch it apart and name the holder.
  if (errno == EWOULDBLOCK) throw FolderInUse(folder);
  fail(errno, QStringLiteral("Cannot open the folder ") + folder);
}

long long processHolding(const QString& path) { return qv::files::FileOps::processHolding(path); }

bool openElsewhere(const QString& path) { return qv::files::FileOps::openElsewhere(path); }

// A pid of 0 or below, or one whose program cannot be named, gives plain "another program", so
// callers may pass a failed lookup straight in.
QString programNamed(long long pid) {
  const QString program = pid > 0 ? QString::fromStdString(qv::files::programOf(pid)) : QString();
  if (program == QStringLiteral("QvAcct")) return QStringLiteral("the accounting program (QvAcct)");
  if (program == QStringLiteral("QvBackup"))
    return QStringLiteral("another run of the backup utility (QvBackup)");
  if (program.isEmpty()) return QStringLiteral("another program");
  return QStringLiteral("another program (") + program + QStringLiteral(")");
}

// Only flock entries count, and the first one found names the program; locks of other kinds on the
// folder are passed over.
QString folderHolder(const QString& folder) {
  for (const qv::files::HeldLock& lock :
       qv::files::locksHeldElsewhere(QFile::encodeName(folder).toStdString()))
    if (lock.kind == qv::files::HeldLock::Kind::Flock) return programNamed(lock.pid);
  return programNamed(0);
}

QString firstOpenElsewhere(const QStringList& paths) {
  for (const QString& path : paths)
    if (openElsewhere(path)) return path;
  return {};
}

// Once the constructor has succeeded exactly one of set and work is filled, and stage and commit
// branch on set.
struct StagedFiles::Impl {
  QString folder;
  std::unique_ptr<qv::files::ReplacementSet> set;  // in an existing folder
  std::unique_ptr<qv::files::WorkFolder> work;     // or the work folder of a new one
};

StagedFiles::StagedFiles(const QString& folder) : impl_(std::make_unique<Impl>()) {
  impl_->folder = QDir::cleanPath(folder);
  // Refused before anything is written: the record of the set comes first, and goes into the
  // folder.
  FolderReadOnly::refuseIn(impl_->folder);
  try {
    if (QFileInfo(impl_->folder).isDir()) {
      impl_->set = std::make_unique<qv::files::ReplacementSet>(native(impl_->folder));
      return;
    }
  } catch (const qv::files::FileError& error) {
    // EBUSY would map to InUse anyway; the separate type tells callers that the folder as a whole
    // is taken.
    if (error.error() == EBUSY) throw FolderInUse(impl_->folder);
    rethrow(error);
  }
  const QFileInfo info(impl_->folder);
  // The work folder is made beside the target, in the same parent, because a rename cannot cross
  // file systems. The parent therefore has to exist first.
  makeFolder(info.absolutePath());
  // Held exclusively from its making until the run ends, as every folder a restore fills: a
  // start of either program meanwhile leaves it alone, and removes it once a run cut off left
  // it (PendingReplacements).
  impl_->work = std::make_unique<qv::files::WorkFolder>(
      info.absolutePath(),
      qv::files::PendingReplacements::restoreWorkPrefix() + info.fileName() + QLatin1Char('-'),
      qv::files::FolderLock::Mode::Exclusive);
  if (!impl_->work->made()) {
    if (const int error = errno; FolderReadOnly::tells(error))
      throw FolderReadOnly(info.absolutePath(), error);
    fail(errno, QStringLiteral("Cannot make a folder in ") + info.absolutePath());
  }
}

// Defined here because Impl must be a complete type where its unique_ptr deletes it.
StagedFiles::~StagedFiles() = default;

// Returns the path the caller is to write; the file gets its final place only at commit. For a new
// folder the file already has its final name inside the work folder, so stagingName plays no part.
QString StagedFiles::stage(const QString& fileName, const QString& stagingName) {
  if (!impl_->set) return joined(impl_->work->path(), fileName);
  try {
    return QFile::decodeName(impl_->set->stage(native(fileName), native(stagingName)).c_str());
  } catch (const qv::files::FileError& error) {
    // Made read-only since the set began: its record could not be written.
    if (FolderReadOnly::tells(error.error())) throw FolderReadOnly(impl_->folder, error.error());
    rethrow(error);
  }
}

// Call it once, after every staged file is written and checked. For a new folder the order
// matters: files, then the work folder, then the rename. Renaming first could let a power cut
// leave a folder of the right name with incomplete files.
void StagedFiles::commit() {
  if (impl_->set) {
    try {
      impl_->set->commit();
    } catch (const qv::files::FileError& error) {
      rethrow(error);
    }
    return;
  }
  namespace step = qv::files::step;
  const QDir work(impl_->work->path());
  for (const QString& name : work.entryList(QDir::Files | QDir::Hidden))
    if (const int rc = step::syncFile(native(work.filePath(name))))
      fail(rc, QStringLiteral("Cannot write ") + work.filePath(name));
  if (const int rc = step::syncFolder(native(work.path())))
    fail(rc, QStringLiteral("Cannot write ") + work.path());
  // If the rename fails without giving a number, EIO stands in, so that the message does not
  // report error 0 as the cause.
  int rc = 0;
  if (!impl_->work->renameTo(impl_->folder, nullptr, &rc))
    fail(rc != 0 ? rc : EIO, QStringLiteral("Cannot make the folder ") + impl_->folder);
  // The rename is an entry in the parent folder, so the parent is synced for it to last. The
  // result is not used: the new folder already has its name.
  step::syncFolder(native(QFileInfo(impl_->folder).absolutePath()));
}

// Settles a replacement that an earlier run left half done, and returns true when it was finished
// or rolled back. It has to run before the folder is listed, or leftovers could be taken for files
// of the folder.
bool StagedFiles::finishPending(const QString& folder) {
  try {
    const auto settled = qv::files::ReplacementSet::settle(native(folder));
    return settled == qv::files::ReplacementSet::Settled::Finished ||
           settled == qv::files::ReplacementSet::Settled::RolledBack;
  } catch (const qv::files::FileError& error) {
    rethrow(error);
  }
}

namespace {

// The first row's text of a statement, or nullopt with the engine's message in problem.
std::optional<QString> firstText(sqlite3* db, const char* sql, QString* problem) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
    *problem = QString::fromUtf8(sqlite3_errmsg(db));
    return std::nullopt;
  }
  const int rc = sqlite3_step(s);
  // SQLite turns a number into text here, so a page size comes back as "4096". No row, a NULL and
  // an error all leave text null and are reported as a problem.
  const unsigned char* text = rc == SQLITE_ROW ? sqlite3_column_text(s, 0) : nullptr;
  std::optional<QString> row;
  if (text) {
    // Copied before the finalize below, since the text belongs to the statement and goes with it.
    row = QString::fromUtf8(reinterpret_cast<const char*>(text));
  } else {
    *problem = QString::fromUtf8(sqlite3_errmsg(db));
  }
  sqlite3_finalize(s);
  return row;
}

[[noreturn]] void throwNotADatabase(const QString& shownName, const QString& problem) {
  throw TransferError(transfer::NotADatabase, QStringLiteral("The file ") + shownName +
                                                  QStringLiteral(" is not a database of this "
                                                                 "program (") +
                                                  problem + QStringLiteral(")."));
}

// Opens the file read-only and runs a check on it, which returns what is wrong or an empty
// text; throws TransferError (transfer::NotADatabase) saying which file is not a database.
template <class Check>
void checkDatabase(const QString& path, const QString& shownName, Check&& check) {
  sqlite3* db = nullptr;
  // Opening reads nothing of the content yet, so a foreign file passes this step; it is the
  // check's first statement that finds it out.
  const int opened = sqlite3_open_v2(native(path).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  const QString problem =
      opened != SQLITE_OK ? QString::fromUtf8(db ? sqlite3_errmsg(db) : "cannot open") : check(db);
  sqlite3_close_v2(db);
  if (!problem.isEmpty()) throwNotADatabase(shownName, problem);
}

}  // namespace

// Reads the whole file, unlike checkDatabaseOpens. A restore runs it on the staged copy, so damage
// stops the run while the old files are still in place.
void checkDatabaseFile(const QString& path, const QString& shownName,
                       const qv::db::CheckPartRunner& around) {
  // Its large tables each on a connection and a thread of its own, side by side: the check
  // lasts as long as the largest with its indexes, so that a backup's ends with its deflating.
  const std::string damage = qv::db::wholeFileDamageInParts(native(path), around);
  if (!damage.empty()) throwNotADatabase(shownName, QString::fromStdString(damage));
}

// A quick test: the header and the schema must read, and the length must fit. It does not look
// through the tables, so damage inside them can pass.
void checkDatabaseOpens(const QString& path, const QString& shownName) {
  checkDatabase(path, shownName, [&path](sqlite3* db) {
    QString problem;
    const auto pageSize = firstText(db, "PRAGMA page_size", &problem);
    const auto pages = pageSize ? firstText(db, "PRAGMA page_count", &problem) : std::nullopt;
    if (!pages || !firstText(db, "SELECT count(*) FROM sqlite_master", &problem)) return problem;
    struct stat st;
    if (::stat(native(path).c_str(), &st) != 0) return systemText(errno);
    // With pages of 4096 bytes and a count of 10 the file must be exactly 40960 bytes; one of
    // 41060 is refused. The 64-bit product keeps large files from overflowing.
    if (pageSize->toULongLong() * pages->toULongLong() != static_cast<quint64>(st.st_size))
      return QStringLiteral("its length is not that of its pages");
    return QString();
  });
}

// An empty file gives an empty list and no error, since SQLite reads it as a database without
// tables; checkKind therefore tests the size before calling this.
QStringList databaseTables(const QString& path, const QString& shownName) {
  QStringList tables;
  checkDatabase(path, shownName, [&tables](sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s,
                           nullptr) != SQLITE_OK)
      return QString::fromUtf8(sqlite3_errmsg(db));
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
      tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    // The loop also ends on an error, so only SQLITE_DONE proves that the list is complete.
    return rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
  });
  return tables;
}

// lstat does not follow links, so a symbolic link is refused even when it leads to a plain file. A
// missing path gives false too.
bool isRegularFile(const QString& path) {
  struct stat st;
  return ::lstat(native(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Needs an existing folder: when statvfs fails nothing is refused, and a full disk then shows up
// as DiskFull during the copy. Room held by files about to be replaced is not counted as free,
// because the new files are staged while the old ones still stand.
void checkRoomFor(const QString& folder, quint64 bytes) {
  struct statvfs vfs;
  if (::statvfs(native(folder).c_str(), &vfs) != 0) return;
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
  // bytes give 4096000, and a need of exactly that much passes.
  const quint64 free = static_cast<quint64>(vfs.f_bavail) * vfs.f_frsize;
  if (bytes > free)
    throw TransferError(transfer::DiskFull,
                        QStringLiteral("There is not enough room in ") + folder +
                            QStringLiteral(": ") + QString::number(bytes) +
                            QStringLiteral(" bytes are needed, ") + QString::number(free) +
                            QStringLiteral(" are free."));
}

// Throws AccessError directly, because transferNumber would turn a permission error into InUse and
// blame a program that holds nothing.
void checkWritable(const QString& folder) {
  if (::access(native(folder).c_str(), W_OK) == 0) return;
  const int error = errno;
  throw TransferError(transfer::AccessError, QStringLiteral("No file can be written in ") + folder +
                                                 QStringLiteral(": ") + systemText(error));
}

// Makes missing parents first by calling itself, and stops at the first folder that exists.
// Folders already made stay if a later step fails.
void makeFolder(const QString& folder) {
  if (QFileInfo(folder).isDir()) return;
  const QString parent = QFileInfo(folder).absolutePath();
  if (parent != folder) makeFolder(parent);
  // EEXIST is let through because another process may have made the folder since the test above;
  // the test below then tells a folder from a file of that name.
  if (::mkdir(native(folder).c_str(), 0755) != 0 && errno != EEXIST)
    fail(errno, QStringLiteral("Cannot make the folder ") + folder);
  if (!QFileInfo(folder).isDir())
    throw TransferError(transfer::PathNotFound, QStringLiteral("Cannot make the folder ") + folder +
                                                    QStringLiteral(": a file has its name"));
}

}  // namespace qv::backup
