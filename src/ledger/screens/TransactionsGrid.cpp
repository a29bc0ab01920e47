#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <algorithm>
#include <cmath>

#include "ledger/BalanceCheck.h"
#include "ledger/GroupAddContract.h"
#include "ledger/LedgerText.h"
#include "ledger/LineKey.h"
#include "ledger/screens/LookupWindow.h"
#include "ledger/screens/Transactions.h"
#include "platform/basic/Format.h"
#include "platform/basic/ListOrder.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/NameLists.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/GridEditorKeys.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/PickListKeys.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/Module1.h"
#include "shell/ProgramState.h"
#include "shell/TypedAmount.h"

namespace qv::ledger {

using qv::db::Value;

namespace {

const QString Blank = QStringLiteral(" Blank");
const QString LoadLookup = QStringLiteral(" Load Lookup");
const QString AddNewGroup = QStringLiteral(" ADD NEW GROUP");

QString q(const Value& v) { return v.isNull() ? QString() : QString::fromStdString(v.toString()); }

template <int Places>
QString money(qv::basic::Fixed<Places> value, const char* format = "#0.00") {
  return QString::fromStdString(qv::basic::Format(value, format));
}

QString typeHeading(const QString& type) {
  switch (type.isEmpty() ? 0 : static_cast<int>(type.at(0).toUpper().unicode())) {
    case 'A':
      return QStringLiteral("*******Assets*******");
    case 'L':
      return QStringLiteral("*******Liabilities*******");
    case 'I':
      return QStringLiteral("*******Income*******");
    case 'E':
      return QStringLiteral("*******Expense*******");
    case 'N':
      return QStringLiteral("*******Net Worth*******");
    default:
      return QStringLiteral("*******") + type + QStringLiteral("*******");
  }
}

bool mirrorTab(Tab tab) { return tab == Tab::InventoryAdjustments || tab == Tab::Depreciation; }

// The figure columns of a line, as a refusal names them, and the rule each is read by.
struct FigureColumn {
  const char* name;
  CellRule rule;
};
std::optional<FigureColumn> figureColumn(int col) {
  switch (col) {
    case 4:
      return FigureColumn{"Units", CellRule::FourPlaces};
    case 5:
      return FigureColumn{"Weights", CellRule::FourPlaces};
    case 6:
      return FigureColumn{"Amount", CellRule::Amount};
    default:
      return std::nullopt;
  }
}

}  // namespace

void Transactions::buildGridEditors() {
  auto list = [this](const char* name) {
    auto* l = qv::forms::makeControl<QListWidget>(this, QString::fromLatin1(name));
    l->setVisible(false);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    // A list that loses the focus to another control of the screen closes; a message box or
    // another window taking the focus leaves it open.
    qv::forms::watchEvents(l, [this, l](QEvent* event) {
      if (event->type() != QEvent::FocusOut) return false;
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !l->isHidden())
        closePickList(l);
      return false;
    });
    return l;
  };
  entityList = list("List1");
  accountList = list("List2");
  enterpriseList = list("List3");
  groupList = list("List4");
  auto editor = [this](const char* name) {
    auto* e = qv::forms::makeControl<qv::forms::TextBox>(this, QString::fromLatin1(name));
    e->setVisible(false);
    e->setBlankWhenEmptied(false);
    // The grid's own moves take the arrow keys and Enter (gridEditorKey).
    e->setMovesOnEnter(false);
    qv::forms::watchEvents(e, [this, e](QEvent* event) {
      if (event->type() != QEvent::KeyPress) return false;
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
      return gridEditorKey(e, key->key());
    });
    return e;
  };
  unitsEditor = editor("Text8");
  weightsEditor = editor("Text9");
  amountEditor = editor("Text10");
  commentEditor = editor("Text12");
  // A line's comment keeps 10 characters: typing stops there, a pasted text is cut to them.
  commentEditor->setMaxLength(10);

