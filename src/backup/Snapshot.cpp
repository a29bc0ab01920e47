#include "backup/Snapshot.h"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include "backup/DatabaseHolds.h"
#include "backup/FileTransfer.h"
#include "platform/archive/CopyMark.h"
#include "platform/db/Database.h"
#include "platform/files/FileSteps.h"
#include "platform/files/LeftoverNames.h"

namespace qv::backup {

namespace {

constexpr std::size_t kCopyRun = 8 << 20;

std::string nativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

[[noreturn]] void copyFailed(int error, const QString& what) {
  throw TransferError(transferNumber(error),
                      what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
}

quint64 freeRoom(const QString& folder) {
  struct statvfs vfs;
  if (::statvfs(nativePath(folder).c_str(), &vfs) != 0) return 0;
  return static_cast<quint64>(vfs.f_bavail) * vfs.f_frsize;
}

// Empties a work folder through its open descriptor, so that nothing but the plain files it
// holds is ever removed (a name changed meanwhile is not followed).
void emptyWork(int fd) {
  const int listing = ::dup(fd);
  if (listing < 0) return;
  DIR* dir = ::fdopendir(listing);
  if (!dir) {
    ::close(listing);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names.emplace_back(e->d_name);
  ::closedir(dir);
  for (const std::string& name : names) ::unlinkat(fd, name.c_str(), 0);
}

void removeWork(int fd, const QString& folder) {
  emptyWork(fd);
  ::rmdir(nativePath(folder).c_str());
}

std::mutex runObserverMutex;
std::shared_ptr<const Snapshot::RunObserver>& runObserverSlot() {
  static std::shared_ptr<const Snapshot::RunObserver> slot;
  return slot;
}

// What the test's observer makes of a run of a copy: 0, or the failure it stands for.
int runFault(const QString& target, std::uint64_t copied) {
  std::shared_ptr<const Snapshot::RunObserver> observer;
  {
    std::lock_guard lock(runObserverMutex);
    observer = runObserverSlot();
  }
  return observer ? (*observer)(QFileInfo(target).fileName(), copied) : 0;
}

// Copies an open file whole into a new file, in runs, telling each run (and the mark, when
// given, how far the copy has come: it is to hold the file's size as the copy begins).
void copyWhole(int in, const QString& target, const std::function<void(std::uint64_t)>& ran,
               qv::archive::CopyMark* mark) {
  const int out = ::open(nativePath(target).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) copyFailed(errno, QStringLiteral("Cannot write ") + target);
  std::uint64_t size = 0;
  if (mark) {
    struct stat st {};
    if (::fstat(in, &st) != 0) {
      const int error = errno;
      ::close(out);
      ::unlink(nativePath(target).c_str());
      copyFailed(error, QStringLiteral("Cannot read ") + target);
    }
    size = static_cast<std::uint64_t>(st.st_size);
    mark->begin(size);
  }
  auto failed = [&](int error) {
    ::close(out);
    ::unlink(nativePath(target).c_str());
    copyFailed(error, QStringLiteral("Cannot copy into ") + target);
  };
  off_t from = 0;
  bool kernel = true;
  std::vector<char> buffer;
  for (;;) {
    ssize_t n = -1;
    if (kernel) {
      n = ::sendfile(out, in, &from, kCopyRun);
      if (n < 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        kernel = false;
        continue;
      }
    } else {
      if (buffer.empty()) buffer.resize(1 << 20);
      n = ::pread(in, buffer.data(), buffer.size(), from);
      if (n > 0) {
        if (const int rc = qv::files::step::write(out, buffer.data(), static_cast<size_t>(n)))
          failed(rc);
        from += n;
      }
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      failed(errno);
    }
    if (n == 0) break;
    if (ran) ran(static_cast<std::uint64_t>(n));
    if (mark) mark->reached(static_cast<std::uint64_t>(from));
    if (const int error = runFault(target, static_cast<std::uint64_t>(from))) failed(error);
  }
  if (::close(out) != 0) {
    const int error = errno;
    ::unlink(nativePath(target).c_str());
    copyFailed(error, QStringLiteral("Cannot write ") + target);
  }
  // Read as it grew, the copy must be of the size it was to have: a file that changed under
  // its read lock (a program that takes no lock) is no moment of the books.
  if (mark && static_cast<std::uint64_t>(from) != size) {
    ::unlink(nativePath(target).c_str());
    throw TransferError(transfer::AccessError, QStringLiteral("Cannot copy into ") + target +
                                                   QStringLiteral(": the file changed while it "
                                                                  "was copied."));
  }
}

// A database kept in write-ahead log mode: its file alone is not the database, so the engine
// copies it page by page from the held connection.
void copyLogged(sqlite3* source, const QString& target) {
  sqlite3* to = nullptr;
  int rc =
      sqlite3_open_v2(nativePath(target).c_str(), &to,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_backup* copy = sqlite3_backup_init(to, "main", source, "main");
    rc = copy ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(to);
    if (copy) sqlite3_backup_finish(copy);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  const std::string why = to ? sqlite3_errmsg(to) : "cannot make the file";
  sqlite3_close_v2(to);
  if (rc != SQLITE_OK) {
    QFile::remove(target);
    throw TransferError(transfer::AccessError, QStringLiteral("Cannot copy into ") + target +
                                                   QStringLiteral(": ") +
                                                   QString::fromStdString(why));
  }
}

std::mutex madeObserverMutex;
std::function<void(const QString&)> madeObserver;

// Whether the work folder open as fd is still the folder of its name: another backup's tidy()
// may have removed it before this one held it.
bool stillThere(int fd, const QByteArray& path) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(path.constData(), &named) == 0 &&
         named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

}  // namespace

struct Snapshot::Impl {
  QString folder;
  QStringList names;
  std::uint64_t total = 0;
  QString work;
  int workLock = -1;
  double held = 0;
  double heldAt = 0;
  ~Impl() {
    if (workLock < 0) return;
    removeWork(workLock, work);
    ::close(workLock);
  }
};

QString Snapshot::temporaryFolder() { return QDir::tempPath(); }

Snapshot::Snapshot(const QString& folder, const QStringList& names, const QString& spareFolder,
                   const Progress& progress)
    : Snapshot(folder, names, spareFolder, Later{}) {
  take(progress);
}

Snapshot::Snapshot(const QString& folder, const QStringList& names, const QString& spareFolder,
                   Later)
    : impl_(std::make_unique<Impl>()) {
  impl_->folder = folder;
  impl_->names = names;
  std::uint64_t total = 0;
  for (const QString& name : names)
    total += static_cast<std::uint64_t>(QFileInfo(QDir(folder).filePath(name)).size());
  // Room for the copies, and for files that grow a little before they are held.
  const quint64 needed = total + total / 16 + (16u << 20);
  QStringList places{temporaryFolder()};
  if (!spareFolder.trimmed().isEmpty()) places << spareFolder.trimmed();
  QString place;
  for (const QString& p : places)
    if (QFileInfo(p).isDir() && ::access(nativePath(p).c_str(), W_OK) == 0 &&
        freeRoom(p) >= needed) {
      place = p;
      break;
    }
  if (place.isEmpty())
    throw TransferError(transfer::DiskFull,
                        QStringLiteral("There is not enough room for the backup's copy of the "
                                       "files: ") +
                            QString::number(needed) + QStringLiteral(" bytes are needed in ") +
                            places.join(QStringLiteral(" or ")) + QStringLiteral("."));
  tidy(place);
  // Held while the snapshot lasts: tidy() removes only the work folders nobody holds. Until
  // the new folder is held, another backup's tidy() may take it for a killed backup's and
  // remove it: it is then made anew.
  for (int made = 1;; ++made) {
    constexpr int kMakings = 20;
    QByteArray pattern =
        QFile::encodeName(QDir(place).filePath(workPrefix() + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(pattern.data()))
      copyFailed(errno, QStringLiteral("Cannot make a folder in ") + place);
    const QString work = QFile::decodeName(pattern);
    const int fd = ::open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      ::rmdir(pattern.constData());
      if (error == ENOENT && made < kMakings) continue;
      copyFailed(error, QStringLiteral("Cannot open ") + work);
    }
    {
      std::lock_guard lock(madeObserverMutex);
      if (madeObserver) madeObserver(work);
    }
    ::flock(fd, LOCK_EX);
    if (stillThere(fd, pattern)) {
      impl_->work = work;
      impl_->workLock = fd;
      break;
    }
    ::close(fd);
    if (made >= kMakings) copyFailed(ENOENT, QStringLiteral("Cannot open ") + work);
  }
  impl_->total = total;
}

void Snapshot::take(const Progress& progress,
                    const std::vector<std::shared_ptr<qv::archive::CopyMark>>& marks) {
  try {
    copyAll(progress, marks);
  } catch (...) {
    // Whoever reads a copy as it grows hears that it comes no further.
    for (const auto& mark : marks)
      if (mark) mark->fail();
    throw;
  }
}

void Snapshot::copyAll(const Progress& progress,
                       const std::vector<std::shared_ptr<qv::archive::CopyMark>>& marks) {
  const QString& folder = impl_->folder;
  const QStringList& names = impl_->names;
  const std::uint64_t total = impl_->total;
  auto markOf = [&](qsizetype i) {
    return i < static_cast<qsizetype>(marks.size()) ? marks[static_cast<std::size_t>(i)].get()
                                                    : nullptr;
  };
  QStringList sources;
  for (const QString& name : names) sources << QDir(folder).filePath(name);
  // Descriptors of the live files stay open until the locks are let go: closing one drops
  // every lock this process holds on its file, the read lock among them.
  struct Open {
    std::vector<int> fds;
    ~Open() {
      for (int fd : fds)
        if (fd >= 0) ::close(fd);
    }
  } open;
  std::uint64_t done = 0;
  {
    ReadHolds holds(sources, qv::db::Database::lockWaitLimit());
    const auto heldFrom = std::chrono::steady_clock::now();
    impl_->heldAt = std::chrono::duration<double>(heldFrom.time_since_epoch()).count();
    for (qsizetype i = 0; i < names.size(); ++i) {
      const QString target = path(names[i]);
      if (progress) progress(names[i], done, total);
      if (holds.logged(static_cast<int>(i))) {
        copyLogged(holds.connection(static_cast<int>(i)), target);
        done += static_cast<std::uint64_t>(QFileInfo(sources[i]).size());
        if (auto* mark = markOf(i)) {
          const auto size = static_cast<std::uint64_t>(QFileInfo(target).size());
          mark->begin(size);
          mark->reached(size);
        }
        continue;
      }
      const int in = ::open(nativePath(sources[i]).c_str(), O_RDONLY | O_CLOEXEC);
      if (in < 0) copyFailed(errno, QStringLiteral("Cannot read ") + sources[i]);
      open.fds.push_back(in);
      copyWhole(
          in, target,
          [&](std::uint64_t n) {
            done += n;
            if (progress) progress(names[i], std::min(done, total), total);
          },
          markOf(i));
    }
    holds.release();
    impl_->held =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - heldFrom).count();
  }
  if (progress) progress(names.isEmpty() ? QString() : names.back(), total, total);
}

Snapshot::~Snapshot() = default;

QString Snapshot::path(const QString& name) const { return QDir(impl_->work).filePath(name); }

double Snapshot::heldSeconds() const { return impl_->held; }

double Snapshot::heldAt() const { return impl_->heldAt; }

QString Snapshot::workFolder() const { return impl_->work; }

void Snapshot::removeCopies() {
  if (impl_->workLock >= 0) emptyWork(impl_->workLock);
}

void Snapshot::setRunObserver(RunObserver observer) {
  std::lock_guard lock(runObserverMutex);
  runObserverSlot() = observer ? std::make_shared<const RunObserver>(std::move(observer)) : nullptr;
}

void Snapshot::setMadeObserver(std::function<void(const QString& work)> observer) {
  std::lock_guard lock(madeObserverMutex);
  madeObserver = std::move(observer);
}

void Snapshot::tidy(const QString& folder) {
  const QString where = folder.trimmed().isEmpty() ? temporaryFolder() : folder.trimmed();
  const QDir dir(where);
  if (!dir.exists()) return;
  for (const QString& name :
       dir.entryList({workPrefix() + QLatin1Char('*')},
                     QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
    // Only a name of a snapshot's making: a folder of the user's that begins the same way stays.
    if (!qv::files::LeftoverNames::isTemporary(name, workPrefix())) continue;
    const QString path = dir.filePath(name);
    const int fd =
        ::open(nativePath(path).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    // Only this user's, and only when no backup holds it.
    if (::fstat(fd, &st) == 0 && st.st_uid == ::getuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      removeWork(fd, path);
    ::close(fd);
  }
}

}  // namespace qv::backup
