#include "backup/ArchiveBackup.h"

#include <fcntl.h>
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "backup/BackupSettings.h"
#include "backup/FileTransfer.h"
#include "platform/archive/ZipArchive.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "platform/files/FileSteps.h"
#include "platform/files/ProgramFolder.h"

namespace qv::backup {

namespace {

using qv::files::ProgramFolder;
const QChar CR(13);
const QString kKind = QStringLiteral("Qv Accounting backup");

QString holdsText(ArchiveManifest::Holds holds) {
  return holds == ArchiveManifest::Holds::Company ? QStringLiteral("Company")
                                                  : QStringLiteral("Program Settings");
}

QString dataVersion() {
  try {
    auto db = qv::db::Database::open(
        qv::files::FileOps::resolvePath(ProgramFolder::filePath(QStringLiteral("QvLast.MDB")))
            .toStdString());
    auto rs = db->openRecordset("Last Path");
    if (rs->EOF() || !db->hasField("Last Path", "DataBaseVersion")) return {};
    rs->MoveFirst();
    return QString::fromStdString(rs->field("DataBaseVersion").toString()).trimmed();
  } catch (const std::exception&) {
    return {};
  }
}

// A plain file name: nothing that could lead out of the folder it is restored into.
bool isPlainName(const QString& name) {
  if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) return false;
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.contains(QLatin1Char(':')))
    return false;
  for (QChar c : name)
    if (c.unicode() < 0x20) return false;
  return true;
}

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What a backup cut off left in the folder: its new archive, and the file the archive library
// writes that into first ("MyBack.Zip.new.XXXXXX").
void removeUnfinishedArchives(const QString& folder) {
  const QString fresh = ArchiveBackup::archiveName() + QStringLiteral(".new");
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (name != fresh &&
        !(name.startsWith(fresh + QLatin1Char('.')) && name.size() == fresh.size() + 7))
      continue;
    if (const int rc = qv::files::step::unlink(QFile::encodeName(dir.filePath(name)).toStdString()))
      throw TransferError(transferNumber(rc), QStringLiteral("Cannot delete ") +
                                                  dir.filePath(name) + QStringLiteral(": ") +
                                                  systemText(rc));
  }
}

QString failed(const QString& what, const std::exception& error) {
  return what + QStringLiteral("  ") + QString::fromStdString(error.what());
}

// Files held open until the archive is written. They are not closed sooner: closing a
// descriptor of a database drops every lock this process holds on it, the read locks that
// keep saves out of the copy among them.
struct HeldFiles {
  std::vector<int> fds;
  HeldFiles() = default;
  HeldFiles(const HeldFiles&) = delete;
  HeldFiles& operator=(const HeldFiles&) = delete;
  ~HeldFiles() {
    for (int fd : fds)
      if (fd >= 0) ::close(fd);
  }
};

