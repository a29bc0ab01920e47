#pragma once

#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ledger/BrowseNumbers.h"
#include "ledger/GridLayout.h"
#include "ledger/LedgerLine.h"
#include "ledger/PostTransaction.h"
#include "ledger/TabPresentation.h"
#include "ledger/TransactionSave.h"
#include "ledger/screens/BrowseList.h"
#include "platform/forms/Form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QListWidget;

namespace qv::db {
class Database;
class Value;
}  // namespace qv::db
namespace qv::forms {
class FlexGrid;
class TabStrip;
class TextBox;
}  // namespace qv::forms

namespace qv::ledger {

// The transaction entry screen: receipts, purchases, charges, inventory adjustments,
// depreciation and barter, each on its tab, with the browse list of the tab's saved
// transactions, the header boxes and the distribution grid. Its Update posts through
// PostTransaction, as every other poster does.
class Transactions : public qv::forms::Form {
  Q_OBJECT

 public:
  Transactions();
  ~Transactions() override;

  // Tab captions and the title each entry tab gives the window.
  static QStringList tabCaptions();
  static QString tabTitle(Tab tab);
  // The Details.Type a new transaction of the tab takes under the given modes ("" on tabs that
  // enter nothing).
  static QString newTransactionType(Tab tab, bool capitalMode, bool payrollMode);
  // The Details.Type the browse list of the tab shows ("" on tabs that enter nothing).
  static QString browseType(Tab tab);

  // Screens of other parts of the program that some tabs open; a tab whose screen is not
  // connected stays disabled.
  static std::function<void()>& bankDepositsOpener();      // tab 4
  static std::function<void()>& debitsAndCreditsOpener();  // tab 5
  static std::function<void()>& capitalPurchasesOpener();  // tab 8
  static std::function<void()>& setupOpener();             // tab 11 (vendors and groups)
  // Prints the check of a save (tabs 1 and 3, "Print Checks" ticked); nothing is printed while
  // it is not connected.
  static std::function<void(const TransactionHeader&, const DistributionLines&)>& checkPrinter();
  // Unloads the screens this one loaded for its tabs (vendors and groups, look-up...) when the
  // user leaves by Exit.
  static std::function<void()>& companionsUnloader();
  // Loads, hidden, the screens whose lists the load fills (vendors and groups); run by every
  // load, in payroll mode too.
  static std::function<void()>& companionsLoader();
  // " ADD NEW VENDOR" of the vendor picker: opens the vendors screen on its vendor tab in
  // vendor add mode; this screen is hidden until that one returns.
  static std::function<void()>& newVendorOpener();
  // The keys LoadVendorPickers listed, for the picker of the vendors screen.
  static std::function<void(const QStringList&)>& vendorKeysLoaded();

  // --- the posting contract for other screens -------------------------------------------
  // Posts a new transaction through PostTransaction under this screen's modes and business
  // year, and brings the list and balances up to date. Not done when it is refused (the
  // refusal was told), when it fails (the failure was told), or while the screen is busy with
  // an Add or Edit.
  PostingResult post(const Posting& posting);
  // Replaces the stored transaction with the posting (its number is kept).
  PostingResult repost(long transaction, const Posting& posting);
  // Deletes the stored transaction of the tab; not done when a guard or the user refuses.
  PostingResult deletePosted(long transaction, Tab tab);
  // What PostTransaction is told about the program from this screen: its modes, its business
  // year, the last number, the prompter and the check printer.
  PostingContext postingContext() const;
  // A posting made elsewhere (another screen, a program part): the list and the balances
  // follow.
  void showPosted(const PostingResult& result, const Posting& posting);

  // --- controls, by their role (objectName: the design name) -----------------------------
  qv::forms::TabStrip* tabStrip;
  BrowseTable* browseGrid;  // browse list of the tab's transactions
  qv::forms::FlexGrid* distributionGrid;

  QLabel *entityLabel, *dateLabel, *accountLabel, *amountLabel, *nameLabel, *referenceLabel,
      *enterpriseLabel, *groupLabel, *toBalanceLabel, *hintLabel, *memoLabel,
      *transactionNumberLabel, *vendorLabel;
  qv::forms::TextBox *transactionNumberBox, *typeBox, *dateBox, *referenceBox, *nameBox,
      *address1Box, *address2Box, *cityStateZipBox, *memoBox, *amountBox, *noteBox, *indicatorBox,
      *sideBox, *adjustmentBox, *vendorKeyBox, *messageBox, *toBalanceBox, *accountBalanceBox;
  QComboBox *entityCombo, *accountCombo, *enterpriseCombo, *groupCombo, *vendorCombo;
  QCheckBox *reconciledCheck, *printChecksCheck;
  // Pick lists of the grid's key columns and the editors of its number and comment columns.
  QListWidget *entityList, *accountList, *enterpriseList, *groupList;
  qv::forms::TextBox *unitsEditor, *weightsEditor, *amountEditor, *commentEditor;
  QPushButton *addButton, *editButton, *updateButton, *cancelButton, *deleteButton, *searchButton,
      *noteButton, *okButton, *exitButton, *quickCleanButton, *calculatorButton;

