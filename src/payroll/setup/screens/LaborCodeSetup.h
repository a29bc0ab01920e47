#pragma once

#include <QString>

#include "payroll/setup/screens/CodeSetupScreen.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace qv::forms {
class ComboBox;
class TextBox;
}  // namespace qv::forms

namespace qv::payroll {

// The company's labor codes: W-2 category, pay method, the ledger account the wages post to,
// default rate, hours and units, and the tax-base exclusions. A code used by an employee or a
// stored paycheck is hidden instead of deleted.
class LaborCodeSetup : public CodeSetupScreen {
  Q_OBJECT

 public:
  LaborCodeSetup();

  static QString caption(const QString& company);

  qv::forms::ComboBox* codeBox;      // ComboLaborCode
  qv::forms::ComboBox* categoryBox;  // ComboTypeofPay
  QLabel* explanationLabel;
  qv::forms::ComboBox* payMethodBox;  // ComboPmtType
  // showOption (OPShow), hideOption (OPHide) and the account pickers are the base's.
  qv::forms::TextBox* rateBox;   // DefaulPAmount
  qv::forms::TextBox* hoursBox;  // DefaulPUnits
  qv::forms::TextBox* unitsBox;  // DefaulPWeight
  QCheckBox* excludeFederalBox;  // CheckExcludeFederal
  QCheckBox* excludeStateBox;    // CheckExcludeState
  QCheckBox* excludeFicaBox;     // CheckExcludeFICA
  QCheckBox* exemptFed940Box;    // Check5
  QCheckBox* exemptState940Box;  // Check6
  QCheckBox* box14Box;           // CheckP14
  QPushButton* updateButton;     // cLaborUpdate
  QPushButton* deleteButton;     // cLaborDelete
  QPushButton* exitButton;       // cLaborReturn

  void ComboLaborCode_Click();
  void ComboLaborCode_LostFocus();
  void ComboTypeofPay_Click();
  void cLaborUpdate_Click();
  void cLaborDelete_Click();
  void cLaborReturn_Click();

 protected:
  void load() override;

 private:
  void FillLaborCodeList();
  void ClearLaborCodeScreen();

  bool newCode_ = false;
};

}  // namespace qv::payroll
