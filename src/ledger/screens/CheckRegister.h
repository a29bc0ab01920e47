#pragma once

#include <QString>
#include <memory>

#include "ledger/RegisterRules.h"
#include "platform/forms/Form.h"

class QLabel;
class QPushButton;

namespace qv::db {
class Database;
}
namespace qv::forms {
class ComboBox;
class TextBox;
}  // namespace qv::forms
namespace qv::report {
class ReportControl;
}

namespace qv::ledger {

// The monthly register of a bank account (check register) or of a loan (draws and payments),
// with its opening balance.
class CheckRegister : public qv::forms::Form {
  Q_OBJECT

 public:
  CheckRegister();
  ~CheckRegister() override;

  qv::forms::ComboBox *accountTypeCombo, *accountCombo;
  qv::forms::TextBox *dateBox, *endDateBox;
  QLabel *instructionLabel, *exitingLabel;
  QPushButton *reportButton, *exitButton;
  qv::report::ReportControl& report() { return *report_; }

  qv::basic::Money OpeningBalance;
  QString CompanyBooksPath;

  void FillRegisterAccountList();
  void Text1_LostFocus();
  void RegisterMonthWindow();
  void cReport_Click();
  void PrintRegister();
  void cExit_Click();

 protected:
  void load() override;
  void onUnload() override;
  void exitByWindowBox() override;

 private:
  void buildControls();

  std::shared_ptr<qv::db::Database> books_;
  std::unique_ptr<qv::report::ReportControl> report_;
  RegisterKind lastKind_ = RegisterKind::Check;
};

}  // namespace qv::ledger
