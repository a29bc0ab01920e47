#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace qv::backup {

// What an archive backup holds, as its manifest tells it.
struct ArchiveManifest {
  enum class Holds { Company, ProgramSettings };
  Holds holds = Holds::Company;
  QString company;      // the company folder, for a company backup
  QString written;      // when, "yyyy-MM-dd hh:mm:ss"
  QString dataVersion;  // the installation's data version then
  QStringList files;
  // The databases the backup found whole as it archived them, with the size and checksum of
  // the bytes it found whole: a restore that reads those bytes back (the archive checks each
  // entry's checksum as it is read) need not check them page by page again.
  struct Checked {
    QString file;
    quint64 size = 0;
    quint32 crc = 0;
    bool operator==(const Checked&) const = default;
  };
  QList<Checked> checked;

  // Whether a file whose entry has that size and checksum is marked.
  bool checkedAs(const QString& file, quint64 size, quint32 crc) const;
  QString text() const;
  // Nullopt when the text is not a manifest of this program's backups.
  static std::optional<ArchiveManifest> parse(const QString& text);
};

// Archive backups: one zip file holding the databases of a company, or those of the program
// folder (the program settings), with a manifest. A backup is written under a temporary name,
// read back in full, and only then takes the archive's name, so the previous backup stays
// whole until the new one is known good. A restore checks the whole archive before it
// replaces anything and replaces the files as one set.
class ArchiveBackup {
 public:
  static QString archiveName() { return QStringLiteral("MyBack.Zip"); }
  static QString manifestName() { return QStringLiteral("QvBackup.manifest"); }
  static QString archivePath(const QString& folder);

  struct Outcome {
    bool done = false;
    QString message;  // what happened, for the user
  };
  static Outcome backupCompany(const QString& company, const QString& folder);
  static Outcome backupSettings(const QString& folder);

  // The archive's manifest, or nullopt with the reason in error.
  static std::optional<ArchiveManifest> readManifest(const QString& archive, QString* error);
  // Restores an archive whose manifest holds the expected kind. The screen asks first, showing
  // the manifest it read; given as `agreed`, the archive must still hold that backup. Only the
  // databases the manifest lists are restored, each a plain file that opens as a database,
  // all of them together and only when the disk has room for them.
  static Outcome restore(const QString& archive, ArchiveManifest::Holds expected,
                         const std::optional<ArchiveManifest>& agreed = std::nullopt);

  static QString restoreQuestion(const ArchiveManifest& manifest, const QString& archive);
  static QString noFolderMessage();
  static QString noArchiveMessage(const QString& archive);

 private:
  static Outcome backup(const QString& sourceFolder, ArchiveManifest manifest,
                        const QString& folder);
};

}  // namespace qv::backup
