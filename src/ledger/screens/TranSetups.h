#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "ledger/GroupFile.h"
#include "ledger/VendorFile.h"
#include "platform/forms/Form.h"

class QLabel;
class QKeyEvent;
class QPushButton;
class QTableWidget;

namespace qv::db {
class Database;
}
namespace qv::forms {
class ComboBox;
class FlexGrid;
class ListBox;
class TabStrip;
class TextBox;
}  // namespace qv::forms

namespace qv::ledger {

// "Setup Vendors and Groups": the vendor file with each vendor's template lines (tab 0), and
// the groups with their units (tab 2). It opens the books whose path the transaction screen
// leaves in state().CompanyWork, and hands control back to that screen through the hooks
// below, which the transaction screen installs (the hooks are kept across loads).
//
// Other screens add a group through the hidden group panel: enable and press groupAddButton, set
// groupEntityBox, groupAccountBox, groupNameBox and groupUnitBox, press groupUpdateButton.
// The tabs of the vendors and groups screen, in the strip's order; the middle one is never
// shown.
enum class SetupTab { Vendors, Unused, Groups };

class TranSetups : public qv::forms::Form {
  Q_OBJECT

 public:
  TranSetups();
  ~TranSetups() override;

  // What a Return hands back to the transaction screen.
  struct ReturnValues {
    bool fromGroups = false;  // groupReturnButton (else vendorReturnButton)
    // vendorReturnButton: while a transaction is added the header picker (RComboVendor) and its key
    // box (vendorKeyBox) take `vendor` (ReturnedVendor); while one is edited vendorKeyBox is
    // emptied and both take `vendor` (the text of vendorCombo). Neither adding nor editing: nothing
    // is set.
    QString vendor;
    bool setVendor = false;
    // groupReturnButton: LastGroupName, for the line's group cell (when Grid1's current column is
    // 3) and for the header group box when it reads "ADD NEW GROUP".
    QString groupName;
  };
  // Called by both Return buttons before this screen hides: the transaction screen applies
  // the values, selects TransactionsReturnTab on SSTab1 and shows itself.
  static void setReturnHandler(std::function<void(const ReturnValues&)> handler);
  // The vendor file changed (save, delete): the transaction screen points its vendor source at
  // the file's own order and refills RComboVendor with " ", " ADD NEW VENDOR" and these keys.
  static void setVendorPickersHandler(std::function<void(const QStringList& keys)> handler);
  // An edited vendor was saved while a transaction is being added: the transaction screen
  // empties RComboVendor and vendorKeyBox, then sets vendorKeyBox to this name (the header fill).
  static void setHeaderVendorHandler(std::function<void(const QString& name)> handler);
  // A vendor was deleted: its template lines are gone from vendorGrid, and the transaction
  // screen drops any lines it took from that vendor and not yet saved.
  static void setVendorDeletedHandler(std::function<void(const QString& key)> handler);

  // Shows the tab, as the user's click on it does.
  void showTab(SetupTab tab);
  SetupTab currentTab() const;
  // The vendor Add as the user starts it: the Add pressed, the name box to type in.
  void StartVendorAdd();
  // The vendor picker lists these keys (the transaction screen's picker was filled).
  void ListVendorKeys(const QStringList& keys);

  // --- vendor panel (tab 0) -----------------------------------------------------------
  void cvAdd_Click();
  void cvEdit_Click();
  void cvCancel_Click();
  void cvDelete_Click();
  void cvUpdate_Click();
  void cvReturn_Click();
  void LockVendorInputs();
  void UnlockVendorInputs();
  void HideVendorPanel();
  void ShowVendorPanel();
  void ClearVendorGrid();
  void ReloadVendorPickers();
  void DropIncompleteVendorLines();
  void ShowVendorToBalance();
  // The whole entity list, as the transaction screen's FillEntityLists fills entityList and
  // groupEntityList; the screen fills them itself when it loads.
  void FillEntityLists();
  // " ADD NEW GROUP" of a template line: the units question, then the group panel.
  void AddVendorLineGroup();

  // --- group panel (tab 2) -----------------------------------------------------------
  void cGroupAdd_Click();
  void cGroupEdit_Click();
  void cGroupDelete_Click();
  void cGroupUpdate_Click();
  void cGroupCancel_Click();
  void cGroupReturn_Click();
  void RefreshGroupGrid();
  void LoadEntityAccounts();

  // --- controls, by their role (objectName: the design name) -------------------------
  qv::forms::TabStrip* tabStrip;
  qv::forms::TextBox *vendorNameBox, *vendorExtensionBox, *address1Box, *address2Box, *cityBox,
      *stateBox, *zipBox, *federalIdBox, *defaultAmountBox, *phone1Box, *phone2Box, *faxBox,
      *memoBox, *vendorIndexBox, *vendorKeyBox, *toBalanceBox, *amountEditor, *percentEditor;
  qv::forms::ComboBox* vendorCombo;
  qv::forms::FlexGrid* vendorGrid;
  qv::forms::ListBox *entityList, *accountList, *enterpriseList, *groupList, *accountSideList;
  QPushButton *vendorAddButton, *vendorEditButton, *vendorDeleteButton, *vendorUpdateButton,
      *vendorCancelButton, *vendorReturnButton;
  QLabel *toBalanceLabel, *extensionLabel, *vendorLabel, *memoLabel, *nameLabel, *address1Label,
      *address2Label, *cityStateZipLabel, *federalIdLabel, *defaultAmountLabel, *phone1Label,
      *phone2Label, *faxLabel;

