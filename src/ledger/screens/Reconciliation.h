/*
 * Declares a form derived from the platform's Form, with its controls, working values and handlers
 * public, so code outside the class can run a button's handler or read a box directly. Opening and
 * closing go through the protected overrides load, onUnload, exitByWindowBox and closeEvent, which
 * are reached through the base class. The database handle may be shared with other holders,
 * whereas the report control belongs to the form alone.
 */
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "ledger/ReconciliationRules.h"
#include "platform/forms/Form.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace qv::db {
class Database;
}
namespace qv::forms {
class ComboBox;
class FlexGrid;
class ReadOnlyTextBox;
class TextBox;
}  // namespace qv::forms
namespace qv::report {
class ReportControl;
}

namespace qv::ledger {

// The bank reconciliation: the items of a bank account cleared against a statement, saved as
// the reconciliation marks, and the reconciliation reports.
class Reconciliation : public qv::forms::Form {
  Q_OBJECT

 public:
  Reconciliation();
  // Has to be defined where ReportControl is a complete type: report_ is a unique_ptr to a class
  // that is just forward declared here, and deleting it needs the full definition.
  ~Reconciliation() override;

  // The raw control pointers have no initialiser, so they must be assigned before anything reads
  // them.
  QGroupBox *statementFrame, *unclearedFrame, *buttonsHelpFrame;
  std::vector<QLabel*> statementLabels;  // statementLabels(0) to statementLabels(5)
  qv::forms::ComboBox *accountCombo, *statementCombo;
  qv::forms::TextBox *statementDateBox, *startingBalanceBox, *depositsBox, *withdrawalsBox,
      *endingBalanceBox, *cutOffDateBox;
  std::vector<qv::forms::ReadOnlyTextBox*> buttonHelpTexts;  // the nine help texts
  qv::forms::FlexGrid *unclearedGrid, *clearedMarksGrid;
  QPushButton *newStatementButton, *oldStatementButton, *clearButton, *reportButton, *cancelButton,
      *updateButton, *goButton, *exitButton;
  QLabel* exitingLabel;
  // Dereferences report_ without a test, so it may be called only while the report control exists.
  qv::report::ReportControl& report() { return *report_; }

  ReconciliationMode Mode = ReconciliationMode::None;
  QString StatementDateText;
  qv::basic::Money StartingBalance;
  int LastClickedRow = 0;
  QString CompanyBooksPath;
  int RepairedPurchaseMarks = 0;  // the purchase rows the repair at load marked reconciled

  void cNew_Click();
  void cOld_Click();
  void cClear_Click();
  void cReport_Click();
  void cCancel_Click();
  void cUpdate_Click();
  void cGO_Click();
  void cExit_Click();
  void Grid1_Click();
  void Combo1_GotFocus();
  void Combo1_LostFocus();
  void Combo2_LostFocus();
  void Text1_LostFocus();

  void LoadReconciliationItems();
  void ShowReconciliationTotals();
  void ResetItemGrids();
  void FillReconAccountList();
  void FillStatementDateList();
  void SetReconciliationHelpTexts();

 protected:
  void load() override;
  void onUnload() override;
  void exitByWindowBox() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls();
  void enableButtons(std::initializer_list<QPushButton*> enabled,
                     std::initializer_list<QPushButton*> disabled);
  void showStatementPanel(const QString& caption, bool itemsToo);
  void printPlain();
  void printWithOutstanding();

  std::shared_ptr<qv::db::Database> books_;
  std::unique_ptr<qv::report::ReportControl> report_;
};

}  // namespace qv::ledger