  // A line is typed in its key columns, its figures and its comment; the tabs that mirror one
  // line have only line 1.
  distributionGrid->setEditableCells([this](int row, int col) {
    return (col <= 6 || col == 10) && (row == 1 || !mirrorTab(currentTab()));
  });
  connect(distributionGrid, &qv::forms::FlexGrid::Click, this, [this] { Grid1_Click(); });
  const std::pair<QListWidget*, void (Transactions::*)()> picks[] = {
      {entityList, &Transactions::List1_Click},
      {accountList, &Transactions::List2_Click},
      {enterpriseList, &Transactions::List3_Click},
      {groupList, &Transactions::List4_Click}};
  for (const auto& [list, choose] : picks) {
    QListWidget* l = list;
    const auto handler = choose;
    connect(l, &QListWidget::itemClicked, this, [this, handler] { (this->*handler)(); });
    // By the keys: typing marks, the arrows move in the list, Enter or Tab takes the entry and
    // opens the next cell, Escape closes the list with the cell as it was.
    qv::forms::PickListKeys::attach(
        l, {.choose =
                [this, l, handler] {
                  // " Blank" deletes the line and " Load Lookup" opens the look-up window:
                  // neither leaves a cell to go on from.
                  const QString entry = l->currentItem() ? l->currentItem()->text() : QString();
                  const bool staysPut = (l == entityList || l == accountList) &&
                                        (entry == Blank || entry == LoadLookup);
                  (this->*handler)();
                  return l->isHidden() && !staysPut;
                },
            .close = [this, l] { closePickList(l); },
            .moveOn = [this](bool back) { openNextCell(back); }});
  }
  connect(unitsEditor, &QLineEdit::textChanged, this, [this] { editorChanged(unitsEditor, 4); });
  connect(weightsEditor, &QLineEdit::textChanged, this,
          [this] { editorChanged(weightsEditor, 5); });
  connect(amountEditor, &QLineEdit::textChanged, this, [this] { editorChanged(amountEditor, 6); });
  connect(commentEditor, &QLineEdit::textChanged, this,
          [this] { editorChanged(commentEditor, 10); });
  for (auto* e : {unitsEditor, weightsEditor, amountEditor})
    connect(e, &qv::forms::TextBox::lostFocus, this, [this, e] { leaveGridEditor(e); });
  // Enter or Tab takes the figure and opens the next cell of the line (after the comment the
  // next line's entity), Escape gives the cell back as it was.
  for (auto* e : {unitsEditor, weightsEditor, amountEditor, commentEditor})
    qv::forms::GridEditorKeys::attach(distributionGrid, e,
                                      {.moveOn = [this](bool back) { openNextCell(back); }});
  connect(commentEditor, &qv::forms::TextBox::lostFocus, this,
          [this] { commentEditor->setVisible(false); });
}

void Transactions::fillEntityList() {
  entityList->clear();
  entityList->addItem(Blank);
  entityList->addItem(LoadLookup);
  if (!books_) return;
  auto rs = books_->openRecordset(
      "SELECT Entity FROM Entities WHERE Entity IN (SELECT Entity FROM Accounts WHERE Visible "
      "= True)");
  for (; !rs->EOF(); rs->MoveNext()) entityList->addItem(q(rs->field("Entity")));
}

void Transactions::fillKeyList(int column) {
  const int row = distributionGrid->Row();
  const std::string entity = distributionGrid->TextMatrix(row, 0).toStdString();
  const std::string account = distributionGrid->TextMatrix(row, 1).toStdString();
  if (column == 1) {
    accountList->clear();
    accountSides_.clear();
    accountList->addItem(Blank);
    accountSides_.push_back(Blank);
    const Tab tab = currentTab();
    std::string source = "SELECT * FROM AccountSort WHERE Entity = ?";
    if (tab == Tab::Purchases || tab == Tab::ChargeIt)
      source = "SELECT * FROM AccountSort6 WHERE Entity = ? ORDER BY MainIndexer, Account";
    else if (tab == Tab::Depreciation)
      source = "SELECT * FROM AccountSort4 WHERE Entity = ?";
    else if (tab == Tab::InventoryAdjustments)
      source = "SELECT * FROM AccountSort7 WHERE Entity = ? ORDER BY Account";
    std::unique_ptr<qv::db::Recordset> rs;
    try {
      rs = books_->openRecordset(source, {entity});
    } catch (const qv::db::DbError&) {
      // Books made before the tab's own query: the whole chart of the entity.
      rs = books_->openRecordset("SELECT * FROM AccountSort WHERE Entity = ?", {entity});
    }
    struct AccountRow {
      QString type, account, indicator;
    };
    std::vector<AccountRow> accounts;
    for (; !rs->EOF(); rs->MoveNext())
      accounts.push_back(
          {q(rs->field("Type")), q(rs->field("Account")), q(rs->field("Indicator"))});
    // Under each type heading the accounts as names are read.
    qv::basic::sortRunsForLists(
        accounts, [](const AccountRow& a, const AccountRow& b) { return a.type == b.type; },
        [](const AccountRow& a) { return a.account; });
    QString lastType;
    bool first = true;
    for (const AccountRow& a : accounts) {
      if (first || a.type != lastType) {
        accountList->addItem(typeHeading(a.type));
        accountSides_.push_back(QStringLiteral("DB"));
      }
      first = false;
      lastType = a.type;
      accountList->addItem(a.account);
      accountSides_.push_back(a.indicator);
    }
  } else if (column == 2) {
    enterpriseList->clear();
    enterpriseList->addItem(Blank);
    enterpriseList->addItems(qv::db::namesForList(
        books_->openRecordset("SELECT * FROM EnterpriseSort WHERE Entity = ?", {entity}),
        "Enterprise"));
  } else if (column == 3) {
    groupList->clear();
    groupList->addItem(QStringLiteral(" "));
    groupList->addItem(AddNewGroup);
    groupList->addItems(qv::db::namesForList(
        books_->openRecordset("SELECT * FROM GroupSort WHERE Entity = ? AND Account = ?",
                              {entity, account}),
        "Group"));
  }
}

