#pragma once

#include <QString>
#include <memory>

#include "payroll/paychecks/PaycheckChecks.h"
#include "platform/forms/Form.h"

class QLabel;
class QPushButton;

namespace qv::forms {
class ComboBox;
}
namespace qv::report {
class ReportControl;
}

namespace qv::payroll {

// "Batch Payroll Check Printing": the checks of the posted paychecks of one payroll date,
// pay-from account and range of check numbers, printed in one run through the laser check
// templates. Opened from the payroll menu's "Print Group Checks"; E&xit goes back to it.
class TimeSheetGroupChecks : public qv::forms::Form {
  Q_OBJECT

 public:
  TimeSheetGroupChecks();
  ~TimeSheetGroupChecks() override;

  static QString caption(const QString& company);

  qv::forms::ComboBox* dateList;                             // MyDate1
  qv::forms::ComboBox* accountTypeList;                      // Combo6
  qv::forms::ComboBox* accountList;                          // Combo5
  qv::forms::ComboBox* firstCheckList;                       // ComboFirstCheck
  qv::forms::ComboBox* lastCheckList;                        // ComboLastCheck
  QPushButton* printButton;                                  // cPrint
  QPushButton* exitButton;                                   // cExit
  QLabel* progressBanner;                                    // Label2
  std::unique_ptr<qv::report::ReportControl> reportControl;  // CrystalReport1

  void cPrint_Click();
  void cExit_Click();

 protected:
  void load() override;
  void exitByWindowBox() override;

 private:
  void fillBatchDates();
  void fillBatchAccounts();
  void fillBatchCheckRange();
  void showProgress(const QString& text);

  BatchCheckFiles files_;
};

}  // namespace qv::payroll
