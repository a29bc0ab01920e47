#include "platform/forms/FlexGrid.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "platform/forms/Controls.h"
#include "platform/forms/FlexGridCellPainter.h"
#include "platform/forms/FlexGridTexts.h"
#include "platform/forms/GridTabWalk.h"
#include "platform/forms/TextRoom.h"

namespace qv::forms {

// The grid's cells: each row one packed row of texts (fewer than the grid is wide when its last
// cells were never written), so that a change of shape is one notice to the views.
class FlexGridCells : public QAbstractTableModel {
 public:
  explicit FlexGridCells(QObject* parent) : QAbstractTableModel(parent) {}

  int rows() const { return texts_.rows(); }
  int cols() const { return cols_; }
  QString text(int row, int col) const { return texts_.value(row, col); }

  void setText(int row, int col, const QString& text) {
    if (col < texts_.size(row)) {
      if (texts_.isNull(row, col) == text.isNull() && texts_.view(row, col) == text) return;
    } else if (text.isNull()) {
      return;
    }
    texts_.set(row, col, text);
    const QModelIndex changed = index(row, col);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
  }

  // Rows of texts from `firstRow` and column 0 on, told as one change.
  void setRowTexts(int firstRow, FlexGridRows&& rows) {
    const int last = firstRow + rows.size() - 1;
    const int widest = rows.widest();
    texts_.setRows(firstRow, std::move(rows));
    if (widest > 0)
      emit dataChanged(index(firstRow, 0), index(last, widest - 1),
                       {Qt::DisplayRole, Qt::EditRole});
  }

  void setRows(int rows) {
    const int now = this->rows();
    if (rows > now) {
      beginInsertRows({}, now, rows - 1);
      texts_.resize(rows);
      endInsertRows();
    } else if (rows < now) {
      beginRemoveRows({}, rows, now - 1);
      texts_.resize(rows);
      endRemoveRows();
    }
  }

  void setCols(int cols) {
    if (cols > cols_) {
      beginInsertColumns({}, cols_, cols - 1);
      cols_ = cols;
      endInsertColumns();
    } else if (cols < cols_) {
      beginRemoveColumns({}, cols, cols_ - 1);
      texts_.truncate(cols);
      cols_ = cols;
      endRemoveColumns();
    }
  }

  // A row of `texts` (as many as the grid is wide) before row `row`.
  void insertRow(int row, QStringList texts) {
    if (texts.size() > cols_) texts.resize(cols_);
    beginInsertRows({}, row, row);
    texts_.insert(row, texts);
    endInsertRows();
  }

  void removeRow(int row) {
    beginRemoveRows({}, row, row);
    texts_.erase(row);
    endRemoveRows();
  }

  // Every cell empty, as though written with no text.
  void clear() {
    if (rows() == 0) return;
    texts_.clear();
    emit dataChanged(index(0, 0), index(rows() - 1, cols_ - 1), {Qt::DisplayRole, Qt::EditRole});
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : rows();
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : cols_;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    // A cell never written shows nothing, as an empty cell does.
    if (texts_.isNull(index.row(), index.column())) return {};
    return texts_.value(index.row(), index.column());
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
  }

 private:
  int cols_ = 0;
  FlexGridTexts texts_;
};

// The fixed rows' cells, for the view that keeps them above the lines: the first rows of the
// grid's cells, so that the view of a few headings does not keep a place for every line.
class FlexGridHeadings : public QAbstractTableModel {
 public:
  FlexGridHeadings(FlexGridCells* cells, QObject* parent)
      : QAbstractTableModel(parent), cells_(cells) {
    connect(cells, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles) {
              if (topLeft.row() >= rows_) return;
              emit dataChanged(index(topLeft.row(), topLeft.column()),
                               index(std::min(bottomRight.row(), rows_ - 1), bottomRight.column()),
                               roles);
            });
    // The columns are the grid's own.
    connect(
        cells, &QAbstractItemModel::columnsAboutToBeInserted, this,
        [this](const QModelIndex&, int first, int last) { beginInsertColumns({}, first, last); });
    connect(cells, &QAbstractItemModel::columnsInserted, this, [this] { endInsertColumns(); });
    connect(
        cells, &QAbstractItemModel::columnsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) { beginRemoveColumns({}, first, last); });
    connect(cells, &QAbstractItemModel::columnsRemoved, this, [this] { endRemoveColumns(); });
  }

  void setRows(int rows) {
    if (rows > rows_) {
      beginInsertRows({}, rows_, rows - 1);
      rows_ = rows;
      endInsertRows();
    } else if (rows < rows_) {
      beginRemoveRows({}, rows, rows_ - 1);
      rows_ = rows;
      endRemoveRows();
    }
  }
  // The grid's first rows moved (a row added or removed among them).
  void moved() {
    if (rows_ > 0 && cells_->cols() > 0)
      emit dataChanged(index(0, 0), index(rows_ - 1, cells_->cols() - 1));
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : rows_;
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : cells_->cols();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    return cells_->data(cells_->index(index.row(), index.column()), role);
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? cells_->flags(index) : Qt::NoItemFlags;
  }

 private:
  FlexGridCells* cells_;
  int rows_ = 0;
};

