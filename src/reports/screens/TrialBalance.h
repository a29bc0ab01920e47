#pragma once

#include <QString>
#include <memory>

#include "platform/basic/Date.h"
#include "platform/forms/Form.h"
#include "platform/report/ReportControl.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv::db {
class Database;
}
namespace qv::forms {
class TextBox;
}

namespace qv::reports {

// The trial balance: the user sets a report start and end and prints the general or the
// detailed trial balance; "D&one" puts the report screen's windows back and returns to it.
class TrialBalance : public qv::forms::Form {
  Q_OBJECT

 public:
  enum class Kind { General, Detailed };

  TrialBalance();
  ~TrialBalance() override;

  static constexpr const char* InvalidDateMessage = "You entered an invalid date.";
  static constexpr const char* EndBeforeStartMessage =
      "The Ending Date has to be After the Starting Date";

  QLabel* instructionLabel;
  QLabel* startDateLabel;
  QLabel* endDateLabel;
  qv::forms::TextBox* startDateBox;
  qv::forms::TextBox* endDateBox;
  QPushButton* generalButton;   // &General
  QPushButton* detailedButton;  // &Detailed
  QPushButton* doneButton;      // D&one
  QPushButton* runButton;       // hidden: the run
  QLabel* creatingLabel;
  // The run's dates, never shown.
  QLineEdit *businessYearBeginBox, *storedBeginBox, *storedEndBox, *headingDate1Box,
      *headingDate2Box, *headingDate3Box;

  qv::report::ReportControl reportControl;

  Kind kind() const { return kind_; }

  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void cCalc_Click();
  void MyDate_Change(qv::forms::TextBox* box);
  void MyDate_LostFocus(qv::forms::TextBox* box);
  bool MyDate_KeyDown(qv::forms::TextBox* box, int key);

 protected:
  void load() override;
  void onUnload() override;
  void exitByWindowBox() override;

 private:
  qv::forms::TextBox* other(qv::forms::TextBox* box) const;
  void restoreWindows();

  QString company_;
  QString booksPath_, settingsPath_;
  std::shared_ptr<qv::db::Database> books_, settings_;
  Kind kind_ = Kind::General;
  bool loading_ = false;
  bool changing_ = false;
  bool restored_ = false;
};

}  // namespace qv::reports
