#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qv::archive {
class CopyMark;
}

namespace qv::backup {

// A copy of a folder's databases as they were at one moment, for a backup to read instead of
// the live files: the files are held under their read locks together (ReadHolds) only while
// each is copied whole into a work folder of the backup's own, so that saves wait no longer
// than the copy, and a save that lands later changes nothing the backup reads.
//
// The work folder (".QvBackup-snapshot-XXXXXX", readable by its owner alone) is made in the
// system's folder for temporary files, or, when that has no room for the copies, in the spare
// folder given (the backup's own folder); never in a folder of the program. It goes with the
// snapshot; one left by a backup that was killed is removed by tidy(), which the utility runs
// as it starts and each snapshot runs where it is made.
class Snapshot {
 public:
  // The bytes copied so far of the whole, and the file being copied.
  using Progress =
      std::function<void(const QString& file, std::uint64_t done, std::uint64_t total)>;

  // Copies the named files of the folder; the databases among them under one hold. Throws
  // TransferError: transfer::InUse when saves keep a file locked longer than the wait allows,
  // transfer::DiskFull when no place has room for the copies, or what a failed copy met.
  Snapshot(const QString& folder, const QStringList& names, const QString& spareFolder,
           const Progress& progress = {});
  // Only the work folder, held (path() names each copy to come); take() copies the files, as the
  // constructor above does, each file's mark (when given) told how far its copy has come, so that
  // its copy can be read as it grows. Throws as the constructor above does.
  struct Later {};
  Snapshot(const QString& folder, const QStringList& names, const QString& spareFolder, Later);
  void take(const Progress& progress = {},
            const std::vector<std::shared_ptr<qv::archive::CopyMark>>& marks = {});
  ~Snapshot();
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  // The copy of a file of the folder.
  QString path(const QString& name) const;
  // How long the files were held (saves waited at most this long for the copy).
  double heldSeconds() const;
  // When the hold began: seconds on the system's steady clock (the same in every process).
  double heldAt() const;
  // The work folder the copies are in.
  QString workFolder() const;
  // Removes the copies, which nothing may read any more (failures ignored: the work folder's
  // removal, or the next tidy, takes what is left). The work folder stays, held, until the
  // snapshot goes.
  void removeCopies();

  static QString workPrefix() { return QStringLiteral(".QvBackup-snapshot-"); }
  // Removes the work folders of snapshots no backup holds any more from a folder (by default
  // the system's folder for temporary files).
  static void tidy(const QString& folder = {});
  // The system's folder for temporary files.
  static QString temporaryFolder();
  // Called with a new work folder between its making and its hold (tests: another backup's
  // tidy() at that moment).
  static void setMadeObserver(std::function<void(const QString& work)> observer);
  // Called after each run of a file's copy with the bytes copied so far; what it gives other
  // than 0 fails the copy there as that error would (tests: a copy cut short). None by default.
  using RunObserver = std::function<int(const QString& name, std::uint64_t copied)>;
  static void setRunObserver(RunObserver observer);

 private:
  void copyAll(const Progress& progress,
               const std::vector<std::shared_ptr<qv::archive::CopyMark>>& marks);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qv::backup
