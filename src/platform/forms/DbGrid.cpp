#include "platform/forms/DbGrid.h"

#include "platform/forms/HandlerGuard.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/basic/Strings.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/GridTabWalk.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TextRoom.h"

namespace qv::forms {

namespace {

int fieldIndex(const db::Recordset& records, const QString& field) {
  const std::string name = field.toStdString();
  for (int i = 0; i < records.fieldCount(); ++i) {
    if (basic::StrComp(records.fieldName(i), name, true) == 0) return i;
  }
  throw db::DbError(db::err::ItemNotFound, "Item not found in this collection.");
}

// Where the recordset stands, so that reading every row can put it back.
struct Place {
  explicit Place(const db::Recordset& records)
      : bof(records.BOF()), eof(records.EOF()), position(records.AbsolutePosition()) {}
  void restore(db::Recordset& records) const {
    if (records.RecordCount() == 0) return;
    if (position >= 0) {
      records.setAbsolutePosition(position);
    } else if (eof) {
      records.MoveLast();
      records.MoveNext();
    } else if (bof) {
      records.MoveFirst();
      records.MovePrevious();
    }
  }
  bool bof;
  bool eof;
  long position;
};

// The editor of a cell: what is typed goes to the record when the editor is left, and the
// cell shows what the record then holds.
class CellWriter : public QStyledItemDelegate {
 public:
  CellWriter(DbGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    const auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) return;
    const QString text = line->text();
    const int row = index.row(), col = index.column();
    // Told after the editor is gone: a message box would take its focus away while it closes.
    QMetaObject::invokeMethod(
        grid_,
        [grid = QPointer<DbGrid>(grid_), row, col, text] {
          if (grid) runGuarded([&] { grid->writeCell(row, col, text); });
        },
        Qt::QueuedConnection);
  }

 private:
  DbGrid* grid_;
};

}  // namespace

// The table the grid draws with, keeping the keys of every grid.
class DbGridTable : public QTableWidget {
 public:
  explicit DbGridTable(DbGrid* grid) : QTableWidget(grid), grid_(grid) {}

  void leave(bool back) {
    if (!hasFocus()) setFocus();
    QTableWidget::focusNextPrevChild(!back);
  }

 protected:
  bool focusNextPrevChild(bool next) override {
    if (hasFocus() && state() != EditingState && grid_->tabWithin(!next)) return true;
    return QTableWidget::focusNextPrevChild(next);
  }
  void keyPressEvent(QKeyEvent* event) override {
    const bool plain = !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != EditingState) {
      // Enter opens the cell, as F2 does.
      if (currentIndex().isValid()) edit(currentIndex(), EditKeyPressed, event);
      event->accept();
      return;
    }
    QTableWidget::keyPressEvent(event);
  }
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
    if (trigger != NoEditTriggers && index.isValid() &&
        !grid_->isEditableCell(index.row(), index.column()))
      return false;
    return QTableWidget::edit(index, trigger, event);
  }
  // Tab from an editor takes its text (the delegate has handed it on) and opens the next cell
  // that can change; after the last one the grid is left.
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
    if (hint != QAbstractItemDelegate::EditNextItem &&
        hint != QAbstractItemDelegate::EditPreviousItem) {
      QTableWidget::closeEditor(editor, hint);
      return;
    }
    QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const bool back = hint == QAbstractItemDelegate::EditPreviousItem;
    if (!grid_->tabWithin(back)) {
      leave(back);
      return;
    }
    if (currentIndex().isValid()) edit(currentIndex(), EditKeyPressed, nullptr);
  }

 private:
  DbGrid* grid_;
};

