#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/forms/Form.h"
#include "reports/CashFlowWindow.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qv::db {
class Database;
}
namespace qv::forms {
class ComboBox;
}
namespace qv::report {
class ReportControl;
}

namespace qv::reports {

// "Cashflow Reports": the twelve-month cash flows of the current company, monthly and
// quarterly, general and detailed. Calculate fills the work tables from the books; Reports
// opens the panel of the four report choices.
// The four cash flow reports of the panel, in the order of its options.
enum class CashFlowReport { GeneralMonthly, DetailedMonthly, GeneralQuarterly, DetailedQuarterly };

class CFlow : public qv::forms::Form {
  Q_OBJECT

 public:
  CFlow();
  ~CFlow() override;

  // The template and title of each report; the monthly ones carry month headings.
  static QString templateOf(CashFlowReport report);
  static QString titleOf(CashFlowReport report);
  static bool isMonthly(CashFlowReport report);

  QLabel* instructionLabel;
  std::vector<QLabel*> periodLabels;  // "Month", "Year"
  qv::forms::ComboBox* monthCombo;
  qv::forms::ComboBox* yearCombo;
  QPushButton* calculateButton;           // "&Calculate"
  std::vector<QPushButton*> exitButtons;  // "&Exit" on the screen and in the panel
  QPushButton* reportsButton;             // "&Reports"
  QLabel* calculatingLabel;               // "Calculating Cashflow Information"
  QGroupBox* reportsFrame;                // "Select A Cashflow Report"
  std::vector<QRadioButton*> reportOptions;
  QPushButton* closeButton;  // "&Close Screen"
  std::unique_ptr<qv::report::ReportControl> reportControl;

  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Option1_Click(int index);
  void printReport(CashFlowReport report);

  QString DateRange() const { return dateRange_; }

 protected:
  void load() override;
  void onUnload() override;
  void exitByWindowBox() override;

 private:
  void readyState();
  void MonthHeadingFormulas();
  void ReportHeadingFormulas();

  QString company_;
  QString booksPath_;
  std::shared_ptr<qv::db::Database> books_;
  std::optional<CashFlowWindow> window_;  // of the last calculation
  QString dateRange_;
};

}  // namespace qv::reports
