#include "backup/screens/BackupLoader.h"

#include <exception>

#include "backup/ArchiveBackup.h"
#include "backup/BackupSettings.h"
#include "backup/screens/CompanyCopy.h"
#include "platform/files/PendingReplacements.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"

namespace qv::backup {

void startBackupUtility() {
  qv::forms::Prompter::setDefaultTitle(QStringLiteral("QvBackup"));
  try {
    // Before any file of the folders is opened: what a restore or a compaction cut off left.
    const auto failures = qv::files::PendingReplacements::settleProgramFolder();
    if (!failures.empty()) {
      qv::forms::msgBox(qv::files::PendingReplacements::failureMessage(failures.front()),
                        qv::forms::Buttons::Ok, qv::forms::Icon::Critical);
      qv::forms::endProgram(1);
    }
    // What a backup cut off left in the archive folder, unless a backup writes there now.
    ArchiveBackup::tidyFolder(BackupSettings::read().archiveFolder);
  } catch (const std::exception& error) {
    qv::forms::msgBox(BackupSettings::startFailureMessage(QString::fromStdString(error.what())),
                      qv::forms::Buttons::Ok, qv::forms::Icon::Critical);
    qv::forms::endProgram(1);
  }
  qv::forms::Screens::get<CompanyCopy>().showForm();
}

}  // namespace qv::backup
