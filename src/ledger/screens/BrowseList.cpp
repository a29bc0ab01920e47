#include "ledger/screens/BrowseList.h"

#include <QCursor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <numeric>
#include <set>

#include "platform/forms/TableTabConvention.h"
#include "platform/forms/TextRoom.h"

#include "platform/forms/FlexGridCellPainter.h"

namespace qv::ledger {

BrowseListModel::BrowseListModel(const QStringList& headings, QObject* parent)
    : QAbstractTableModel(parent), headings_(headings) {}

void BrowseListModel::reset(int rows) {
  beginResetModel();
  rows_ = std::max(0, rows);
  texts_.clear();
  endResetModel();
}

void BrowseListModel::putTop(const RowTexts& texts) {
  // Told as a row added below the others whose every row then changes: the list's views keep
  // their chosen and current rows by their places (the top row stays chosen, now the new one),
  // and a long list's views need not move every row's place down one (a list of a million
  // rows keeps a place for each).
  std::unordered_map<int, RowTexts> moved;
  moved.reserve(texts_.size() + 1);
  for (auto& [row, kept] : texts_) moved.emplace(row + 1, std::move(kept));
  moved.emplace(0, texts);
  beginInsertRows({}, rows_, rows_);
  texts_ = std::move(moved);
  ++rows_;
  endInsertRows();
  emit dataChanged(index(0, 0), index(rows_ - 1, kColumns - 1), {Qt::DisplayRole});
}

const BrowseListModel::RowTexts* BrowseListModel::texts(int row) const {
  if (row < 0 || row >= rows_) return nullptr;
  auto found = texts_.find(row);
  if (found != texts_.end()) return &found->second;
  if (texts_.size() > kKept) texts_.clear();
  const int first = row - row % kBlock;
  const int last = std::min(rows_ - 1, first + kBlock - 1);
  std::unordered_map<int, RowTexts> read;
  if (fill_) fill_(first, last, read);
  for (int r = first; r <= last; ++r) {
    auto it = read.find(r);
    texts_[r] = it == read.end() ? RowTexts{} : it->second;
  }
  return &texts_[row];
}

QString BrowseListModel::text(int row, int col) const {
  const RowTexts* t = texts(row);
  return t && col >= 0 && col < kColumns ? (*t)[static_cast<std::size_t>(col)] : QString();
}

int BrowseListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int BrowseListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant BrowseListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return text(index.row(), index.column());
}

QVariant BrowseListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return headings_.value(section);
  return section + 1;
}

BrowseTable::BrowseTable(const QStringList& headings, QWidget* parent)
    : QTableView(parent), model_(new BrowseListModel(headings, this)) {
  setModel(model_);
  // A list shown again after every save: its cells' texts are laid out once.
  setItemDelegate(new qv::forms::CellTextPainter(this));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  qv::forms::listingTable(this);
  verticalHeader()->setVisible(false);
  // Rows of one height: the view need not measure rows it does not show.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    resetToLayOut_ = true;
    rowsMovedInSight_ = false;
  });
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            if (!quiet_) emit currentRowChanged(current.isValid() ? current.row() : -1);
          });
}

int BrowseTable::currentRow() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() : -1;
}

void BrowseTable::setCurrentRowQuietly(int row) {
  quiet_ = true;
  setCurrentIndex(model_->index(row, 0));
  quiet_ = false;
}

void BrowseTable::putTopRow(const BrowseListModel::RowTexts& texts) {
  const bool inSight = isVisible() && model_->rowCount() > 0 && !resetToLayOut_;
  // The rows with marks (chosen, current, under the pointer) keep their places while their
  // pixels move down one row with the rest: each such row, and the one below it where its
  // marks' pixels go, are painted again.
  std::set<int> marked{currentRow()};
  for (const QModelIndex& chosen : selectionModel()->selectedIndexes()) marked.insert(chosen.row());
  if (viewport()->underMouse()) marked.insert(rowAt(viewport()->mapFromGlobal(QCursor::pos()).y()));
  const int height = verticalHeader()->defaultSectionSize();
  std::vector<QRect> repaint;
  if (inSight)
    for (int row : marked)
      if (row >= 0)
        repaint.emplace_back(0, rowViewportPosition(row), viewport()->width(), 2 * height);
  rowsMovedInSight_ = inSight;
  model_->putTop(texts);
  if (!inSight) return;
  // Laid out now (the new row's place, the scroll range) rather than when the view gets to
  // it, so that what the layout changes is painted with the rows, once.
  executeDelayedItemsLayout();
  rowsMovedInSight_ = false;
  // Every row in sight, wherever the list is scrolled to, is now one row further down: the
  // one above the first in sight comes into it.
  viewport()->scroll(0, height);
  for (const QRect& rect : repaint) viewport()->update(rect);
}

