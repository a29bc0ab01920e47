#pragma once

#include <QString>

#include "platform/forms/Form.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qv::payroll {

// Finds stored paychecks of the current company by check number or by the time-sheet
// reference of a pay line, and lists them; changes nothing. Only one side is offered at a
// time: the side whose box has the focus and holds text.
class PayrollSearch : public qv::forms::Form {
  Q_OBJECT

 public:
  PayrollSearch();

  static QString caption(const QString& company);

  QLabel* checkLabel;            // Label1(0)
  QLineEdit* checkBox;           // Text1
  QPushButton* checkButton;      // Command1
  QListWidget* checkList;        // List1
  QLabel* referenceLabel;        // Label1(1)
  QLineEdit* referenceBox;       // Text2
  QPushButton* referenceButton;  // Command2
  QListWidget* referenceList;    // List2
  QPushButton* exitButton;       // Command3

  void Command1_Click();
  void Command2_Click();
  void Command3_Click();

 protected:
  void load() override;
  void exitByWindowBox() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void offerCheckSide();
  void offerReferenceSide();
  QString payrollDb_;
};

}  // namespace qv::payroll