// The table the grid draws with. It hands mouse and key input to the grid, which keeps the
// current cell itself: Qt's own selection rules (a drag selects a range, a click on a fixed
// cell selects it) are not the grid's.
class FlexGridTable : public QTableView {
 public:
  explicit FlexGridTable(FlexGrid* grid) : QTableView(grid), grid_(grid) {}

  // Room above the rows for the fixed rows' view.
  void setTopMargin(int pixels) { setViewportMargins(0, pixels, 0, 0); }
  // The window's next control after the grid (back: before it).
  void leave(bool back) {
    if (!hasFocus()) setFocus();
    QTableView::focusNextPrevChild(!back);
  }

 protected:
  // Tab walks the cells worked in before it leaves the grid.
  bool focusNextPrevChild(bool next) override {
    if (hasFocus() && grid_->tabWithin(!next)) return true;
    return QTableView::focusNextPrevChild(next);
  }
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
    if (grid_->userKey(event)) {
      event->accept();
      return;
    }
    QTableView::keyPressEvent(event);
  }

 private:
  FlexGrid* grid_;
  bool pressed_ = false;
};

// Draws fixed cells as headings and the other cells with their column's alignment.
class FlexGridDelegate : public CellTextPainter {
 public:
  explicit FlexGridDelegate(FlexGrid* grid) : CellTextPainter(grid), grid_(grid) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    CellTextPainter::initStyleOption(option, index);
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
  cells_ = new FlexGridCells(this);
  headingCells_ = new FlexGridHeadings(cells_, this);
  auto* table = new FlexGridTable(this);
  table_ = table;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table_);
  setFocusProxy(table_);
  // The grid takes the focus as its table does, so that a tab order set for the grid puts the
  // table there (a widget that takes no focus is left out of any tab order set for it).
  setFocusPolicy(table_->focusPolicy());

  table_->horizontalHeader()->hide();
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the grid for the next control; the arrows move the current cell.
  table_->setTabKeyNavigation(false);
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
  // A heading written or moved: its column's room is measured again; a fixed column's label
  // written: the labels written are measured.
  connect(cells_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
            if (topLeft.row() < fixedRows_)
              fixedTextsChanged();
            else if (topLeft.column() < fixedCols_)
              labelsChanged(topLeft.row(), bottomRight.row());
          });
  // The labels of a long list's fixed columns that come into sight.
  connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { labelsInSightChanged(); });
  for (auto rowsMoved : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(cells_, rowsMoved, this, [this](const QModelIndex&, int first, int) {
      if (first < fixedRows_ || fixedCols_ > 0) fixedTextsChanged();
    });

  // A Tab into the grid lands on its first cell worked in, Shift+Tab on its last.
  GridTabEntry::watch(table_, [this](bool back) {
    int row = 0, col = 0;
    if (endCell(back, &row, &col)) goTo(row, col);
  });

  setCols(2);
  setRows(2);
  showCurrent();
}

FlexGrid::~FlexGrid() = default;

void FlexGrid::attachViews() const {
  if (viewsAttached_) return;
  viewsAttached_ = true;
  auto* self = const_cast<FlexGrid*>(this);
  table_->setModel(cells_);
  headings_->setModel(headingCells_);
  // Only what differs from the views' defaults: a long list is not measured row by row.
  self->applyColWidths();
  for (int r = 0; r < static_cast<int>(rowHeights_.size()); ++r)
    if (heightOf(r) != DefaultRowHeight) self->applyRowHeight(r);
  self->layoutHeadings();
  self->showCurrent();
}

