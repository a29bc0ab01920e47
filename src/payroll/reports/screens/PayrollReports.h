#pragma once

#include <QString>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "payroll/reports/Report941.h"
#include "platform/forms/Form.h"
#include "platform/report/ReportControl.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qv::db {
class Database;
}
namespace qv::forms {
class ComboBox;
class TextBox;
}  // namespace qv::forms

namespace qv::payroll {

class DetailReportFrames;
class ReportPickers;

// The payroll reports screen: the report year, the option menu and the report frames that take
// its place while in use. Every report runs inside one click, through the one report control,
// with all five formula slots written and the payroll database as data file; the year always
// comes from the year list, so one report never mixes two years.
class PayrollReports : public qv::forms::Form {
  Q_OBJECT

 public:
  // The report frames, in layout order.
  enum class ReportFrame {
    Federal941,    // Frame1(0) "941 and 943 Reports"
    State941,      // Frame1(1) "State and Local Payroll Reports"
    Unemployment,  // Frame2
    TimeSheet,     // Frame4
    OneW2,         // Frame7
    AllW2,         // Frame9
    Summary,       // Frame10
    WorkersComp,   // Frame11
    HoursUnits,    // Frame12
  };
  static constexpr int ReportFrameCount = 9;

  static constexpr const char* SplitQuestion =
      "Choose Yes if you want to split 941 and 943 Labor in any reports this session.  The "
      "system will make the splits for you.  It does take more time to process.";
  static constexpr const char* SplitQuestionTitle = "Do You Need to Split 941 and 943 Data";
  static constexpr const char* NoPaychecksMessage =
      "You must enter some payroll transactions before you can create reports.";
  static constexpr const char* NoCompanyMessage =
      "You will have to set up a company before\ryou can enter any transactions";

  PayrollReports();
  ~PayrollReports() override;

  // The one report of a click: the template in the program folder, the five formula slots
  // (empty ones are written empty), an optional selection formula (emptied after the run) and
  // the data file (the payroll database unless given). A failure is told to the user; false.
  struct ReportRun {
    QString templateName;  // "Day941.rpt"
    std::array<QString, 5> formulas;
    QString selection;
    QString dataFile;
  };
  bool runReport(const ReportRun& run);
  // Slot 0 "Title= '<text><company>'", 1 the year's date range, 2 the time stamp.
  ReportRun standardRun(const QString& templateName, const QString& titleText) const;
  // "Title= '<text>'" with the text's apostrophes doubled.
  static QString titleFormula(const QString& text);

  // Screen state the reports read.
  const QString& companyName() const { return company_; }
  const QString& payrollDataFile() const { return payrollPath_; }
  const QString& booksDataFile() const { return booksPath_; }
  // Each report is stamped as it is printed, not as the screen opened.
  static QString timeStampFormula();
  const QString& dateRangeFormula() const { return dateRange_; }
  bool splitMode() const { return splitMode_; }
  bool hasPaychecks() const { return hasPaychecks_; }
  // The year chosen in the year list; nothing when the list is empty.
  std::optional<int> reportYear() const;

  void showReportFrame(ReportFrame frame);
  void closeReportFrame(ReportFrame frame);
  QGroupBox* reportFrame(ReportFrame frame) const { return frames_[static_cast<int>(frame)]; }
  QRadioButton* option(const QString& name) const;

  qv::forms::ComboBox* yearBox;  // Combo6
  QLabel* yearLabel;             // Label43
  QGroupBox* optionMenu;         // Frame5
  QLabel* exitingLabel;          // Label3
  QPushButton* exitButton;       // cPayrollReport

  // 941 and state family.
  std::array<QGroupBox*, Report941GroupCount> familyGroups;                     // Frame8(i)
  std::array<std::array<QRadioButton*, 3>, Report941GroupCount> familyButtons;  // by period
  std::array<QLabel*, 2> familyHelp;                                            // Label1(i)
  std::array<QPushButton*, 2> familyCloseButtons;                               // c941(i)

  // Unemployment.
  std::array<QRadioButton*, 4> unemploymentOptions;  // Option9, 11, 12, 13
  QGroupBox* ratesFrame;                             // Frame3
  qv::forms::TextBox* federalLimitBox;               // Text1
  qv::forms::TextBox* stateLimitBox;                 // Text2
  qv::forms::TextBox* stateNameBox;                  // Text3
  QPushButton* saveRatesButton;                      // Command1
  QPushButton* unemploymentCloseButton;              // Command2

  // W-2s (the employee is chosen in the pickers' Combo12 to Combo14).
  qv::forms::TextBox* oneW2WageBase;  // Text12
  qv::forms::TextBox* allW2WageBase;  // Text19
  QPushButton* oneW2Button;           // cIW2Report
  QPushButton* allW2Button;           // cW2ReportAll
  QPushButton* oneW2CloseButton;      // cIW2Cancel
  QPushButton* allW2CloseButton;      // cW2CancelAll

  // Frames of the detail reports; their pick lists and boxes are the pickers'.
  QGroupBox* hoursInnerFrame;  // Frame13, in Frame12
  std::unique_ptr<ReportPickers> pickers;
  QPushButton* timeSheetCloseButton;  // Command4
  QPushButton* summaryCloseButton;    // cPSCancel
  QPushButton* compCloseButton;       // cCompCancel
  QPushButton* hoursCloseButton;      // cCloseWindow

  qv::report::ReportControl reportControl;  // CrystalReport1

  // The buttons of the detail reports' frames, over the pickers and the report control.
  std::unique_ptr<DetailReportFrames> detailReports;

  void Combo6_Click();
  void familyReport(Report941Group group, ReportPeriod period);
  void taxLiabilityReport(bool federal);
  void unemploymentReport(int index);
  void Command1_Click();
  // A wage limit box read as an amount; a text the rule refuses is told and given the focus.
  std::optional<qv::basic::Money> wageLimitOf(qv::forms::TextBox* box);
  void w2Report(bool oneEmployee);
  void cPayrollReport_Click();

 protected:
  void load() override;
  void onUnload() override;
  void exitByWindowBox() override;

 private:
  // The print action of a run; a failure is thrown to the caller.
  void printReport(const ReportRun& run);
  QRadioButton* makeOption(QGroupBox* parent, const QString& name, const QString& caption);
  QGroupBox* makeFrame(ReportFrame frame, const QString& name, const QString& caption);
  void buildFamilyFrame(int frameIndex, const std::vector<int>& groups);
  void buildUnemploymentFrame();
  void buildW2Frames();
  void buildDetailFrames();
  void buildDetailReports();
  void layOutReportFrames();
  void fillYearList();
  void buildYearQueries();
  void limitBoxLeft(qv::forms::TextBox* box);
  void readRates();
  // The option clicked is set back, so the same choice can be made again at once.
  void clearOption(QRadioButton* button);

  QString company_;
  QString booksPath_, payrollPath_;
  std::shared_ptr<qv::db::Database> payroll_;
  bool splitMode_ = false;
  bool hasPaychecks_ = false;
  QString dateRange_;
  std::array<QGroupBox*, ReportFrameCount> frames_{};
  std::map<QString, QRadioButton*> options_;
  bool filling_ = false;
};

}  // namespace qv::payroll