// The mark of a database found whole, with the size and checksum of the bytes checked; nullopt
// for a file that is no whole database (it is archived all the same, and checked in full when
// it is restored).
std::optional<ArchiveManifest::Checked> foundWhole(int fd, const QString& path,
                                                   const QString& name) {
  if (fd < 0) return std::nullopt;
  try {
    const auto sum = qv::archive::checksumOf(fd, QFile::encodeName(path).toStdString());
    // What the restore asks of a marked file, and the check in full.
    checkDatabaseOpens(path, name);
    checkDatabaseFile(path, name);
    return ArchiveManifest::Checked{name, sum.size, sum.crc};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

QString ArchiveManifest::text() const {
  QString t = QStringLiteral("Kind=") + kKind + QLatin1Char('\n');
  t += QStringLiteral("Holds=") + holdsText(holds) + QLatin1Char('\n');
  if (holds == Holds::Company) t += QStringLiteral("Company=") + company + QLatin1Char('\n');
  t += QStringLiteral("Written=") + written + QLatin1Char('\n');
  t += QStringLiteral("DataVersion=") + dataVersion + QLatin1Char('\n');
  for (const QString& f : files) t += QStringLiteral("File=") + f + QLatin1Char('\n');
  for (const Checked& c : checked)
    t += QStringLiteral("Checked=") + QString::number(c.size) + QLatin1Char(' ') +
         QStringLiteral("%1").arg(c.crc, 8, 16, QLatin1Char('0')) + QLatin1Char(' ') + c.file +
         QLatin1Char('\n');
  return t;
}

bool ArchiveManifest::checkedAs(const QString& file, quint64 size, quint32 crc) const {
  return checked.contains(Checked{file, size, crc});
}

std::optional<ArchiveManifest> ArchiveManifest::parse(const QString& text) {
  ArchiveManifest m;
  bool kind = false, holds = false;
  for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0) return std::nullopt;
    const QString key = line.left(eq), value = line.mid(eq + 1);
    if (key == QLatin1String("Kind")) {
      if (value != kKind) return std::nullopt;
      kind = true;
    } else if (key == QLatin1String("Holds")) {
      if (value == holdsText(Holds::Company)) {
        m.holds = Holds::Company;
      } else if (value == holdsText(Holds::ProgramSettings)) {
        m.holds = Holds::ProgramSettings;
      } else {
        return std::nullopt;
      }
      holds = true;
    } else if (key == QLatin1String("Company")) {
      m.company = value;
    } else if (key == QLatin1String("Written")) {
      m.written = value;
    } else if (key == QLatin1String("DataVersion")) {
      m.dataVersion = value;
    } else if (key == QLatin1String("File")) {
      m.files << value;
    } else if (key == QLatin1String("Checked")) {
      // "size crc name"; a mark that cannot be read is no mark (the file is checked in full).
      const qsizetype first = value.indexOf(QLatin1Char(' '));
      const qsizetype second = first < 0 ? -1 : value.indexOf(QLatin1Char(' '), first + 1);
      bool sized = false, summed = false;
      Checked c;
      if (second > first + 1) {
        c.size = value.left(first).toULongLong(&sized);
        const QString crc = value.mid(first + 1, second - first - 1);
        c.crc = crc.toUInt(&summed, 16);
        summed = summed && crc.size() == 8;
        c.file = value.mid(second + 1);
      }
      if (sized && summed && !c.file.isEmpty()) m.checked << c;
    }
  }
  if (!kind || !holds) return std::nullopt;
  if (m.holds == Holds::Company && !ProgramFolder::isSafeCompanyName(m.company))
    return std::nullopt;
  return m;
}

QString ArchiveBackup::archivePath(const QString& folder) {
  return QDir(folder.trimmed()).filePath(archiveName());
}

QString ArchiveBackup::noFolderMessage() {
  return QStringLiteral(
      "You must choose the folder for the backup before you can backup or "
      "restore.  Type the folder, or choose it with Browse, and try again.");
}

QString ArchiveBackup::noArchiveMessage(const QString& archive) {
  return QStringLiteral("There is no backup ") + archive +
         QStringLiteral(" to restore.  Choose the folder that holds the backup and try again.");
}

QString ArchiveBackup::restoreQuestion(const ArchiveManifest& manifest, const QString& archive) {
  const QString what = manifest.holds == ArchiveManifest::Holds::Company
                           ? QStringLiteral("the company ") + manifest.company
                           : QStringLiteral("the program setting databases");
  QString text = QStringLiteral("The backup ") + archive + QStringLiteral(" holds ") + what +
                 QStringLiteral(", backed up on ") + manifest.written;
  if (!manifest.dataVersion.isEmpty())
    text += QStringLiteral(" (data version ") + manifest.dataVersion + QStringLiteral(")");
  text += QStringLiteral(".") + CR +
          QStringLiteral(
              "Do you want to restore it?  Files of the "
              "same name will be replaced.");
  return text;
}

ArchiveBackup::Outcome ArchiveBackup::backupCompany(const QString& company, const QString& folder) {
  ArchiveManifest manifest;
  manifest.holds = ArchiveManifest::Holds::Company;
  manifest.company = company;
  if (!ProgramFolder::isSafeCompanyName(company))
    return {false, QStringLiteral("There is no company ") + company + QStringLiteral(".")};
  return backup(ProgramFolder::companyPath(company), manifest, folder);
}