QTableView* FlexGrid::table() const {
  attachViews();
  return table_;
}

QTableView* FlexGrid::headingView() const {
  attachViews();
  return headings_;
}

void FlexGrid::showEvent(QShowEvent* event) {
  attachViews();
  QWidget::showEvent(event);
}

int FlexGrid::Rows() const { return cells_->rows(); }

void FlexGrid::setRows(int rows) {
  if (rows < fixedRows_ || rows < 0) throw std::out_of_range("Invalid Row value");
  // Rows added come with the views' default height, which is the grid's: only a row given
  // another height is ever resized, so that a long list is not measured row by row.
  cells_->setRows(rows);
  if (rowHeights_.size() > static_cast<std::size_t>(rows))
    rowHeights_.resize(static_cast<std::size_t>(rows));
  if (row_ >= rows) row_ = rows - 1;
  if (row_ < 0) row_ = 0;
  layoutHeadings();
  showCurrent();
}

int FlexGrid::Cols() const { return cells_->cols(); }

void FlexGrid::setCols(int cols) {
  if (cols < fixedCols_ || cols < 1) throw std::out_of_range("Invalid Col value");
  cells_->setCols(cols);
  colWidths_.resize(static_cast<std::size_t>(cols), DefaultColWidth);
  colAlignments_.resize(static_cast<std::size_t>(cols), Alignment::Left);
  fixedTextsChanged();
  if (col_ >= cols) col_ = cols - 1;
  showCurrent();
}

void FlexGrid::setFixedRows(int rows) {
  if (rows < 0 || rows > Rows()) throw std::out_of_range("Invalid Row value");
  const int before = fixedRows_;
  fixedRows_ = rows;
  layoutHeadings(before);
  fixedTextsChanged();
  table_->viewport()->update();
}

void FlexGrid::setFixedCols(int cols) {
  if (cols < 0 || cols > Cols()) throw std::out_of_range("Invalid Col value");
  fixedCols_ = cols;
  fixedTextsChanged();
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
  if (!viewsAttached_) return;
  QSignalBlocker block(table_);
  if (row_ < Rows() && col_ < Cols()) table_->setCurrentIndex(cells_->index(row_, col_));
}

QString FlexGrid::Text() const { return TextMatrix(row_, col_); }

void FlexGrid::setText(const QString& text) { setTextMatrix(row_, col_, text); }