void Transactions::hidePickLists() {
  for (QListWidget* l : {entityList, accountList, enterpriseList, groupList}) l->setVisible(false);
  RestoreHeaderFields();
}

void Transactions::closePickList(QListWidget* list) {
  // The focus goes back to the grid the list was opened from, not to the first box of the
  // header.
  const bool hadFocus = focusWidget() == list;
  list->setVisible(false);
  RestoreHeaderFields();
  if (hadFocus && distributionGrid->isEnabled()) distributionGrid->setFocus();
}

std::array<QWidget*, 22> Transactions::headerFieldsUnderList() const {
  return {referenceBox,     dateLabel,    amountLabel, nameLabel,    referenceLabel,
          toBalanceLabel,   dateBox,      entityCombo, accountCombo, enterpriseCombo,
          groupCombo,       vendorCombo,  nameBox,     address1Box,  address2Box,
          cityStateZipBox,  toBalanceBox, amountBox,   memoLabel,    memoBox,
          printChecksCheck, vendorLabel};
}

void Transactions::HideHeaderUnderList(const QRect& list) {
  const auto fields = headerFieldsUnderList();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Only what the list covers goes: the rest of the header stays in sight.
    const bool covered = list.isEmpty() || fields[i]->geometry().intersects(list);
    HeaderFieldsVisibility[i] = !fields[i]->isHidden() && covered;
    if (covered) fields[i]->setVisible(false);
  }
  headerUnderList_ = true;
}

// Only the fields that were shown when the list opened come back: one hidden by its tab stays
// hidden.
void Transactions::RestoreHeaderFields() {
  if (!headerUnderList_) return;
  headerUnderList_ = false;
  const auto fields = headerFieldsUnderList();
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (HeaderFieldsVisibility[i]) fields[i]->setVisible(true);
}

void Transactions::layoutDistributionGrid() {
  if (layout()) layout()->activate();
  gridLayout_ = LayoutDistributionGrid(qv::forms::toTwips(distributionGrid->width()));
  // Account names are seen whole: the account column takes what the longest name of the chart
  // needs from the comment column's room, which keeps at least a third of its own.
  if (books_) {
    int widest = 0;
    const QFontMetrics metrics(distributionGrid->font());
    for (auto rs = books_->openRecordset("SELECT DISTINCT Account FROM Accounts"); !rs->EOF();
         rs->MoveNext())
      widest = std::max(widest, metrics.horizontalAdvance(q(rs->field("Account"))));
    auto& widths = gridLayout_.columnWidths;
    const int needed = qv::forms::toTwips(widest + 12) - widths[1];
    const int spare = widths[10] - widths[10] / 3;
    if (needed > 0 && spare > 0) {
      const int taken = std::min(needed, spare);
      widths[1] += taken;
      widths[10] -= taken;
    }
  }
  for (int c = 0; c < 11; ++c)
    distributionGrid->setColWidth(c, gridLayout_.columnWidths[static_cast<std::size_t>(c)]);
  const PickListSize size = PickListSizes(qv::forms::toTwips(distributionGrid->geometry().top()),
                                          qv::forms::toTwips(tabStrip->height()));
  qv::shell::state().LookupListHeight = size.height;
  qv::shell::state().LookupListRows = size.rows;
}

