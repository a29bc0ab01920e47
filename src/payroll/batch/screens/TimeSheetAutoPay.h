#pragma once

#include <QString>
#include <memory>

#include "platform/forms/Form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace qv::forms {
class ComboBox;
class TextBox;
}  // namespace qv::forms

namespace qv::payroll {

class PaycheckController;

// "Batch Payroll Check Printing": every batch time sheet of one date posted as a paycheck.
// The user chooses the date, the pay-from account and the first check number and types the
// end of the pay period; Update checks that everything the sheets name still exists and opens
// the review, whose Process posts the date's sheets through a paycheck controller of its own.
class TimeSheetAutoPay : public qv::forms::Form {
  Q_OBJECT

 public:
  TimeSheetAutoPay();
  ~TimeSheetAutoPay() override;

  qv::forms::ComboBox* dateBox = nullptr;         // MyDate1
  qv::forms::ComboBox* accountTypeBox = nullptr;  // Combo6
  qv::forms::ComboBox* accountBox = nullptr;      // Combo5
  qv::forms::TextBox* firstCheckBox = nullptr;    // Text1
  QCheckBox* postBox = nullptr;                   // Check2
  QCheckBox* printBox = nullptr;                  // Check1, hidden
  qv::forms::TextBox* periodEndBox = nullptr;     // MyDate2
  QPushButton* updateButton = nullptr;            // cUpdate
  QPushButton* exitButton = nullptr;              // cExit
  QLabel* checkingBanner = nullptr;               // Label3
  QGroupBox* checkingFrame = nullptr;             // Frame1
  QGroupBox* reviewFrame = nullptr;               // Frame2
  QLabel* reviewDate = nullptr;
  QLabel* reviewAccountType = nullptr;
  QLabel* reviewAccount = nullptr;
  QLabel* reviewFirstCheck = nullptr;
  QLabel* reviewPrint = nullptr;
  QLabel* reviewPeriodEnd = nullptr;
  QPushButton* processButton = nullptr;       // cPProcess
  QPushButton* reviewCancelButton = nullptr;  // cPCancel

  void cUpdate_Click();
  void cPProcess_Click();
  void cPCancel_Click();
  void cExit_Click();

 protected:
  void load() override;
  void exitByWindowBox() override { cExit_Click(); }

 private:
  void FillPayFromGroups();
  void FillPostingDates();
  void ProposeFirstCheckNumber();
  // Puts the first number from the typed one on that no check of the account carries into the
  // box, telling the user when it differs; false when the books could not be read (told).
  bool PassOverCarriedFirstNumber();

  QString company_, booksDb_, payrollDb_, batchDb_, h2aDb_;
  std::unique_ptr<PaycheckController> paycheck_;
};

}  // namespace qv::payroll