QString FlexGrid::TextMatrix(int row, int col) const {
  checkRow(row);
  checkCol(col);
  return cells_->text(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text) {
  checkRow(row);
  checkCol(col);
  cells_->setText(row, col, text);
}

void FlexGrid::setRowTexts(int firstRow, const std::vector<QStringList>& rows) {
  FlexGridRows packed;
  for (const QStringList& texts : rows) packed.append(texts);
  setRowTexts(firstRow, std::move(packed));
}

void FlexGrid::setRowTexts(int firstRow, FlexGridRows&& rows) {
  if (rows.empty()) return;
  checkRow(firstRow);
  checkRow(firstRow + rows.size() - 1);
  if (rows.widest() > Cols()) checkCol(rows.widest() - 1);
  cells_->setRowTexts(firstRow, std::move(rows));
}

int FlexGrid::ColWidth(int col) const {
  checkCol(col);
  return colWidths_[static_cast<std::size_t>(col)];
}

void FlexGrid::setColWidth(int col, int twips) {
  checkCol(col);
  colWidths_[static_cast<std::size_t>(col)] = twips < 0 ? DefaultColWidth : twips;
  applyColWidths();
}

void FlexGrid::applyColWidths() {
  if (!viewsAttached_) return;
  const int cols = Cols();
  std::vector<int> given(static_cast<std::size_t>(cols)), floors(given.size());
  int total = 0;
  for (int c = 0; c < cols; ++c) {
    const auto i = static_cast<std::size_t>(c);
    given[i] = fromTwips(colWidths_[i]);
    // A column of a pixel or less is out of sight on purpose.
    floors[i] = given[i] > 1 ? fixedTextRoom(c) : 0;
    total += given[i];
  }
  const std::vector<int> widths =
      fitColumns(given, floors, std::max(total, table_->viewport()->width()));
  for (int c = 0; c < cols; ++c) {
    const int width = widths[static_cast<std::size_t>(c)];
    if (table_->columnWidth(c) != width) table_->setColumnWidth(c, width);
    if (headings_->columnWidth(c) != width) headings_->setColumnWidth(c, width);
  }
}

namespace {

// A fixed column's labels measured at once: all of them up to this many rows; in a longer list
// the rows in sight and an even sample of the others, and each label later written or brought
// into sight as it comes.
constexpr int kLabelsMeasured = 2000;

}  // namespace

void FlexGrid::measureFixedText(const QFontMetrics& metrics, int row, int col) const {
  const QString text = cells_->text(row, col);
  if (text.trimmed().isEmpty()) return;
  const int room = metrics.horizontalAdvance(text) + kCellMargins;
  const auto c = static_cast<std::size_t>(col);
  if (room > fixedTextRooms_[c]) {
    fixedTextRooms_[c] = room;
    fixedTextWidest_[c] = row;
  }
}

std::pair<int, int> FlexGrid::rowsInSight() const {
  if (!viewsAttached_) return {fixedRows_, std::min(Rows() - 1, fixedRows_ + 50)};
  const int top = table_->rowAt(0), bottom = table_->rowAt(table_->viewport()->height() - 1);
  return {top < 0 ? fixedRows_ : top, bottom < 0 ? Rows() - 1 : bottom};
}

int FlexGrid::fixedTextRoom(int col) const {
  if (fixedTextRooms_.size() != static_cast<std::size_t>(Cols())) {
    fixedTextRooms_.assign(static_cast<std::size_t>(Cols()), 0);
    fixedTextWidest_.assign(static_cast<std::size_t>(Cols()), -1);
    const QFontMetrics metrics(table_->font());
    for (int r = 0; r < std::min(fixedRows_, Rows()); ++r)
      for (int c = 0; c < Cols(); ++c) measureFixedText(metrics, r, c);
    const int labelled = std::min(fixedCols_, Cols());
    auto measureRow = [&](int r) {
      for (int c = 0; c < labelled; ++c) measureFixedText(metrics, r, c);
    };
    const int lines = Rows() - fixedRows_;
    if (labelled > 0 && lines <= kLabelsMeasured) {
      for (int r = fixedRows_; r < Rows(); ++r) measureRow(r);
    } else if (labelled > 0) {
      const auto [top, bottom] = rowsInSight();
      for (int r = top; r <= bottom; ++r) measureRow(r);
      for (int i = 0; i < kLabelsMeasured; ++i)
        measureRow(fixedRows_ +
                   static_cast<int>(static_cast<long long>(i) * lines / kLabelsMeasured));
    }
  }
  return fixedTextRooms_[static_cast<std::size_t>(col)];
}

void FlexGrid::labelsChanged(int first, int last) {
  if (fixedTextRooms_.size() != static_cast<std::size_t>(Cols())) return;  // measured when shown
  if (last - first + 1 > kLabelsMeasured) {
    fixedTextsChanged();
    return;
  }
  const int labelled = std::min(fixedCols_, Cols());
  // The widest label written again may have grown narrower: the column is measured anew.
  for (int c = 0; c < labelled; ++c) {
    const int widest = fixedTextWidest_[static_cast<std::size_t>(c)];
    if (widest >= first && widest <= last) {
      fixedTextsChanged();
      return;
    }
  }
  widenForLabels(first, last);
}

void FlexGrid::widenForLabels(int first, int last) {
  const std::vector<int> before = fixedTextRooms_;
  const QFontMetrics metrics(table_->font());
  for (int r = first; r <= last; ++r)
    for (int c = 0; c < std::min(fixedCols_, Cols()); ++c) measureFixedText(metrics, r, c);
  if (fixedTextRooms_ != before) applyColWidths();
}

void FlexGrid::labelsInSightChanged() {
  if (fixedCols_ == 0 || Rows() - fixedRows_ <= kLabelsMeasured ||
      fixedTextRooms_.size() != static_cast<std::size_t>(Cols()))
    return;
  const auto [top, bottom] = rowsInSight();
  widenForLabels(top, bottom);
}

void FlexGrid::fixedTextsChanged() {
  fixedTextRooms_.clear();
  applyColWidths();
}

void FlexGrid::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) fixedTextsChanged();
}

