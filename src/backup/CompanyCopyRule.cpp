#include "backup/CompanyCopyRule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <optional>
#include <vector>

#include "backup/BackupSettings.h"
#include "backup/DatabaseHolds.h"
#include "backup/FileTransfer.h"
#include "backup/Snapshot.h"
#include "platform/files/ProgramFolder.h"

namespace qv::backup {

namespace {

using qv::files::ProgramFolder;
const QChar CR(13);

bool isProgramEntry(const QString& entry) {
  return entry == CompanyCopyRule::defaultDatabases() || entry == CompanyCopyRule::programFiles();
}

QString trimmedLocation(const QString& location) { return location.trimmed(); }

// The run time's message, and then what went wrong and where.
QString errorMessage(const TransferError& error, bool restoring) {
  return QStringLiteral("Error  ") + QString::number(error.number()) +
         QStringLiteral(" has ocurred.  ") +
         (restoring ? QStringLiteral("Restore Aborted.") : QStringLiteral("Backup Aborted.")) + CR +
         QString::fromStdString(error.what());
}

QString backupFailure(const TransferError& error) {
  switch (error.number()) {
    case transfer::DiskFull:
      return QStringLiteral(
          "There is not enough space on the backup disk to complete the operatoion.  Aborted.");
    case transfer::InUse:
      return CompanyCopyRule::lockedMessage();
    default:
      return errorMessage(error, false);
  }
}

QString restoreFailure(const TransferError& error) {
  if (error.number() == transfer::DiskFull)
    return QStringLiteral(
        "There is not enough space on the disk to complete the operation.  Aborted.");
  if (error.number() == transfer::NotADatabase)
    return QString::fromStdString(error.what()) +
           QStringLiteral("  Nothing was restored.  Restore Aborted.");
  return errorMessage(error, true);
}

// A backup location that cannot be written is no file in use: said as what it is.
[[noreturn]] void writingFailed(const TransferError& error, const QString& location) {
  if (error.number() == transfer::DiskFull) throw error;
  const int number = error.number() == transfer::InUse ? transfer::AccessError : error.number();
  throw TransferError(number, QStringLiteral("The backup location ") + location +
                                  QStringLiteral(" cannot be written: ") +
                                  QString::fromStdString(error.what()));
}

// Copies the files into folder as one set. A backup copies the databases from a snapshot of
// them taken at one moment (the live files are held only while they are copied, beside this
// run's own work); a restore takes plain files only, each database checked to open as one
// before anything is replaced, and the caller holds the databases it replaces.
void copySet(const QString& sourceFolder, const QStringList& names, const QString& targetFolder,
             bool restoring) {
  StagedFiles set(targetFolder);
  std::optional<Snapshot> snapshot;
  if (!restoring) {
    QStringList databases;
    for (const QString& name : names)
      if (isDatabaseName(name)) databases << name;
    if (!databases.isEmpty())
      snapshot.emplace(sourceFolder, databases, QFileInfo(targetFolder).absolutePath());
  }
  for (const QString& name : names) {
    const QString live = QDir(sourceFolder).filePath(name);
    const QString source = snapshot && isDatabaseName(name) ? snapshot->path(name) : live;
    const QString staging = set.stage(name);
    std::unique_ptr<DatabaseReadLock> lock;
    if (restoring && isDatabaseName(name)) lock = std::make_unique<DatabaseReadLock>(source);
    copyBytes(source, staging);
    if (restoring && isDatabaseName(name)) checkDatabaseFile(staging, name);
    // The copy keeps the source's permissions (programs stay runnable); restored files are
    // writable even when they come from read-only media.
    QFileDevice::Permissions permissions = QFile::permissions(live);
    if (restoring) permissions |= QFileDevice::WriteOwner | QFileDevice::ReadOwner;
    QFile::setPermissions(staging, permissions);
  }
  set.commit();
}

// What a copy that went through tells the user.
QString copiedMessage(const QString& entry, const QString& how, const QString& where,
                      qsizetype files) {
  return QStringLiteral("Folder ") + entry + how + where + QStringLiteral(": ") +
         QString::number(files) +
         (files == 1 ? QStringLiteral(" file was copied.") : QStringLiteral(" files were copied."));
}

quint64 totalSize(const QString& folder, const QStringList& names) {
  quint64 bytes = 0;
  for (const QString& name : names) bytes += QFileInfo(QDir(folder).filePath(name)).size();
  return bytes;
}

}  // namespace

QStringList CompanyCopyRule::backupEntries() {
  QStringList entries{defaultDatabases(), programFiles()};
  entries << ProgramFolder::companyFolders();
  return entries;
}

QStringList CompanyCopyRule::locationFolders(const QString& location) {
  const QString folder = trimmedLocation(location);
  if (folder.isEmpty()) return {};
  QDir dir(folder);
  if (!dir.exists() || !dir.isReadable()) return {noDisk()};
  return ProgramFolder::companyFolders(folder);
}

QString CompanyCopyRule::driveOf(const QString& location) { return trimmedLocation(location); }

QString CompanyCopyRule::backupQuestion(const QString& entry, const QString& location) {
  const QString d = driveOf(location);
  return QStringLiteral("Do you want to back up Folder ") + entry + QStringLiteral(" to Drive ") +
         d + QStringLiteral(".") + CR + QStringLiteral("If the backup exists on drive ") + d +
         QStringLiteral(", it will be overwritten.");
}

QString CompanyCopyRule::restoreQuestion(const QString& entry, const QString& location) {
  return QStringLiteral("Do you want to restore to Folder ") + entry +
         QStringLiteral(" from Drive ") + driveOf(location) + QStringLiteral(".") + CR +
         QStringLiteral("If the files exist in the accounting program, they will be overwritten.");
}

QString CompanyCopyRule::noDiskBackupMessage(const QString& location) {
  return QStringLiteral("You must have a disk in drive ") + location +
         QStringLiteral(" before you can backup");
}

QString CompanyCopyRule::noDiskRestoreMessage(const QString& location) {
  return QStringLiteral("You must have a disk in drive ") + location +
         QStringLiteral(" before you can restore");
}

QString CompanyCopyRule::noLocationMessage() {
  return QStringLiteral(
      "Choose a backup drive from the list, or type the folder to back up to, "
      "before you can backup or restore.");
}

QString CompanyCopyRule::lockedMessage() {
  return QStringLiteral("Windows has the files you are trying to backup locked.") + CR +
         QStringLiteral("Windows thinks the files are in use.") + CR +
         QStringLiteral("Reboot your computer which removes the locks and try again");
}

CompanyCopyRule::Outcome CompanyCopyRule::backup(const QString& entry, const QString& location) {
  const QString where = trimmedLocation(location);
  if (where.isEmpty()) return {false, noLocationMessage()};
  const QString source =
      isProgramEntry(entry) ? ProgramFolder::path() : ProgramFolder::companyPath(entry);
  const QString pattern = entry == programFiles() ? QStringLiteral("*.*") : QStringLiteral("*.mdb");
  try {
    if (!isProgramEntry(entry) && !ProgramFolder::isSafeCompanyName(entry))
      throw TransferError(transfer::PathNotFound, QStringLiteral("Not a company: ") + entry);
    // A leftover of a replacement cut off is no file of the folder.
    StagedFiles::finishPending(source);
    const QStringList names = folderFiles(source, pattern);
    const QString target = QDir(where).filePath(entry);
    try {
      makeFolder(target);
      checkWritable(target);
      checkRoomFor(target, totalSize(source, names));
    } catch (const TransferError& error) {
      writingFailed(error, where);
    }
    copySet(source, names, target, false);
    return {true, copiedMessage(entry, QStringLiteral(" was backed up to "), where, names.size())};
  } catch (const TransferError& error) {
    return {false, backupFailure(error)};
  }
}

CompanyCopyRule::Outcome CompanyCopyRule::restore(const QString& entry, const QString& location) {
  const QString where = trimmedLocation(location);
  if (where.isEmpty()) return {false, noLocationMessage()};
  try {
    if (!ProgramFolder::isSafeCompanyName(entry))
      throw TransferError(transfer::PathNotFound, QStringLiteral("Not a company: ") + entry);
    const QString source = QDir(where).filePath(entry);
    QStringList names = folderFiles(source, QStringLiteral("*.*"));
    QString target = ProgramFolder::path();
    if (isProgramEntry(entry)) {
      // The utility's own settings stay as they are: this run holds them open.
      names.removeIf([](const QString& n) {
        return n.compare(BackupSettings::fileName(), Qt::CaseInsensitive) == 0;
      });
    } else {
      target = ProgramFolder::companyPath(entry);
    }
    for (const QString& name : names)
      if (!isRegularFile(QDir(source).filePath(name)))
        throw TransferError(transfer::NotADatabase, QStringLiteral("The backup file ") +
                                                        QDir(source).filePath(name) +
                                                        QStringLiteral(" is not a plain file."));
    checkRoomFor(QFileInfo(target).isDir() ? target : ProgramFolder::path(),
                 totalSize(source, names));
    // The folder is taken before its files are looked at, and held until every file is in
    // place: the accounting program opens none of them meanwhile.
    std::optional<FolderTaken> taken;
    try {
      if (QFileInfo(target).isDir()) taken.emplace(target);
    } catch (const FolderInUse&) {
      return {false, inUseOnRestoreMessage(target)};
    }
    QStringList targets;
    for (const QString& name : names) targets << QDir(target).filePath(name);
    const QString busy = firstOpenElsewhere(targets);
    if (!busy.isEmpty()) return {false, inUseOnRestoreMessage(busy)};
    // Each database to be replaced is held under the engine's write lock until the new files
    // are in place: no program writes it meanwhile, one that takes no folder lock included. A
    // save cut off in it is rolled back as it is taken.
    std::vector<std::unique_ptr<WriteHold>> holds;
    for (const QString& path : targets) {
      if (!isDatabaseName(path) || !QFileInfo::exists(path)) continue;
      try {
        holds.push_back(std::make_unique<WriteHold>(path));
      } catch (const TransferError& error) {
        if (error.number() != transfer::InUse) throw;
        return {false, inUseOnRestoreMessage(path)};
      }
    }
    copySet(source, names, target, true);
    return {true, copiedMessage(entry, QStringLiteral(" was restored from "), where, names.size())};
  } catch (const FolderReadOnly& error) {
    return {false, error.refusal(FolderReadOnly::Run::Restore)};
  } catch (const TransferError& error) {
    return {false, restoreFailure(error)};
  }
}

}  // namespace qv::backup
