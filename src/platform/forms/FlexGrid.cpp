#include "platform/forms/FlexGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "platform/forms/Controls.h"

namespace qv::forms {

// The table the grid draws with. It hands mouse and key input to the grid, which keeps the
// current cell itself: Qt's own selection rules (a drag selects a range, a click on a fixed
// cell selects it) are not the grid's.
class FlexGridTable : public QTableWidget {
 public:
  explicit FlexGridTable(FlexGrid* grid) : QTableWidget(grid), grid_(grid) {}

  // Room above the rows for the fixed rows' view.
  void setTopMargin(int pixels) { setViewportMargins(0, pixels, 0, 0); }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    QModelIndex index = indexAt(event->position().toPoint());
    pressed_ = index.isValid();
    if (pressed_) grid_->userPress(index.row(), index.column());
  }
  void mouseMoveEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) grid_->userClick(index.row(), index.column());
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) grid_->userDoubleClick(index.row(), index.column());
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (grid_->userKey(event->key(), event->modifiers())) {
      event->accept();
      return;
    }
    QTableWidget::keyPressEvent(event);
  }

 private:
  FlexGrid* grid_;
  bool pressed_ = false;
};

// Draws fixed cells as headings and the other cells with their column's alignment.
class FlexGridDelegate : public QStyledItemDelegate {
 public:
  explicit FlexGridDelegate(FlexGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (grid_->isFixed(index.row(), index.column())) {
      option->backgroundBrush = grid_->palette().button();
      option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
      option->state &= ~QStyle::State_Selected;
      return;
    }
    switch (grid_->colAlignments_[static_cast<std::size_t>(index.column())]) {
      case FlexGrid::Alignment::Left:
        option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        break;
      case FlexGrid::Alignment::Right:
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        break;
      case FlexGrid::Alignment::Center:
        option->displayAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
        break;
    }
  }

 private:
  FlexGrid* grid_;
};

FlexGrid::FlexGrid(QWidget* parent) : QWidget(parent) {
  auto* table = new FlexGridTable(this);
  table_ = table;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table_);
  setFocusProxy(table_);

  table_->horizontalHeader()->hide();
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setSelectionBehavior(QAbstractItemView::SelectItems);
  table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  table_->setWordWrap(false);
  table_->setTextElideMode(Qt::ElideNone);
  table_->setItemDelegate(new FlexGridDelegate(this));
  for (QHeaderView* header : {table_->horizontalHeader(), table_->verticalHeader()}) {
    header->setMinimumSectionSize(0);
    header->setSectionResizeMode(QHeaderView::Fixed);
  }
  table_->verticalHeader()->setDefaultSectionSize(fromTwips(DefaultRowHeight));
  table_->horizontalHeader()->setDefaultSectionSize(fromTwips(DefaultColWidth));
  table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

  // The fixed rows: a second view of the same cells laid over the room left above the
  // table's rows, so that headings stay in sight when the lines scroll.
  headings_ = new QTableView(table_);
  headings_->setModel(table_->model());
  headings_->setItemDelegate(table_->itemDelegate());
  headings_->horizontalHeader()->hide();
  headings_->verticalHeader()->hide();
  headings_->setFocusPolicy(Qt::NoFocus);
  headings_->setSelectionMode(QAbstractItemView::NoSelection);
  headings_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  headings_->setFrameShape(QFrame::NoFrame);
  headings_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  headings_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  headings_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  headings_->setWordWrap(false);
  headings_->setTextElideMode(Qt::ElideNone);
  for (QHeaderView* header : {headings_->horizontalHeader(), headings_->verticalHeader()}) {
    header->setMinimumSectionSize(0);
    header->setSectionResizeMode(QHeaderView::Fixed);
  }
  headings_->horizontalHeader()->setDefaultSectionSize(fromTwips(DefaultColWidth));
  headings_->verticalHeader()->setDefaultSectionSize(fromTwips(DefaultRowHeight));
  headings_->viewport()->installEventFilter(this);
  table_->viewport()->installEventFilter(this);
  connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged,
          headings_->horizontalScrollBar(), &QScrollBar::setValue);

  setCols(2);
  setRows(2);
  showCurrent();
}

