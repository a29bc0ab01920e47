#include "platform/files/WorkFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QUuid>
#include <cerrno>

#include "platform/files/FileOps.h"

namespace qv::files {

WorkFolder::WorkFolder(const QString& parent, const QString& prefix) {
  // A tidy of the parent may take the new folder for a leftover in the moment before its lock is
  // taken, and remove it: another is made then.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const QString path =
        QDir(parent).filePath(prefix + QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0755) != 0) return;
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) continue;
    if (fd < 0) return;
    int rc;
    do rc = ::flock(fd, LOCK_SH);
    while (rc != 0 && errno == EINTR);
    struct stat held = {};
    struct stat named = {};
    if (rc == 0 && ::fstat(fd, &held) == 0 && ::lstat(native.constData(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      path_ = path;
      fd_ = fd;
      return;
    }
    ::close(fd);
  }
  errno = EAGAIN;
}

WorkFolder::~WorkFolder() {
  if (fd_ < 0) return;
  if (!renamed_) QDir(path_).removeRecursively();
  ::close(fd_);
}

bool WorkFolder::renameTo(const QString& target, QString* error) {
  if (fd_ < 0 || renamed_) {
    if (error) *error = QStringLiteral("No folder to rename");
    return false;
  }
  if (!FileOps::renameFile(path_, target, error)) return false;
  renamed_ = true;
  return true;
}

}  // namespace qv::files
