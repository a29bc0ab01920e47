#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ledger/AssetRegister.h"
#include "ledger/CapitalPages.h"
#include "ledger/CapitalPosting.h"
#include "ledger/CapitalSummary.h"
#include "ledger/PostTransaction.h"
#include "platform/basic/Date.h"
#include "platform/forms/Form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace qv::db {
class Database;
}
namespace qv::forms {
class DataControl;
class DbGrid;
class FlexGrid;
class TabStrip;
class TextBox;
}  // namespace qv::forms

namespace qv::ledger {

// Capital sales and purchases: one purchase (assets bought, assets traded, loans used and
// refinanced, income and expense items) or one sale (assets sold, income and expense items) at
// a time, built on six entry pages, summed up with its tax basis and gain or loss, and posted
// through the transaction entry screen. Opened from its tab 8 only; returns to its Purchases tab.
class CapitalPurchases : public qv::forms::Form {
  Q_OBJECT

 public:
  CapitalPurchases();
  ~CapitalPurchases() override;

  // --- controls, by their role (objectName: the design name) ---------------------------
  qv::forms::TabStrip* tabStrip;
  qv::forms::TextBox *dateBox, *nameBox, *address1Box, *address2Box, *cityStateZipBox,
      *checkNumberBox, *amountBox, *receiptsBox;
  qv::forms::TextBox *unitsEditor, *weightEditor, *amountEditor, *noteBox, *transactionNumberBox;
  QLabel *tabHelpLabel, *checkNumberLabel, *amountLabel, *cashPaidLabel, *cashReceivedLabel,
      *netPaidCaption, *netPaidLabel, *taxBasisLabel, *summaryHelpLabel, *assetsTradedLabel,
      *waitLabel, *summaryProblemsLabel;
  std::vector<QLabel*> cashAccountLabels, cashCaptions, loanFigureLabels, summaryCaptions,
      saleFigureLabels, incomeFigureLabels, assetNameLabels, marketValueLabels, columnLabels,
      assetHeadingLabels, assetDetailLabels;
  std::vector<qv::forms::TextBox*> taxBasisBoxes;  // 1..10 (item 0 unused, hidden)
  std::vector<qv::forms::TextBox*> basisTotalBoxes, assetKeyBoxes, assetDetailBoxes;
  qv::forms::FlexGrid* linesGrid;
  QListWidget *entityList, *accountList, *enterpriseList, *groupList, *accountTypeList;
  QPushButton *acceptButton, *notesDoneButton, *assetOkButton;
  std::vector<QPushButton*> addButtons, editButtons, updateButtons, cancelButtons, deleteButtons,
      noteButtons, exitButtons;
  QRadioButton *purchaseOption, *saleOption;
  std::vector<QComboBox*> cashAccountCombos;
  QCheckBox *sameCheck, *printCheckCheck;
  QGroupBox *reviewFrame, *summaryFrame, *notesFrame, *purchaseOrSaleFrame, *waitFrame, *assetFrame;
  qv::forms::DbGrid* reviewGrid;
  qv::forms::DataControl* reviewData;

  // --- handlers --------------------------------------------------------------------------
  void SSTab1_Click(int previousTab);
  // The tab showing on the strip.
  CapitalTab currentTab() const;
  // Shows the tab: its set-up runs also when it is already showing.
  void showTab(CapitalTab tab);
  // As the screen opens from the transaction screen: on its review list (an Add at once
  // cancelled) and its summary tab.
  void OpenOnReviewList();
  void cAdd_Click();
  void cEdit_Click();
  void cUpdate_Click();
  void cCancel_Click();
  void cDelete_Click();
  void cNote_Click();
  void cExit_Click();
  void cDone_Click();
  void cOK_Click();
  void Option1_Click();
  // On from a list or an editor of the page grid by Enter or Tab (back: Shift+Tab); after a
  // line's amount, the next line's entity.
  void moveOnFromCell(bool back);
  // True when the entry holds something typed (a name, an address, an amount, a line).
  bool entryTyped() const;
  // A choice of the other kind over a typed entry, asked first; false (and `other` chosen
  // again) when the user keeps what was typed. The first choice of an entry keeps what was
  // typed without asking.
  bool kindChangeAgreed(QRadioButton* other);
  void Option2_Click();
  void Grid1_Click();
  void List1_Click(int index);
  void List2_Click(int index);
  void List3_Click(int index);
  void List4_Click(int index);