int FlexGrid::RowHeight(int row) const {
  checkRow(row);
  return heightOf(row);
}

void FlexGrid::setRowHeight(int row, int twips) {
  checkRow(row);
  const int height = twips < 0 ? DefaultRowHeight : twips;
  const auto at = static_cast<std::size_t>(row);
  if (at >= rowHeights_.size()) {
    if (height == DefaultRowHeight) return;
    rowHeights_.resize(at + 1, DefaultRowHeight);
  }
  rowHeights_[at] = height;
  applyRowHeight(row);
  if (row < fixedRows_) layoutHeadings();
}

void FlexGrid::applyRowHeight(int row) {
  if (!viewsAttached_) return;
  // A fixed row's height in the headings' view is laid out with the headings.
  table_->setRowHeight(row, fromTwips(heightOf(row)));
}

void FlexGrid::layoutHeadings(int rowsToCheck) {
  // The table hides exactly the fixed rows. Only the first rows can be wrong: those that were
  // fixed before (`rowsToCheck`) and the one a row added or removed among them moved.
  headingCells_->setRows(std::min(fixedRows_, Rows()));
  if (!viewsAttached_) return;
  const int check = std::min(Rows(), std::max(rowsToCheck, fixedRows_ + 1));
  int height = 0;
  for (int r = 0; r < check; ++r) {
    const bool fixed = r < fixedRows_;
    table_->setRowHidden(r, fixed);
    if (!fixed) continue;
    const int rowHeight = fromTwips(heightOf(r));
    if (headings_->rowHeight(r) != rowHeight) headings_->setRowHeight(r, rowHeight);
    height += rowHeight;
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
    // Room beside the columns may take a widened column without narrowing the others.
    if (event->type() == QEvent::Resize) applyColWidths();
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
  attachViews();
  const int row = table_->rowAt(0);
  return row < 0 ? std::min(fixedRows_, Rows() - 1) : row;
}

void FlexGrid::setTopRow(int row) {
  checkRow(row);
  if (row < fixedRows_) row = std::min(fixedRows_, Rows() - 1);
  attachViews();
  table_->doItemsLayout();  // the scroll range must know every row before it moves
  table_->verticalScrollBar()->setValue(table_->verticalHeader()->sectionPosition(row));
}

QRect FlexGrid::cellRect(const QWidget* parent) const {
  // The whole cell with its grid line, as the cell's column and row take it up; fixed rows
  // are in the headings' view.
  attachViews();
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

void FlexGrid::Clear() { cells_->clear(); }

void FlexGrid::AddItem(const QString& text, int index) {
  if (index < 0) index = Rows();
  if (index > Rows()) throw std::out_of_range("Invalid Row value");
  // The new row has the default height, as the views give it.
  cells_->insertRow(index, text.split(QLatin1Char('\t')));
  if (static_cast<std::size_t>(index) < rowHeights_.size())
    rowHeights_.insert(rowHeights_.begin() + index, DefaultRowHeight);
  if (index < fixedRows_) headingCells_->moved();
  layoutHeadings();
  showCurrent();
}

void FlexGrid::RemoveItem(int index) {
  checkRow(index);
  cells_->removeRow(index);
  if (static_cast<std::size_t>(index) < rowHeights_.size())
    rowHeights_.erase(rowHeights_.begin() + index);
  if (index < fixedRows_) headingCells_->moved();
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

namespace {

// The keys that open the current cell as a click does.
bool opensCell(int key, Qt::KeyboardModifiers modifiers) {
  const bool plain = !(modifiers & (Qt::AltModifier | Qt::ControlModifier));
  if (key == Qt::Key_Down && (modifiers & Qt::AltModifier)) return true;
  if (!plain) return false;
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2 || key == Qt::Key_F4 ||
         key == Qt::Key_Space;
}

// A character typed on the cell: it opens the cell and is typed into what opened.
QString typedCharacter(const QKeyEvent* event) {
  if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return {};
  const QString text = event->text();
  if (text.isEmpty() || !text.at(0).isPrint() || text.at(0).isSpace()) return {};
  return text;
}

}  // namespace

void FlexGrid::setMarkCol(int col, bool mark) {
  checkCol(col);
  if (markCols_.size() <= static_cast<std::size_t>(col))
    markCols_.resize(static_cast<std::size_t>(col) + 1, false);
  markCols_[static_cast<std::size_t>(col)] = mark;
}

bool FlexGrid::isMarkCol(int col) const {
  return col >= 0 && static_cast<std::size_t>(col) < markCols_.size() &&
         markCols_[static_cast<std::size_t>(col)];
}

void FlexGrid::openCell() {
  mouseRow_ = row_;
  mouseCol_ = col_;
  emit Click();
}

bool FlexGrid::isEditableCell(int row, int col) const {
  if (row < fixedRows_ || row >= Rows() || col < fixedCols_ || col >= Cols()) return false;
  if (colWidths_[static_cast<std::size_t>(col)] <= 1) return false;
  return !editable_ || editable_(row, col);
}

void FlexGrid::setEditableCells(CellTest editable) { editable_ = std::move(editable); }

namespace {

GridTabWalk walkOf(const FlexGrid* grid) {
  return {grid->FixedRows(),
          grid->Rows(),
          grid->FixedCols(),
          grid->Cols(),
          [grid](int row, int col) { return grid->isEditableCell(row, col); },
          [grid](int row, int col) { return grid->TextMatrix(row, col); }};
}

}  // namespace

bool FlexGrid::nextCellInSight(bool back, int* row, int* col, bool allRows) const {
  int r = row_, c = col_;
  GridTabWalk walk = walkOf(this);
  if (allRows) walk.text = nullptr;
  if (!walk.next(back, &r, &c)) return false;
  *row = r;
  *col = c;
  return true;
}

bool FlexGrid::endCell(bool last, int* row, int* col) const {
  return walkOf(this).end(last, row, col);
}

void FlexGrid::leaveGrid(bool back) {
  attachViews();
  static_cast<FlexGridTable*>(table_)->leave(back);
}

bool FlexGrid::tabWithin(bool back) {
  int row = 0, col = 0;
  if (!nextCellInSight(back, &row, &col)) return false;
  goTo(row, col);
  return true;
}

void FlexGrid::goTo(int row, int col) {
  setCell(row, col);
  attachViews();
  table_->scrollTo(cells_->index(row, col));
}

bool FlexGrid::userKey(const QKeyEvent* event) {
  const int key = event->key();
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  keyCancelled_ = false;
  emit KeyDown(key, modifiers);
  if (keyCancelled_) return true;
  const QString typed = typedCharacter(event);
  // A mark is switched, never typed into.
  if (isMarkCol(col_) && !typed.isEmpty()) return true;
  if (opensCell(key, modifiers) || !typed.isEmpty()) {
    if (isFixed(row_, col_)) return true;
    QPointer<QWidget> window = this->window();
    {
      // Told only while the click runs, also when it fails.
      struct ByKeys {
        QPointer<FlexGrid> grid;
        ~ByKeys() {
          if (grid) grid->openedByKeys_ = false;
        }
      } byKeys{this};
      openedByKeys_ = true;
      openCell();
      if (!byKeys.grid) return true;
    }
    // What the click opened takes the character, as though typed into it.
    QWidget* opened = window ? window->focusWidget() : nullptr;
    if (!typed.isEmpty() && opened && opened != table_ && opened->isVisible()) {
      QKeyEvent again(QEvent::KeyPress, key, modifiers, typed);
      QCoreApplication::sendEvent(opened, &again);
    }
    return true;
  }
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
      if (modifiers & Qt::ControlModifier) row = fixedRows_;
      break;
    case Qt::Key_End:
      col = Cols() - 1;
      if (modifiers & Qt::ControlModifier) row = Rows() - 1;
      break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      if (modifiers & Qt::ControlModifier) return false;  // the tab strip's keys
      // A page is the rows in sight; the grid's current row moves, so that what the keys mark
      // is what Enter opens.
      // (Room under the last row: every row to the end is in sight.)
      attachViews();
      const auto [top, bottom] = rowsInSight();
      const int page = std::max(1, bottom - top);
      row = key == Qt::Key_PageUp ? std::max(fixedRows_, row - page)
                                  : std::min(Rows() - 1, row + page);
      break;
    }
    default:
      return false;
  }
  if (row >= fixedRows_ && col >= fixedCols_) {
    setCell(row, col);
    attachViews();
    table_->scrollTo(cells_->index(row, col));
  }
  return true;
}

}  // namespace qv::forms