FlexGrid::~FlexGrid() = default;

int FlexGrid::Rows() const { return table_->rowCount(); }

void FlexGrid::setRows(int rows) {
  if (rows < fixedRows_ || rows < 0) throw std::out_of_range("Invalid Row value");
  table_->setRowCount(rows);
  rowHeights_.resize(static_cast<std::size_t>(rows), DefaultRowHeight);
  // Each resize of a row costs the view a walk over the rows before it: only rows that do not
  // have their height yet are resized, or a grid of many rows would take minutes to fill.
  for (int r = 0; r < rows; ++r) {
    const int height = fromTwips(rowHeights_[static_cast<std::size_t>(r)]);
    if (table_->isRowHidden(r) || table_->rowHeight(r) != height ||
        headings_->rowHeight(r) != height)
      applyRowHeight(r);
  }
  if (row_ >= rows) row_ = rows - 1;
  if (row_ < 0) row_ = 0;
  layoutHeadings();
  showCurrent();
}

int FlexGrid::Cols() const { return table_->columnCount(); }

void FlexGrid::setCols(int cols) {
  if (cols < fixedCols_ || cols < 1) throw std::out_of_range("Invalid Col value");
  table_->setColumnCount(cols);
  colWidths_.resize(static_cast<std::size_t>(cols), DefaultColWidth);
  colAlignments_.resize(static_cast<std::size_t>(cols), Alignment::Left);
  for (int c = 0; c < cols; ++c) applyColWidth(c);
  if (col_ >= cols) col_ = cols - 1;
  showCurrent();
}

void FlexGrid::setFixedRows(int rows) {
  if (rows < 0 || rows > Rows()) throw std::out_of_range("Invalid Row value");
  fixedRows_ = rows;
  layoutHeadings();
  table_->viewport()->update();
}

void FlexGrid::setFixedCols(int cols) {
  if (cols < 0 || cols > Cols()) throw std::out_of_range("Invalid Col value");
  fixedCols_ = cols;
  table_->viewport()->update();
}

void FlexGrid::checkRow(int row) const {
  if (row < 0 || row >= Rows()) throw std::out_of_range("Invalid Row value");
}

void FlexGrid::checkCol(int col) const {
  if (col < 0 || col >= Cols()) throw std::out_of_range("Invalid Col value");
}

void FlexGrid::setRow(int row) { setCell(row, col_); }

void FlexGrid::setCol(int col) { setCell(row_, col); }

void FlexGrid::setCell(int row, int col) {
  checkRow(row);
  checkCol(col);
  if (row == row_ && col == col_) return;
  row_ = row;
  col_ = col;
  showCurrent();
  emit RowColChange();
  emit SelChange();
}

void FlexGrid::showCurrent() {
  QSignalBlocker block(table_);
  if (row_ < Rows() && col_ < Cols()) table_->setCurrentCell(row_, col_);
}

QString FlexGrid::Text() const { return TextMatrix(row_, col_); }

void FlexGrid::setText(const QString& text) { setTextMatrix(row_, col_, text); }

QString FlexGrid::TextMatrix(int row, int col) const {
  checkRow(row);
  checkCol(col);
  const QTableWidgetItem* cell = table_->item(row, col);
  return cell ? cell->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text) {
  checkRow(row);
  checkCol(col);
  QTableWidgetItem* cell = table_->item(row, col);
  if (cell) {
    cell->setText(text);
  } else {
    table_->setItem(row, col, new QTableWidgetItem(text));
  }
}

