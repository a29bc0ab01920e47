#include "platform/files/PendingReplacements.h"

#include <QDir>
#include <QFile>

#include "platform/files/FileOps.h"
#include "platform/files/LeftoverNames.h"
#include "platform/files/ProgramFolder.h"
#include "platform/files/ReplacementSet.h"

namespace qv::files {

QString PendingReplacements::settle(const QString& folder) {
  try {
    ReplacementSet::settle(QFile::encodeName(folder).toStdString());
  } catch (const FileError& error) {
    return QString::fromLocal8Bit(error.what());
  }
  return {};
}

std::vector<PendingReplacements::Failure> PendingReplacements::settleProgramFolder() {
  std::vector<Failure> failures;
  const QString root = ProgramFolder::path();
  if (QString why = settle(root); !why.isEmpty()) failures.push_back({root, why});
  const QDir dir(root);
  for (const QFileInfo& work :
       dir.entryInfoList({restoreWorkPrefix() + QLatin1Char('*')},
                         QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
    if (LeftoverNames::isWorkFolder(work.fileName(), restoreWorkPrefix(), true))
      FileOps::removeUnfinishedFolder(work.absoluteFilePath());  // only one whose run is over
  for (const QString& company : ProgramFolder::companyFolders()) {
    const QString folder = ProgramFolder::companyPath(company);
    if (QString why = settle(folder); !why.isEmpty()) failures.push_back({folder, why});
  }
  return failures;
}

QString PendingReplacements::failureMessage(const Failure& failure) {
  return QStringLiteral("The files of ") + failure.folder +
         QStringLiteral(
             " were being replaced by a restore or a compaction that was cut off, and could not "
             "be put in order (") +
         failure.reason +
         QStringLiteral(
             ").  Nothing of that folder was opened.  Make the folder writable and start the "
             "program again.");
}

}  // namespace qv::files
