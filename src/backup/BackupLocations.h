#pragma once

#include <QStringList>
#include <optional>

namespace qv::backup {

// The backup drives offered for company copies: the mounted volumes of the machine that can
// take a copy (memory sticks, second disks, network shares), leaving out the volume of the
// program folder itself and the system's own file systems.
class BackupLocations {
 public:
  static QStringList offered();
  // Tests give the list the machine would offer; nullopt goes back to the machine's.
  static void setOfferedForTests(std::optional<QStringList> locations);
};

}  // namespace qv::backup
