#include "backup/screens/BackupLoader.h"

#include <exception>

#include "backup/BackupSettings.h"
#include "backup/FileTransfer.h"
#include "backup/screens/CompanyCopy.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"

namespace qv::backup {

void startBackupUtility() {
  qv::forms::Prompter::setDefaultTitle(QStringLiteral("QvBackup"));
  try {
    BackupSettings::read();
    StagedFiles::finishPending(qv::files::ProgramFolder::path());
    for (const QString& company : qv::files::ProgramFolder::companyFolders())
      StagedFiles::finishPending(qv::files::ProgramFolder::companyPath(company));
  } catch (const std::exception& error) {
    qv::forms::msgBox(BackupSettings::startFailureMessage(QString::fromStdString(error.what())),
                      qv::forms::Buttons::Ok, qv::forms::Icon::Critical);
    qv::forms::endProgram(1);
  }
  qv::forms::Screens::get<CompanyCopy>().showForm();
}

}  // namespace qv::backup