  // --- commands ------------------------------------------------------------------------
  void RAdd_Click();
  void REdit_Click();
  void RCancel_Click();
  void RUpdate_Click();
  void RDelete_Click();
  void RSearch_Click();
  void RNotes_Click();
  void cOk_Click();
  void cExit_Click();
  void cQClean_Click();
  void cCalculator_Click();
  void SSTab1_Click(int previousTab);
  // The tab showing on the strip.
  Tab currentTab() const;
  // Shows a tab, as the user's click on it does; the return tab is the one the screens this
  // one opens come back to.
  void showTab(Tab tab);
  void showReturnTab();
  // A group added on the vendors and groups screen: it goes into the grid's group cell when
  // that is current, and into the header group box that asked for a new group.
  void ApplyReturnedGroup(const QString& group);
  // A vendor chosen on the vendors screen: the header picker and its key box take it (the key
  // box emptied first while editing, so that the same vendor applies again).
  void ApplyReturnedVendor(const QString& vendor);
  // A click on the grid's current cell: opens the pick list or editor of its column.
  void Grid1_Click();
  void List1_Click();
  void List2_Click();
  void List3_Click();
  void List4_Click();
  // A new group for the entity and account of the grid's current line, through the group add.
  void AddLineGroup();
  // The line's account, enterprise and group kept only where the books have them for its key.
  void DistributionLineCheck(int row);
  QString NewGroupEntity, NewGroupAccount, NewGroupName, NewGroupUnits;
  // "To Balance": the header amount less the line amounts.
  void ShowToBalance();
  // Percent lines take their share of the header amount, the balance line the rest.
  void ApplyPercentLines();

  // --- the vendor picker ---------------------------------------------------------------
  // Fills the picker as the screen loads (the vendor file tidied on the way).
  void LoadVendorPickers();
  // The vendor file changed on the vendors screen: the picker lists these keys, and vendors
  // are looked up in the file's own order from now on.
  void ReloadVendorPicker(const QStringList& keys);
  void showVendorFromItsStart();
  // The change of vendorKeyBox: fills the header (and, while adding, the lines) from the vendor.
  void ApplyVendorChoice();
  // A vendor was saved on the vendors screen while adding: its name fills the header.
  void ApplySavedVendor(const QString& name);
  // A vendor was deleted: the unsaved lines taken from it leave the grid.
  void DropDeletedVendorLines(const QString& key);
  // The key of the vendor whose template lines were put on the grid of this Add ("" when
  // none).
  QString LinesVendor;

  // Loads the chosen row of the browse list into the header and the grid.
  void LoadBrowsedTransaction();
  // The transaction numbers of the browse list, top to bottom.
  std::vector<long> browsedNumbers() { return browseNumbers_.all(); }
  // Makes the row of the browse list holding the number current (false when it is not there).
  bool browseTo(long transaction);

  // Re-creates DetailDBorCRT and RecordDBorCRT with the open-ended date window.
  static void RecreateYearWindowQueries(qv::db::Database& books);

  // Screen state read by other procedures and tests.
  QString LineSide;
  QString LastCashGroup = QStringLiteral(" ");
  QString LastLiabilityAccount = QStringLiteral(" ");
  QString LastLiabilityGroup = QStringLiteral(" ");
  bool askingNewGroup_ = false;  // the new bank or liability group's question is open
  qv::basic::Date LastEntryDate;
  long LastCheckNumber = 0;
  // The check number last put into the reference box of a Purchases Add (or of a check printed
  // on Charge It): a Reference left at it is a proposal, which the save takes again.
  std::optional<CheckNumberProposal> ProposedCheckNumber;
  long SavedLastTransactionNumber = 0;
  long BrowsedTransaction = 0;
  int BrowseRow = 0;
  int CheckLineOffset = 0;
  std::optional<qv::basic::Date> BusinessYearBegin;
  std::optional<qv::basic::Date> BusinessYearEnd;
  EditFlags Edit;
  int EditRow = 0, EditCol = 0;
  bool CashListsPreset = false;
  // Pick lists lie over the header: the fields a list covers are hidden while it is open (all
  // of them when no list area is given).
  void HideHeaderUnderList(const QRect& list = {});
  void RestoreHeaderFields();
  std::array<bool, 22> HeaderFieldsVisibility{};
  bool PercentLinesFollowAmount = false;

  qv::db::Database* books() const { return books_.get(); }

