#pragma once

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/Form.h"
#include "reports/BudgetDistribution.h"
#include "reports/BudgetPeriod.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qv::db {
class Database;
}
namespace qv::forms {
class ComboBox;
class FlexGrid;
class GridEditorKeys;
class ListBox;
class TextBox;
}  // namespace qv::forms
namespace qv::report {
class ReportControl;
}

namespace qv::reports {

// The budget screen: twelve-month cash-flow budgets of the current company, kept in the
// company's own QvBudget.MDB, beside the actual cash of the books; opened from the main menu,
// which it shows again by its Exit.
class QvBudget : public qv::forms::Form {
  Q_OBJECT

 public:
  QvBudget();
  ~QvBudget() override;

  static QString UnstoredQuestion();

  // Step frames.
  QGroupBox *optionsFrame, *startFrame, *budgetOrExitFrame;
  QLabel* toActualLabel;
  std::vector<QLabel*> optionHelpLabels;
  qv::forms::ComboBox *startMonthCombo, *toActualMonthCombo;
  qv::forms::TextBox *startYearBox, *toActualYearBox;
  QPushButton *setToActualButton, *generalButton, *detailedButton, *reportsButton, *exitButton;

  // The budget frame.
  QGroupBox* budgetFrame;
  qv::forms::FlexGrid *firstMonthsGrid, *lastMonthsGrid, *keyGrid, *totalGrid;
  qv::forms::TextBox *totalEditor, *firstMonthsEditor, *lastMonthsEditor, *spareEditor;
  qv::forms::ListBox* accountList;
  QPushButton *nextButton, *previousButton, *doneButton, *updateButton, *calculatorButton;
  QLabel* toBalanceLabel;
  qv::forms::TextBox* toBalanceBox;
  QGroupBox *changeFrame, *monthlyDistributionFrame, *accountDistributionFrame;
  qv::forms::TextBox* changePercentBox;
  std::vector<QRadioButton*> changeFromOptions, monthlyDistributionOptions,
      accountDistributionOptions;

  // The reports frame.
  QGroupBox* reportsFrame;
  std::vector<QRadioButton*> reportOptions;  // Option4 to Option7, Option9 to Option12
  QRadioButton* startingCashOption;
  qv::forms::TextBox* startingCashBox;
  QLabel* startingCashLabel;
  QPushButton* reportsDoneButton;
  std::unique_ptr<qv::report::ReportControl> reportControl;

  // Leaving.
  QGroupBox* exitingFrame;
  QLabel* exitingLabel;

  // State the Parts name.
  QString CompanyName, CompanyFolderPath, BooksDatabasePath, CompanySettingsPath,
      BudgetDatabasePath;
  BudgetPeriod Period;
  bool DetailedMode = false;
  AccountDistribution AccountDistributionChoice = AccountDistribution::None;
  BudgetLineKey Line;
  qv::basic::Money StartingCash;
  QString ReportStampFormula;

  // Handlers.
  void cBudget_Click();
  void cBudget2_Click();
  void cNext_Click();
  void cPrevious_Click();
  void cDone_Click();
  void cDone2_Click();
  void cExit_Click();
  void cUpdate_Click();
  void cUpdateActual_Click();
  void cReports_Click();
  void cCalculator_Click();
  void Option1_Click(int index);
  void Option2_Click(int index);
  void Option3_Click(int index);
  void Option13_Click();
  void PrintBudgetReport(int member);
  void Grid1_Click();
  void Grid2_Click();
  void Grid4_Click();
  void Grid3_Click();
  void lAccts_Click();
  void Text1_LostFocus();
  void UpdateToBalance();

  // The line list being walked and the current line on it.
  const std::vector<BudgetLineKey>& lines() const { return lines_; }
  int linePosition() const { return position_; }
  // True while the budget row differs from what was loaded or last stored.
  bool budgetRowChanged() const;

 protected:
  void load() override;
  void onUnload() override;
  void exitByWindowBox() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildStepFrames();
  void buildBudgetFrame();
  void buildReportsFrame();
  void copyTemplateDatabase();
  void layoutGrids();
  // The grids' column widths, from the widths of the grids.
  void sizeGridColumns();
  void showSteps();
  void showWorking(QGroupBox* frame);
  bool takePeriod();
  void openBudget(bool detailed);
  void LoadBudgetLine();
  void ClearBudgetGrids();
  void PlaceAmount(int offset, qv::basic::Money amount, bool budget);
  void FillTwelveMonthTotals();
  void keepLoadedRow();
  bool mayLeaveRow();
  TwelveMonths budgetMonths() const;
  void setBudgetMonths(const TwelveMonths& months);
  void setMonthCell(int month, const QString& text);
  QString monthCellText(int row, int month) const;
  qv::basic::Money rowTotal(int row) const;
  void openEditor(int ringCell);
  // False when the editor's text is refused: the message is shown and the editor keeps the focus.
  bool leaveEditor(qv::forms::TextBox* editor);
  bool refusingEditor_ = false;
  void editorKey(int ringCell, bool up);
  void showPickList(const QStringList& items, double leftFraction);
  void LockBudgetControls();
  void UnlockBudgetControls();
  void FindChosenLine();
  void ComputeStartingCash();
  void runGuarded(const std::function<void()>& work);

  std::shared_ptr<qv::db::Database> books_, settings_, budget_;
  std::vector<BudgetLineKey> lines_;
  int position_ = -1;
  std::array<QString, 13> loadedRow_;  // the total and the twelve months as loaded
  int editingMonth_ = 0;               // the month of the open month editor
  // The grid editors' keys of the total's, the first and the last six months' editors.
  std::array<qv::forms::GridEditorKeys*, 3> editorKeys_{};
  bool yearRefused_ = false;
};

// Puts the budget screen on the main menu's "Bud&geting" button.
void registerBudgetScreens();

}  // namespace qv::reports