void FlexGrid::setRowTexts(int firstRow, const std::vector<QStringList>& rows) {
  if (rows.empty()) return;
  checkRow(firstRow);
  checkRow(firstRow + static_cast<int>(rows.size()) - 1);
  for (const QStringList& texts : rows)
    if (texts.size() > Cols()) checkCol(static_cast<int>(texts.size()) - 1);
  {
    // A change told per cell costs the views a look at each; the shape does not change here.
    const QSignalBlocker quiet(table_->model());
    int r = firstRow;
    for (const QStringList& texts : rows) {
      for (int c = 0; c < texts.size(); ++c) {
        if (QTableWidgetItem* cell = table_->item(r, c))
          cell->setText(texts[c]);
        else
          table_->setItem(r, c, new QTableWidgetItem(texts[c]));
      }
      ++r;
    }
  }
  table_->viewport()->update();
  headings_->viewport()->update();
}

int FlexGrid::ColWidth(int col) const {
  checkCol(col);
  return colWidths_[static_cast<std::size_t>(col)];
}

void FlexGrid::setColWidth(int col, int twips) {
  checkCol(col);
  colWidths_[static_cast<std::size_t>(col)] = twips < 0 ? DefaultColWidth : twips;
  applyColWidth(col);
}

void FlexGrid::applyColWidth(int col) {
  const int width = fromTwips(colWidths_[static_cast<std::size_t>(col)]);
  table_->setColumnWidth(col, width);
  headings_->setColumnWidth(col, width);
}

int FlexGrid::RowHeight(int row) const {
  checkRow(row);
  return rowHeights_[static_cast<std::size_t>(row)];
}

void FlexGrid::setRowHeight(int row, int twips) {
  checkRow(row);
  rowHeights_[static_cast<std::size_t>(row)] = twips < 0 ? DefaultRowHeight : twips;
  applyRowHeight(row);
  if (row < fixedRows_) layoutHeadings();
}

void FlexGrid::applyRowHeight(int row) {
  const int height = fromTwips(rowHeights_[static_cast<std::size_t>(row)]);
  table_->setRowHeight(row, height);
  headings_->setRowHeight(row, height);
}

void FlexGrid::layoutHeadings() {
  int height = 0;
  for (int r = 0; r < Rows(); ++r) {
    const bool fixed = r < fixedRows_;
    table_->setRowHidden(r, fixed);
    if (fixed) height += headings_->rowHeight(r);
  }
  static_cast<FlexGridTable*>(table_)->setTopMargin(height);
  const QRect rows = table_->viewport()->geometry();
  headings_->setGeometry(rows.left(), rows.top() - height, rows.width(), height);
  headings_->setVisible(height > 0);
  headings_->horizontalScrollBar()->setValue(table_->horizontalScrollBar()->value());
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_->viewport()) {
    // Shown again after being hidden, the rows' place may have moved without a resize.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) layoutHeadings();
    return false;
  }
  if (watched != headings_->viewport()) return false;
  auto* mouse = dynamic_cast<QMouseEvent*>(event);
  if (!mouse || mouse->button() != Qt::LeftButton) return false;
  const QModelIndex index = headings_->indexAt(mouse->position().toPoint());
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      table_->setFocus(Qt::MouseFocusReason);
      if (index.isValid()) userPress(index.row(), index.column());
      return true;
    case QEvent::MouseButtonRelease:
      if (index.isValid()) userClick(index.row(), index.column());
      return true;
    case QEvent::MouseButtonDblClick:
      if (index.isValid()) userDoubleClick(index.row(), index.column());
      return true;
    default:
      return false;
  }
}

FlexGrid::Alignment FlexGrid::ColAlignment(int col) const {
  checkCol(col);
  return colAlignments_[static_cast<std::size_t>(col)];
}

void FlexGrid::setColAlignment(int col, Alignment alignment) {
  checkCol(col);
  colAlignments_[static_cast<std::size_t>(col)] = alignment;
  table_->viewport()->update();
}

int FlexGrid::TopRow() const {
  const int row = table_->rowAt(0);
  return row < 0 ? std::min(fixedRows_, Rows() - 1) : row;
}

