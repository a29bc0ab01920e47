#pragma once

#include <QString>

#include "platform/forms/Form.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace qv::payroll {

// Installs shipped tax-table versions: the installed tables on the left, every shipped version
// on the right; a click on a version installs it in place of the installed table of its name.
// An installed table that employees of the current company use is replaced only after the user
// agrees.
class QvTaxTableMaintenance : public qv::forms::Form {
  Q_OBJECT

 public:
  QvTaxTableMaintenance();

  QLabel* installedLabel;      // Label1
  QListWidget* installedList;  // ET
  QLabel* installedHelp;       // Label3
  QLabel* availableLabel;      // Label2
  QListWidget* availableList;  // AT
  QLabel* availableHelp;       // Label4
  QPushButton* exitButton;     // cExit

  void AT_Click(int row);
  void cExit_Click();

 protected:
  void load() override;
  void exitByWindowBox() override;

 private:
  QString taxDb_, updatesDb_;
};

}  // namespace qv::payroll