  // The header controls by the tab: the four account boxes hidden, all shown (the group
  // labelled "Group"), or only what names the tab's money account, read-only.
  void HideAccountSelectors();
  void ShowAccountSelectors();
  void ShowFundingAccountSelector();
  // Locks the header entry boxes, the vendor choice and the grid; unlocking applies the locks
  // of the tab (fixed amounts on the non-cash tabs).
  void LockEntryControls();
  void UnlockEntryControls();

 protected:
  void load() override;
  void onUnload() override;
  bool entryInProgress() const override;
  void exitByWindowBox() override;

 private:
  void buildControls();
  void buildGridEditors();
  void buildHeaderFields();
  void fillEntityList();
  void fillKeyList(int column);
  void deleteGridLine(int row);
  // Puts a figure cell in shape; the refusal of a text its rule refuses, which stays as typed.
  QString formatGridCell(int row, int col);
  void hidePickLists();
  // Hides a pick list; the header fields it lay over come back.
  void closePickList(QListWidget* list);
  // On from a pick list chosen by the keys: the line's next cell opens (back: the one before).
  void openNextCell(bool back);
  // Sizes a pick list by its entries and lays it over the current cell's column, its bottom on
  // the bottom of the current row.
  void placePickList(QListWidget* list, int col);
  // The header fields a pick list is laid over, in the order of HeaderFieldsVisibility.
  std::array<QWidget*, 22> headerFieldsUnderList() const;
  // The column widths of distributionGrid and the pick-list sizes, once per load.
  void layoutDistributionGrid();
  void editorChanged(qv::forms::TextBox* editor, int column);
  void amountEditorEntered();
  void leaveGridEditor(qv::forms::TextBox* editor);
  bool gridEditorKey(qv::forms::TextBox* editor, int key);
  void setButtonsIdle(bool idle);
  void setTabsUsable(bool usable);
  void refreshBrowseList();
  void fillBrowseRows(int first, int last,
                      std::unordered_map<int, BrowseListModel::RowTexts>& rows);
  void showHeaderRow(long transaction);
  // A row's field by its name, from the books or from what a save wrote.
  using FieldOf = std::function<qv::db::Value(const char*)>;
  void showHeaderFields(const FieldOf& field);
  static BrowseListModel::RowTexts browseRowTexts(const FieldOf& field);
  static DistributionLine shownLine(const FieldOf& field);
  // A new transaction of the listed type, saved where the list was read, is put on the list's
  // top row and shown from its one row; false when the list must be read again instead (the
  // books changed besides, or the saved one does not go on top).
  bool putSavedOnTop(const PostingResult& result);
  void clearHeader();
  void emptyGrid(int lineRows);
  void showLines(long transaction);
  void fillHeaderGroupList(const QString& entity, const QString& account);
  void fillLiabilityAccounts();
  void showGroupBalance();
  void applyTabColours(Tab tab);
  void applySelectors(AccountSelectors selectors);
  void ComboGroup_Click();
  void ComboAccount_Click();
  DistributionLines gridLines() const;
  void setGridLines(const DistributionLines& lines);
  // The open Add or Edit as the boxes and the grid hold it.
  Posting postingFromBoxes() const;
  // Puts a check number the save proposed into the reference box, for the user to save or
  // change (an Add takes it as its proposal).
  void proposeCheckNumber(const CheckNumberProposal& next);
  // The check number a new check of the account chosen is offered (CheckRun::proposal): the
  // bank group, or on Charge It the liability charged.
  long checkNumberProposal() const;
  // The save of updateButton; true when it was saved.
  bool update();
  // The contract's posting: through the rule, a failure told and taken as not done.
  PostingResult postForDriver(const Posting& posting);

  std::shared_ptr<qv::db::Database> books_;
  BrowseNumbers browseNumbers_;
  bool loadingBrowse_ = false;
  bool pickListSyncing_ = false;
  bool headerUnderList_ = false;  // HideHeaderUnderList ran and no restore since
  DistributionGridLayout gridLayout_;
  std::map<qv::forms::TextBox*, std::pair<int, int>> editorCell_;  // the cell each editor writes
  std::vector<QString> accountSides_;  // the normal side of each entry of accountList
  bool vendorsInFileOrder_ = false;    // by name until the vendor file changes
  DistributionLines takenLines_;       // the template lines LinesVendor put on the grid
  DistributionLines keptLines_;        // the typed lines the user kept over a vendor's template
  // The grid holds lines the user typed, not only the template lines of the vendor chosen.
  bool linesTypedOverTemplate() const;
  static bool sameLines(const DistributionLines& a, const DistributionLines& b);
  long lastSavedNumber_ = 0;
  BooksMark listSeen_;  // the books' mark as the browse list was read
};

}  // namespace qv::ledger