void Transactions::placePickList(QListWidget* list, int col) {
  const auto& st = qv::shell::state();
  const int tall =
      qv::forms::fromTwips(PickListHeight(list->count(), {st.LookupListHeight, st.LookupListRows}));
  const QRect cell = distributionGrid->cellRect(this);
  const int bottom = cell.bottom() + 1;
  const int height = std::min(tall, bottom);  // never above the screen's top
  const int width =
      qv::forms::fromTwips(gridLayout_.listWidths[static_cast<std::size_t>(std::clamp(col, 0, 3))]);
  list->setGeometry(cell.left(), bottom - height, std::max(width, cell.width()), height);
}

void Transactions::Grid1_Click() {
  if (!distributionGrid->isEnabled()) return;
  const int clickedRow = distributionGrid->Row();
  const int col = distributionGrid->Col();
  if (clickedRow < 1) return;
  if (Edit.EditDeposited && distributionGrid->TextMatrix(clickedRow, 0) == QLatin1String("Cash"))
    return;
  PercentLinesFollowAmount = false;
  EditCol = col;
  EditRow = clickedRow;
  if (mirrorTab(currentTab())) distributionGrid->setCell(1, col);
  // One empty line stays below the line being worked on.
  if (distributionGrid->Row() == distributionGrid->Rows() - 1 && !mirrorTab(currentTab())) {
    const int row = distributionGrid->Row();
    distributionGrid->setRows(distributionGrid->Rows() + 1);
    distributionGrid->setCell(row, col);
  }
  hidePickLists();
  const QString cell = distributionGrid->TextMatrix(distributionGrid->Row(), col);
  QListWidget* lists[] = {entityList, accountList, enterpriseList, groupList};
  if (col >= 0 && col <= 3) {
    if (entityList->count() == 0) fillEntityList();
    if (col > 0 && !CashListsPreset) fillKeyList(col);
    QListWidget* list = lists[col];
    placePickList(list, col);
    HideHeaderUnderList(list->geometry());
    pickListSyncing_ = true;
    int marked = -1;
    for (int i = 0; i < list->count() && marked < 0; ++i)
      if (list->item(i)->text() == cell) marked = i;
    qv::forms::PickListKeys::mark(list, marked);
    pickListSyncing_ = false;
    list->setVisible(true);
    list->raise();
    list->setFocus();
    return;
  }
  qv::forms::TextBox* editor = col == 4    ? unitsEditor
                               : col == 5  ? weightsEditor
                               : col == 6  ? amountEditor
                               : col == 10 ? commentEditor
                                           : nullptr;
  if (!editor) return;
  // The cell the editor writes into: on the mirrored tabs that is line 1, whichever was clicked.
  editorCell_[editor] = {distributionGrid->Row(), EditCol};
  editor->setGeometry(distributionGrid->cellRect(this));
  if (col == 6) ShowToBalance();
  {
    const QSignalBlocker block(editor);
    editor->setText(distributionGrid->TextMatrix(distributionGrid->Row(), col));
  }
  editor->setVisible(true);
  editor->raise();
  editor->selectAll();
  editor->setFocus();
  // Entering the amount proposes the amount that balances the transaction, once.
  if (col == 6) amountEditorEntered();
}

void Transactions::openNextCell(bool back) {
  // The key columns and the figures after them, in the order a line is entered.
  static constexpr int Order[] = {0, 1, 2, 3, 4, 5, 6, 10};
  const int col = distributionGrid->Col();
  const int row = distributionGrid->Row();
  const auto at = std::find(std::begin(Order), std::end(Order), col);
  if (at == std::end(Order) || (back && at == std::begin(Order) && row <= 1)) {
    distributionGrid->setFocus();
    return;
  }
  if (!back && at + 1 == std::end(Order)) {
    // After the comment the next line begins; on the mirrored tabs there is only line 1.
    if (mirrorTab(currentTab())) {
      distributionGrid->setFocus();
      return;
    }
    if (row + 1 >= distributionGrid->Rows()) distributionGrid->setRows(row + 2);
    distributionGrid->setCell(row + 1, 0);
  } else if (back && at == std::begin(Order)) {
    distributionGrid->setCell(row - 1, 10);
  } else {
    distributionGrid->setCol(back ? *(at - 1) : *(at + 1));
  }
  Grid1_Click();
}

