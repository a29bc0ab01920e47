/*
 * Lets the user build a vendor's template lines in an eight-column grid, where each click opens a
 * pick list or a text editor over the cell. GridVendor_Click fills and places the list, and the
 * matching Listv click handler writes the choice into the grid's current row and, for most
 * choices, runs DistributionLineCheck. Amounts and percents come back through vendorEditorLeft
 * instead. Whole-grid work copies the cells into VendorGridRows, changes the copy and writes it
 * back. The handlers share the grid's current row, VendorLineEntity and VendorLineAccount, and the
 * VendorListSyncing flag that tells a preselection from a real choice.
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
#include "platform/basic/ListOrder.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/NameLists.h"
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

// The transaction setups' vendor template grid: its rows, the pick lists over it and the line
// checks.

namespace qv::ledger {

using qv::forms::ComboBox;
using qv::forms::FlexGrid;
using qv::forms::ListBox;
using qv::forms::TextBox;

namespace {

// A lone space counts as blank because Listv4_Click leaves one in a group cell when no group was
// given. Two spaces would count as text.
bool blankOrEmpty(const QString& text) { return text.isEmpty() || text == QStringLiteral(" "); }

// The template's figure columns: the amount to the cent, the percent to four places.
CellRule ruleOf(int col) { return col == 4 ? CellRule::Amount : CellRule::FourPlaces; }

// The column numbers used as literals throughout follow this order: 0 entity, 1 account, 2
// enterprise, 3 group, 4 amount, 5 percent, 6 balance, 7 side. vendorGridRows and
// setVendorGridRows must keep to the same order, or a round trip would move cells.
constexpr int kVendorCols = 8;

}  // namespace

// --- the template grid --------------------------------------------------------------

VendorGridRows TranSetups::vendorGridRows() const {
  // Grid row 0 is the heading, so grid row r becomes element r - 1: the line in row 3 is rows[2].
  // Empty rows are copied too, which keeps that offset true for the whole grid.
  VendorGridRows rows;
  for (int r = 1; r < vendorGrid->Rows(); ++r) {
    DistributionLine line;
    line.Entity = vendorGrid->TextMatrix(r, 0);
    line.Account = vendorGrid->TextMatrix(r, 1);
    line.Enterprise = vendorGrid->TextMatrix(r, 2);
    line.Group = vendorGrid->TextMatrix(r, 3);
    line.Amount = vendorGrid->TextMatrix(r, 4);
    line.Percent = vendorGrid->TextMatrix(r, 5);
    line.Balance = vendorGrid->TextMatrix(r, 6);
    line.Side = vendorGrid->TextMatrix(r, 7);
    rows.push_back(line);
  }
  return rows;
}

// Resizes the grid to the lines plus the heading, so an empty vector leaves the heading alone.
// Callers that still need the current cell set it again afterwards.
void TranSetups::setVendorGridRows(const VendorGridRows& rows) {
  vendorGrid->setRows(static_cast<int>(rows.size()) + 1);
  for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
    const DistributionLine& line = rows[r - 1];
    const QString cells[kVendorCols] = {line.Entity, line.Account, line.Enterprise, line.Group,
                                        line.Amount, line.Percent, line.Balance,    line.Side};
    for (int c = 0; c < kVendorCols; ++c) vendorGrid->setTextMatrix(r, c, cells[c]);
  }
}

// Shrinking to the heading first drops the old lines; growing to three rows then leaves two empty
// lines to type in.
void TranSetups::ClearVendorGrid() {
  vendorGrid->setRows(1);
  vendorGrid->setRows(3);
  for (int r = 1; r < 3; ++r)
    for (int c = 0; c < kVendorCols; ++c) vendorGrid->setTextMatrix(r, c, QString());
  vendorGrid->update();
}

// The figure is worked out afresh from the cells and the default amount box, so it is as current
// as the last call: call this after changing either.
void TranSetups::ShowVendorToBalance() {
  toBalanceBox->setText(vendorToBalance(vendorGridRows(), defaultAmountBox->text()));
}

void TranSetups::DropIncompleteVendorLines() {
  const int rows = vendorGrid->Rows();
  // Works from the bottom up, so a removal does not shift the rows still to be visited. With 5
  // grid rows it visits 4, 3 and 2; row 1 stays even when it is incomplete.
  for (int k = 1; k <= rows - 2; ++k) {
    const int r = rows - k;
    if (r < 2 || r >= vendorGrid->Rows()) continue;
    // Unlike blankOrEmpty, this test takes a cell holding a space as filled.
    if (vendorGrid->TextMatrix(r, 0).isEmpty() || vendorGrid->TextMatrix(r, 1).isEmpty()) {
      // The grid keeps at least one row below its heading.
      if (vendorGrid->Rows() > 2) vendorGrid->RemoveItem(r);
    }
  }
}

void TranSetups::GridVendor_Click() {
  const int row = vendorGrid->Row();
  const int col = vendorGrid->Col();
  if (row < 1) return;
  // Remembered for vendorEditorLeft, which must finish the cell that was clicked even if the
  // grid's current cell has moved by the time the editor is left.
  VendorCellRow = row;
  VendorCellCol = col;
  // A click in the last row adds another below it, so there is a free line to go on with.
  if (row == vendorGrid->Rows() - 1) vendorGrid->setRows(vendorGrid->Rows() + 1);
  // Scrolls so that the clicked row is at most the fourth one shown: row 4 gives top row 1, row 7
  // gives top row 4. This comes before placeVendorLists, which measures where the cell now is on
  // screen.
  vendorGrid->setTopRow(row <= 4 ? 1 : row - 3);
  placeVendorLists();
  auto preselect = [this, row, col](ListBox* list) {
    // Selecting an entry in code can reach the Listv click handlers just as a user's click does.
    // While the flag is set they return at once; without it, opening a list would count as
    // choosing from it. An empty cell matches no entry, since the blank entry reads " Blank".
    VendorListSyncing = true;
    const QString cell = vendorGrid->TextMatrix(row, col);
    for (int i = 0; i < list->ListCount(); ++i) list->setSelected(i, list->List(i) == cell);
    VendorListSyncing = false;
    list->show();
    list->raise();
    HideVendorPanel();
    list->setFocus();
  };
  switch (col) {
    case 0:
      // The entity list is shown as it was last filled, while the other three lists depend on the
      // line and are refilled at each click.
      preselect(entityList);
      break;
    case 1:
      AccountPickList();
      placeVendorList(accountList, vendorListHeight(accountList));
      preselect(accountList);
      break;
    case 2:
      EnterprisePickList();
      placeVendorList(enterpriseList, vendorListHeight(enterpriseList));
      preselect(enterpriseList);
      break;
    case 3:
      // Even when this refuses for want of an entity or account, the list still opens afterwards
      // with its two fixed entries.
      GroupPickList();
      preselect(groupList);
      break;
    case 4:
    case 5: {
      TextBox* editor = col == 4 ? amountEditor : percentEditor;
      editor->setText(vendorGrid->TextMatrix(row, col));
      editor->show();
      editor->raise();
      editor->setFocus();
      editor->selectAll();
      break;
    }
    case 6: {
      // The balance cell has no list or editor: the click itself changes it. toggleApplyBalance is
      // given the grid row number, not the vector index, and the current row is set again after
      // the rewrite.
      VendorGridRows rows = vendorGridRows();
      toggleApplyBalance(rows, row);
      setVendorGridRows(rows);
      vendorGrid->setRow(row);
      break;
    }
    default:
      break;
  }
}

int TranSetups::vendorListHeight(const ListBox* list) {
  const auto& st = qv::shell::state();
  return PickListHeight(list->ListCount(), {st.LookupListHeight, st.LookupListRows});
}

void TranSetups::placeVendorList(ListBox* list, int heightTwips) {
  const QRect cell = vendorGrid->cellRect(list->parentWidget());
  // Column 0's width serves for every column, so the list positions rely on the first four columns
  // being equally wide.
  const int column = qv::forms::fromTwips(vendorGrid->ColWidth(0));
  const int index = static_cast<int>(list == entityList       ? 0
                                     : list == accountList    ? 1
                                     : list == enterpriseList ? 2
                                                              : 3);
  // QRect::bottom() is the last pixel inside the rectangle, hence the 1. The list's lower edge
  // meets the cell's lower edge and it grows upwards, two columns wide. Its height is capped so
  // that it can't start above the parent: with the edge at 200 pixels, a 260 pixel list is cut to
  // 200 and starts at 0.
  const int bottom = cell.bottom() + 1;
  const int height = std::min(qv::forms::fromTwips(heightTwips), bottom);
  list->setGeometry(vendorGrid->x() + index * column, bottom - height, 2 * column, height);
}

// The click places all four lists with the entity list's height; the account and enterprise
// lists are placed again by their own entries once filled, the group list keeps its own.
void TranSetups::placeVendorLists() {
  for (ListBox* list : {entityList, accountList, enterpriseList})
    placeVendorList(list, entityListHeight_);
  placeVendorList(groupList, 900);
  const QRect cell = vendorGrid->cellRect(amountEditor->parentWidget());
  amountEditor->setGeometry(cell.x(), cell.y(), cell.width(), cell.height());
  percentEditor->setGeometry(cell.x(), cell.y(), cell.width(), cell.height());
}

void TranSetups::vendorEditorLeft(int column) {
  TextBox* editor = column == 4 ? amountEditor : percentEditor;
  editor->hide();
  // The remembered row may no longer exist if lines were removed or the grid was cleared since the
  // click.
  if (VendorCellRow < 1 || VendorCellRow >= vendorGrid->Rows()) return;
  // The figures are read from the grid, not from the editor, so the typed text has to be in the
  // cell before this runs.
  VendorGridRows rows = vendorGridRows();
  if (column == 4)
    vendorAmountEdited(rows, VendorCellRow);
  else
    vendorPercentEdited(rows, VendorCellRow);
  setVendorGridRows(rows);
  vendorGrid->setColAlignment(4, FlexGrid::Alignment::Right);
  vendorGrid->setColAlignment(5, FlexGrid::Alignment::Right);
  if (column == 4) ShowVendorToBalance();
  // What the rule refuses stays in the cell as typed and is told once, now.
  qv::forms::tellRefusal(lineCellRefusal(
      vendorGrid->TextMatrix(VendorCellRow, column), VendorCellRow,
      column == 4 ? QStringLiteral("Amount") : QStringLiteral("Percent"), ruleOf(column)));
}

void TranSetups::removeVendorLine() {
  const int row = vendorGrid->Row();
  // The heading and one line must remain, so with two grid rows the line is left as it is.
  if (row >= 1 && vendorGrid->Rows() > 2) vendorGrid->RemoveItem(row);
  // Removal can change the current row, so it is read again here. A current row of 9 gives top row
  // 5.
  vendorGrid->setTopRow(vendorGrid->Row() <= 4 ? 1 : vendorGrid->Row() - 4);
}

// Fills two lists in step: entry i of accountSideList is the side of entry i of accountList, and
// Listv2_Click looks it up by that index. An entry added to one needs a partner in the other.
void TranSetups::AccountPickList() {
  accountList->Clear();
  accountSideList->Clear();
  accountList->AddItem(QStringLiteral(" Blank"));
  accountSideList->AddItem(QStringLiteral(" Blank"));
  VendorLineEntity = vendorGrid->TextMatrix(vendorGrid->Row(), 0);
  struct AccountRow {
    QString type, account, indicator;
  };
  std::vector<AccountRow> rows;
  for (auto accounts = books_->openRecordset(
           "SELECT Account, Type, Indicator FROM AccountSort WHERE Entity = ?",
           {dbText(VendorLineEntity)});
       !accounts->EOF(); accounts->MoveNext())
    rows.push_back({text(accounts->field("Type")), text(accounts->field("Account")),
                    text(accounts->field("Indicator"))});
  // Under each type heading the accounts as names are read.
  qv::basic::sortRunsForLists(
      rows, [](const AccountRow& a, const AccountRow& b) { return a.type == b.type; },
      [](const AccountRow& a) { return a.account; });
  QString previousType;
  bool first = true;
  for (const AccountRow& row : rows) {
    const QString& type = row.type;
    // A heading goes in where the type changes, chosen by the type's first letter. A type starting
    // with none of the five letters gets its accounts listed without a heading.
    if (first || type != previousType) {
      static const std::pair<QChar, const char*> headings[] = {
          {QLatin1Char('A'), "*******Assets*******"},
          {QLatin1Char('L'), "*******Liabilities*******"},
          {QLatin1Char('I'), "*******Income*******"},
          {QLatin1Char('E'), "*******Expense*******"},
          {QLatin1Char('N'), "*******Net Worth*******"}};
      for (const auto& [letter, heading] : headings) {
        if (type.startsWith(letter)) {
          accountList->AddItem(QString::fromLatin1(heading));
          // A filler that keeps the two lists in step. It does not reach a line, because
          // Listv2_Click ignores entries starting with an asterisk.
          accountSideList->AddItem(QStringLiteral("DB"));
        }
      }
    }
    first = false;
    previousType = type;
    accountList->AddItem(row.account);
    accountSideList->AddItem(row.indicator);
  }
}

void TranSetups::EnterprisePickList() {
  enterpriseList->Clear();
  enterpriseList->AddItem(QStringLiteral(" Blank"));
  VendorLineEntity = vendorGrid->TextMatrix(vendorGrid->Row(), 0);
  for (const QString& enterprise : qv::db::namesForList(
           books_->openRecordset("SELECT Enterprise FROM EnterpriseSort WHERE Entity = ?",
                                 {dbText(VendorLineEntity)}),
           "Enterprise"))
    enterpriseList->AddItem(enterprise);
}

void TranSetups::GroupPickList() {
  groupList->Clear();
  groupList->AddItem(QStringLiteral(" Blank"));
  groupList->AddItem(QStringLiteral(" ADD NEW GROUP"));
  const int row = vendorGrid->Row();
  VendorLineEntity = vendorGrid->TextMatrix(row, 0);
  VendorLineAccount = vendorGrid->TextMatrix(row, 1);
  // Groups belong to an entity and account together, so both must be chosen before there is
  // anything to look up.
  if (blankOrEmpty(VendorLineEntity)) {
    qv::forms::msgBox(QStringLiteral("You must select an Entity"));
    return;
  }
  if (blankOrEmpty(VendorLineAccount)) {
    qv::forms::msgBox(QStringLiteral("You must select an Account"));
    return;
  }
  for (const GroupRow& group : groupsOf(*books_, VendorLineEntity, VendorLineAccount))
    groupList->AddItem(group.Group);
}

void TranSetups::DistributionLineCheck() {
  const int row = vendorGrid->Row();
  if (row < 1) return;
  const int column = vendorGrid->Col();
  VendorGridRows rows = vendorGridRows();
  // The line is handed over as the vector's own element, and the whole grid is then rewritten from
  // the vector. The cell is noted beforehand and set again, so the user's place survives the
  // rewrite.
  checkVendorLine(*books_, rows[row - 1]);
  setVendorGridRows(rows);
  vendorGrid->setCell(row, column);
}

void TranSetups::Listv1_Click() {
  if (VendorListSyncing) return;
  const QString chosen = entityList->Text();
  entityList->hide();
  ShowVendorPanel();
  if (chosen == QStringLiteral(" Load Lookup")) {
    qv::ledger::showLookupWindow();
    return;
  }
  const int row = vendorGrid->Row();
  // For an entity or an account, " Blank" removes the whole line; for an enterprise or a group it
  // empties just that cell.
  if (chosen == QStringLiteral(" Blank")) {
    removeVendorLine();
    return;
  }
  vendorGrid->setTextMatrix(row, 0, chosen);
  for (int c : {4, 5}) {
    const QString cell = vendorGrid->TextMatrix(row, c);
    // What the rule refuses stays as typed, for the save to name.
    vendorGrid->setTextMatrix(row, c, lineCellShown(cell, ruleOf(c)));
    vendorGrid->setColAlignment(c, FlexGrid::Alignment::Right);
  }
  // A line that has no balance mark yet starts as "No"; one already set is kept when the entity
  // changes.
  if (blankOrEmpty(vendorGrid->TextMatrix(row, 6)))
    vendorGrid->setTextMatrix(row, 6, QStringLiteral("No"));
  // DistributionLineCheck works on the grid's current row, so the cell is set before the call.
  vendorGrid->setCell(row, 0);
  DistributionLineCheck();
}

void TranSetups::Listv2_Click() {
  if (VendorListSyncing) return;
  const QString chosen = accountList->Text();
  // Returning before the list is hidden leaves it open, so a click on a type heading does nothing
  // and the user can go on to pick an account.
  if (chosen.startsWith(QLatin1Char('*'))) return;
  ShowVendorPanel();
  accountList->hide();
  if (chosen == QStringLiteral(" Blank")) {
    removeVendorLine();
    return;
  }
  const int row = vendorGrid->Row();
  vendorGrid->setTextMatrix(row, 1, chosen);
  vendorGrid->setTextMatrix(row, 7, accountSideList->List(accountList->ListIndex()));
  vendorGrid->setCell(row, 1);
  DistributionLineCheck();
}

void TranSetups::Listv3_Click() {
  if (VendorListSyncing) return;
  ShowVendorPanel();
  const QString chosen = enterpriseList->Text();
  const int row = vendorGrid->Row();
  vendorGrid->setTextMatrix(row, 2, chosen == QStringLiteral(" Blank") ? QString() : chosen);
  enterpriseList->hide();
  DistributionLineCheck();
}

void TranSetups::Listv4_Click() {
  if (VendorListSyncing) return;
  ShowVendorPanel();
  const QString chosen = groupList->Text();
  const int row = vendorGrid->Row();
  groupList->hide();
  if (chosen == QStringLiteral(" ADD NEW GROUP")) {
    VendorLineEntity = vendorGrid->TextMatrix(row, 0);
    VendorLineAccount = vendorGrid->TextMatrix(row, 1);
    vendorGrid->setCell(row, 3);
    if (blankOrEmpty(VendorLineEntity) || blankOrEmpty(VendorLineAccount)) {
      // The space marks the group as not given, and blankOrEmpty reads it as blank.
      vendorGrid->setTextMatrix(row, 3, QStringLiteral(" "));
      return;
    }
    const QString cr = QStringLiteral("\r");
    const QString typed =
        qv::forms::inputBox(QStringLiteral("Enter a new group for Entity") + cr + VendorLineEntity +
                                cr + QStringLiteral("and for Account ") + cr + VendorLineAccount,
                            QStringLiteral("Click Cancel and no group will be added."));
    // Tidied before it is cut, so that a letter typed with its accent apart counts as one.
    LastGroupName = cleanGroupName(typed);
    vendorGrid->setTextMatrix(row, 3, LastGroupName);
    // A single space from cleanGroupName stands for no name, so no units are asked for and no
    // group is added.
    if (LastGroupName == QStringLiteral(" ")) return;
    AddVendorLineGroup();
    // The line names the group as the books keep it, also one the account had already.
    LastGroupName = storedGroupName(*books_, VendorLineEntity, VendorLineAccount, LastGroupName)
                        .value_or(LastGroupName);
    vendorGrid->setTextMatrix(row, 3, LastGroupName);
    return;
  }
  vendorGrid->setTextMatrix(row, 3, chosen == QStringLiteral(" Blank") ? QString() : chosen);
  DistributionLineCheck();
}

// Adds the group by working the group panel's own controls, so it goes through the same handlers
// as a user's entry. Listv4_Click must have set VendorLineEntity, VendorLineAccount and
// LastGroupName first; without an entity or a group name nothing happens.
void TranSetups::AddVendorLineGroup() {
  if (VendorLineEntity.isEmpty()) return;
  if (LastGroupName.trimmed().isEmpty()) return;
  const QString cr = QStringLiteral("\r");
  // The units are cut to 12 characters, so "1234567890123" becomes "123456789012".
  const QString units =
      qv::forms::inputBox(QStringLiteral("Enter the units for Entity") + cr + VendorLineEntity +
                              cr + QStringLiteral("and Account ") + cr + VendorLineAccount + cr +
                              QStringLiteral("and Group ") + cr + LastGroupName,
                          QStringLiteral("Enter units or this may be left blank."))
          .left(12);
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  // Qt ignores click() on a disabled button, so Add is enabled first. The boxes are filled between
  // the two presses: Add opens the entry, and Update takes what the boxes then hold.
  groupAddButton->setEnabled(true);
  groupAddButton->click();
  groupEntityBox->setText(VendorLineEntity);
  groupAccountBox->setText(VendorLineAccount);
  groupNameBox->setText(LastGroupName);
  groupUnitBox->setText(units);
  groupUpdateButton->click();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

}  // namespace qv::ledger
