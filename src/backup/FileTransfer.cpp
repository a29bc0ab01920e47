#include "backup/FileTransfer.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/files/FileOps.h"

namespace qv::backup {

namespace fs = std::filesystem;

namespace {

constexpr int kLockWaitMs = 5000;
const QString kStagingSuffix = QStringLiteral(".qvnew");

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

[[noreturn]] void fail(int systemError, const QString& what) {
  throw TransferError(transferNumber(systemError),
                      what + QStringLiteral(": ") + systemText(systemError));
}

void syncFile(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  if (fd < 0) fail(errno, QStringLiteral("Cannot open ") + path);
  const int rc = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  if (rc != 0) fail(error, QStringLiteral("Cannot write ") + path);
}

void syncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void renameOver(const QString& from, const QString& to) {
  if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
    fail(errno, QStringLiteral("Cannot rename ") + from + QStringLiteral(" to ") + to);
}

QString joined(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

}  // namespace

int transferNumber(int systemError) {
  switch (systemError) {
    case ENOSPC:
    case EDQUOT:
      return transfer::DiskFull;
    case EACCES:
    case EPERM:
    case EBUSY:
    case ETXTBSY:
    case EROFS:
      return transfer::InUse;
    case ENOENT:
      return transfer::FileNotFound;
    case ENOTDIR:
      return transfer::PathNotFound;
    default:
      return transfer::AccessError;
  }
}

bool isDatabaseName(const QString& fileName) {
  return fileName.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive);
}

QStringList folderFiles(const QString& folder, const QString& pattern) {
  QDir dir(folder);
  if (!dir.exists())
    throw TransferError(transfer::PathNotFound, QStringLiteral("Path not found: ") + folder);
  if (!dir.isReadable())
    throw TransferError(transfer::InUse, QStringLiteral("Cannot read ") + folder);
  QStringList names;
  for (const QString& name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort)) {
    if (name == StagedFiles::journalName() || name.endsWith(kStagingSuffix)) continue;
    if (qv::files::FileOps::matchesPattern(name, pattern)) names << name;
  }
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

struct DatabaseReadLock::Impl {
  sqlite3* db = nullptr;
};

DatabaseReadLock::DatabaseReadLock(const QString& path) : impl_(std::make_unique<Impl>()) {
  // A hot journal left by a save that was cut off is rolled back by the first reader, so the
  // copy is of the books as they were before that save.
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &impl_->db, SQLITE_OPEN_READWRITE,
                      nullptr) != SQLITE_OK) {
    sqlite3_close_v2(impl_->db);
    impl_->db = nullptr;
    return;
  }
  sqlite3_busy_timeout(impl_->db, kLockWaitMs);
  const int rc = sqlite3_exec(impl_->db, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr,
                              nullptr, nullptr);
  if (rc == SQLITE_OK) return;
  const int primary = rc & 0xff;
  sqlite3_close_v2(impl_->db);
  impl_->db = nullptr;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
    throw TransferError(transfer::InUse, QStringLiteral("The database ") + path +
                                             QStringLiteral(" is being saved by another program"));
  // Not a database (or damaged): it is copied as it is.
}

DatabaseReadLock::~DatabaseReadLock() {
  if (!impl_->db) return;
  sqlite3_exec(impl_->db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(impl_->db);
}

void copyBytes(const QString& source, const QString& target) {
  const QByteArray from = QFile::encodeName(source);
  const QByteArray to = QFile::encodeName(target);
  const int in = ::open(from.constData(), O_RDONLY);
  if (in < 0) fail(errno, QStringLiteral("Cannot read ") + source);
  const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    fail(error, QStringLiteral("Cannot write ") + target);
  }
  auto abandon = [&](int error, const QString& what) {
    ::close(in);
    ::close(out);
    ::unlink(to.constData());
    fail(error, what);
  };
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      abandon(errno, QStringLiteral("Cannot read ") + source);
    }
    if (n == 0) break;
    ssize_t done = 0;
    while (done < n) {
      const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        abandon(errno, QStringLiteral("Cannot write ") + target);
      }
      done += w;
    }
  }
  if (::fsync(out) != 0) abandon(errno, QStringLiteral("Cannot write ") + target);
  ::close(in);
  if (::close(out) != 0) {
    const int error = errno;
    ::unlink(to.constData());
    fail(error, QStringLiteral("Cannot write ") + target);
  }
}

bool openElsewhere(const QString& path) {
  struct stat wanted;
  if (::stat(QFile::encodeName(path).constData(), &wanted) != 0) return false;
  const std::string self = std::to_string(::getpid());
  std::error_code ec;
  for (const auto& process : fs::directory_iterator("/proc", ec)) {
    const std::string pid = process.path().filename().string();
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), ::isdigit) || pid == self) continue;
    std::error_code fdError;
    for (const auto& fd : fs::directory_iterator(process.path() / "fd", fdError)) {
      struct stat held;
      if (::stat(fd.path().c_str(), &held) == 0 && held.st_dev == wanted.st_dev &&
          held.st_ino == wanted.st_ino)
        return true;
    }
  }
  return false;
}

QString firstOpenElsewhere(const QStringList& paths) {
  for (const QString& path : paths)
    if (openElsewhere(path)) return path;
  return {};
}

StagedFiles::StagedFiles(const QString& folder) : folder_(folder) {}

StagedFiles::~StagedFiles() {
  if (committed_) return;
  for (const auto& [staging, target] : staged_) QFile::remove(staging);
}

QString StagedFiles::journalName() { return QStringLiteral(".QvBackup.journal"); }

QString StagedFiles::stage(const QString& fileName) {
  const QString staging = joined(folder_, QLatin1Char('.') + fileName + kStagingSuffix);
  QFile::remove(staging);  // left by a run that stopped before its commit
  staged_.emplace_back(staging, joined(folder_, fileName));
  return staging;
}

void StagedFiles::commit() {
  // The journal is written only once every staged file is complete on disk.
  QString text;
  for (const auto& [staging, target] : staged_) {
    syncFile(staging);
    text += QFileInfo(staging).fileName() + QLatin1Char('\t') + QFileInfo(target).fileName() +
            QLatin1Char('\n');
  }
  const QString journal = joined(folder_, journalName());
  const QString journalNew = journal + QStringLiteral(".new");
  {
    QFile out(journalNew);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text.toUtf8()) < 0 ||
        !out.flush())
      throw TransferError(transfer::AccessError, QStringLiteral("Cannot write ") + journalNew);
  }
  syncFile(journalNew);
  renameOver(journalNew, journal);
  syncFolder(folder_);
  committed_ = true;
  finishPending(folder_);
}

bool StagedFiles::finishPending(const QString& folder) {
  const QString journal = joined(folder, journalName());
  QFile in(journal);
  bool finished = false;
  if (in.open(QIODevice::ReadOnly)) {
    QTextStream lines(&in);
    while (!lines.atEnd()) {
      const QStringList parts = lines.readLine().split(QLatin1Char('\t'));
      if (parts.size() != 2) continue;
      const QString staging = joined(folder, parts[0]);
      if (QFileInfo::exists(staging)) renameOver(staging, joined(folder, parts[1]));
    }
    in.close();
    syncFolder(folder);
    QFile::remove(journal);
    finished = true;
  }
  // Staging files without a journal, and a journal never completed, belong to a run that
  // never committed.
  QFile::remove(journal + QStringLiteral(".new"));
  QDir dir(folder);
  for (const QString& name :
       dir.entryList({QStringLiteral(".*") + kStagingSuffix}, QDir::Files | QDir::Hidden))
    dir.remove(name);
  return finished;
}

}  // namespace qv::backup