void BrowseTable::chooseTopRow() {
  const QModelIndex top = model_->index(0, 0);
  if (!top.isValid()) return;
  const QModelIndexList chosen = selectionModel()->selectedIndexes();
  const bool already = currentIndex() == top && selectionModel()->isRowSelected(0) &&
                       chosen.size() == model_->columnCount();
  if (!already) setCurrentRowQuietly(0);
  scrollTo(top);
}

void BrowseTable::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                              const QList<int>& roles) {
  // The rows putTopRow moved are painted where they now are.
  if (rowsMovedInSight_ && topLeft.row() == 0 && bottomRight.row() == model_->rowCount() - 1)
    return;
  QTableView::dataChanged(topLeft, bottomRight, roles);
}

void BrowseTable::doItemsLayout() {
  resetToLayOut_ = false;
  if (!rowsMovedInSight_) {
    QTableView::doItemsLayout();
    return;
  }
  // The new row's place is laid out; what the rows show is already where it belongs.
  rowsMovedInSight_ = false;
  if (!growScrollRangeByOneRow()) updateGeometries();
}

bool BrowseTable::growScrollRangeByOneRow() {
  // The view's own layout sets the margins and both scroll bars again, which raises and so
  // paints both scroll bars anew (a scroll bar's range changed does the same, later): with one row
  // more in a list already longer than its view, only the vertical range grows, by the row, as that
  // layout would grow it.
  QScrollBar* bar = verticalScrollBar();
  const bool perItem = verticalScrollMode() == QAbstractItemView::ScrollPerItem;
  const int step = perItem ? 1 : verticalHeader()->defaultSectionSize();
  const int length = perItem ? model_->rowCount() : verticalHeader()->length();
  if (!bar->isVisible() || verticalHeader()->hiddenSectionCount() > 0 || bar->minimum() != 0 ||
      bar->maximum() <= 0 || bar->maximum() + bar->pageStep() + step != length)
    return false;
  // The bar was wanted and still is: the scroll area's queued look at which bars to show,
  // which lays them out (and paints them) again, is not asked for.
  const QSignalBlocker quiet(bar);
  bar->setMaximum(bar->maximum() + step);
  return true;
}

void BrowseTable::setTextRoom(std::vector<int> characters, int stretch) {
  textRoom_ = std::move(characters);
  stretch_ = stretch;
  layoutColumns();
}

void BrowseTable::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  layoutColumns();
}

void BrowseTable::layoutColumns() {
  if (textRoom_.empty()) return;
  const QFontMetrics cells(font());
  const QFontMetrics headings(horizontalHeader()->font());
  std::vector<int> needs, floors;
  for (int c = 0; c < model_->columnCount(); ++c) {
    const int heading = headings.horizontalAdvance(
                            model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) +
                        2 * qv::forms::kCellMargins;
    const int chars =
        c < static_cast<int>(textRoom_.size()) ? textRoom_[static_cast<std::size_t>(c)] : 0;
    floors.push_back(heading);
    needs.push_back(std::max(heading, cells.averageCharWidth() * chars + qv::forms::kCellMargins));
  }
  const int available = viewport()->width();
  std::vector<int> widths = qv::forms::fitColumns(needs, floors, available);
  const int used = std::accumulate(widths.begin(), widths.end(), 0);
  if (used < available && stretch_ >= 0 && stretch_ < static_cast<int>(widths.size()))
    widths[static_cast<std::size_t>(stretch_)] += available - used;
  for (int c = 0; c < static_cast<int>(widths.size()); ++c)
    if (columnWidth(c) != widths[static_cast<std::size_t>(c)])
      setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
}

}  // namespace qv::ledger
