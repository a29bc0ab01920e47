#include "platform/files/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/FileSteps.h"
#include "platform/files/LeftoverNames.h"
#include "platform/files/OwnDescriptors.h"

namespace qv::files {

namespace {

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

bool entryExists(const QString& path) {
  QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

// Gives `from` the name `to` unless `to` exists; 0 or the errno of the failure.
int renameNoReplace(const QString& from, const QString& to) {
  const QByteArray f = QFile::encodeName(from);
  const QByteArray t = QFile::encodeName(to);
  if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
    return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot rename without replacing: a hard link fails on an existing name.
  if (::link(f.constData(), t.constData()) == 0) {
    ::unlink(f.constData());
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
  if (entryExists(to)) return EEXIST;
  return std::rename(f.constData(), t.constData()) == 0 ? 0 : errno;
}

QString reasonText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What failed of a copy: the errno of a read, or of a write.
struct CopyFailure {
  int reading = 0;
  int writing = 0;
};

// Copies the rest of one file into another, descriptor to descriptor.
CopyFailure copyAll(int in, int out) {
  std::vector<char> buffer(std::size_t{1} << 16);
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {errno, 0};
    if (n == 0) return {};
    if (FileFault::diskFilled()) [[unlikely]]
      return {0, ENOSPC};
    for (ssize_t done = 0; done < n;) {
      const ssize_t put = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return {0, put < 0 ? errno : EIO};
      done += put;
    }
  }
}

QString joinPath(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return name;
  if (folder.endsWith(QLatin1Char('/'))) return folder + name;
  return folder + QLatin1Char('/') + name;
}

// Whether the descriptor's file still has the name (nobody removed or replaced it meanwhile).
bool stillNamed(int fd, const QByteArray& path) {
  struct stat held = {};
  struct stat named = {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Whether what a run cut short left behind may go: an entry of the kind, of this user's, whose
// lock nobody holds (whoever works in it holds its lock until it has its name or has gone; the
// lock is taken here, and goes with the descriptor), still under the name, and open in no other
// program (a tool of its own that happens to name its files so).
bool leftUnheld(int fd, const QByteArray& path, mode_t kind) {
  struct stat st = {};
  return ::fstat(fd, &st) == 0 && (st.st_mode & S_IFMT) == kind && st.st_uid == ::getuid() &&
         ::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, path) &&
         !FileOps::openElsewhere(QFile::decodeName(path));
}

// Whether what a file holds begins as a database does (an earlier version's copy cut off).
bool holdsStartOfDatabase(int fd) {
  QByteArray head(LeftoverNames::kDatabaseHead, '\0');
  ssize_t n;
  do n = ::pread(fd, head.data(), static_cast<size_t>(head.size()), 0);
  while (n < 0 && errno == EINTR);
  if (n < 0) return false;
  head.truncate(n);
  return LeftoverNames::startsLikeDatabase(head);
}

// The hidden file a copy is written in. Its lock is held from just after the file is made until
// it has the target's name, so that what copies cut off left is told from a copy at work; unless
// it was given the name, it is removed when it goes.
class CopyInProgress {
 public:
  CopyInProgress() = default;
  CopyInProgress(const CopyInProgress&) = delete;
  CopyInProgress& operator=(const CopyInProgress&) = delete;
  ~CopyInProgress() {
    if (fd_ < 0) return;
    if (!named_) ::unlink(path_.constData());
    ::close(fd_);
  }

  // 0, or the errno of the failure.
  int make(const QString& folder, const QString& targetName) {
    // A tidy of the folder may take the new file in the moment before its lock is taken: a new
    // one is made then.
    for (int attempt = 0; attempt < 8; ++attempt) {
      path_ = QFile::encodeName(joinPath(folder, LeftoverNames::copyTemplate(targetName)));
      fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
      if (fd_ < 0) return errno;
      int rc;
      do rc = ::flock(fd_, LOCK_EX);
      while (rc != 0 && errno == EINTR);
      if (rc == 0 && stillNamed(fd_, path_)) return 0;
      ::close(fd_);
      fd_ = -1;
    }
    return EAGAIN;
  }
  int fd() const { return fd_; }
  const QByteArray& path() const { return path_; }
  void named() { named_ = true; }

 private:
  int fd_ = -1;
  QByteArray path_;
  bool named_ = false;
};

QString wildcardToRegex(const QString& pattern) {
  QString rx;
  for (QChar c : pattern) {
    if (c == QLatin1Char('*'))
      rx += QLatin1String(".*");
    else if (c == QLatin1Char('?'))
      rx += QLatin1Char('.');
    else
      rx += QRegularExpression::escape(QString(c));
  }
  return rx;
}

}  // namespace

bool FileOps::copyFile(const QString& source, const QString& target, Overwrite overwrite,
                       QString* error, int* reason) {
  // A failure, with the system's error of it (0: refused before any file was touched).
  const auto fail = [error, reason](const QString& text, int system = 0) {
    setError(error, text);
    if (reason) *reason = system;
    return false;
  };
  if (reason) *reason = 0;
  QFileInfo sourceInfo(source);
  if (!sourceInfo.exists() || !sourceInfo.isFile()) {
    return fail(QStringLiteral("File not found: ") + source);
  }
  if (overwrite == Overwrite::No && entryExists(target)) {
    return fail(QStringLiteral("File already exists: ") + target);
  }
  // A source that cannot be read is told before anything is made beside the target.
  const QByteArray sourcePath = QFile::encodeName(source);
  if (::access(sourcePath.constData(), R_OK) != 0) {
    const int rc = errno;
    return fail(QStringLiteral("Cannot read ") + source + QStringLiteral(": ") + reasonText(rc),
                rc);
  }
  QFileInfo targetInfo(target);
  removeUnfinishedCopies(targetInfo.absolutePath());
  CopyInProgress out;
  if (const int rc = out.make(targetInfo.absolutePath(), targetInfo.fileName())) {
    return fail(QStringLiteral("Cannot write in ") + targetInfo.absolutePath() +
                    QStringLiteral(": ") + reasonText(rc),
                rc);
  }
  // The source may be a database a connection of the program holds (a template checked or read a
  // moment before, the books): it is read apart, so that no descriptor of it is closed in the
  // process's own table, which would let go of the connection's locks on it.
  const int into = out.fd();
  CopyFailure failed;
  const int opened =
      readApart(sourcePath.toStdString(), [&](int in) { failed = copyAll(in, into); }, {into});
  if (opened != 0 || failed.reading != 0) {
    const int rc = opened != 0 ? opened : failed.reading;
    return fail(QStringLiteral("Cannot read ") + source + QStringLiteral(": ") + reasonText(rc),
                rc);
  }
  if (failed.writing != 0) {
    return fail(QStringLiteral("Cannot write ") + target + QStringLiteral(": ") +
                    reasonText(failed.writing),
                failed.writing);
  }
  // The copy must be on disk before it takes the target name.
  if (::fsync(into) != 0) {
    const int rc = errno;
    return fail(QStringLiteral("Cannot write ") + target + QStringLiteral(": ") + reasonText(rc),
                rc);
  }
  struct stat sourceStat = {};
  if (::stat(sourcePath.constData(), &sourceStat) == 0) ::fchmod(into, sourceStat.st_mode & 07777);
  const QString tempName = QFile::decodeName(out.path());

  // The rename is a step a test can end the process at, as a kill or a power cut would.
  int rc = 0;
  if (FileFault::point())
    rc = errno;
  else if (overwrite == Overwrite::Yes)
    rc =
        std::rename(out.path().constData(), QFile::encodeName(target).constData()) == 0 ? 0 : errno;
  else
    rc = renameNoReplace(tempName, target);
  if (rc != 0) {
    // The hidden file goes with `out`.
    return fail(rc == EEXIST ? QStringLiteral("File already exists: ") + target
                             : QStringLiteral("Cannot write ") + target + QStringLiteral(": ") +
                                   reasonText(rc),
                rc);
  }
  out.named();
  return true;
}

int FileOps::removeUnfinishedCopies(const QString& folder) {
  const QDir dir(folder);
  int removed = 0;
  for (const QString& name :
       dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
    const bool copy = LeftoverNames::isCopy(name);
    if (!copy && !LeftoverNames::isEarlierCopy(name)) continue;
    const QByteArray path = QFile::encodeName(dir.filePath(name));
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // Only a plain file with no second name: a copy has none.
    struct stat st = {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
        (copy || holdsStartOfDatabase(fd)) && leftUnheld(fd, path, S_IFREG) &&
        ::unlink(path.constData()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

bool FileOps::removeUnfinishedFolder(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // The lock taken here is held while the folder goes: a maker waiting for it then finds its
  // folder gone and makes another.
  const bool removed = leftUnheld(fd, path, S_IFDIR) && QDir(folder).removeRecursively();
  ::close(fd);
  return removed;
}

long long FileOps::processHolding(const QString& path) {
  namespace fs = std::filesystem;
  struct stat wanted = {};
  if (::stat(QFile::encodeName(path).constData(), &wanted) != 0) return 0;
  const std::string self = std::to_string(::getpid());
  std::error_code ec;
  for (const auto& process : fs::directory_iterator("/proc", ec)) {
    const std::string pid = process.path().filename().string();
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), ::isdigit) || pid == self) continue;
    std::error_code fdError;
    for (const auto& fd : fs::directory_iterator(process.path() / "fd", fdError)) {
      struct stat held = {};
      if (::stat(fd.path().c_str(), &held) == 0 && held.st_dev == wanted.st_dev &&
          held.st_ino == wanted.st_ino)
        return std::stoll(pid);
    }
  }
  return 0;
}

bool FileOps::openElsewhere(const QString& path) { return processHolding(path) != 0; }

bool FileOps::renameFile(const QString& source, const QString& target, QString* error,
                         int* reason) {
  if (reason) *reason = 0;
  if (!entryExists(source)) {
    setError(error, QStringLiteral("File not found: ") + source);
    if (reason) *reason = ENOENT;
    return false;
  }
  if (entryExists(target)) {
    setError(error, QStringLiteral("File already exists: ") + target);
    if (reason) *reason = EEXIST;
    return false;
  }
  int rc = renameNoReplace(source, target);
  if (rc != 0) {
    if (reason) *reason = rc;
    setError(error, rc == EEXIST ? QStringLiteral("File already exists: ") + target
                                 : QStringLiteral("Cannot rename ") + source +
                                       QStringLiteral(": ") + reasonText(rc));
    return false;
  }
  return true;
}

bool FileOps::matchesPattern(const QString& fileName, const QString& pattern) {
  QString rx;
  // "name.*" also matches "name" without an extension, as the command line always did.
  if (pattern.endsWith(QLatin1String(".*")))
    rx = wildcardToRegex(pattern.left(pattern.size() - 2)) + QLatin1String("(\\..*)?");
  else
    rx = wildcardToRegex(pattern);
  QRegularExpression re(
      QRegularExpression::anchoredPattern(rx),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  return re.match(fileName).hasMatch();
}

int FileOps::deleteMatching(const QString& folder, const QString& pattern, QString* error) {
  if (pattern.isEmpty() || pattern.contains(QLatin1Char('/')) ||
      pattern.contains(QLatin1Char('\\')) || pattern == QLatin1String("..")) {
    setError(error, QStringLiteral("Not a file name pattern: ") + pattern);
    return -1;
  }
  QDir dir(folder);
  if (!dir.exists()) {
    setError(error, QStringLiteral("Folder not found: ") + folder);
    return -1;
  }
  int deleted = 0;
  bool failed = false;
  const QStringList names = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& name : names) {
    if (!matchesPattern(name, pattern)) continue;
    // Each removal is a step a test can end the process at (a company deleted).
    if (step::unlink(QFile::encodeName(dir.filePath(name)).toStdString()) == 0) {
      ++deleted;
    } else {
      failed = true;
      setError(error, QStringLiteral("Cannot delete ") + dir.filePath(name));
    }
  }
  return failed ? -1 : deleted;
}

QString FileOps::resolvePath(const QString& path) {
  if (path.isEmpty() || entryExists(path)) return path;
  const QString clean = QDir::cleanPath(path);
  const bool absolute = clean.startsWith(QLatin1Char('/'));
  const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current = absolute ? QStringLiteral("/") : QString();
  for (const QString& part : parts) {
    const QString exact = joinPath(current, part);
    if (part == QLatin1String(".") || part == QLatin1String("..") || entryExists(exact)) {
      current = exact;
      continue;
    }
    QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QString match;
    for (const QString& entry : entries) {
      if (QString::compare(entry, part, Qt::CaseInsensitive) == 0) {
        match = entry;
        break;
      }
    }
    if (match.isEmpty()) return path;
    current = joinPath(current, match);
  }
  return current;
}

}  // namespace qv::files
