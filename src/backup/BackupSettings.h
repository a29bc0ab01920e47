#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace qv::backup {

// The backup utility's settings: the one row of table QvFlags in QvFlags.mdb of the program
// folder. BackupDrive is the backup location last chosen from the list of drives, Text2 the
// backup screen last switched to ("Copy" or "Not Used"), ArchiveFolder the folder of the
// archive backups.
struct BackupSettingsRow {
  QString backupDrive;
  QString text2;
  QString archiveFolder;
};

class BackupSettings {
 public:
  static QString fileName() { return QStringLiteral("QvFlags.mdb"); }
  static QString path();

  // Throws std::runtime_error, with a text for the user, when the database, its table or its
  // row is missing or BackupDrive or Text2 is empty (Null).
  static BackupSettingsRow read();
  // Stores one field of the row.
  static void write(const QString& field, const QString& value);

  static QString startFailureMessage(const QString& reason);

  // The installation's own key for the seals of its archive backups: 32 random bytes in the
  // hidden file .QvBackup.key of the program folder, readable by its owner alone, and in no
  // backup (the archives take only databases, the copies of the program folder's files no
  // hidden file). Made when `make` is set and there is none; nullopt when there is none, or it
  // cannot be read or made.
  static QString keyFileName() { return QStringLiteral(".QvBackup.key"); }
  static std::optional<QByteArray> archiveKey(bool make);
};

}  // namespace qv::backup
