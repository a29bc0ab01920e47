/*
 * Keeps a grid of groups and four entry boxes in step with the books and moves the panel between
 * browsing, adding and editing. groupRows_ holds the rows last read, and a grid row number is used
 * as an index into it, so both are refilled together. GroupAddMode and GroupEditMode record the
 * open entry, while setGroupEntry sets which controls it may use. After a successful save the rows
 * are read again before the entry is closed through the Cancel button.
 */
#include "ledger/screens/TranSetups.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>

#include "ledger/GridLayout.h"
#include "ledger/GroupAddContract.h"
#include "ledger/LedgerText.h"
#include "ledger/VendorTemplate.h"
#include "ledger/screens/LookupWindow.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/Module1.h"
#include "shell/ProgramState.h"
#include "shell/TypedAmount.h"

// The transaction setups' group table: the group grid, and the add, edit, update and delete of
// a group.

namespace qv::ledger {

using qv::forms::Buttons;
using qv::forms::ComboBox;
using qv::forms::FlexGrid;
using qv::forms::Icon;
using qv::forms::ListBox;
using qv::forms::TextBox;

// --- group panel --------------------------------------------------------------------

void TranSetups::RefreshGroupGrid() {
  if (!books_) return;
  groupRows_ = allGroups(*books_);
  // Refilling and reselecting would otherwise send row-change signals while the table is half
  // built; the handler is called once by hand at the end instead.
  const QSignalBlocker blocker(groupGrid);
  // Read before the row count changes, because shrinking the table can move the current row.
  const int keep = groupGrid->currentRow();
  groupGrid->setRowCount(static_cast<int>(groupRows_.size()));
  for (int r = 0; r < static_cast<int>(groupRows_.size()); ++r) {
    const GroupRow& row = groupRows_[r];
    const QString cells[] = {row.Entity, row.Account, row.Group, row.Unit};
    for (int c = 0; c < 4; ++c) groupGrid->setItem(r, c, new QTableWidgetItem(cells[c]));
  }
  // Keeps the selection near its old place: with old row 4 and three rows left, the clamp gives 2,
  // and with no earlier selection -1 becomes 0. An empty list must skip this, as the upper bound
  // would be -1, below the lower one.
  if (!groupRows_.empty())
    groupGrid->setCurrentCell(std::clamp(keep, 0, static_cast<int>(groupRows_.size()) - 1), 0);
  GroupDBGrid1_RowChange();
}

void TranSetups::setGroupBoxes(const GroupRow& row) {
  groupEntityBox->setText(row.Entity);
  groupAccountBox->setText(row.Account);
  groupNameBox->setText(row.Group);
  groupUnitBox->setText(row.Unit);
}

// Replaces LastGroupName with the name found in the books for the entity and account in the boxes;
// when none is found it stays unchanged.
void TranSetups::keepLastGroupAsStored() {
  if (!books_) return;
  if (auto stored =
          storedGroupName(*books_, groupEntityBox->text(), groupAccountBox->text(), LastGroupName))
    LastGroupName = *stored;
}

void TranSetups::GroupDBGrid1_RowChange() {
  // During an add the boxes hold the new group's text, which a refresh of the grid must not
  // overwrite.
  if (GroupAddMode) return;
  const int r = groupGrid->currentRow();
  if (r < 0 || r >= static_cast<int>(groupRows_.size())) return;
  setGroupBoxes(groupRows_[r]);
}

void TranSetups::setGroupEntry(GroupEntry entry) {
  const bool browsing = entry == GroupEntry::Browse;
  // With the grid hidden and disabled, the user cannot select another row during an edit, and
  // Update relies on the current row still being the edited one.
  groupGrid->setVisible(browsing);
  groupGrid->setEnabled(browsing);
  groupEntityList->setVisible(entry == GroupEntry::Add);
  groupAccountList->hide();
  groupUnitList->setVisible(!browsing);
  // Only an add may type a name; an edit changes the unit alone.
  groupNameBox->setReadOnly(entry != GroupEntry::Add);
  for (QPushButton* button :
       {groupAddButton, groupEditButton, groupDeleteButton, groupReturnButton})
    button->setEnabled(browsing);
  groupUpdateButton->setEnabled(!browsing);
  groupCancelButton->setEnabled(!browsing);
  enableTab(SetupTab::Vendors, browsing);
  enableTab(SetupTab::Unused, browsing);
  // Browse passes both tests and so clears the emphasis from both buttons.
  if (entry != GroupEntry::Edit) setEmphasis(groupAddButton, entry == GroupEntry::Add);
  if (entry != GroupEntry::Add) setEmphasis(groupEditButton, entry == GroupEntry::Edit);
}

void TranSetups::cGroupAdd_Click() {
  GroupAddMode = true;
  GroupEditMode = false;
  setGroupBoxes(
      {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")});
  setGroupEntry(GroupEntry::Add);
}

void TranSetups::cGroupEdit_Click() {
  const int r = groupGrid->currentRow();
  if (r < 0 || r >= static_cast<int>(groupRows_.size())) return;
  // Taken before the user types, since the unit box is about to be changed and Update needs the
  // earlier unit.
  OldGroupEntity = groupEntityBox->text();
  OldGroupName = groupNameBox->text();
  OldGroupUnit = groupUnitBox->text();
  GroupEditMode = true;
  GroupAddMode = false;
  setGroupEntry(GroupEntry::Edit);
}

void TranSetups::cGroupCancel_Click() {
  GroupAddMode = false;
  GroupEditMode = false;
  setGroupBrowse();
}

void TranSetups::cGroupUpdate_Click() {
  if (GroupAddMode) {
    const QString entity = groupEntityBox->text();
    const QString account = groupAccountBox->text();
    // Cleaned first, so that the existence check and the add work on the same name.
    const QString group = cleanGroupName(groupNameBox->text());
    GroupAlreadyExists = groupExists(*books_, entity, account, group);
    if (GroupAlreadyExists) return;
    const GroupAddResult result = addGroup(*books_, entity, account, group, groupUnitBox->text());
    if (!result.added()) {
      if (!result.message.isEmpty()) {
        qv::forms::msgBox(result.message);
        if (result.outcome == GroupAddOutcome::NoEntity)
          groupEntityList->setFocus();
        else if (result.outcome == GroupAddOutcome::NoAccount)
          groupAccountList->setFocus();
        else
          groupNameBox->setFocus();
      }
      return;
    }
    groupAddButton->setEnabled(true);
    // GroupAddMode is still set here, so the refresh leaves the boxes alone; Cancel and then Add
    // follow to start the next entry.
    RefreshGroupGrid();
    groupCancelButton->click();
    groupAddButton->click();
    return;
  }
  const int r = groupGrid->currentRow();
  if (r >= 0 && r < static_cast<int>(groupRows_.size())) {
    GroupRow old = groupRows_[r];
    // The old row carries the unit as it was when Edit was pressed, next to the new one from the
    // box.
    old.Unit = OldGroupUnit;
    changeGroupUnit(*books_, old, cleanGroupUnit(groupUnitBox->text()));
  }
  RefreshGroupGrid();
  // A click() on a disabled button does nothing, so Cancel is enabled first.
  groupCancelButton->setEnabled(true);
  groupCancelButton->click();
}

void TranSetups::cGroupDelete_Click() {
  const int r = groupGrid->currentRow();
  if (r < 0 || r >= static_cast<int>(groupRows_.size())) return;
  const GroupRow row = groupRows_[r];
  OldGroupEntity = row.Entity;
  OldGroupName = row.Group;
  OldGroupUnit = row.Unit;
  deleteGroup(*books_, row,
              [](const QString& text, Buttons buttons, Icon icon, const QString& title,
                 qv::forms::DefaultButton defaultButton) {
                return qv::forms::msgBox(text, buttons, icon, title, defaultButton);
              });
  // Runs whatever the outcome of the delete. If the last of five rows went, old row 4 is clamped
  // to 3, the new last row.
  RefreshGroupGrid();
}

void TranSetups::cGroupReturn_Click() {
  LockVendorInputs();
  ReturnValues values;
  values.fromGroups = true;
  // The caller receives LastGroupName, not the text in the name box.
  values.groupName = LastGroupName;
  if (returnHandler()) returnHandler()(values);
  hideForm();
}

}  // namespace qv::ledger
