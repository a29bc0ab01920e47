#pragma once

#include <QString>
#include <QStringList>

namespace qv::backup {

// Copying companies, the program folder's databases or its files to a backup location and
// back, as plain copies: location/<entry>/<file>. A backup or restore replaces the files of
// its entry as one set (all or none) and leaves every other file and folder as it was.
class CompanyCopyRule {
 public:
  static QString defaultDatabases() { return QStringLiteral("!Default_Databases"); }
  static QString programFiles() { return QStringLiteral("!Program_Files_Backup"); }
  static QString noDisk() { return QStringLiteral("No disk"); }

  // What can be backed up: the two program-folder entries and every company folder.
  static QStringList backupEntries();
  // The folders at a backup location; "No disk" alone when it cannot be listed.
  static QStringList locationFolders(const QString& location);

  struct Outcome {
    bool done = false;
    QString message;  // what the user is told: what was copied, or what went wrong
  };
  static Outcome backup(const QString& entry, const QString& location);
  static Outcome restore(const QString& entry, const QString& location);

  static QString backupQuestion(const QString& entry, const QString& location);
  static QString restoreQuestion(const QString& entry, const QString& location);
  static QString noDiskBackupMessage(const QString& location);
  static QString noDiskRestoreMessage(const QString& location);
  static QString noLocationMessage();
  static QString lockedMessage();

 private:
  static QString driveOf(const QString& location);
};

}  // namespace qv::backup
