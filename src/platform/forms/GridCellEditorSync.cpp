/*
 * Mirrors a text box laid over a grid's current cell into that cell. open() remembers the cell,
 * then fills and shows the box; after that textChanged drives onChanged(), which writes to the
 * grid, and lostFocus drives onLeft(), which hides the box and finishes the remembered cell. Both
 * handlers run guarded, so a failure in a settings callback is told to the user.
 */
#include "platform/forms/GridCellEditorSync.h"

#include "platform/forms/HandlerGuard.h"

#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/GridEditorKeys.h"
#include "platform/forms/TextBox.h"

namespace qv::forms {

GridCellEditorSync* GridCellEditorSync::attach(FlexGrid* grid, TextBox* editor, Settings settings) {
  return new GridCellEditorSync(grid, editor, std::move(settings));
}

GridCellEditorSync* GridCellEditorSync::attach(FlexGrid* grid, TextBox* editor) {
  return attach(grid, editor, Settings{});
}

// The editor is the QObject parent, so this object and its connections go with it.
GridCellEditorSync::GridCellEditorSync(FlexGrid* grid, TextBox* editor, Settings settings)
    : QObject(editor), grid_(grid), editor_(editor), settings_(std::move(settings)) {
  editor_->hide();
  // A cell's text may be empty; the editor must not turn it into a blank.
  editor_->setBlankWhenEmptied(false);
  connectGuarded(editor_, &QLineEdit::textChanged, this,
                 [this](const QString& text) { onChanged(text); });
  connectGuarded(editor_, &TextBox::lostFocus, this, [this] { onLeft(); });
  editor_->setMovesOnEnter(false);
  GridEditorKeys::attach(grid_, editor_, {.moveOn = settings_.moveOn});
}

void GridCellEditorSync::placeOverCell() {
  editor_->setGeometry(grid_->cellRect(editor_->parentWidget()));
  editor_->raise();
}

void GridCellEditorSync::open() {
  editRow_ = grid_->Row();
  editCol_ = grid_->Col();
  placeOverCell();
  // Must precede show(): GridEditorKeys takes the text held at the Show event as what Escape
  // restores. A differing text also runs onChanged() here.
  editor_->setText(grid_->Text());
  editor_->show();
  editor_->setFocus();
  editor_->selectAll();
}

void GridCellEditorSync::onChanged(const QString& text) {
  if (settings_.ownColumn >= 0 && grid_->Col() != settings_.ownColumn) return;
  // With maxLength 3, typing "1234" leaves "123" in the cell.
  if (settings_.maxLength >= 0 && text.size() > settings_.maxLength) return;
  grid_->setText(text);
  if (settings_.afterCopy) settings_.afterCopy(text);
}

void GridCellEditorSync::onLeft() {
  editor_->hide();
  // The current cell may have moved on, so the remembered one counts. Its row is -1 before the
  // first open(), and the grid may have shrunk since; afterLeave is then skipped too.
  if (editRow_ < 0 || editRow_ >= grid_->Rows() || editCol_ >= grid_->Cols()) return;
  if (settings_.numeric) {
    formatNumericCell(grid_, editRow_, editCol_, settings_.format, settings_.notNumber);
  }
  if (settings_.afterLeave) settings_.afterLeave(editRow_, editCol_);
}

void GridCellEditorSync::formatNumericCell(FlexGrid* grid, int row, int col, const QString& format,
                                           const QString& notNumber) {
  QString text = grid->TextMatrix(row, col);
  if (!basic::IsNumeric(text.toStdString())) text = notNumber;
  // With "#0.00", "1,234.5" is read as 1234.5 and stored as "1234.50".
  text.remove(QLatin1Char(','));  // thousands commas count as typed
  const double value = basic::Val(text.toStdString());
  grid->setTextMatrix(row, col, QString::fromStdString(basic::Format(value, format.toStdString())));
  grid->setColAlignment(col, FlexGrid::Alignment::Right);
}

}  // namespace qv::forms
