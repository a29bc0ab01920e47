#pragma once

#include <QString>

#include "platform/forms/Form.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace qv::payroll {

// Checks the form of the employees' social security and INS numbers and lists the invalid
// ones and the ones employees share. Numbers that can be put into the stored form (blanks
// around them, nine digits without dashes) are offered for correction first; nothing is
// stored unless the user agrees.
class VerifySSN : public qv::forms::Form {
  Q_OBJECT

 public:
  VerifySSN();

  static QString caption(const QString& company);
  static QString explanation();

  QLabel* explanationLabel;       // Label1
  QLabel* invalidLabel;           // Label2(0)
  QListWidget* invalidList;       // List1
  QLabel* duplicateLabel;         // Label2(1)
  QListWidget* duplicateList;     // List2
  QLabel* duplicateInsLabel;      // Label2(2)
  QListWidget* duplicateInsList;  // List4
  QLabel* progressLabel;          // Label3
  QPushButton* verifyButton;      // cVerify
  QPushButton* exitButton;        // cExit

  void cVerify_Click();
  void cExit_Click();

 protected:
  void load() override;
  void exitByWindowBox() override;

 private:
  void progress(const QString& text);
  QString payrollDb_;
};

}  // namespace qv::payroll
