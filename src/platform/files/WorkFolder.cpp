#include "platform/files/WorkFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "platform/files/FileOps.h"
#include "platform/files/FileSteps.h"
#include "platform/files/LeftoverNames.h"

namespace qv::files {

WorkFolder::WorkFolder(const QString& parent, const QString& prefix, FolderLock::Mode mode) {
  // A start of another program may take the new folder for a leftover in the moment before its
  // lock is taken, and remove it: another is made then. The lock is the folder's only while its
  // name still names what was locked.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const QString path = QDir(parent).filePath(LeftoverNames::workFolder(prefix));
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0755) != 0) return;
    int fd = -1;
    const int rc = step::holdFolder(native.toStdString(), mode == FolderLock::Mode::Exclusive, &fd);
    if (rc == ENOENT) continue;
    if (rc != 0) {
      ::rmdir(native.constData());  // still empty: nothing was made in it
      errno = rc;
      return;
    }
    struct stat held = {};
    struct stat named = {};
    if (::fstat(fd, &held) == 0 && ::lstat(native.constData(), &named) == 0 &&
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

bool WorkFolder::renameTo(const QString& target, QString* error, int* reason) {
  if (reason) *reason = 0;
  if (fd_ < 0 || renamed_) {
    if (error) *error = QStringLiteral("No folder to rename");
    return false;
  }
  // The rename is a step a test can end or stall the process at, as a kill or a power cut would.
  if (FileFault::point()) {
    const int rc = errno;
    if (error)
      *error = QStringLiteral("Cannot rename ") + path_ + QStringLiteral(": ") +
               QString::fromLocal8Bit(std::strerror(rc));
    if (reason) *reason = rc;
    return false;
  }
  if (!FileOps::renameFile(path_, target, error, reason)) return false;
  renamed_ = true;
  return true;
}

}  // namespace qv::files