void Transactions::amountEditorEntered() {
  const int row = distributionGrid->Row();
  const QString entity = distributionGrid->TextMatrix(row, 0);
  const QString account = distributionGrid->TextMatrix(row, 1);
  auto empty = [](const QString& t) { return t.isEmpty() || t == QLatin1String(" "); };
  if (empty(entity) || empty(account)) {
    // A line without an account takes no amount: on line 1 its entity is asked for, further
    // down the amount of the line above is entered instead.
    {
      const QSignalBlocker block(amountEditor);
      amountEditor->setText(QStringLiteral("0.00"));
    }
    if (row <= 1)
      distributionGrid->setCell(1, 0);
    else
      distributionGrid->setCell(row - 1, 6);
    Grid1_Click();
    if (!amountEditor->isHidden() && distributionGrid->Col() != 6) leaveGridEditor(amountEditor);
    return;
  }
  // A text the amount rule refuses stays as typed, for the user to mend; it is not proposed over.
  if (!qv::shell::ReadTypedAmount(amountEditor->text())) return;
  // The line's amount is proposed as the one that balances the transaction.
  amountEditor->setText(
      money(typedCents(amountEditor->text()) + typedCents(toBalanceBox->text()), "#0.00 "));
  amountEditor->selectAll();
}

// Leaving a line editor formats the cell it was opened on, whatever cell the grid has moved to
// since; a text its rule refuses is told once, now, naming the line and the column.
void Transactions::leaveGridEditor(qv::forms::TextBox* editor) {
  const bool wasShown = !editor->isHidden();
  editor->setVisible(false);
  if (editor == commentEditor || !wasShown) return;
  const auto cell = editorCell_.find(editor);
  if (cell == editorCell_.end()) return;
  qv::forms::tellRefusal(formatGridCell(cell->second.first, cell->second.second));
}

bool Transactions::gridEditorKey(qv::forms::TextBox* editor, int key) {
  // Enter and Tab are the grid editors' own (GridEditorKeys): on to the next cell.
  const bool down = key == Qt::Key_Down;
  const bool up = key == Qt::Key_Up;
  if (!down && !up) return false;
  int row = distributionGrid->Row();
  int col = -1;
  if (editor == unitsEditor) {
    col = up ? 3 : 5;
  } else if (editor == weightsEditor) {
    col = up ? 4 : 6;
  } else if (editor == amountEditor) {
    if (down) {
      ++row;
      col = 0;
    } else if (up) {
      col = 5;
    }
  }
  if (col < 0) return false;  // the arrows of the comment do nothing
  // The cell is left before the next one opens, also when the focus does not move: what it
  // refuses is told while no editor is open.
  distributionGrid->setFocus();
  leaveGridEditor(editor);
  if (row >= distributionGrid->Rows()) distributionGrid->setRows(row + 1);
  distributionGrid->setCell(row, col);
  Grid1_Click();
  return true;
}

void Transactions::editorChanged(qv::forms::TextBox* editor, int column) {
  const int row = distributionGrid->Row();
  if (row < 1) return;
  const QString text = editor->text();
  const Tab tab = currentTab();
  if (column == 10) {
    if (text.size() <= 10) distributionGrid->setTextMatrix(row, 10, text);
    return;
  }
  if (column != 6 && tab == Tab::Depreciation && text != QLatin1String("0")) {
    editor->setText(QStringLiteral("0"));
    return;
  }
  distributionGrid->setTextMatrix(row, column, text);
  if (mirrorTab(tab) && distributionGrid->Rows() > 2) {
    // The other line mirrors the figure as the amount rule reads it (units and weights to four
    // places), so that the two lines always balance to the cent; a text the rule refuses stays
    // in line 1 as typed (the mirror counts it 0).
    if (column == 6) {
      const qv::basic::Money v = typedCents(text);
      if (tab == Tab::Depreciation) {
        if (qv::shell::ReadTypedAmount(text))
          distributionGrid->setTextMatrix(1, 6, money(-v.abs()));
        distributionGrid->setTextMatrix(2, 6, money(v.abs()));
      } else {
        distributionGrid->setTextMatrix(2, 6, money(-v));
      }
    } else {
      distributionGrid->setTextMatrix(2, column, money(-typedFourPlaces(text)));
    }
  }
  if (column == 6) ShowToBalance();
}