ArchiveBackup::Outcome ArchiveBackup::backupSettings(const QString& folder) {
  ArchiveManifest manifest;
  manifest.holds = ArchiveManifest::Holds::ProgramSettings;
  return backup(ProgramFolder::path(), manifest, folder);
}

ArchiveBackup::Outcome ArchiveBackup::backup(const QString& sourceFolder, ArchiveManifest manifest,
                                             const QString& folder) {
  if (folder.trimmed().isEmpty()) return {false, noFolderMessage()};
  if (!QFileInfo(folder.trimmed()).isDir())
    return {false, QStringLiteral("The folder ") + folder.trimmed() +
                       QStringLiteral(" does not exist.  ") + noFolderMessage()};
  const QString archive = archivePath(folder);
  const QString fresh = archive + QStringLiteral(".new");
  try {
    // A leftover of a replacement cut off in the source folder is no database of it.
    StagedFiles::finishPending(sourceFolder);
    removeUnfinishedArchives(folder.trimmed());
    manifest.files = folderFiles(sourceFolder, QStringLiteral("*.mdb"));
    manifest.written = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    manifest.dataVersion = dataVersion();
    std::vector<qv::archive::ZipSource> sources;
    // Each database stays under its read lock until the archive is written. While the archive
    // deflates them, each is checked whole on a thread of its own, under the same lock, so the
    // bytes checked are the bytes archived. The manifest comes last and marks each database
    // found whole with the size and checksum of those bytes.
    std::vector<std::unique_ptr<DatabaseReadLock>> locks;
    HeldFiles held;
    std::vector<std::future<std::optional<ArchiveManifest::Checked>>> checks;
    for (const QString& name : manifest.files) {
      const QString path = QDir(sourceFolder).filePath(name);
      locks.push_back(std::make_unique<DatabaseReadLock>(path));
      sources.push_back({name.toStdString(), QFile::encodeName(path).toStdString(), {}});
      held.fds.push_back(::open(sources.back().filePath.c_str(), O_RDONLY | O_CLOEXEC));
      checks.push_back(std::async(std::launch::async, [fd = held.fds.back(), path, name] {
        return foundWhole(fd, path, name);
      }));
    }
    sources.push_back({manifestName().toStdString(), {}, {}, [&manifest, &checks] {
                         for (auto& check : checks)
                           if (const auto mark = check.get()) manifest.checked << *mark;
                         return manifest.text().toStdString();
                       }});
    qv::archive::writeZip(QFile::encodeName(fresh).toStdString(), sources);
    checks.clear();
    locks.clear();
    // On the disk, and read back in full, before the new archive replaces the old one.
    namespace step = qv::files::step;
    if (const int rc = step::syncFile(QFile::encodeName(fresh).toStdString()))
      throw TransferError(transferNumber(rc), QStringLiteral("Cannot write ") + fresh +
                                                  QStringLiteral(": ") + systemText(rc));
    {
      qv::archive::ZipReader check(QFile::encodeName(fresh).toStdString());
      if (check.entries().size() != sources.size())
        throw qv::archive::ArchiveError("The archive written does not hold every file.");
      check.verifyAll();
    }
    if (const int rc = step::rename(QFile::encodeName(fresh).toStdString(),
                                    QFile::encodeName(archive).toStdString()))
      throw TransferError(transferNumber(rc), QStringLiteral("Cannot rename ") + fresh +
                                                  QStringLiteral(": ") + systemText(rc));
    step::syncFolder(QFile::encodeName(folder.trimmed()).toStdString());
  } catch (const TransferError& error) {
    QFile::remove(fresh);
    if (error.number() == transfer::InUse)
      return {false,
              QStringLiteral("Windows has the files you are trying to backup locked.") + CR +
                  QStringLiteral("Windows thinks the files are in use.") + CR +
                  QStringLiteral("Reboot your computer which removes the locks and try again")};
    return {false, failed(QStringLiteral("Errors detected.  Backup Aborted."), error)};
  } catch (const std::exception& error) {
    QFile::remove(fresh);
    return {false, failed(QStringLiteral("Errors detected.  Backup Aborted."), error)};
  }
  const QString what = manifest.holds == ArchiveManifest::Holds::Company
                           ? QStringLiteral("The backup of ") + manifest.company
                           : QStringLiteral("The backup of the program settings");
  const auto count = manifest.files.size();
  return {true, what + QStringLiteral(" is complete: ") + QString::number(count) +
                    (count == 1 ? QStringLiteral(" database was written to ")
                                : QStringLiteral(" databases were written to ")) +
                    archive + QStringLiteral(" and read back without error.")};
}