void FlexGrid::setTopRow(int row) {
  checkRow(row);
  if (row < fixedRows_) row = std::min(fixedRows_, Rows() - 1);
  table_->doItemsLayout();  // the scroll range must know every row before it moves
  table_->verticalScrollBar()->setValue(table_->verticalHeader()->sectionPosition(row));
}

QRect FlexGrid::cellRect(const QWidget* parent) const {
  // The whole cell with its grid line, as the cell's column and row take it up; fixed rows
  // are in the headings' view.
  const QTableView* view = row_ < fixedRows_ ? headings_ : table_;
  const QRect cell(view->columnViewportPosition(col_), view->rowViewportPosition(row_),
                   view->columnWidth(col_), view->rowHeight(row_));
  QPoint topLeft = view->viewport()->mapTo(this, cell.topLeft());
  if (parent && parent != this) topLeft = mapTo(parent, topLeft);
  return QRect(topLeft, cell.size());
}

int FlexGrid::CellLeft() const { return toTwips(cellRect(this).left()); }
int FlexGrid::CellTop() const { return toTwips(cellRect(this).top()); }
int FlexGrid::CellWidth() const { return toTwips(cellRect(this).width()); }
int FlexGrid::CellHeight() const { return toTwips(cellRect(this).height()); }

void FlexGrid::Clear() {
  for (int r = 0; r < Rows(); ++r) {
    for (int c = 0; c < Cols(); ++c) {
      if (QTableWidgetItem* cell = table_->item(r, c)) cell->setText(QString());
    }
  }
}

void FlexGrid::AddItem(const QString& text, int index) {
  if (index < 0) index = Rows();
  if (index > Rows()) throw std::out_of_range("Invalid Row value");
  table_->insertRow(index);
  rowHeights_.insert(rowHeights_.begin() + index, DefaultRowHeight);
  applyRowHeight(index);
  const QStringList parts = text.split(QLatin1Char('\t'));
  for (int c = 0; c < parts.size() && c < Cols(); ++c) setTextMatrix(index, c, parts[c]);
  layoutHeadings();
  showCurrent();
}

void FlexGrid::RemoveItem(int index) {
  checkRow(index);
  table_->removeRow(index);
  rowHeights_.erase(rowHeights_.begin() + index);
  if (row_ >= Rows()) row_ = Rows() - 1;
  if (row_ < 0) row_ = 0;
  layoutHeadings();
  showCurrent();
}

void FlexGrid::userPress(int row, int col) {
  mouseRow_ = row;
  mouseCol_ = col;
  if (!isFixed(row, col)) setCell(row, col);
}

void FlexGrid::userClick(int row, int col) {
  mouseRow_ = row;
  mouseCol_ = col;
  emit Click();
}

void FlexGrid::userDoubleClick(int row, int col) {
  mouseRow_ = row;
  mouseCol_ = col;
  emit DblClick();
}

bool FlexGrid::userKey(int key, Qt::KeyboardModifiers modifiers) {
  keyCancelled_ = false;
  emit KeyDown(key, modifiers);
  if (keyCancelled_) return true;
  int row = row_;
  int col = col_;
  switch (key) {
    case Qt::Key_Up:
      row = std::max(fixedRows_, row - 1);
      break;
    case Qt::Key_Down:
      row = std::min(Rows() - 1, row + 1);
      break;
    case Qt::Key_Left:
      col = std::max(fixedCols_, col - 1);
      break;
    case Qt::Key_Right:
      col = std::min(Cols() - 1, col + 1);
      break;
    case Qt::Key_Home:
      col = fixedCols_;
      break;
    case Qt::Key_End:
      col = Cols() - 1;
      break;
    default:
      return false;
  }
  if (row >= fixedRows_ && col >= fixedCols_) {
    setCell(row, col);
    table_->scrollTo(table_->model()->index(row, col));
  }
  return true;
}

}  // namespace qv::forms
