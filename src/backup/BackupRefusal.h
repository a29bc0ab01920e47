#pragma once

#include <QString>
#include <exception>

namespace qv::backup {

// What a backup that did not complete tells, in the program's words: what happened (the disk
// full, a new archive that did not read back as it was written, or what else stopped it), what
// was kept (the earlier archive as it was; the files backed up, which a backup never changes)
// and what to do. The archive's own work file is never named: the user never sees it.
class BackupRefusal {
 public:
  enum class Kind { DiskFull, NotReadBack, Other };
  // How the error that stopped the backup of `archive` is told.
  static Kind kindOf(const QString& archive, const std::exception& error);
  // `archive`: the archive the backup was to replace (it was left as it is now); `backedUp`:
  // what the backup was of ("the books of Sample Farm", "the program settings").
  static QString message(const QString& archive, const QString& backedUp,
                         const std::exception& error);
};

}  // namespace qv::backup
