#pragma once

#include <QString>

#include "platform/forms/Form.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qv::forms {
class ComboBox;
class TextBox;
}  // namespace qv::forms

namespace qv::payroll {

class DistributionBoxes;

// The company's labor codes: W-2 category, pay method, the ledger account the wages post to,
// default rate, hours and units, and the tax-base exclusions. A code used by an employee or a
// stored paycheck is hidden instead of deleted.
class LaborCodeSetup : public qv::forms::Form {
  Q_OBJECT

 public:
  LaborCodeSetup();

  static QString caption(const QString& company);

  qv::forms::ComboBox* codeBox;      // ComboLaborCode
  qv::forms::ComboBox* categoryBox;  // ComboTypeofPay
  QLabel* explanationLabel;
  qv::forms::ComboBox* payMethodBox;  // ComboPmtType
  QRadioButton* showOption;           // OPShow
  QRadioButton* hideOption;           // OPHide
  DistributionBoxes* distribution;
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
  void exitByWindowBox() override;

 private:
  void FillLaborCodeList();
  void ClearLaborCodeScreen();

  QString payrollDb_, booksDb_;
  QString loadedCode_;
  bool newCode_ = false;
};

}  // namespace qv::payroll