DbGrid::DbGrid(QWidget* parent) : QWidget(parent) {
  table_ = new DbGridTable(this);
  // Tab is the grid's walk over its cells (above), never Qt's round of every cell.
  table_->setTabKeyNavigation(false);
  GridTabEntry::watch(table_, [this](bool back) {
    if (!allowUpdate_) return;
    const GridTabWalk walk{0, table_->rowCount(), 0, table_->columnCount(),
                           [this](int row, int col) { return isEditableCell(row, col); }};
    int row = 0, col = 0;
    if (walk.end(back, &row, &col)) goTo(row, col);
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table_);
  setFocusProxy(table_);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(fromTwips(240));
  table_->verticalHeader()->setMinimumSectionSize(0);
  table_->horizontalHeader()->setMinimumSectionSize(0);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setWordWrap(false);
  connectGuarded(table_, &QTableWidget::currentCellChanged, this,
                 [this](int row, int col, int, int) { userPick(row, col); });
  watchEvents(table_->viewport(), [this](QEvent* e) {
    if (e->type() == QEvent::Resize) fitColumns();
    return false;
  });
}

DbGrid::~DbGrid() = default;

void DbGrid::setAllowUpdate(bool allow, CellReader reader) {
  allowUpdate_ = allow;
  reader_ = std::move(reader);
  table_->setItemDelegate(allow ? new CellWriter(this) : new QStyledItemDelegate(table_));
  table_->setEditTriggers(allow ? QAbstractItemView::DoubleClicked |
                                      QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed
                                : QAbstractItemView::NoEditTriggers);
}

void DbGrid::setEditableCells(CellTest editable) { editable_ = std::move(editable); }

bool DbGrid::isEditableCell(int row, int col) const {
  if (!allowUpdate_ || row < 0 || row >= table_->rowCount() || col < 0 ||
      col >= table_->columnCount() || table_->isColumnHidden(col) || table_->columnWidth(col) <= 0)
    return false;
  return !editable_ || editable_(row, col);
}

bool DbGrid::tabWithin(bool back) {
  if (!allowUpdate_) return false;
  const GridTabWalk walk{0, table_->rowCount(), 0, table_->columnCount(),
                         [this](int row, int col) { return isEditableCell(row, col); }};
  int row = table_->currentRow(), col = table_->currentColumn();
  if (row < 0) {
    row = -1;
    col = 0;
  }
  if (!walk.next(back, &row, &col)) return false;
  goTo(row, col);
  return true;
}

void DbGrid::goTo(int row, int col) {
  table_->setCurrentCell(row, col);
  if (QTableWidgetItem* cell = table_->item(row, col)) table_->scrollToItem(cell);
}

bool DbGrid::writeCell(int row, int col, const QString& text) {
  if (!allowUpdate_ || !data_ || !data_->isOpen() || row < 0 || row >= table_->rowCount() ||
      col < 0 || col >= static_cast<int>(shown_.size()))
    return false;
  db::Recordset& records = data_->Recordset();
  const Column& column = shown_[static_cast<std::size_t>(col)];
  const int index = fieldIndex(records, column.field);
  const db::FieldInfo info = records.fieldInfo(index);
  CellReading reading;
  if (reader_) {
    reading = reader_(col, text);
  } else {
    try {
      reading.value = DataControl::fieldValue(text, info.type);
    } catch (const db::DbError& error) {
      reading.refusal = QString::fromStdString(error.description());
    }
  }
  // A refused text never reached the cell: it still shows what the record holds.
  if (!reading.value) {
    msgBox(reading.refusal, Buttons::Ok, Icon::Exclamation);
    return false;
  }
  // The editor may have been left for another row: that row's record is written, and the
  // grid stays where the user went.
  const int current = row_;
  if (row != current) {
    setRow(row);
    if (row_ != row) return false;  // the record left could not be saved
  }
  bool written = false;
  try {
    if (data_->ReadOnly()) throw db::DbError(db::err::ReadOnly, "Database or object is read-only.");
    records.Edit();
    records.setField(records.fieldName(index), *reading.value);
    records.Update();
    written = true;
    if (QTableWidgetItem* cell = table_->item(row, col))
      cell->setText(DataControl::displayText(records.field(index), info.type, column.format));
  } catch (const db::DbError& error) {
    if (records.editMode() != db::Recordset::EditMode::None) records.CancelUpdate();
    msgBox(QString::fromStdString(error.description()), Buttons::Ok, Icon::Exclamation);
  }
  if (current >= 0 && current != row) setRow(current);
  return written;
}

void DbGrid::setDataSource(DataControl* data) {
  if (data_) data_->disconnect(this);
  data_ = data;
  if (!data_) return;
  connect(data_, &DataControl::Refreshed, this, &DbGrid::reload);
  connect(data_, &DataControl::RecordWritten, this, &DbGrid::reload);
  connect(data_, &DataControl::Reposition, this, &DbGrid::followRecord);
  if (data_->isOpen()) {
    reload();
    followRecord();
  }
}

void DbGrid::setColumns(const std::vector<Column>& columns) {
  columns_ = columns;
  if (data_ && data_->isOpen()) reload();
}

void DbGrid::setStretchColumn(int col) {
  stretch_ = col;
  fitColumns();
}

void DbGrid::fitColumns() {
  if (shown_.empty() || static_cast<int>(shown_.size()) != table_->columnCount()) return;
  bool byCharacters = false;
  for (const Column& c : shown_) byCharacters = byCharacters || c.characters > 0;
  const QFontMetrics cells(table_->font());
  const QFontMetrics headings(table_->horizontalHeader()->font());
  std::vector<int> given, floors;
  for (int c = 0; c < static_cast<int>(shown_.size()); ++c) {
    const Column& column = shown_[static_cast<std::size_t>(c)];
    const int heading =
        column.width == 0 ? 0 : headings.horizontalAdvance(caption(c)) + kCellMargins;
    int width = 0;
    if (column.width == 0)
      width = 0;
    else if (column.characters > 0)
      width = std::max(heading, roomForCharacters(cells, column.characters) + kCellMargins);
    else if (byCharacters)
      width = std::max(heading, table_->columnWidth(c));
    else
      width = column.width > 0 ? fromTwips(column.width)
                               : table_->horizontalHeader()->defaultSectionSize();
    given.push_back(width);
    floors.push_back(heading);
  }
  const int room = table_->viewport()->width();
  // Columns given in twips keep them, each at least as wide as its heading; when together
  // they pass the grid's room the widest give way, so that none lies behind the grid's edge.
  const std::vector<int> widths = byCharacters ? spreadColumns(given, room, stretch_)
                                               : qv::forms::fitColumns(given, floors, room);
  for (int c = 0; c < static_cast<int>(widths.size()); ++c)
    if (table_->columnWidth(c) != widths[c]) table_->setColumnWidth(c, widths[c]);
}

int DbGrid::rowCount() const { return table_->rowCount(); }
int DbGrid::colCount() const { return table_->columnCount(); }

QString DbGrid::caption(int col) const {
  const QTableWidgetItem* heading = table_->horizontalHeaderItem(col);
  return heading ? heading->text() : QString();
}

QString DbGrid::cellText(int row, int col) const {
  const QTableWidgetItem* cell = table_->item(row, col);
  return cell ? cell->text() : QString();
}

void DbGrid::reload() {
  if (!data_ || !data_->isOpen()) return;
  db::Recordset& records = data_->Recordset();
  if (records.editMode() != db::Recordset::EditMode::None) return;

  shown_ = columns_;
  if (shown_.empty()) {
    for (int i = 0; i < records.fieldCount(); ++i) {
      shown_.push_back(Column{QString::fromStdString(records.fieldName(i)), {}, -1, {}});
    }
  }
  std::vector<int> indexes;
  std::vector<db::FieldType> types;
  for (const Column& column : shown_) {
    indexes.push_back(fieldIndex(records, column.field));
    types.push_back(records.fieldInfo(indexes.back()).type);
  }

  const QSignalBlocker block(table_);
  table_->clearContents();
  table_->setColumnCount(static_cast<int>(shown_.size()));
  for (int c = 0; c < static_cast<int>(shown_.size()); ++c) {
    const Column& column = shown_[static_cast<std::size_t>(c)];
    table_->setHorizontalHeaderItem(
        c, new QTableWidgetItem(column.caption.isEmpty() ? column.field : column.caption));
    if (column.width >= 0) table_->setColumnWidth(c, fromTwips(column.width));
  }

  const Place place(records);
  const long count = records.RecordCount();
  table_->setRowCount(static_cast<int>(count));
  if (count > 0) {
    records.MoveFirst();
    for (int r = 0; r < count && !records.EOF(); ++r) {
      for (std::size_t c = 0; c < shown_.size(); ++c) {
        const QString text =
            DataControl::displayText(records.field(indexes[c]), types[c], shown_[c].format);
        table_->setItem(r, static_cast<int>(c), new QTableWidgetItem(text));
      }
      records.MoveNext();
    }
  }
  place.restore(records);
  showRecord();
  fitColumns();
}

void DbGrid::followRecord() {
  if (showRecord()) emit RowColChange();
}

bool DbGrid::showRecord() {
  if (!data_ || !data_->isOpen()) return false;
  const db::Recordset& records = data_->Recordset();
  const long position = records.AbsolutePosition();
  const bool current = !records.BOF() && !records.EOF() && position >= 0;
  row_ = current ? static_cast<int>(position) : -1;
  {
    const QSignalBlocker block(table_);
    if (row_ >= 0 && row_ < table_->rowCount()) {
      table_->setCurrentCell(row_, col_ < table_->columnCount() ? col_ : 0);
    } else {
      table_->setCurrentCell(-1, -1);
    }
  }
  return current;
}

void DbGrid::userPick(int row, int col) {
  if (!data_ || picking_ || row < 0) return;
  const bool rowChanged = row != row_;
  const bool colChanged = col != col_;
  col_ = col < 0 ? col_ : col;
  if (!rowChanged) {
    if (colChanged) emit RowColChange();
    return;
  }
  picking_ = true;
  try {
    data_->moveTo(row);  // Reposition brings the grid here, and RowColChange
  } catch (const db::DbError& error) {
    // The record left could not be saved: say why and stay on it.
    msgBox(QString::fromStdString(error.description()), Buttons::Ok, Icon::Exclamation);
    const QSignalBlocker block(table_);
    if (row_ >= 0) table_->setCurrentCell(row_, col_);
  }
  picking_ = false;
}

void DbGrid::setRow(int row) {
  if (!data_) return;
  data_->moveTo(row);
}

void DbGrid::setCol(int col) {
  if (col < 0 || col >= table_->columnCount() || col == col_) return;
  col_ = col;
  const QSignalBlocker block(table_);
  if (row_ >= 0) table_->setCurrentCell(row_, col_);
  emit RowColChange();
}

}  // namespace qv::forms
