#include "backup/BackupLocations.h"

#include <QStorageInfo>

#include "platform/files/ProgramFolder.h"

namespace qv::backup {

namespace {

std::optional<QStringList>& forTests() {
  static std::optional<QStringList> locations;
  return locations;
}

}  // namespace

QStringList BackupLocations::offered() {
  if (forTests()) return *forTests();
  const QString own = QStorageInfo(qv::files::ProgramFolder::path()).rootPath();
  QStringList locations;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady() || volume.isReadOnly()) continue;
    const QString root = volume.rootPath();
    if (root == own || root == QLatin1String("/")) continue;
    // Only volumes of a device or a network share; the system's own mounts are not drives.
    const QString device = QString::fromLocal8Bit(volume.device());
    if (!device.startsWith(QLatin1String("/dev/")) && !device.startsWith(QLatin1String("//")) &&
        !device.contains(QLatin1Char(':')))
      continue;
    if (root.startsWith(QLatin1String("/boot")) || root.startsWith(QLatin1String("/etc")) ||
        root.startsWith(QLatin1String("/proc")) || root.startsWith(QLatin1String("/sys")))
      continue;
    locations << root;
  }
  return locations;
}

void BackupLocations::setOfferedForTests(std::optional<QStringList> locations) {
  forTests() = std::move(locations);
}

}  // namespace qv::backup
