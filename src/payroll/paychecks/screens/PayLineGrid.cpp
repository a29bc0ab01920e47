/*
 * Ties a PayLineTable to a grid, a text box and up to two pick lists. A click goes through
 * clickCell, which notes the cell in editRow_ and editCol_ and opens the editor or a list for it.
 * Typed and picked text goes to the hooks with that cell, and refresh() then copies the table back
 * into the grid. refreshing_ and picking_ mark changes the code makes itself, so that the handlers
 * do not take them for the user's. Each hook may be left empty, since it is tested before it is
 * called.
 */
#include "payroll/paychecks/screens/PayLineGrid.h"

#include <QFontMetrics>
#include <QSignalBlocker>
#include <QTableView>
#include <algorithm>

#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/GridCellEditorSync.h"
#include "platform/forms/HandlerGuard.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/PickListKeys.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/ScreenScale.h"
#include "platform/forms/TextBox.h"

namespace qv::payroll {

using qv::forms::FlexGrid;
using qv::forms::ListBox;
using qv::forms::makeControl;
using qv::forms::TextBox;

PayLineGrid::PayLineGrid(QWidget* page, PayLineTable* table, const Names& names, Hooks hooks)
    : QObject(page), table_(table), hooks_(std::move(hooks)) {
  grid_ = makeControl<FlexGrid>(page, names.grid);
  grid_->setRows(table_->rows());
  grid_->setCols(table_->cols());
  grid_->setFixedRows(1);
  grid_->setFixedCols(0);
  // Columns from visibleCols() on stay in the grid one twip wide, so that a column number means
  // the same in the grid and in the table.
  for (int c = table_->visibleCols(); c < table_->cols(); ++c) grid_->setColWidth(c, 1);
  // The cells a click opens (see clickCell): an other-pay line's type comes with its code.
  grid_->setEditableCells([this](int, int col) {
    if (!table_->isPay())
      return col == DeductionName || (col >= DeductionUnits && col <= DeductionAmount);
    // typeList_ is created only further down; the function reads the member when it is asked, not
    // the null it holds now.
    if (col == PayType) return typeList_ && table_->kind() == PayGrid::Regular;
    return col == PayLaborCode || col == PayReference || (col >= PayRate && col <= PayUnits);
  });
  editor_ = makeControl<TextBox>(page, names.editor);
  editor_->setMovesOnEnter(false);
  qv::forms::GridCellEditorSettings settings;
  settings.afterCopy = [this](const QString& text) {
    // While refresh() writes cells, a change that reaches the editor is not typing and must not go
    // to the hook.
    if (refreshing_ || !hooks_.typed) return;
    const EditorTyping typing = hooks_.typed(editRow_, editCol_, text);
    if (!typing.refusal.isEmpty()) qv::forms::msgBox(typing.refusal);
    // The comparison ends the repetition: setting the text runs this handler again, and it stops
    // once the hook's answer equals what the editor shows.
    if (typing.editorText && *typing.editorText != editor_->text())
      editor_->setText(*typing.editorText);  // itself a change, handled the same way
    refresh();
  };
  settings.afterLeave = [this](int row, int col) {
    if (hooks_.editorLeft) hooks_.editorLeft(row, col, editor_->text());
    refresh();
  };
  editorSync_ = qv::forms::GridCellEditorSync::attach(grid_, editor_, settings);
  if (!names.typeList.isEmpty()) {
    typeList_ = makeControl<ListBox>(page, names.typeList);
    typeList_->hide();
  }
  codeList_ = makeControl<ListBox>(page, names.codeList);
  codeList_->hide();
  for (ListBox* list : {typeList_, codeList_}) {
    // The type list is null when its name was empty, as for deductions.
    if (!list) continue;
    qv::forms::connectGuarded(list, &ListBox::Click, this, [this, list] { listPicked(list); });
    // By the keys: typing marks, the arrows move in the list, Enter or Tab takes the entry and
    // opens the next cell, Escape closes the list as leaving it does.
    qv::forms::PickListKeys::attach(list, {.choose =
                                               [this, list] {
                                                 // The mark is read before listPicked runs, because
                                                 // its hook may refill the list. The entry counts as
                                                 // taken only if the list is still hidden afterwards,
                                                 // so a hook that opens it again keeps the keys from
                                                 // moving on.
                                                 const bool marked = !list->Text().isEmpty();
                                                 listPicked(list);
                                                 return marked && list->isHidden();
                                               },
                                           .close = [this, list] { leaveList(list); },
                                           .moveOn = [this](bool back) { moveOn(back); }});
    qv::forms::connectGuarded(list, &ListBox::lostFocus, this, [this, list] {
      // Hiding a list that has the focus raises this signal as well. picking_ tells that case from
      // the user going elsewhere, so that a pick is not also reported as leaving the type list.
      if (!list->isVisible() || picking_) return;
      list->hide();
      if (list == typeList_ && hooks_.typeListLeft) hooks_.typeListLeft(editRow_);
      refresh();
    });
  }
  qv::forms::connectGuarded(grid_, &FlexGrid::Click, this,
                            [this] { clickCell(grid_->Row(), grid_->Col()); });
  refresh();
}

void PayLineGrid::setTypeItems(const QStringList& items) {
  if (!typeList_) return;
  typeList_->Clear();
  for (const QString& item : items) typeList_->AddItem(item);
}

void PayLineGrid::setCodeItems(const QStringList& items) {
  codeList_->Clear();
  for (const QString& item : items) codeList_->AddItem(item);
}

void PayLineGrid::refresh() {
  // Nothing is copied while the table's revision and the current row are those already shown; a
  // change of column alone does not count. shownRevision_ starts at the largest unsigned long, so
  // that the first call does not take the grid as up to date.
  if (shownRevision_ == table_->revision() && grid_->Row() == table_->currentRow()) return;
  refreshing_ = true;
  for (int r = 0; r < table_->rows(); ++r)
    for (int c = 0; c < table_->cols(); ++c) {
      const QString& text = table_->cell(r, c);
      // The headings of the hidden columns are left out; their cells in the rows below are copied
      // like the others.
      if (r == 0 && c >= table_->visibleCols()) continue;
      if (grid_->TextMatrix(r, c) != text) grid_->setTextMatrix(r, c, text);
    }
  // Row 0 is the heading, so the grid's cell is moved only for a line row.
  if (table_->currentRow() >= 1) grid_->setCell(table_->currentRow(), table_->currentCol());
  shownRevision_ = table_->revision();
  refreshing_ = false;
}

void PayLineGrid::layoutColumns(int width) {
  const int twips = qv::forms::toTwips(width);
  if (table_->isPay()) {
    // The factors add up to 7.4, so seven pay columns take about 95 percent of the width. With
    // 7000 twips u is 900: the columns get 900, 990 and 1170, then four times 900, the editor 990
    // and the lists 1350.
    const double u = 0.9 * twips / 7;
    const double factors[] = {1, 1.1, 1.3, 1, 1, 1, 1};
    for (int c = 0; c < PayVisibleColumns; ++c)
      grid_->setColWidth(c, static_cast<int>(factors[c] * u));
    editor_->setFixedWidth(qv::forms::fromTwips(static_cast<int>(1.1 * u)));
    for (ListBox* list : {typeList_, codeList_})
      if (list) list->setFixedWidth(qv::forms::fromTwips(static_cast<int>(1.5 * u)));
  } else {
    // A deduction's name takes two shares and each other visible column one: with 5000 twips d is
    // 900, the name column 1800 and the code list 1710.
    const double d = 0.9 * twips / 5;
    grid_->setColWidth(0, static_cast<int>(2 * d));
    for (int c = 1; c < DeductionVisibleColumns; ++c) grid_->setColWidth(c, static_cast<int>(d));
    editor_->setFixedWidth(qv::forms::fromTwips(static_cast<int>(1.1 * d)));
    codeList_->setFixedWidth(qv::forms::fromTwips(static_cast<int>(1.9 * d)));
  }
  for (int c = table_->visibleCols(); c < table_->cols(); ++c) grid_->setColWidth(c, 1);
}

void PayLineGrid::scaleToScreen(double ratio) {
  for (QWidget* w : {static_cast<QWidget*>(grid_), static_cast<QWidget*>(editor_),
                     static_cast<QWidget*>(typeList_), static_cast<QWidget*>(codeList_)})
    if (w) qv::forms::scaleFontToScreen(w, ratio);
  // A row is never lower than the grid's default; a larger font gets its own height and 6 pixels
  // more.
  const int rowHeight = std::max(FlexGrid::DefaultRowHeight,
                                 qv::forms::toTwips(QFontMetrics(grid_->font()).height() + 6));
  for (int r = 0; r < grid_->Rows(); ++r) grid_->setRowHeight(r, rowHeight);
}

int PayLineGrid::allRowsHeight() const {
  int height = 0;
  for (int r = 0; r < grid_->Rows(); ++r) height += qv::forms::fromTwips(grid_->RowHeight(r));
  // The frame is counted twice, for the top and the bottom edge.
  return height + 2 * grid_->table()->frameWidth();
}

void PayLineGrid::setColumnLefts(std::vector<int> pixels) { columnLefts_ = std::move(pixels); }

int PayLineGrid::rowTop(int row) const {
  const QTableView* view = grid_->table();
  // The view gives the position within its viewport, which does not include the heading; mapping
  // it to the grid adds that offset. A row scrolled out above gives a smaller or negative value.
  return view->viewport()->mapTo(grid_, QPoint(0, view->rowViewportPosition(row))).y();
}

int PayLineGrid::listTop(int row) const {
  const int topRow = grid_->TopRow();
  int top = 0;
  // With row 1 first in sight, a click on row 5 is four rows below it: regular pay takes the top
  // of row 1, the other grids 5 * 400 / 20 = 100 pixels when the grid is 400 high. Row 10 is nine
  // below and takes its own top, or the last row's in a shorter grid.
  if (row - topRow < 9) {
    top = table_->kind() == PayGrid::Regular ? rowTop(topRow) : row * grid_->height() / 20;
  } else {
    top = rowTop(std::min(topRow + 9, grid_->Rows() - 1));
  }
  return grid_->y() + top;
}

// Opens what belongs to a cell; moveOn comes through here too, so the keys meet the same hooks as
// the mouse. The heading and rows outside the table are ignored. The clicked hook runs first, with
// the column as clicked, even when canOpen then refuses.
void PayLineGrid::clickCell(int row, int col) {
  if (row < 1 || row >= table_->rows()) return;
  if (hooks_.clicked) hooks_.clicked(row, col);
  if (hooks_.canOpen && !hooks_.canOpen()) return;
  // The pay type of an other-pay line comes with its labor code.
  if (table_->kind() == PayGrid::Other && col == PayType) col = PayLaborCode;
  // The cell is noted before anything opens: openList places itself by editRow_, and the hooks get
  // both values later. Table and grid are set to the same cell, so that refresh() finds their rows
  // equal.
  editRow_ = row;
  editCol_ = col;
  table_->setCurrent(row, col);
  grid_->setCell(row, col);
  if (table_->isPay()) {
    if (col == PayType && typeList_ && table_->kind() == PayGrid::Regular)
      return openList(typeList_);
    if (col == PayLaborCode) return openList(codeList_);
    if (col == PayReference || (col >= PayRate && col <= PayUnits)) return openEditor(col);
    return;
  }
  if (col == DeductionName) return openList(codeList_);
  if (col >= DeductionUnits && col <= DeductionAmount) openEditor(col);
}

void PayLineGrid::openEditor(int col) {
  // open() is given no cell, so clickCell must have set the grid's current cell before. Only the
  // left edge is changed afterwards; the top stays where open() put it.
  editorSync_->open();
  // On the clicked row, at its column's left as the screen places it.
  if (col < static_cast<int>(columnLefts_.size()))
    editor_->move(columnLefts_[static_cast<std::size_t>(col)], editor_->y());
}

void PayLineGrid::openList(ListBox* list) {
  const int height = grid_->height() / 2;
  // The column follows from the list and the kind of grid, not from the click, so the list stands
  // at its own column's left edge.
  const int col = list == typeList_ ? static_cast<int>(PayType)
                  : table_->isPay() ? static_cast<int>(PayLaborCode)
                                    : static_cast<int>(DeductionName);
  int left = 0;
  int top = 0;
  if (col < static_cast<int>(columnLefts_.size())) {
    left = columnLefts_[static_cast<std::size_t>(col)];
    top = listTop(editRow_);
    // Never past the bottom of the tab, where it would be cut off.
    if (const QWidget* page = list->parentWidget())
      top = std::max(0, std::min(top, page->height() - height));
  } else {
    const QRect cell = grid_->cellRect(list->parentWidget());
    left = cell.left();
    // The list opens under the clicked row, inside the grid.
    top = cell.bottom();
    // For a grid at 100 and 400 high the bottom is 499 and the list 200 high: under a cell ending
    // at 380 it would reach 580, so it is moved up to 299. The next line keeps it from rising
    // above the grid.
    if (top + height > grid_->geometry().bottom()) top = grid_->geometry().bottom() - height;
    top = std::max(grid_->y(), top);
  }
  list->setGeometry(left, top, list->width(), height);
  {
    // The list opens with nothing marked, so that Enter takes only an entry marked since. The
    // blocker keeps the change of index from arriving as a Click.
    const QSignalBlocker quiet(list);
    list->setListIndex(-1);
  }
  list->raise();
  list->show();
  list->setFocus();
}

void PayLineGrid::leaveList(ListBox* list) {
  // With picking_ set, the lost-focus handler stays out of the way and typeListLeft is called
  // once, here.
  picking_ = true;
  list->hide();
  picking_ = false;
  if (list == typeList_ && hooks_.typeListLeft) hooks_.typeListLeft(editRow_);
  refresh();
  grid_->setFocus();
}

void PayLineGrid::moveOn(bool back) {
  int col = editCol_ + (back ? -1 : 1);
  // An other-pay line's type comes with its code: its cell is passed over.
  if (table_->kind() == PayGrid::Other && col == PayType) col = back ? PayReference : PayLaborCode;
  // Past the first or last visible column nothing opens and the grid takes the focus; the keys do
  // not go on to another row.
  if (col < 0 || col >= table_->visibleCols()) {
    grid_->setFocus();
    return;
  }
  clickCell(editRow_, col);
}

void PayLineGrid::listPicked(ListBox* list) {
  const QString item = list->Text();
  // With no entry marked the list stays open and no hook is called.
  if (item.isEmpty()) return;
  // The list is closed before the hook runs, and picking_ keeps this from counting as leaving the
  // list without a pick.
  picking_ = true;
  list->hide();
  picking_ = false;
  if (list == typeList_) {
    if (hooks_.typePicked) hooks_.typePicked(editRow_, item);
  } else if (hooks_.codePicked) {
    hooks_.codePicked(editRow_, item);
  }
  refresh();
}

}  // namespace qv::payroll
