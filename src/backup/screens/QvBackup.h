#pragma once

#include <QString>
#include <functional>

#include "backup/ArchiveBackup.h"

#include "platform/forms/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv::forms {
class ListBox;
}

namespace qv::backup {

// The archive screen ("Backup and Restore"): a click on a company backs up its databases
// into the archive MyBack.Zip of the chosen backup folder; the program settings (the
// program folder's databases) are backed up the same way; each kind is restored from the
// archive after its contents are shown and the user agrees.
class QvBackup : public qv::forms::Form {
  Q_OBJECT

 public:
  QvBackup();

  static QString helpText(int index);  // the five help texts, top to bottom

 protected:
  void load() override;
  void exitByWindowBox() override;

 private:
  void backupCompany();
  void backupSettings();
  void restoreCompany();
  void restoreSettings();
  using Write =
      std::function<ArchiveBackup::Outcome(const QString&, const ArchiveBackup::Progress&)>;
  void backup(const QString& question, const Write& write);
  // The banner of a backup at work: what it does and the share of it done.
  void showProgress(const QString& doing, int percent);
  void restore(ArchiveManifest::Holds expected);
  void chooseFolder();
  void goToRepair();
  void goToCopy();
  void exitProgram();
  QString archiveFolder();
  void hideBanners();

  QLabel* listHeading_;
  qv::forms::ListBox* companyList_;
  QLabel* folderCaption_;
  QLineEdit* folderBox_;
  QPushButton* browseButton_;
  QPushButton* copyButton_;
  QPushButton* restoreButton_;
  QPushButton* exitButton_;
  QPushButton* repairButton_;
  QPushButton* settingsBackupButton_;
  QPushButton* settingsRestoreButton_;
  QLabel* backupBanner_;
  QLabel* restoreBanner_;
};

}  // namespace qv::backup