QString Transactions::formatGridCell(int row, int col) {
  const auto figure = figureColumn(col);
  if (!figure || row < 1 || row >= distributionGrid->Rows()) return {};
  // Read by the typed-amount rule: what it refuses ("abc", "12abc", "1e308") stays as typed,
  // for the user to mend and Update to refuse.
  const QString text = distributionGrid->TextMatrix(row, col);
  distributionGrid->setTextMatrix(row, col, lineCellShown(text, figure->rule));
  distributionGrid->setColAlignment(col, qv::forms::FlexGrid::Alignment::Right);
  if (col == 6) ShowToBalance();
  return lineCellRefusal(text, row, QLatin1String(figure->name), figure->rule);
}

void Transactions::ShowToBalance() {
  std::vector<QString> amounts;
  for (int r = 1; r < distributionGrid->Rows(); ++r)
    amounts.push_back(distributionGrid->TextMatrix(r, 6));
  toBalanceBox->setText(formatMoney(TypedToBalance(amountBox->text(), amounts)));
}

void Transactions::deleteGridLine(int row) {
  hidePickLists();
  if (row < 1 || row >= distributionGrid->Rows()) return;
  DistributionLines lines = gridLines();
  lines.erase(lines.begin() + (row - 1));
  if (lines.empty()) lines.push_back({});
  setGridLines(lines);
  ShowToBalance();
}

void Transactions::List1_Click() {
  if (pickListSyncing_ || !entityList->currentItem()) return;
  const QString entry = entityList->currentItem()->text();
  const Tab tab = currentTab();
  const int row = distributionGrid->Row();
  if (entry == LoadLookup) {
    qv::ledger::showLookupWindow();
    return;
  }
  if (entry == QLatin1String("Cash") &&
      (tab == Tab::Receipts || tab == Tab::InventoryAdjustments)) {
    qv::forms::msgBox(QStringLiteral("Cash may not be adjusted on this screen."));
    return;
  }
  CashListsPreset = false;
  if (entry == Blank) {
    deleteGridLine(row);
    return;
  }
  distributionGrid->setTextMatrix(row, 0, entry);
  closePickList(entityList);
  if (entry == QLatin1String("Cash")) {
    distributionGrid->setTextMatrix(row, 1, QStringLiteral("Cash"));
    distributionGrid->setTextMatrix(row, 2, QStringLiteral(" "));
    distributionGrid->setTextMatrix(row, 3, QStringLiteral("Undistributed Cash"));
    distributionGrid->setTextMatrix(row, 9, QStringLiteral("DB"));
    accountList->clear();
    accountList->addItem(QStringLiteral("Cash"));
    accountSides_ = {QStringLiteral("DB")};
    enterpriseList->clear();
    enterpriseList->addItem(Blank);
    groupList->clear();
    groupList->addItem(QStringLiteral("Undistributed Cash"));
    CashListsPreset = true;
  }
  DistributionLineCheck(row);
  if (mirrorTab(tab) && distributionGrid->Rows() > 2) {
    distributionGrid->setTextMatrix(2, 0, entry);
    DistributionLineCheck(2);
    referenceBox->setText(entry);
    if (tab == Tab::Depreciation) entityCombo->setEditText(entry);
  }
}

void Transactions::List2_Click() {
  if (pickListSyncing_ || !accountList->currentItem()) return;
  const QString entry = accountList->currentItem()->text();
  const int index = accountList->currentRow();
  const Tab tab = currentTab();
  const int row = distributionGrid->Row();
  if (entry.startsWith(QLatin1Char('*'))) return;
  if (entry == Blank) {
    deleteGridLine(row);
    return;
  }
  distributionGrid->setTextMatrix(row, 1, entry);
  if (tab == Tab::InventoryAdjustments) nameBox->setText(entry);
  if (tab == Tab::Depreciation) {
    nameBox->setText(entry);
    accountCombo->setEditText(entry);
  }
  closePickList(accountList);
  if (index >= 0 && index < static_cast<int>(accountSides_.size()))
    distributionGrid->setTextMatrix(row, 9, accountSides_[static_cast<std::size_t>(index)]);
  if (tab == Tab::InventoryAdjustments && distributionGrid->Rows() > 2) {
    const bool liability = distributionGrid->TextMatrix(2, 0) == QLatin1String("Liabilities");
    distributionGrid->setTextMatrix(2, 1,
                                    liability ? QStringLiteral("Simple Liability Adjustments")
                                              : QStringLiteral("Inventory Adjustments"));
    distributionGrid->setTextMatrix(2, 9, liability ? QStringLiteral("CR") : QStringLiteral("DB"));
  }
  if (tab == Tab::Depreciation && distributionGrid->Rows() > 2) {
    distributionGrid->setTextMatrix(2, 1, QStringLiteral("Depreciation"));
    distributionGrid->setTextMatrix(2, 9, QStringLiteral("DB"));
  }
  DistributionLineCheck(row);
}