  QTableWidget* groupGrid;
  qv::forms::ListBox *groupEntityList, *groupAccountList, *groupUnitList;
  qv::forms::TextBox *groupEntityBox, *groupAccountBox, *groupNameBox, *groupUnitBox,
      *browsedEntityBox, *browsedAccountBox, *browsedGroupBox, *browsedUnitBox;
  QPushButton *groupAddButton, *groupEditButton, *groupDeleteButton, *groupUpdateButton,
      *groupCancelButton, *groupReturnButton;

  // Screen state read by other procedures and tests.
  bool AddVendorMode = false;
  bool EditVendorMode = false;
  QString VendorKey;
  int VendorCellRow = 0;
  int VendorCellCol = 0;
  bool VendorListSyncing = false;
  QString VendorLineEntity, VendorLineAccount;
  bool GroupAddMode = false;
  bool GroupEditMode = false;
  bool GroupAlreadyExists = false;
  QString OldGroupEntity, OldGroupName, OldGroupUnit;
  QString LastGroupName;

  qv::db::Database* books() const { return books_.get(); }
  // The template lines as the grid shows them, rows 1 to the last (the empty rows included).
  VendorGridRows vendorGridRows() const;
  // The group rows the group grid lists, top to bottom.
  const std::vector<GroupRow>& groupRows() const { return groupRows_; }

 protected:
  void load() override;
  void onUnload() override;
  bool entryInProgress() const override;
  void exitByWindowBox() override;

 private:
  // The handlers the setters above give, one of each for the program.
  static std::function<void(const ReturnValues&)>& returnHandler();
  static std::function<void(const QStringList&)>& pickersHandler();
  static std::function<void(const QString&)>& headerVendorHandler();
  static std::function<void(const QString&)>& vendorDeletedHandler();
  void buildVendorPanel(QWidget* page);
  void buildGroupPanel(QWidget* page);
  void setVendorGridRows(const VendorGridRows& rows);
  void showVendor(const std::optional<VendorRecord>& vendor);
  VendorRecord vendorFromBoxes() const;
  void Text13_Change();
  // Add, Edit, Delete and Return while browsing; Update and Cancel while entering a vendor.
  void setVendorButtons(bool browsing);
  void setVendorButtonsBrowsing() { setVendorButtons(true); }
  void setVendorTabsEnabled(bool enabled);
  void enableTab(SetupTab tab, bool enabled);
  void setEmphasis(QPushButton* button, bool on);
  // The refusal of a default amount the amount rule refuses ("abc", "1e308"), naming the box;
  // nothing when it is taken.
  std::optional<QString> defaultAmountRefusal() const;
  // After a new vendor refused for want of a name: the name boxes take typing again.
  void keepAddingVendor();
  void saveNewVendor();
  void saveEditedVendor();
  void sameNameOffer(const VendorRecord& vendor);
  void GridVendor_Click();
  void vendorEditorLeft(int column);
  void removeVendorLine();
  void placeVendorLists();
  // Lays one list over its column at the clicked row with the given height in twips.
  void placeVendorList(qv::forms::ListBox* list, int heightTwips);
  // A list's height by its entries, from the sizes the Transactions screen lays out.
  static int vendorListHeight(const qv::forms::ListBox* list);
  int entityListHeight_ = 1500;  // twips: set when the entity list is filled
  void Listv1_Click();
  void Listv2_Click();
  void Listv3_Click();
  void Listv4_Click();
  void AccountPickList();
  void EnterprisePickList();
  void GroupPickList();
  void DistributionLineCheck();
  // The group tab browsing its grid, or entering a group: an Add picks the entity and types the
  // name, an Edit changes the unit only.
  enum class GroupEntry { Browse, Add, Edit };
  void setGroupEntry(GroupEntry entry);
  void setGroupBrowse() { setGroupEntry(GroupEntry::Browse); }
  void setGroupBoxes(const GroupRow& row);
  // LastGroupName as the group file keeps it once the entity and account of the boxes hold that
  // group ("Undistributed Cash" for "UNDISTRIBUTED CASH"): the name Return hands back.
  void keepLastGroupAsStored();
  void GroupDBGrid1_RowChange();
  void SSTab2_Click();

  std::shared_ptr<qv::db::Database> books_;
  std::optional<VendorRecord> current_;    // the vendor the boxes show (Data2's current row)
  std::optional<VendorRecord> beforeAdd_;  // the current row an add left, for its Cancel
  std::vector<GroupRow> groupRows_;
  QString lastText13_;
  bool vendorCommandSeen_ = false;
};

}  // namespace qv::ledger
