#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/archive/ZipArchive.h"

namespace qv::backup {

// What an archive backup holds, as its manifest tells it.
struct ArchiveManifest {
  enum class Holds { Company, ProgramSettings };
  Holds holds = Holds::Company;
  QString company;      // the company folder, for a company backup
  QString written;      // when, "yyyy-MM-dd hh:mm:ss"
  QString dataVersion;  // the installation's data version then
  QStringList files;
  // The databases the backup found whole as it archived them, each with this installation's
  // seal (an HMAC under the key only the installation holds) over its name and the digest of its
  // entry as the archive holds it, each block of which inflated to the very bytes found whole
  // as it was made. A restore on the same installation that reads an entry of that digest need
  // not check its bytes page by page again; a seal it cannot verify vouches for nothing.
  struct Checked {
    QString file;
    quint64 size = 0;
    QByteArray seal;
    bool operator==(const Checked&) const = default;
  };
  QList<Checked> checked;

  // The mark of a file, or nullptr.
  const Checked* markOf(const QString& file) const;
  // The seal of a file of that name and digest under a key.
  static QByteArray seal(const QByteArray& key, const QString& file,
                         const qv::archive::ContentDigest& digest);
  QString text() const;
  // Nullopt when the text is not a manifest of this program's backups.
  static std::optional<ArchiveManifest> parse(const QString& text);
};

// Archive backups: one zip file holding the databases of a company, or those of the program
// folder (the program settings), with a manifest. A backup reads a snapshot of the files (all
// of them copied at one moment under their read locks, Snapshot), so that saves wait only for
// the copy and a save landing later changes nothing the backup reads; the archive is written
// from the snapshot under a temporary name, each copy deflated as it grows (each block of an
// entry inflated again against the snapshot's bytes as it is made), the copies removed once
// nothing reads them; flushed, read back (every byte of its headers, manifest and
// directory against the bytes written, each entry's compressed bytes against the stream made,
// the manifest inflated) and only then takes the archive's name, so the previous backup stays
// whole until the new one is known good. A
// restore checks the whole archive before it replaces anything and replaces the files as one
// set, holding each database it replaces under the engine's write lock (WriteHold).
class ArchiveBackup {
 public:
  static QString archiveName() { return QStringLiteral("MyBack.Zip"); }
  static QString manifestName() { return QStringLiteral("QvBackup.manifest"); }
  static QString archivePath(const QString& folder);

  struct Outcome {
    bool done = false;
    QString message;  // what happened, for the user
    // A backup: how long the files were held for the snapshot (what a save waited at most),
    // from when (seconds on the system's steady clock).
    double heldSeconds = 0;
    double heldAt = 0;
  };
  // How far a backup has come, for its wait window: what it is doing to which file ("Copying
  // CompanyDefault.MDB") and the share of the whole backup done, 0 to 100.
  using Progress = std::function<void(const QString& doing, int percent)>;
  static Outcome backupCompany(const QString& company, const QString& folder,
                               const Progress& progress = {});
  static Outcome backupSettings(const QString& folder, const Progress& progress = {});

  // The archive's manifest, or nullopt with the reason in error: an archive the restore would
  // refuse for what it holds is refused here, before the user is asked.
  static std::optional<ArchiveManifest> readManifest(const QString& archive, QString* error);
  // Restores an archive whose manifest holds the expected kind. The screen asks first, showing
  // the manifest it read; given as `agreed`, the archive must still hold that backup. Only the
  // databases the manifest lists are restored, and only those a company (or the program
  // folder) of this program holds, each a plain file that is the database its name says, whole,
  // all of them together and only when the disk has room for them.
  static Outcome restore(const QString& archive, ArchiveManifest::Holds expected,
                         const std::optional<ArchiveManifest>& agreed = std::nullopt);

  static QString restoreQuestion(const ArchiveManifest& manifest, const QString& archive);
  // Removes what a backup cut off left in a folder (its new archive, and the file the archive
  // library writes that into first), unless a backup is writing there now, and the snapshots
  // killed backups left there and in the system's folder for temporary files. For the start-up.
  static void tidyFolder(const QString& folder);
  // The longest manifest a backup of this program writes, with room to spare.
  static constexpr std::size_t kManifestLimit = 256 * 1024;
  static QString noFolderMessage();
  static QString noArchiveMessage(const QString& archive);
  // Called as a backup's new archive has been written (`archive` is the file), before it is
  // flushed and read back (tests change it there, as the disk might hand it back). None by
  // default.
  static void setWrittenObserver(std::function<void(const QString& archive)> observer);

 private:
  static Outcome backup(const QString& sourceFolder, ArchiveManifest manifest,
                        const QString& folder, const Progress& progress);
};

}  // namespace qv::backup
