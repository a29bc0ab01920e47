#pragma once

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "payroll/batch/TimeSheetBatchSheet.h"
#include "platform/forms/Form.h"
#include "platform/forms/UnsavedWork.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace qv::forms {
class ListBox;
class TabStrip;
class TextBox;
}  // namespace qv::forms

namespace qv::report {
class ReportControl;
}

namespace qv::payroll {

class PayLineGrid;

// "Auto Time Sheet Entry": batch time sheets prepared ahead of the pay date, one per employee
// and check date, in the company's batch time-sheet database. The sheet and its rules are a
// TimeSheetBatchSheet; the screen reads its boxes into it and shows what it holds.
class TimeSheetAuto : public qv::forms::Form {
  Q_OBJECT

 public:
  enum class Tab { Employee = 0, TimeSheet = 1, OtherPay = 2, Deductions = 3, CheckUpdate = 4 };

  TimeSheetAuto();
  ~TimeSheetAuto() override;

  TimeSheetBatchSheet& sheet() { return *sheet_; }

  qv::forms::TabStrip* tabs = nullptr;               // SSTab1
  std::array<QLabel*, 2> h2aLabels{};                // LabelH2(0), LabelH2(1)
  qv::forms::TextBox* hoursWorkedBox = nullptr;      // tH2Worked
  qv::forms::TextBox* hoursOfferedBox = nullptr;     // tH2Offered
  QCheckBox* overriddenBox = nullptr;                // CheckOverride
  qv::forms::TextBox* checkDateBox = nullptr;        // Text1
  qv::forms::ListBox* dateList = nullptr;            // List1
  qv::forms::TextBox* employeeIdBox = nullptr;       // Text10
  qv::forms::TextBox* employeeNameBox = nullptr;     // Text2
  qv::forms::TextBox* yearBox = nullptr;             // Text9, hidden
  PayLineGrid* regularGrid = nullptr;                // RegPayGrid
  PayLineGrid* otherGrid = nullptr;                  // OtherPayGrid
  PayLineGrid* deductionGrid = nullptr;              // OtherDeductionsGrid
  QPushButton* updateButton = nullptr;               // cTSUpdate
  QPushButton* worksheetButton = nullptr;            // cTSHRUnit
  std::vector<QPushButton*> cancelButtons;           // cTSCancel(0..5)
  std::vector<QPushButton*> deleteButtons;           // cTSDelete(0..2)
  std::vector<QPushButton*> exitButtons;             // cTSExit(0..2)
  qv::forms::TextBox* totalRegularPayBox = nullptr;  // TTotalRegPay
  qv::forms::TextBox* ratePerHourBox = nullptr;      // TRatePerHour
  qv::forms::TextBox* minimumWageBox = nullptr;      // TMinWage
  qv::forms::TextBox* toMinimumWageBox = nullptr;    // TTotMinWage

  void List1_Click();
  void cTSUpdate_Click();
  void cTSCancel_Click();
  void cTSDelete_Click();
  void cTSExit_Click();
  void cTSHRUnit_Click();

  // The worksheet's report control (its last report, for tests).
  qv::report::ReportControl& report() { return *report_; }

 protected:
  void load() override;
  void exitByWindowBox() override { cTSExit_Click(); }
  // A sheet with lines typed and not saved: the window box asks before it goes.
  bool entryInProgress() const override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BatchDateList();
  void checkDateChanged();
  void employeeIdChanged();
  void employeeIdEntered();
  void employeeIdLeft();
  // Tells once for the chosen employee that an in-active employee's sheet makes no check.
  void tellInactiveEmployee();
  void tabClicked();
  void showSheet();
  void showNewSheet();
  // Every way to the next sheet (Update, Cancel, Delete) ends here: nobody chosen, the sheet
  // blank, the date kept for the next employee.
  void showNewRecord();
  // Before another sheet is loaded over lines typed since this one was shown: asked, and No
  // (the default) keeps the sheet and the box that would have changed it takes back its text.
  bool mayLeaveSheet();
  void setIdQuietly(const QString& text);
  void showTotals();
  void showHours();
  void warnIncompleteLines();
  void resetCaption();
  void minimumWageLeft();
  void hoursOfferedLeft();
  QString employeeCaption() const;

  std::unique_ptr<TimeSheetBatchSheet> sheet_;
  std::unique_ptr<qv::report::ReportControl> report_;
  QString company_, companyFolder_, payrollDb_, batchDb_, h2aDb_;
  std::optional<qv::basic::Date> yearBegin_, yearEnd_;
  bool exitInProgress_ = false;
  bool settingId_ = false;
  bool settingDate_ = false;
  // What the ID and date boxes showed for the sheet on the screen.
  QString idShown_, dateShown_;
  qv::forms::UnsavedWork work_;
  // The in-active employee last told of (0: none).
  long long inactiveTold_ = 0;
  QString minimumWageOnEntry_;  // the minimum wage as its box was entered
  qv::basic::Money offeredOnEntry_;
};

}  // namespace qv::payroll
