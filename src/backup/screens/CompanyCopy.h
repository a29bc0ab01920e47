#pragma once

#include <QPointer>
#include <QString>
#include <vector>

#include "platform/forms/Form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qv::forms {
class ListBox;
}

namespace qv::backup {

// The company-copy screen, the first screen of the backup utility: a click on a company (or
// on the program folder's databases or files) copies it into a folder of the same name at the
// backup location; a click on a folder found there copies it back into the program folder.
class CompanyCopy : public qv::forms::Form {
  Q_OBJECT

 public:
  CompanyCopy();

  static QString helpText(int index);  // the five texts of the help frame, 0 to 4

 protected:
  void load() override;
  void exitByWindowBox() override;

 private:
  void chooseDrive();
  void locationChanged();
  void backupClicked();
  void restoreClicked();
  void screenBusy();
  void screenReady();
  void showHelp();
  void hideHelp();
  void goToArchive();
  void goToRepair();
  void exitProgram();
  bool noDiskListed() const;

  qv::forms::ListBox* backupList_;   // what can be backed up
  qv::forms::ListBox* restoreList_;  // the folders at the backup location
  qv::forms::ListBox* driveList_;    // the backup drives offered
  QLineEdit* locationBox_;           // the backup location
  std::vector<QLabel*> labels_;      // captions, the two banners, the help texts
  QLabel* switchBanner_;
  QPushButton* archiveButton_;
  QPushButton* repairButton_;
  QPushButton* exitButton_;
  QPushButton* helpButton_;
  QGroupBox* helpFrame_;
  QPushButton* doneButton_;
  QString lastDrive_;
  int helpLeft_ = 0;
  QPointer<QWidget> busyFocus_;  // the control the user worked from when the copy began
};

}  // namespace qv::backup
