#pragma once

#include <QString>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "payroll/paychecks/PaycheckController.h"
#include "platform/forms/Form.h"
#include "platform/forms/UnsavedWork.h"

class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace qv::forms {
class ComboBox;
class TabStrip;
class TextBox;
}  // namespace qv::forms

namespace qv::payroll {

class PayLineGrid;

// The paycheck screen "Time Sheet Entry": one paycheck at a time over the paycheck
// controller, which holds the paycheck and its rules. The screen reads its boxes into the
// controller and shows what the controller holds after each step.
class TimeSheet : public qv::forms::Form {
  Q_OBJECT

 public:
  TimeSheet();
  ~TimeSheet() override;

  PaycheckController& paycheck() { return *paycheck_; }

  // Tab 0: the employee, the dates and the mode buttons.
  qv::forms::TabStrip* tabs = nullptr;                 // SSTab1
  QGroupBox* employeeFrame = nullptr;                  // Frame1
  QGroupBox* datesFrame = nullptr;                     // Frame2
  QGroupBox* shownFrame = nullptr;                     // Frame4
  qv::forms::ComboBox* idPicker = nullptr;             // Combo1
  qv::forms::ComboBox* firstLastPicker = nullptr;      // Combo2
  qv::forms::ComboBox* lastFirstPicker = nullptr;      // Combo3
  qv::forms::TextBox* typedIdBox = nullptr;            // Text10
  qv::forms::ComboBox* storedCheckPicker = nullptr;    // Combo4
  qv::forms::ComboBox* storedSequenceList = nullptr;   // Combo5
  QLabel* checkDateLabel = nullptr;                    // Label2(8)
  qv::forms::TextBox* checkDateBox = nullptr;          // MyDate1
  qv::forms::TextBox* periodEndBox = nullptr;          // MyDate2
  qv::forms::TextBox* periodBeginBox = nullptr;        // MyDate3
  qv::forms::TextBox* yearBox = nullptr;               // Text9
  std::array<qv::forms::TextBox*, 8> employeeBoxes{};  // Text1 .. Text8
  QPushButton* addButton = nullptr;                    // cTSAdd
  std::vector<QPushButton*> cancelButtons;             // cTSCancel(0..5)
  std::vector<QPushButton*> deleteButtons;             // cTSDelete(0..2)
  std::vector<QPushButton*> exitButtons;               // cTSExit(0..2)
  QPushButton* recomputeButton = nullptr;              // cRPay, never shown

  // Tabs 1 to 3: the line grids.
  PayLineGrid* regularGrid = nullptr;                // RegPayGrid
  PayLineGrid* otherGrid = nullptr;                  // OtherPayGrid
  PayLineGrid* deductionGrid = nullptr;              // OtherDeductionsGrid
  qv::forms::TextBox* totalRegularPayBox = nullptr;  // TTotalRegPay
  qv::forms::TextBox* ratePerHourBox = nullptr;      // TRatePerHour
  qv::forms::TextBox* minimumWageBox = nullptr;      // TMinWage
  qv::forms::TextBox* toMinimumWageBox = nullptr;    // TTotMinWage

  // Tab 4: the figures, manual taxes, pay-from account and Update.
  std::map<QString, QLabel*> figureLabels;                           // Label6 .. Label42
  QLabel* checkDateShown = nullptr;                                  // Label40
  std::array<qv::forms::TextBox*, ManualTaxCount> manualTaxBoxes{};  // FedOR .. EICOR
  qv::forms::ComboBox* accountTypeBox = nullptr;                     // Combo6
  qv::forms::ComboBox* payFromGroupBox = nullptr;                    // ComboGroup
  qv::forms::TextBox* checkNumberBox = nullptr;                      // Text17
  qv::forms::TextBox* changeDateBox = nullptr;                       // Text11
  qv::forms::TextBox* accountBalanceBox = nullptr;                   // TAccountBalance
  QCheckBox* printCheckBox = nullptr;                                // Check1
  QCheckBox* postTransactionBox = nullptr;                           // Check2
  QCheckBox* hiddenOptionBox = nullptr;                              // Check3
  QPushButton* updateButton = nullptr;                               // cTSUpdate
  qv::forms::TextBox* hoursWorkedBox = nullptr;                      // tH2Worked
  qv::forms::TextBox* hoursOfferedBox = nullptr;                     // tH2Offered
  QCheckBox* overriddenBox = nullptr;                                // CheckOverride
  std::array<QLabel*, 2> h2aLabels{};                                // LabelH2(0), LabelH2(1)

  void cTSAdd_Click();
  void cTSCancel_Click(int index);
  void cTSExit_Click(int index);
  void cRPay_Click();
  void cTSUpdate_Click();
  void cTSDelete_Click(int index);

 protected:
  void load() override;
  bool entryInProgress() const override;
  void exitByWindowBox() override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void buildEmployeeTab(QWidget* page);
  void buildGridTabs();
  void buildCheckTab(QWidget* page);
  // Places the grids, the editors' and lists' column lefts and the employee frames by the
  // tab's measures.
  void layGrids();
  QBoxLayout* gridRow(PayLineGrid* grid);
  void fillPickers();
  void employeeChosen(bool chosen);
  // Before another employee or stored check is shown over work typed since the paycheck was
  // shown: asked, and No (the default) keeps the work and what it is for.
  bool mayShowAnother();
  QStringList shownWork() const;
  void typedIdLeft();
  void tabChanged();
  void checkDateLeft();
  void manualTaxLeft(ManualTax box);
  void minimumWageLeft();
  void showMode();
  // Every way to the next paycheck (Add, Cancel, Update) ends here: what the screen holds of
  // its own starts as a new paycheck's, the rest shows the controller's new paycheck.
  void showNewRecord();
  void showPaycheck();
  void showEmployee();
  void showFigures();
  void showTotals();
  void showGrids();
  void showPayFrom();
  void showDates();
  void listStoredChecks();
  void storedCheckChosen();
  void printCheck(const PaycheckRecord& stored, const PaycheckSaveResult& saved);
  bool focusMoves() const { return isVisible(); }

  std::unique_ptr<PaycheckController> paycheck_;
  std::map<PayLineGrid*, QBoxLayout*> gridRows_;
  bool settingTab_ = false;
  QString minimumWageOnEntry_;  // the minimum wage as its box was entered
  QString lastTypedId_;
  QString companyCaption_;
  qv::forms::UnsavedWork work_;
  int shownCheckIndex_ = -1;  // the stored check on the screen, in the picker
};

}  // namespace qv::payroll
