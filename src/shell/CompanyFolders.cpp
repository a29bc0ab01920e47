#include "shell/CompanyFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/files/FileOps.h"
#include "platform/files/FolderLock.h"
#include "platform/files/LeftoverNames.h"
#include "platform/files/PendingReplacements.h"
#include "platform/files/ProgramFolder.h"

namespace qv::shell {

using qv::files::FileOps;
using qv::files::LeftoverNames;
using qv::files::ProgramFolder;

bool CompanyFolders::hasBooks(const QString& company) {
  if (!ProgramFolder::isSafeCompanyName(company)) return false;
  const QFileInfo books(FileOps::resolvePath(
      ProgramFolder::companyFilePath(company, QStringLiteral("CompanyDefault.MDB"))));
  return books.isFile();
}

QStringList CompanyFolders::withBooks() {
  QStringList companies;
  for (const QString& folder : ProgramFolder::companyFolders())
    if (hasBooks(folder)) companies << folder;
  return companies;
}

int CompanyFolders::removeUnfinished() {
  const QString root = ProgramFolder::path();
  int removed = 0;
  FileOps::removeUnfinishedCopies(root);
  const QFileInfoList folders =
      QDir(root).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  for (const QFileInfo& folder : folders) {
    const QString name = folder.fileName();
    // Only a name of the program's own making: a hidden folder of the user's that merely begins
    // the same way stays.
    const bool work = LeftoverNames::isWorkFolder(name, QString::fromLatin1(NewWorkPrefix)) ||
                      LeftoverNames::isWorkFolder(name, QString::fromLatin1(DeleteWorkPrefix));
    if (work) {
      // A company another program is making or deleting now is held by it, and stays.
      if (FileOps::removeUnfinishedFolder(folder.absoluteFilePath())) ++removed;
      continue;
    }
    if (name.startsWith(QLatin1Char('.'))) continue;
    // A folder without books is no company and is not offered as one; it is told only by what
    // it holds, which a folder of the user's may hold too, so it stays.
    FileOps::removeUnfinishedCopies(folder.absoluteFilePath());
  }
  return removed;
}

bool CompanyFolders::beingRestored(const QString& company) {
  const QString prefix =
      qv::files::PendingReplacements::restoreWorkPrefix() + company + QLatin1Char('-');
  const QDir root(ProgramFolder::path());
  for (const QString& name :
       root.entryList({prefix + QLatin1Char('*')},
                      QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
    if (LeftoverNames::isWorkFolder(name, prefix) &&
        qv::files::FolderLock::heldElsewhereExclusively(
            QFile::encodeName(root.filePath(name)).toStdString()))
      return true;
  return false;
}

QString CompanyFolders::beingRestoredMessage(const QString& company) {
  return QStringLiteral("The backup utility (QvBackup) is restoring the company ") + company +
         QStringLiteral(
             " from a backup just now: its folder is made anew when the restore has finished.  "
             "Nothing of ") +
         company +
         QStringLiteral(
             " was opened or changed, and the backup it is restored from is as it was.  You will "
             "be in the Sample Farm when you are returned to the menu.  When the restore has "
             "finished, choose Change Company and pick ") +
         company + QStringLiteral(".");
}

QString CompanyFolders::currentCompanyGoneMessage() {
  return QStringLiteral(
      "You have deleted the last company you were working in.  You will be in the Sample Farm "
      "when you are returned to the menu.  You will have to change companies.");
}

}  // namespace qv::shell