namespace {

QString damagedMessage(const QString& archive, const std::exception& e) {
  return QStringLiteral("The backup ") + archive +
         QStringLiteral(" is damaged and cannot be restored.  Nothing was restored.  ") +
         QString::fromStdString(e.what());
}

// The manifest of an opened archive, or nullopt with the reason.
std::optional<ArchiveManifest> manifestIn(const qv::archive::ZipReader& reader,
                                          const QString& archive, QString* error) {
  const std::string name = ArchiveBackup::manifestName().toStdString();
  std::optional<ArchiveManifest> manifest;
  try {
    if (reader.has(name))
      manifest = ArchiveManifest::parse(QString::fromStdString(reader.readText(name)));
  } catch (const std::exception& e) {
    if (error) *error = damagedMessage(archive, e);
    return std::nullopt;
  }
  if (!manifest && error)
    *error = QStringLiteral("The file ") + archive +
             QStringLiteral(" is not a backup made by this program.  Nothing was restored.");
  return manifest;
}

// The archive opened for reading, or nullptr with the reason.
std::unique_ptr<qv::archive::ZipReader> openArchive(const QString& archive, QString* error) {
  if (!QFileInfo(archive).isFile()) {
    if (error) *error = ArchiveBackup::noArchiveMessage(archive);
    return nullptr;
  }
  try {
    return std::make_unique<qv::archive::ZipReader>(QFile::encodeName(archive).toStdString());
  } catch (const std::exception& e) {
    if (error) *error = damagedMessage(archive, e);
    return nullptr;
  }
}

}  // namespace

std::optional<ArchiveManifest> ArchiveBackup::readManifest(const QString& archive, QString* error) {
  const auto reader = openArchive(archive, error);
  return reader ? manifestIn(*reader, archive, error) : std::nullopt;
}

namespace {

QString refusedMessage(const QString& archive, const QString& why) {
  return QStringLiteral("The backup ") + archive + QStringLiteral(" cannot be restored: ") + why +
         QStringLiteral("  Nothing was restored.");
}

bool sameBackup(const ArchiveManifest& a, const ArchiveManifest& b) {
  return a.holds == b.holds && a.company == b.company && a.written == b.written &&
         a.files == b.files && a.checked == b.checked;
}

}  // namespace

