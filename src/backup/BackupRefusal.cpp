#include "backup/BackupRefusal.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "backup/FileTransfer.h"
#include "platform/archive/ZipArchive.h"

namespace qv::backup {

namespace {

bool mentions(const std::string& text, int systemError) {
  return text.find(std::strerror(systemError)) != std::string::npos;
}

}  // namespace

BackupRefusal::Kind BackupRefusal::kindOf(const QString& archive, const std::exception& error) {
  if (const auto* transfer = dynamic_cast<const TransferError*>(&error);
      transfer && transfer->number() == transfer::DiskFull)
    return Kind::DiskFull;
  // The archive library tells a full disk in the system's words.
  const std::string text = error.what();
  if (mentions(text, ENOSPC) || mentions(text, EDQUOT)) return Kind::DiskFull;
  // What the archive layer tells of the new archive's own file, written or read back, names it
  // (in the library's words); a file the compressor's own check refused is told in the
  // program's.
  if (dynamic_cast<const qv::archive::ArchiveError*>(&error) &&
      text.find("could not be compressed") == std::string::npos &&
      (text.find(QFile::encodeName(archive + QStringLiteral(".new")).toStdString()) !=
           std::string::npos ||
       text.find("read back") != std::string::npos))
    return Kind::NotReadBack;
  return Kind::Other;
}

QString BackupRefusal::message(const QString& archive, const QString& backedUp,
                               const std::exception& error) {
  const QFileInfo info(archive);
  const QString folder = info.absolutePath();
  QString happened;
  QString todo;
  switch (kindOf(archive, error)) {
    case Kind::DiskFull:
      // The backup's own words name the disk (the copy's room is looked for before it is made);
      // the archive library's name none.
      happened = dynamic_cast<const TransferError*>(&error)
                     ? QString::fromStdString(error.what())
                     : QStringLiteral("The disk that holds ") + folder +
                           QStringLiteral(" is full: the new backup did not fit on it.");
      todo = QStringLiteral(
          "Free some space on that disk (delete or move files you no longer need), or choose a "
          "folder on another disk, then back up again.");
      break;
    case Kind::NotReadBack:
      happened = QStringLiteral("The new backup could not be written to ") + folder +
                 QStringLiteral(
                     " and read back as it was written: the disk or the medium may be failing.");
      todo = QStringLiteral(
          "Back up again; should it fail again, choose a folder on another disk or medium.");
      break;
    case Kind::Other: {
      // The work file beside the archive is told as the new backup.
      QString said = QString::fromStdString(error.what());
      said.replace(QStringLiteral("The archive ") + archive + QStringLiteral(".new"),
                   QStringLiteral("The new backup"));
      said.replace(archive + QStringLiteral(".new"), QStringLiteral("the new backup"));
      happened = said.endsWith(QLatin1Char('.')) ? said : said + QLatin1Char('.');
      todo = QStringLiteral("Put right what is said above, then back up again.");
      break;
    }
  }
  const QString kept = info.exists() ? QStringLiteral("The earlier backup ") + archive +
                                           QStringLiteral(" is untouched, and ") + backedUp +
                                           QStringLiteral(" were not changed.")
                                     : QStringLiteral("No backup was written to ") + folder +
                                           QStringLiteral(", and ") + backedUp +
                                           QStringLiteral(" were not changed.");
  return QStringLiteral("Errors detected.  Backup Aborted.  ") + happened + QStringLiteral("  ") +
         kept + QStringLiteral("  ") + todo;
}

}  // namespace qv::backup