void Transactions::DistributionLineCheck(int row) {
  if (!books_ || row < 1 || row >= distributionGrid->Rows()) return;
  const LineKey kept = keyTheBooksHave(
      *books_, {distributionGrid->TextMatrix(row, 0), distributionGrid->TextMatrix(row, 1),
                distributionGrid->TextMatrix(row, 2), distributionGrid->TextMatrix(row, 3)});
  distributionGrid->setTextMatrix(row, 1, kept.Account);
  distributionGrid->setTextMatrix(row, 2, kept.Enterprise);
  distributionGrid->setTextMatrix(row, 3, kept.Group);
}

void Transactions::AddLineGroup() {
  const int row = distributionGrid->Row();
  NewGroupEntity = distributionGrid->TextMatrix(row, 0);
  NewGroupAccount = distributionGrid->TextMatrix(row, 1);
  closePickList(groupList);
  auto empty = [](const QString& t) { return t.isEmpty() || t == QLatin1String(" "); };
  if (empty(NewGroupEntity) || empty(NewGroupAccount)) {
    distributionGrid->setTextMatrix(row, 3, QStringLiteral(" "));
    return;
  }
  const QChar cr(u'\r');
  const QString answer =
      qv::forms::inputBox(QStringLiteral("Enter a new group for Entity") + cr + NewGroupEntity +
                              cr + QStringLiteral("and for Account ") + cr + NewGroupAccount,
                          QStringLiteral("Click Cancel and no group will be added."));
  NewGroupName = qv::shell::CleanNameText(answer);
  distributionGrid->setTextMatrix(row, 3, NewGroupName);
  if (NewGroupName == QLatin1String(" ")) return;
  NewGroupUnits =
      qv::forms::inputBox(QStringLiteral("Enter the units for Entity") + cr + NewGroupEntity + cr +
                              QStringLiteral("and Account ") + cr + NewGroupAccount + cr +
                              QStringLiteral("and Group ") + cr + NewGroupName,
                          QStringLiteral("Enter units or this may be left blank."));
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  // The one group add: the group, and its copies along the adjustment rules.
  const GroupAddResult added =
      addGroup(*books_, NewGroupEntity, NewGroupAccount, NewGroupName, NewGroupUnits);
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  if (!added.message.isEmpty()) {
    qv::forms::msgBox(added.message);
    return;
  }
  NewGroupName = added.row.Group;
  distributionGrid->setTextMatrix(row, 3, NewGroupName);
}

void Transactions::List3_Click() {
  if (pickListSyncing_ || !enterpriseList->currentItem()) return;
  const QString entry = enterpriseList->currentItem()->text();
  const QString value = entry == Blank ? QString() : entry;
  const Tab tab = currentTab();
  distributionGrid->setTextMatrix(distributionGrid->Row(), 2, value);
  closePickList(enterpriseList);
  if (mirrorTab(tab) && distributionGrid->Rows() > 2) {
    referenceBox->setText(distributionGrid->TextMatrix(1, 0) + QStringLiteral(" ") + value);
    distributionGrid->setTextMatrix(2, 2, distributionGrid->TextMatrix(1, 2));
    if (tab == Tab::Depreciation) enterpriseCombo->setEditText(value);
  }
}

void Transactions::List4_Click() {
  if (pickListSyncing_ || !groupList->currentItem()) return;
  const QString entry = groupList->currentItem()->text();
  if (entry == AddNewGroup) {
    AddLineGroup();
    return;
  }
  const Tab tab = currentTab();
  distributionGrid->setTextMatrix(distributionGrid->Row(), 3, entry);
  closePickList(groupList);
  if (mirrorTab(tab) && distributionGrid->Rows() > 2) {
    distributionGrid->setTextMatrix(2, 3, entry);
    if (tab == Tab::Depreciation) groupCombo->setEditText(entry);
  }
}

}  // namespace qv::ledger