  // --- routines --------------------------------------------------------------------------
  void ClearCapitalPages();
  void ShowCapitalPage();
  // Loads the review list's current transaction into the header boxes and the pages.
  void LoadCapitalTransaction();
  void ComputeCapitalSummary();
  CapitalSummaryInput summaryInput() const;
  // False, with the summary worked out again and the user told, when the date typed since the
  // summary changes what the assets traded or sold are taken at.
  bool summaryHoldsOnTheDate();
  void LockCapitalEntry();
  void UnlockCapitalEntry();
  void AddCapitalGroup();
  void NextAssetDetailLine();
  // The posting through PostTransaction with the stored pages, in one database transaction
  // (the purchased assets awaiting their details read inside it); the number counter moves
  // only when it is done (a failure is thrown on after the rollback).
  CapitalPostingDone PostToLedger(const CapitalPostingPlan& plan, bool editing, long edited);
  // The delete of the posted transaction with the stored pages and the asset rows, likewise.
  CapitalPostingDone DeleteFromLedger(long transaction, Tab tab);
  // The last posting PostToLedger made and what it came to, for the screens that follow it.
  std::pair<Posting, PostingResult> LastPosting;

  // --- state -----------------------------------------------------------------------------
  CapitalPages Pages;
  CapitalKind Kind = CapitalKind::None;
  bool keepTyped_ = false;  // the kind's first choice keeps what was typed for it
  bool CapitalAdding = false;
  bool CapitalEditing = false;
  bool CapitalLoading = false;
  bool CapitalEntryUnlocked = false;
  int CapitalPanelMode = 0;
  CapitalTab CurrentCapitalTab = CapitalTab::Summary;
  qv::basic::Date CapitalFallbackDate = qv::basic::Date::today();
  std::optional<qv::basic::Date> BusinessYearBegin, BusinessYearEnd;
  QString NewCapitalGroupName;
  // The date box took the fallback in place of a typed text that was no date; the Update that
  // follows does not post under a date the user has not seen.
  bool DateReplaced = false;
  CapitalSummary LastSummary;
  // The date the summary took the assets at; an Update under another date works it out again.
  std::optional<qv::basic::Date> LastSummaryDate;
  // The purchased assets still waiting for their details, the first in the frame.
  std::vector<AssetItem> PendingAssets;

  qv::db::Database* books() const { return books_.get(); }

 protected:
  void load() override;
  bool entryInProgress() const override;
  void exitByWindowBox() override;

 private:
  // What PostTransaction is told: capital mode, the counter and the prompter.
  PostingContext postingContext() const;
  void buildControls();
  // Empties the page grid, its row strip, editors and lists, and the asset details frame.
  void clearEntryControls();
  // Neither purchase nor sale chosen, as on a screen just opened.
  void clearKind();
  QWidget* buildHeader();
  QWidget* buildEntryArea();
  QWidget* buildCashFrame();
  QGroupBox* buildReviewPanel();
  QGroupBox* buildEntryPanel();
  QGroupBox* buildNotesPanel();
  QGroupBox* buildAssetFrame();
  std::vector<QPushButton*> buttonRow(QWidget* panel, int item);
  void connectButtons();
  void setButtonsIdle(bool idle);
  void showPanels();
  void hideEntryLists();
  void closePickList(QListWidget* list);
  void writeCell(int column, const QString& text);
  void resetColumns(int row, int first, int last);
  void fillAccountList(int page, int row);
  void fillList(QListWidget* list, const QStringList& fixed, const std::string& sql,
                const std::vector<std::string>& params, const char* field,
                QListWidget* sides = nullptr);
  void editorChanged(qv::forms::TextBox* editor, int column);
  void editorLeft();
  // The figure cell the editor was opened on, once left: what its rule refuses is told once,
  // naming the line and the column (the cell keeps it as typed).
  void tellRefusedCell();
  void basisLeft();
  void toBalanceChanged();
  void checkAssetDate();
  bool postTransaction();
  // The header boxes as the posting reads them.
  CapitalHeaderBoxes headerBoxes() const;
  void showAssetDetails(const AssetItem& item);
  void showWait(const QString& text);
  void hideWait();

  std::shared_ptr<qv::db::Database> books_;
  QWidget* entryArea_ = nullptr;  // the page grid with its lists and editors
  QWidget* cashArea_ = nullptr;   // tab 6
  bool editorSyncing_ = false;
  QString typedDate_;
  bool dateTyped_ = false;
  int pickRow_ = 0;
  struct EditedCell {
    int page = 0, row = 0, col = 0;
  };
  std::optional<EditedCell> editedCell_;  // the open editor's cell, until it is left
};

}  // namespace qv::ledger
