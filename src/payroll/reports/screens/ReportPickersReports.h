#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>

#include "payroll/reports/DetailReportContext.h"
#include "payroll/reports/EmployeeListReports.h"
#include "payroll/reports/HoursUnitsReports.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QWidget;

namespace qv::forms {
class ComboBox;
}
namespace qv::report {
class ReportControl;
}

namespace qv::payroll {

class ReportPickers;

// The detail reports' side of the payroll reports screen: the buttons that print the employee time
// sheet report, the payroll summary, the workers' compensation data, the deduction details and the
// hours-and-units reports. The screen hands over its frames, its pickers, its report control and
// the state the reports read; the options of its menu call the handlers below. A failed run is told
// to the user; nothing ends the program.
class DetailReportFrames : public QObject {
  Q_OBJECT

 public:
  struct Frames {
    QWidget* timeSheet = nullptr;     // Frame4
    QWidget* summary = nullptr;       // Frame10
    QWidget* workersComp = nullptr;   // Frame11
    QWidget* hoursUnits = nullptr;    // Frame12
    QGroupBox* byEmployee = nullptr;  // Frame13, inside Frame12
  };
  // What the reports read of the screen at the moment a button is pressed.
  struct ScreenState {
    std::function<DetailReportContext()> context;
    std::function<QString()> yearText;          // the year list's text
    std::function<QString()> dateRangeFormula;  // "DateRange = 'For Calendar Year ...'"
  };

  // The pickers are the screen's (made in the same frames); they must outlive this.
  DetailReportFrames(const Frames& frames, ReportPickers& pickers,
                     qv::report::ReportControl& control, ScreenState state,
                     QObject* parent = nullptr);
  ~DetailReportFrames() override;

  ReportPickers* pickers;
  // Time-sheet frame.
  QPushButton* timeSheetButton;  // Command3
  QCheckBox* orderByIdBox;       // Check1
  // Payroll summary frame.
  QPushButton* summaryButton;  // cPSReport
  // Workers' compensation frame.
  qv::forms::ComboBox* compBeginList;  // Combo15
  qv::forms::ComboBox* compEndList;    // Combo16
  QPushButton* compButton;             // cCompReport
  QPushButton* compCodeButton;         // cCompCodeReport
  // Hours-and-units frame.
  std::array<QRadioButton*, 4> periodOptions;  // Option21 to Option24
  QGroupBox* byEmployeeFrame;                  // Frame13
  QPushButton* unitButton;                     // cUnitReport
  QPushButton* unitDetailsButton;              // cUnitReport2
  QPushButton* deductionButton;                // cDeductionDetails

  void Command3_Click();
  void cPSReport_Click();
  // The workers' compensation option: fills the two date lists with every check date.
  void fillCompDates();
  void compReport(bool detailed);
  void cDeductionDetails_Click();
  // The hours-and-units option: asks, then extracts the report year. True when the frame is to
  // be shown.
  bool extractHoursAndUnits();
  void periodReport(HoursUnitsReports::Period period);
  void unitReport(HoursUnitsReports::ByEmployee kind);
  void employeeList(EmployeeListReports::Kind kind);

 private:
  void buildTimeSheet(QWidget* frame);
  void buildSummary(QWidget* frame);
  void buildWorkersComp(QWidget* frame);
  void buildHoursUnits(QWidget* frame);
  // Runs one report; a failure is told to the user.
  void run(const std::function<void()>& report);
  // The two dates of the hours-and-units frame in order; false (and the message) otherwise.
  bool dateRange(qv::basic::Date& begin, qv::basic::Date& end);

  qv::report::ReportControl& control_;
  ScreenState state_;
};

}  // namespace qv::payroll
