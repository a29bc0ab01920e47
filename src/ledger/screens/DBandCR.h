#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "ledger/JournalEntry.h"
#include "platform/forms/Form.h"

class QLabel;
class QPushButton;

namespace qv::db {
class Database;
}
namespace qv::forms {
class DataControl;
class DbGrid;
class FlexGrid;
class ListBox;
class TextBox;
}  // namespace qv::forms

namespace qv::ledger {

// "Debits and Credits": the general journal. Entries of up to thirteen lines, each an account
// key with units, weight and an amount marked as a debit or a credit, saved when they balance.
class DBandCR : public qv::forms::Form {
  Q_OBJECT

 public:
  DBandCR();
  ~DBandCR() override;

  qv::forms::TextBox *transactionBox, *dateBox, *nameBox;
  qv::forms::FlexGrid* linesGrid;
  qv::forms::ListBox *entityList, *accountList, *enterpriseList, *groupList;
  qv::forms::TextBox *unitsEditor, *weightEditor,
      *amountEditor;                                   // units, weight and amount editors
  qv::forms::TextBox *debitTotalBox, *creditTotalBox;  // debit and credit totals
  qv::forms::DataControl* journalData;
  qv::forms::DbGrid* journalGrid;
  QPushButton *addButton, *editButton, *updateButton, *cancelButton, *deleteButton, *searchButton,
      *exitButton, *calculatorButton;

  void cAdd_Click();
  void cEdit_Click();
  void cUpdate_Click();
  void cCancel_Click();
  void cDelete_Click();
  void cSearch_Click();
  void cExit_Click();
  void cCalculator_Click();
  void Grid1_Click();
  void List1_Click();
  void List2_Click();
  void List3_Click();
  void List4_Click();

  void ClearJournalGrid();
  void JournalTotals();
  void EmptyJournalCheck();
  void DistributionLineCheck();
  // Loads the entry on the browse list's current row.
  void JournalEntryLoader();

  std::vector<JournalRow> gridRows() const;
  bool entryMode() const { return entryMode_; }

 protected:
  void load() override;
  void onUnload() override;
  void exitByWindowBox() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls();
  void setEntryMode(bool entry, QPushButton* pressed);
  void hidePickLists();
  // On from a pick list chosen by the keys: the next cell of the line (back: the one before).
  void moveToCell(bool back);
  // On from an editor by Enter or Tab (back: Shift+Tab).
  void moveFromEditor(bool back);
  void placeOverColumn(QWidget* popup, int col);
  // The line grid's columns, by what their headings and the books' names need.
  void layoutLineColumns(const QStringList& entities);
  void showList(qv::forms::ListBox* list, const QStringList& items, bool takeFocus);
  void editorChanged(qv::forms::TextBox* editor);
  void openEditor(qv::forms::TextBox* editor);
  // The editor is left: hidden, and a text its rule refuses told once, naming the line and the
  // column (the cell keeps it as typed).
  void leaveEditor(qv::forms::TextBox* editor);
  void refreshBrowse();
  long browsedNumber() const;

  std::shared_ptr<qv::db::Database> books_;
  QString company_;
  bool loading_ = false;
  bool entryMode_ = false;
  bool isNewEntry_ = false;
  bool loadingEntry_ = false;
  int editRow_ = 1, editCol_ = 4;
  int entityListRow_ = -1;  // the line the entity list was opened for
};

}  // namespace qv::ledger
