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

// The company's payroll deductions: W-2 type, the ledger account the withheld amounts post to,
// default units, weight and amount, and the pre-tax flags. Deductions are never deleted, only
// hidden.
class DeductionSetup : public CodeSetupScreen {
  Q_OBJECT

 public:
  DeductionSetup();

  static QString caption(const QString& company);

  qv::forms::ComboBox* nameBox;  // ComboDefaultDeductions
  qv::forms::ComboBox* typeBox;  // ComboTypeofDeduction
  QLabel* explanationLabel;      // Label23
  // showOption (OShow), hideOption (OHide) and the account pickers are the base's.
  qv::forms::TextBox* unitsBox;   // DefaultUnits
  qv::forms::TextBox* weightBox;  // DefaultWeight
  qv::forms::TextBox* amountBox;  // DefaultAmount
  QCheckBox* federalBox;          // CheckEFederal
  QCheckBox* stateBox;            // CheckEState
  QCheckBox* ficaBox;             // CheckEFICA
  QCheckBox* fed940Box;           // Check5
  QCheckBox* state940Box;         // Check6
  QPushButton* updateButton;      // cDeductionsUpdate
  QPushButton* exitButton;        // cDeductionsReturn

  void ComboDefaultDeductions_Click();
  void cDeductionsUpdate_Click();
  void cDeductionsReturn_Click();

 protected:
  void load() override;

 private:
  void LoadDeductionNames();
  void ClearDeductionScreen();
  void showType(int index);

  bool box14_ = false;
};

}  // namespace qv::payroll
