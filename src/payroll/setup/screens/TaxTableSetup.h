#pragma once

#include <QString>
#include <array>

#include "payroll/setup/TaxBrackets.h"
#include "platform/forms/Form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qv::forms {
class ComboBox;
class TextBox;
}  // namespace qv::forms

namespace qv::payroll {

// The tax tables every company shares: a pick list of the tables, the header of the chosen
// table and its twelve levels in a six-column grid. Tables are added and edited here and
// stored whole by Update; the level grid takes typing from the opening until the first Cancel
// and while adding or editing, and a typed rate is stored with every decimal typed.
class TaxTableSetup : public qv::forms::Form {
  Q_OBJECT

 public:
  enum class Mode { Viewing, Adding, Editing };
  // The columns of the level grid as one table.
  enum Column { Level, Over, ButNotOver, FlatTax, TaxRate, OfExcessOver };

  TaxTableSetup();

  qv::forms::ComboBox* tableList;  // ComboTaxTable
  qv::forms::TextBox* nameBox;     // tTableName
  qv::forms::ComboBox* typeBox;    // ComboTypeofTax
  QLineEdit* entityBox;            // TextTaxEntity
  QLineEdit* accountBox;           // TextTaxAccount
  qv::forms::ComboBox* groupBox;   // ComboTaxGroup
  QLabel* stateLabel;              // Label4(3)
  qv::forms::ComboBox* stateBox;   // W2Abr
  qv::forms::TextBox* stdDeductionBox;
  qv::forms::TextBox* perExemptionBox;
  qv::forms::TextBox* maxTaxBox;
  qv::forms::TextBox* maxBaseBox;
  QGroupBox* adjustmentsFrame;  // Frame1
  qv::forms::TextBox* perExemptionTaxBox;
  QCheckBox* reduceAgiBox;     // CheckReduceAGIFederal
  QCheckBox* roundDollarsBox;  // CheckRoundDollars
  QTableWidget* levelGrid;     // Grid1
  QTableWidget* rateGrid;      // Grid2
  QTableWidget* excessGrid;    // Grid3
  QLineEdit* cellEditor;       // tGridFill
  QPushButton* addButton;
  QPushButton* editButton;
  QPushButton* updateButton;
  QPushButton* cancelButton;
  QPushButton* deleteButton;
  QPushButton* exitButton;

  Mode mode() const { return mode_; }
  // The text a cell shows, and the value Update stores for it.
  QString cellText(int level, Column column) const;
  // Starts typing into a cell of the typed columns, as a click on it does.
  void clickCell(int level, Column column);

  void ComboTaxTable_Click();
  void ComboTypeofTax_Click();
  void ComboTaxGroup_Click();
  void cTaxTableAdd_Click();
  void cTaxTableEdit_Click();
  void cTaxTableUpdate_Click();
  void cTaxTableCancel_Click();
  void cTaxTableDelete_Click();
  void cTaxTableExit_Click();

 protected:
  void load() override;
  bool entryInProgress() const override { return mode_ != Mode::Viewing || levelsTyped_; }
  void exitByWindowBox() override;

 private:
  void TaxTablePickList();
  void layBand();
  int levelsHeight() const;  // the heading and the twelve levels
  void leave();
  void FillTaxGroupList();
  void applyTypeRules();
  void showTable(const TaxTable& table);
  void setCell(int level, Column column, const QString& typed);
  void ClearTaxBrackets();
  void stdDeductionLeft();
  void stateCodeLeft();
  void editorChanged(const QString& text);
  void setMode(Mode mode);
  bool tableChosen() const;
  TaxTable tableOnScreen() const;
  bool refusesAnAmount();
  // The table's amount boxes, each with the name Update tells it by.
  std::array<std::pair<qv::forms::TextBox*, const char*>, 5> amountBoxes() const;

  QWidget* band_ = nullptr;  // holds Grid1, Grid2 and Grid3
  Mode mode_ = Mode::Viewing;
  bool levelsTyped_ = false;  // levels typed while only viewing, not yet saved
  int shownTable_ = -1;       // the table list's item shown, put back when levels are kept
  int editRow_ = 0;
  Column editColumn_ = ButNotOver;
  QString taxDb_;
};

}  // namespace qv::payroll
