// Entry on the capital pages: the pick lists and number editors over the page grid, and the
// new group of a line.

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "ledger/GroupAddContract.h"
#include "ledger/LedgerText.h"
#include "ledger/screens/CapitalPurchases.h"
#include "ledger/screens/LookupWindow.h"
#include "platform/basic/ListOrder.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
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
#include "shell/TypedAmount.h"

namespace qv::ledger {

using qv::db::Value;
using qv::forms::makeControl;
namespace c = capital;

namespace {

// What a cell holds when its pick is taken back: one space, not an empty text. The list entry the
// user sees for it is the word in BlankItem, and the pick handlers turn that word into this space
// before storing it.
const QString Blank = QStringLiteral(" ");
const QString BlankItem = QStringLiteral("Blank");
const QString LookupItem = QStringLiteral("Load Lookup");
const QString NewGroupItem = QStringLiteral("ADD NEW GROUP");

// True for an empty text and for exactly one space; a text of two spaces counts as filled.
bool empty(const QString& text) { return text.isEmpty() || text == Blank; }

// The page grid's figure columns as the grid heads them, and the rule each is read by: units
// and weights to four places, the amount to the cent.
QString figureHeading(int col) {
  // Any column other than units and weights is named as the amount, so call this with a figure
  // column only.
  return col == c::Units    ? QStringLiteral("Units")
         : col == c::Weight ? QStringLiteral("Weights")
                            : QStringLiteral("Amount");
}
CellRule capitalCellRule(int col) {
  return col == c::Amount ? CellRule::Amount : CellRule::FourPlaces;
}

}  // namespace

// Builds the labels, grid, lists and editors once and wires them. Picks by mouse and by key run
// the same List*_Click handler, and the three figure editors share one set of handlers that differ
// only by the column passed along.
QWidget* CapitalPurchases::buildEntryArea() {
  auto* area = new QWidget(this);
  auto* layout = new QVBoxLayout(area);
  auto* strip = new QHBoxLayout;
  // One label for each of grid columns 0 to 6, in column order, so Grid1_Click can use the column
  // number as the index.
  for (int i = 0; i <= 6; ++i) {
    columnLabels.push_back(
        makeControl<QLabel>(area, qv::forms::arrayName(QStringLiteral("Label21"), i)));
    strip->addWidget(columnLabels.back());
  }
  layout->addLayout(strip);
  linesGrid = makeControl<qv::forms::FlexGrid>(area, QStringLiteral("Grid1"));
  linesGrid->setMinimumHeight(260);
  // Columns past 6 are not open to the user; resetColumns and the pick handlers fill them.
  linesGrid->setEditableCells([](int, int col) { return col <= 6; });
  layout->addWidget(linesGrid);
  auto* lists = new QHBoxLayout;
  entityList = makeControl<QListWidget>(area, QStringLiteral("List1"));
  accountList = makeControl<QListWidget>(area, QStringLiteral("List2"));
  enterpriseList = makeControl<QListWidget>(area, QStringLiteral("List3"));
  groupList = makeControl<QListWidget>(area, QStringLiteral("List4"));
  accountTypeList = makeControl<QListWidget>(area, QStringLiteral("List5"));  // never shown
  for (auto* l : {entityList, accountList, enterpriseList, groupList}) lists->addWidget(l);
  accountTypeList->setVisible(false);
  layout->addLayout(lists);
  auto* editors = new QHBoxLayout;
  unitsEditor = makeControl<qv::forms::TextBox>(area, QStringLiteral("Text8"));
  weightEditor = makeControl<qv::forms::TextBox>(area, QStringLiteral("Text9"));
  amountEditor = makeControl<qv::forms::TextBox>(area, QStringLiteral("Text10"));
  acceptButton =
      makeControl<QPushButton>(area, QStringLiteral("cAccept"), QStringLiteral("&Accept"));
  for (QWidget* w :
       std::initializer_list<QWidget*>{unitsEditor, weightEditor, amountEditor, acceptButton})
    editors->addWidget(w);
  layout->addLayout(editors);

  connect(linesGrid, &qv::forms::FlexGrid::Click, this, [this] { Grid1_Click(); });
  const std::pair<QListWidget*, void (CapitalPurchases::*)(int)> picks[] = {
      {entityList, &CapitalPurchases::List1_Click},
      {accountList, &CapitalPurchases::List2_Click},
      {enterpriseList, &CapitalPurchases::List3_Click},
      {groupList, &CapitalPurchases::List4_Click}};
  for (const auto& [list, handler] : picks) {
    // Plain copies, captured by value, because the connections outlive both this loop and the
    // local table of picks.
    auto* l = list;
    auto h = handler;
    connect(l, &QListWidget::itemClicked, this,
            [this, l, h](QListWidgetItem* item) { (this->*h)(l->row(item)); });
    // By the keys as on every entry grid: typing marks, Enter or Tab takes the entry and opens
    // the next cell, Escape closes the list with the cell as it was.
    qv::forms::PickListKeys::attach(
        l, {.choose =
                [this, l, h] {
                  // The text is read before the handler runs, since the handler may change or
                  // close the list.
                  const QString entry = l->currentItem() ? l->currentItem()->text() : QString();
                  (this->*h)(l->currentRow());
                  // True only when the handler closed the list on a real entry. With no current
                  // row (-1) the handler returns early and the list stays open; Load Lookup closes
                  // the list but opens the lookup window, so the next cell must not open over it.
                  return l->isHidden() && entry != LookupItem;
                },
            .close =
                [this, l] {
                  // Escape writes nothing, so the cell needs no restoring; closing the list and
                  // giving the focus back to the grid is enough.
                  closePickList(l);
                  linesGrid->setFocus();
                },
            .moveOn = [this](bool back) { moveOnFromCell(back); }});
  }
  const std::pair<qv::forms::TextBox*, int> editorColumns[] = {
      {unitsEditor, c::Units}, {weightEditor, c::Weight}, {amountEditor, c::Amount}};
  for (const auto& [editor, column] : editorColumns) {
    auto* e = editor;
    const int col = column;
    // Enter is handled by the GridEditorKeys attached below, and an emptied text by editorChanged,
    // which makes it "0".
    e->setMovesOnEnter(false);
    e->setBlankWhenEmptied(false);
    connect(e, &QLineEdit::textChanged, this, [this, e, col] { editorChanged(e, col); });
    // The order matters: editorLeft hides the editors and brings the grid back first, then a
    // refused figure is told for the cell remembered in editedCell_.
    connect(e, &qv::forms::TextBox::lostFocus, this, [this] {
      editorLeft();
      tellRefusedCell();
    });
    // Enter or Tab takes the figure and opens the next cell, Escape gives the cell back.
    qv::forms::GridEditorKeys::attach(linesGrid, e,
                                      {.moveOn = [this](bool back) { moveOnFromCell(back); }});
  }
  return area;
}

// Steps one column from the grid's current one and opens that cell as a click would. Forward from
// the amount of row 3 leads to the entity of row 4. Forward from the amount of the last row, or
// back from the entity, leaves the range, so nothing opens and the grid takes the focus if it is
// showing.
void CapitalPurchases::moveOnFromCell(bool back) {
  int row = pickRow_;
  int col = linesGrid->Col() + (back ? -1 : 1);
  if (col > c::Amount && row < c::RowCount) {
    ++row;  // on to the next line
    col = c::Entity;
  }
  if (col < c::Entity || col > c::Amount) {
    if (linesGrid->isVisible()) linesGrid->setFocus();
    return;
  }
  linesGrid->setCell(row, col);
  Grid1_Click();
}

// Hides the entry controls only; unlike closePickList it leaves the grid and the tab strip as they
// are.
void CapitalPurchases::hideEntryLists() {
  for (QWidget* w :
       std::initializer_list<QWidget*>{entityList, accountList, enterpriseList, groupList,
                                       unitsEditor, weightEditor, amountEditor, acceptButton})
    w->setVisible(false);
  for (auto* l : columnLabels) l->setVisible(false);
}

// Undoes what Grid1_Click did to open a list: the grid shows again and the tabs can be used again.
// Each way out of a list has to come through here, or the tab strip stays disabled.
void CapitalPurchases::closePickList(QListWidget* list) {
  list->setVisible(false);
  linesGrid->setEnabled(true);
  linesGrid->setVisible(true);
  tabStrip->setEnabled(true);
  for (auto* l : columnLabels) l->setVisible(false);
}

// Writes the text to both the grid and the page store, which must stay equal because lists, labels
// and editors are filled from the store. The row is the one Grid1_Click put in pickRow_, not the
// grid's current row.
void CapitalPurchases::writeCell(int column, const QString& text) {
  const int row = pickRow_;
  linesGrid->setTextMatrix(row, column, text);
  Pages.at(pageOf(CurrentCapitalTab), row, column) = text;
}

// Puts columns first to last, both included, back to their values in a fresh line, again in store
// and grid together.
void CapitalPurchases::resetColumns(int row, int first, int last) {
  const CapitalLine reset = ResetCapitalLine();
  for (int col = first; col <= last; ++col) {
    Pages.at(pageOf(CurrentCapitalTab), row, col) = reset[static_cast<size_t>(col)];
    linesGrid->setTextMatrix(row, col, reset[static_cast<size_t>(col)]);
  }
}

// Fills a list with the fixed entries first, then the names the query finds. When sides is given
// it receives one entry for each entry of list, so the same index in both belongs to the same row;
// the query must then also return an Indicator field.
void CapitalPurchases::fillList(QListWidget* list, const QStringList& fixed, const std::string& sql,
                                const std::vector<std::string>& params, const char* field,
                                QListWidget* sides) {
  list->clear();
  if (sides) sides->clear();
  for (const QString& item : fixed) {
    list->addItem(item);
    // The fixed entries get an empty partner so that the indexes of the two lists stay in step.
    if (sides) sides->addItem(QString());
  }
  // Without a query the list holds the fixed entries alone, as for the entities of the loan pages.
  if (sql.empty()) return;
  std::vector<Value> bound;
  for (const std::string& p : params) bound.emplace_back(p);
  // Names reach the query as bound values only.
  auto rs = books_->openRecordset(sql, bound);
  // Name and side travel together through the sort; sorting the visible list afterwards would part
  // them from each other.
  struct Row {
    QString type, name, side;
  };
  std::vector<Row> rows;
  // Without a Type field each row gets an empty type, so all rows form one run and are sorted as a
  // whole.
  const bool typed = rs->hasField("Type");
  for (; !rs->EOF(); rs->MoveNext())
    rows.push_back({typed ? QString::fromStdString(rs->field("Type").toString()) : QString(),
                    QString::fromStdString(rs->field(field).toString()),
                    sides ? QString::fromStdString(rs->field("Indicator").toString()) : QString()});
  // As names are read, within each type where the query lists them by type.
  qv::basic::sortRunsForLists(
      rows, [](const Row& a, const Row& b) { return a.type == b.type; },
      [](const Row& r) { return r.name; });
  for (const Row& r : rows) {
    list->addItem(r.name);
    if (sides) sides->addItem(r.side);
  }
}

// Offers the accounts of the line's entity, from a source chosen by page: capital expense accounts
// for assets purchased or traded, capital income accounts for assets sold, AccountSort2 for the
// two loan pages, and for other pages the accounts that are neither capital nor secondary.
// Indicators go to accountTypeList, where List2_Click looks them up by index.
void CapitalPurchases::fillAccountList(int page, int row) {
  const std::string entity = Pages.at(page, row, c::Entity).toStdString();
  const QStringList fixed{BlankItem};
  switch (page) {
    case c::AssetsPurchased:
    case c::AssetsTraded:
      fillList(accountList, fixed,
               "Select * from AccountsCapital where Capital = True and Trim(Type) = 'Expense' and "
               "Entity = ?",
               {entity}, "Account", accountTypeList);
      break;
    case c::AssetsSold:
      fillList(accountList, fixed,
               "Select * from AccountsCapital where Capital = True and Trim(Type) = 'Income' and "
               "Entity = ?",
               {entity}, "Account", accountTypeList);
      break;
    case c::LoansUsed:
    case c::RefinancedLoans:
      fillList(accountList, fixed, "Select * from AccountSort2 where Entity = ?", {entity},
               "Account", accountTypeList);
      break;
    default:
      fillList(accountList, fixed,
               "Select * from AccountSort where Capital = False and Secondary = False and Entity "
               "= ?",
               {entity}, "Account", accountTypeList);
      break;
  }
}

// Opens the current cell for entry, whether reached by a click or by moveOnFromCell. Columns
// before the units open a pick list, the others a figure editor. The grid is hidden meanwhile, and
// the labels show the line's values in its place.
void CapitalPurchases::Grid1_Click() {
  if (!CapitalEntryUnlocked || !isEntryPage(CurrentCapitalTab)) return;
  const int row = linesGrid->Row();
  const int col = linesGrid->Col();
  // Row 0 lies outside the lines, which run from 1 to c::RowCount.
  if (row < 1 || row > c::RowCount || col < 0 || col > 6) return;
  // Kept for the handlers that run later, since they write to this row whatever the grid's own row
  // is by then.
  pickRow_ = row;
  const int page = pageOf(CurrentCapitalTab);
  QListWidget* list = nullptr;
  switch (col) {
    case c::Entity: {
      const QStringList fixed{BlankItem, LookupItem};
      if (page == c::LoansUsed || page == c::RefinancedLoans) {
        fillList(entityList, fixed + QStringList{QStringLiteral("Liabilities")}, {}, {}, "Entity");
      } else {
        fillList(entityList, fixed, "Select * from Entities Order By Entity", {}, "Entity");
        // Cash and Liabilities are no capital entities.
        for (int i = entityList->count() - 1; i >= 2; --i) {
          const QString e = entityList->item(i)->text();
          if (e == QLatin1String("Cash") || e == QLatin1String("Liabilities"))
            delete entityList->takeItem(i);
        }
      }
      // These lists depend on the entity about to be picked, so their old entries are dropped;
      // accountTypeList goes with accountList to keep the indexes in step.
      for (auto* l : {accountList, enterpriseList, groupList, accountTypeList}) l->clear();
      list = entityList;
      break;
    }
    case c::Account:
      fillAccountList(page, row);
      list = accountList;
      break;
    case c::Enterprise:
      fillList(enterpriseList, {BlankItem}, "Select * from EnterpriseSort where Entity = ?",
               {Pages.at(page, row, c::Entity).toStdString()}, "Enterprise");
      list = enterpriseList;
      break;
    case c::Group:
      fillList(groupList, {BlankItem, NewGroupItem},
               "Select * from GroupSort where Entity = ? and Account = ?",
               {Pages.at(page, row, c::Entity).toStdString(),
                Pages.at(page, row, c::Account).toStdString()},
               "Group");
      list = groupList;
      break;
    default:
      break;
  }
  if (list) {
    // No change of page while a list is open, because the pick is written to the page of the
    // current tab; closePickList enables the strip again.
    tabStrip->setEnabled(false);
    list->setVisible(true);
    list->setFocus();
  }
  for (int i = 0; i <= 6; ++i) {
    columnLabels[static_cast<size_t>(i)]->setText(Pages.at(page, row, i));
    columnLabels[static_cast<size_t>(i)]->setVisible(true);
  }
  if (col >= c::Units) {
    qv::forms::TextBox* editor = col == c::Units    ? unitsEditor
                                 : col == c::Weight ? weightEditor
                                                    : amountEditor;
    // The cell's text is in the editor as it shows, so that Escape puts back the cell as it
    // was; the editor's rule then runs on it at once.
    editor->setText(Pages.at(page, row, col));
    // Shown only after the text is set: while the editor is hidden, editorChanged returns at once,
    // so the rule runs just once, by the direct call below.
    editor->setVisible(true);
    acceptButton->setVisible(true);
    // Page, row and column are noted so that a refused figure can still be told for this cell
    // after the editor has lost the focus.
    editedCell_ = EditedCell{page, row, col};
    editorChanged(editor, col);
    editor->setFocus();
  }
  linesGrid->setVisible(false);
}

void CapitalPurchases::List1_Click(int index) {
  if (index < 0) return;
  const QString item = entityList->item(index)->text();
  if (item == LookupItem) {
    // Load Lookup is a command, not an entity: the list closes and the cell keeps its text.
    closePickList(entityList);
    showLookupWindow();
    return;
  }
  writeCell(c::Entity, item == BlankItem ? Blank : item);
  // Account, group and figures belonged to the former entity, so the rest of the line starts
  // afresh.
  resetColumns(pickRow_, 1, 9);
  // moveOnFromCell counts from the grid's column, so after this pick the next cell forward is 0 +
  // 1 = 1.
  linesGrid->setCol(0);
  closePickList(entityList);
}

void CapitalPurchases::List2_Click(int index) {
  if (index < 0) return;
  const QString item = accountList->item(index)->text();
  const int row = pickRow_;
  writeCell(c::Account, item);
  // An account needs an entity. Without one the pick is turned into "Blank", which makes the next
  // line reset the whole line, entity included.
  if (empty(Pages.at(pageOf(CurrentCapitalTab), row, c::Entity))) writeCell(c::Account, BlankItem);
  if (Pages.at(pageOf(CurrentCapitalTab), row, c::Account) == BlankItem) resetColumns(row, 0, 9);
  // Groups are listed by entity and account, so one picked under the former account cannot stay.
  writeCell(c::Group, Blank);
  if (Pages.at(pageOf(CurrentCapitalTab), row, c::Account) != Blank) {
    // The same index in the hidden list gives the indicator of the picked account.
    if (index < accountTypeList->count())
      writeCell(c::AccountType, accountTypeList->item(index)->text());
    // Only empty figures get a start value: units of "3.00" stay, while an empty units cell
    // becomes "1.00".
    for (const auto& [col, value] :
         {std::pair{c::Units, "1.00"}, {c::Weight, "0.00"}, {c::Amount, "0.00"}})
      if (empty(Pages.at(pageOf(CurrentCapitalTab), row, col)))
        writeCell(col, QString::fromLatin1(value));
  }
  linesGrid->setCol(1);
  closePickList(accountList);
}

void CapitalPurchases::List3_Click(int index) {
  if (index < 0) return;
  const QString item = enterpriseList->item(index)->text();
  writeCell(c::Enterprise, item == BlankItem ? Blank : item);
  closePickList(enterpriseList);
}

void CapitalPurchases::List4_Click(int index) {
  if (index < 0) return;
  const QString item = groupList->item(index)->text();
  writeCell(c::Group, item == BlankItem ? Blank : item);
  // The cell holds the text of the command for the moment; the name typed below replaces it.
  if (item == NewGroupItem) {
    const QChar cr(u'\r');
    const int row = pickRow_;
    QString answer;
    // Asks again until the name has neither # nor an apostrophe; an empty answer also ends the
    // loop, and AddCapitalGroup then adds nothing.
    for (;;) {
      answer = qv::forms::inputBox(QStringLiteral("Enter a new group for Entity") + cr +
                                       Pages.at(pageOf(CurrentCapitalTab), row, c::Entity) + cr +
                                       Pages.at(pageOf(CurrentCapitalTab), row, c::Account),
                                   QStringLiteral("Click Cancel and no group will be added."));
      if (!answer.contains(QLatin1Char('#')) && !answer.contains(QLatin1Char('\''))) break;
      qv::forms::msgBox(QStringLiteral("You can not use # or ' in a group name.  Try again"));
    }
    NewCapitalGroupName = qv::shell::CleanEntryText(answer);
    // Both the member and the cell are set before the add, which reads the name from the member.
    writeCell(c::Group, NewCapitalGroupName);
    AddCapitalGroup();
  }
  closePickList(groupList);
}

// Adds the group named in NewCapitalGroupName under the entity and account of the picked line. A
// blank name returns before the units are asked for.
void CapitalPurchases::AddCapitalGroup() {
  if (NewCapitalGroupName.trimmed().isEmpty()) return;
  const QChar cr(u'\r');
  const QString entity = Pages.at(pageOf(CurrentCapitalTab), pickRow_, c::Entity);
  const QString account = Pages.at(pageOf(CurrentCapitalTab), pickRow_, c::Account);
  const QString units =
      qv::forms::inputBox(QStringLiteral("Enter the units for Entity") + cr + entity + cr +
                              account + cr + NewCapitalGroupName,
                          QStringLiteral("Enter units or this may be left blank."));
  showWait(QStringLiteral("Please Wait While I Save Your New Group"));
  // The destructor takes the wait notice down on each way out: after success, after a refusal, or
  // when the add throws.
  struct Restore {
    CapitalPurchases* screen;
    ~Restore() { screen->hideWait(); }
  } restore{this};
  // The one group add: the group, and its copies along the adjustment rules.
  const GroupAddResult added = addGroup(*books_, entity, account, NewCapitalGroupName, units);
  if (!added.message.isEmpty()) {
    qv::forms::msgBox(added.message);
    return;
  }
  // The name is taken back from the added row, so that the cell shows the group as the add
  // returned it.
  NewCapitalGroupName = added.row.Group;
  writeCell(c::Group, NewCapitalGroupName);
}

// Runs at each change of the text and writes the result straight to the cell, so there is no
// separate step of saving when the editor is left.
void CapitalPurchases::editorChanged(qv::forms::TextBox* editor, int column) {
  if (editorSyncing_ || editor->isHidden()) return;
  // The setText calls below raise textChanged again; the flag makes those nested calls return at
  // once, and Done clears it on leaving.
  editorSyncing_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{editorSyncing_};
  // The amount of a traded asset is worked out, not typed.
  if (editor == amountEditor && CurrentCapitalTab == CapitalTab::AssetsTraded)
    editor->setText(QStringLiteral("0"));
  // An empty text or a figure of 0 becomes "0", except a decimal still being typed ("0.",
  // ".0"), so that 0.5 can be typed key by key.
  static const QRegularExpression inTheMaking(QStringLiteral("^[0-9]*\\.[0-9]*$"));
  const qv::shell::AmountReading zero = qv::shell::ReadTypedAmount(editor->text());
  if (editor->text().trimmed().isEmpty() ||
      (zero && zero.figure->isZero() && !inTheMaking.match(editor->text()).hasMatch()))
    editor->setText(QStringLiteral("0"));
  // The cell shows the figure the amount rule reads; what the rule refuses ("abc", "12abc",
  // "1e308") stays as typed, told when the editor is left, for Update to refuse.
  writeCell(column, lineCellShown(editor->text(), capitalCellRule(column)));
}

// Tells the user why the cell just left is refused, if it is. The cell is copied and editedCell_
// emptied first, so a further loss of focus during the telling finds nothing and does not tell it
// twice.
void CapitalPurchases::tellRefusedCell() {
  if (!editedCell_) return;
  const EditedCell cell = *editedCell_;
  editedCell_.reset();
  qv::forms::tellRefusal(lineCellRefusal(Pages.at(cell.page, cell.row, cell.col), cell.row,
                                         figureHeading(cell.col), capitalCellRule(cell.col)));
}

// Ends figure entry on the screen. The grid returns only on an entry page, since the focus may
// have gone because the user changed to another tab.
void CapitalPurchases::editorLeft() {
  for (QWidget* w :
       std::initializer_list<QWidget*>{unitsEditor, weightEditor, amountEditor, acceptButton})
    w->setVisible(false);
  if (isEntryPage(CurrentCapitalTab)) linesGrid->setVisible(true);
  for (auto* l : columnLabels) l->setVisible(false);
}

}  // namespace qv::ledger
