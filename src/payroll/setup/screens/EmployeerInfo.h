#pragma once

#include <QString>
#include <array>

#include "payroll/setup/EmployerInfoRecord.h"
#include "platform/forms/Form.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace qv::forms {
class ComboBox;
class TabStrip;
class TextBox;
}  // namespace qv::forms

namespace qv::payroll {

// The employer information for W-2 filing, on two pages: the employer's own data, and the
// submitter data for magnetic reporting. Update checks, normalises and stores the record;
// Cancel shows the stored record again; Exit returns to the payroll menu, asking first when
// the boxes hold changes not saved.
class EmployeerInfo : public qv::forms::Form {
  Q_OBJECT

 public:
  enum Page { EmployerPage, SubmitterPage };

  EmployeerInfo();

  static QString caption(const QString& company);

  qv::forms::TabStrip* pages;  // SSTab2
  qv::forms::ComboBox* agentTypeBox;
  QLabel* agentEinLabel;     // Label47(1)
  QLabel* employerEinLabel;  // Label47(2)
  qv::forms::TextBox* agentEinBox;
  qv::forms::TextBox* employerEinBox;
  qv::forms::TextBox* otherEinBox;
  QCheckBox* terminatingBox;
  std::array<qv::forms::TextBox*, 3> nameBoxes;
  std::array<qv::forms::TextBox*, 3> locationBoxes;
  std::array<qv::forms::TextBox*, 3> deliveryBoxes;
  std::array<qv::forms::TextBox*, 3> cityBoxes;
  std::array<qv::forms::ComboBox*, 4> stateBoxes;  // 3: where the employer files taxes
  std::array<qv::forms::TextBox*, 3> zipBoxes;
  std::array<qv::forms::TextBox*, 3> zipExtensionBoxes;
  qv::forms::ComboBox* employmentCodeBox;
  qv::forms::TextBox* stateEinBox;
  qv::forms::TextBox* submitterEinBox;
  qv::forms::TextBox* pinBox;  // masked
  QCheckBox* resubmittingBox;
  qv::forms::TextBox* tlcnBox;
  qv::forms::TextBox* contactNameBox;
  qv::forms::TextBox* contactPhoneBox;
  qv::forms::TextBox* contactExtensionBox;
  qv::forms::TextBox* contactEMailBox;
  qv::forms::TextBox* contactFaxBox;
  qv::forms::ComboBox* notificationBox;
  qv::forms::ComboBox* preparerBox;
  std::array<QPushButton*, 3> fillButtons;  // 1 and 2 are used
  QPushButton* updateButton;                // cEINUpdate
  QPushButton* cancelButton;                // cEINCancel
  QPushButton* exitButton;                  // cEINExit

  void cEINUpdate_Click();
  void cEINCancel_Click();
  void cEINExit_Click();
  void ComboAgentType_Click();
  void Command1_Click(int index);

 protected:
  void load() override;
  bool entryInProgress() const override;
  void exitByWindowBox() override;

 private:
  void FillStateLists();
  void LoadEmployerInfo();
  void showBoxes(const EmployerInfoRecord::Boxes& boxes);
  EmployerInfoRecord::Boxes readBoxes() const;
  void showEmployerEin(bool shown);
  void leave();

  QString payrollDb_;
  EmployerInfoRecord::Boxes shown_;
};

}  // namespace qv::payroll