ArchiveBackup::Outcome ArchiveBackup::restore(const QString& archive,
                                              ArchiveManifest::Holds expected,
                                              const std::optional<ArchiveManifest>& agreed) {
  QString why;
  const auto opened = openArchive(archive, &why);
  if (!opened) return {false, why};
  const qv::archive::ZipReader& reader = *opened;
  const auto manifest = manifestIn(reader, archive, &why);
  if (!manifest) return {false, why};
  if (manifest->holds != expected)
    return {false, QStringLiteral("The backup ") + archive + QStringLiteral(" holds ") +
                       (manifest->holds == ArchiveManifest::Holds::Company
                            ? QStringLiteral("a company (") + manifest->company +
                                  QStringLiteral("), not the program settings.")
                            : QStringLiteral("the program settings, not a company.")) +
                       QStringLiteral("  Nothing was restored.")};
  // The archive must still be the backup the user was asked about.
  if (agreed && !sameBackup(*agreed, *manifest))
    return {false, refusedMessage(archive, QStringLiteral("it is no longer the backup you chose "
                                                          "to restore (it was replaced since)."))};
  const bool company = manifest->holds == ArchiveManifest::Holds::Company;
  const QString target =
      company ? ProgramFolder::companyPath(manifest->company) : ProgramFolder::path();
  try {
    QStringList names;
    std::vector<bool> vouched;  // found whole by the backup, and these are the bytes it checked
    quint64 bytes = 0;
    for (const auto& entry : reader.entries()) {
      const QString name = QString::fromStdString(entry.name);
      if (name == manifestName()) continue;
      if (!isPlainName(name))
        return {false, QStringLiteral("The backup ") + archive +
                           QStringLiteral(" holds a file outside its folder (") + name +
                           QStringLiteral(").  Nothing was restored.")};
      // Only what a backup of this program writes: the databases its manifest lists, as files.
      if (!entry.regular)
        return {false, refusedMessage(archive, name + QStringLiteral(" is not a plain file."))};
      if (!isDatabaseName(name) || !manifest->files.contains(name))
        return {false, refusedMessage(archive, name + QStringLiteral(" is not one of the "
                                                                     "databases it lists."))};
      // The utility's own settings stay as they are.
      if (!company && name.compare(BackupSettings::fileName(), Qt::CaseInsensitive) == 0) continue;
      names << name;
      vouched.push_back(manifest->checkedAs(name, entry.size, entry.crc));
      bytes += entry.size;
    }
    for (const QString& listed : manifest->files)
      if (!reader.has(listed.toStdString()))
        return {false, refusedMessage(archive, listed + QStringLiteral(" is missing from it."))};
    // Each entry is read once, into its staging file: its checksum is checked as it is read,
    // and a damaged entry throws before any staged file takes a target's place.
    checkRoomFor(QFileInfo(target).isDir() ? target : ProgramFolder::path(), bytes);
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
    StagedFiles set(target);
    // Each database is checked on a thread of its own, from the memory it was just written
    // into, while the disk takes it and the next entries are read; the restore goes on only
    // when every file is on the disk and every check is done. What fails is told as the files
    // taken one by one would tell it: a file that is no database before what failed after it.
    // A database the backup found whole, whose bytes the archive's checksum has just vouched
    // for, need only open as one of its full length; any other is checked page by page.
    std::vector<std::future<void>> checks;
    std::size_t entry = 0;
    try {
      for (; entry < static_cast<std::size_t>(names.size()); ++entry) {
        const QString& name = names[static_cast<qsizetype>(entry)];
        const QString staged = set.stage(name);
        const std::string path = QFile::encodeName(staged).toStdString();
        reader.extract(name.toStdString(), path, qv::archive::ZipReader::Flush::Later);
        checks.push_back(std::async(std::launch::async, [staged, name, whole = vouched[entry]] {
          if (whole) {
            checkDatabaseOpens(staged, name);
          } else {
            checkDatabaseFile(staged, name);
          }
        }));
        if (const int rc = qv::files::step::syncFile(path))
          throw qv::archive::ArchiveError("The file " + path +
                                          " could not be written: " + std::strerror(rc));
      }
    } catch (...) {
      for (std::size_t before = 0; before < entry; ++before) checks[before].get();
      throw;
    }
    for (auto& check : checks) check.get();
    // A save cut off in a file about to be replaced is rolled back first: its journal must
    // never meet the restored file.
    for (const QString& path : targets)
      if (QFileInfo::exists(path)) DatabaseReadLock settle(path);
    set.commit();
  } catch (const TransferError& error) {
    if (error.number() == transfer::NotADatabase)
      return {false, refusedMessage(archive, QString::fromStdString(error.what()))};
    if (error.number() == transfer::DiskFull)
      return {false, QStringLiteral("There is not enough space on the disk to complete the "
                                    "operation.  Aborted.") +
                         CR + QString::fromStdString(error.what())};
    return {false, failed(QStringLiteral("Errors detected.  Restore Aborted."), error)};
  } catch (const std::exception& error) {
    return {false, failed(QStringLiteral("Errors detected.  Restore Aborted."), error)};
  }
  return {true, (company ? QStringLiteral("The company ") + manifest->company +
                               QStringLiteral(" was restored from ")
                         : QStringLiteral("The program settings were restored from ")) +
                    archive + QStringLiteral(".")};
}

}  // namespace qv::backup
