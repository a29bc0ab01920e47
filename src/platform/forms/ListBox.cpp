#include "platform/forms/ListBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "platform/forms/Controls.h"
#include "platform/forms/ListPosition.h"

namespace qv::forms {

namespace {
constexpr int ItemDataRole = Qt::UserRole + 1;
}

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(this, &QListWidget::currentRowChanged, this, &ListBox::onSelectionChanged);
  connect(this, &QListWidget::itemSelectionChanged, this, &ListBox::onSelectionChanged);
}

void ListBox::AddItem(const QString& text, int index) {
  index = addItemPosition(sorted_, index, count(), text, [this](int i) { return item(i)->text(); });
  ++quiet_;
  insertItem(index, text);
  --quiet_;
  chosen_ = ListIndex();
  newIndex_ = index;
}

void ListBox::RemoveItem(int index) {
  if (index < 0 || index >= count()) throw std::out_of_range("Invalid argument");
  ++quiet_;
  delete takeItem(index);
  --quiet_;
  chosen_ = ListIndex();
}

void ListBox::Clear() {
  search_.clear();  // a new list begins a new search
  ++quiet_;
  clear();
  --quiet_;
  chosen_ = -1;
  newIndex_ = -1;
}

void ListBox::setListIndex(int index) {
  if (index < -1 || index >= count()) throw std::out_of_range("Invalid property value");
  if (index == -1) {
    ++quiet_;
    setCurrentRow(-1);
    clearSelection();
    --quiet_;
    chosen_ = -1;
    return;
  }
  if (index == ListIndex()) return;
  ++quiet_;
  setCurrentRow(index);
  item(index)->setSelected(true);
  --quiet_;
  chosen_ = index;
  emit Click();
}

void ListBox::markIndex(int index) {
  if (index < -1 || index >= count()) throw std::out_of_range("Invalid property value");
  ++quiet_;
  if (index < 0) {
    setCurrentRow(-1);
    clearSelection();
  } else {
    setCurrentRow(index);
    item(index)->setSelected(true);
    scrollToItem(item(index));
  }
  --quiet_;
  chosen_ = ListIndex();
}

void ListBox::onSelectionChanged() {
  // Qt moves the current row and the selection in two steps; the choice is made when both
  // stand on the same item.
  const int index = ListIndex();
  if (index == chosen_) return;
  chosen_ = index;
  if (quiet_ > 0 || index < 0) return;
  clickedThisPress_ = true;
  emit Click();
}

QString ListBox::List(int index) const {
  const QListWidgetItem* entry = item(index);
  return entry ? entry->text() : QString();
}

void ListBox::setList(int index, const QString& text) {
  if (QListWidgetItem* entry = item(index)) entry->setText(text);
}

long ListBox::ItemData(int index) const {
  const QListWidgetItem* entry = item(index);
  return entry ? entry->data(ItemDataRole).toLongLong() : 0;
}

void ListBox::setItemData(int index, long data) {
  if (QListWidgetItem* entry = item(index)) entry->setData(ItemDataRole, QVariant::fromValue(data));
}

int ListBox::ListIndex() const {
  const int row = currentRow();
  return row >= 0 && item(row)->isSelected() ? row : -1;
}

bool ListBox::Selected(int index) const { return index >= 0 && index == ListIndex(); }

void ListBox::setSelected(int index, bool selected) {
  if (index < 0 || index >= count()) throw std::out_of_range("Invalid argument");
  if (selected) {
    setListIndex(index);
  } else if (index == ListIndex()) {
    setListIndex(-1);
  }
}

QString ListBox::Text() const { return List(ListIndex()); }

void ListBox::mousePressEvent(QMouseEvent* event) {
  clickedThisPress_ = false;
  QListWidgetItem* entry = itemAt(event->position().toPoint());
  pressRow_ = entry ? row(entry) : -1;
  QListWidget::mousePressEvent(event);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
  // A click on the item already selected changes nothing in Qt, but it is a choice.
  QListWidgetItem* entry = itemAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && !clickedThisPress_ && entry && row(entry) == pressRow_ &&
      row(entry) == ListIndex()) {
    emit Click();
  }
  clickedThisPress_ = true;
}

void ListBox::focusInEvent(QFocusEvent* event) {
  // Qt makes the first item current when a list without one takes the focus; that is no
  // choice of the user's.
  const bool hadCurrent = currentRow() >= 0;
  ++quiet_;
  QListWidget::focusInEvent(event);
  if (framesOnlyTheChoice_ && !hadCurrent && ListIndex() < 0) setCurrentRow(-1);
  --quiet_;
  chosen_ = ListIndex();
  viewport()->update();
  emit gotFocus();
}

void ListBox::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  viewport()->update();
  emit lostFocus();
}

void ListBox::setSearchText(std::function<QString(const QString& item)> searched) {
  searched_ = std::move(searched);
}

void ListBox::keyPressEvent(QKeyEvent* event) {
  // The keys browse and a key acts: the arrows, the page keys, Home, End and typed letters only
  // mark an item (no Click); space or Enter chooses the marked item (Click), as a click on it
  // does.
  const bool plain = !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                             Qt::AltModifier | Qt::MetaModifier));
  const int key = event->key();
  const bool single = selectionMode() == SingleSelection;
  const QString text = event->text();
  const bool typed = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                     !text.isEmpty() && text.at(0).isPrint() &&
                     (key != Qt::Key_Space || search_.underway());
  if (single && typed) {
    const int found = search_.find(text, currentRow(), count(), [this](int row) {
      return searched_ ? searched_(List(row)) : List(row);
    });
    if (found >= 0) markIndex(found);
    event->accept();
    return;
  }
  if (single && plain && count() > 0 &&
      (key == Qt::Key_Space || key == Qt::Key_Select || key == Qt::Key_Return ||
       key == Qt::Key_Enter)) {
    const int row = std::max(currentRow(), 0);
    markIndex(row);
    chosen_ = row;
    clickedThisPress_ = true;
    emit Click();
    event->accept();
    return;
  }
  // Nothing marked yet: an arrow marks the item the focus stands on (the first when it stands on
  // none), where Qt would move past it and never reach the first; Home and PgUp mark the first,
  // End the last, PgDn the item a page below.
  if (plain && single && ListIndex() < 0 && count() > 0 &&
      (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Home || key == Qt::Key_End ||
       key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
    const int from = std::max(currentRow(), 0);
    // A page down from the item it stands on: the rows in sight, at most to the last.
    const int rowHeight = std::max(1, sizeHintForRow(0));
    const int page = std::max(1, viewport()->height() / rowHeight - 1);
    const int to = key == Qt::Key_Home || key == Qt::Key_PageUp ? 0
                   : key == Qt::Key_End                         ? count() - 1
                   : key == Qt::Key_PageDown                    ? std::min(count() - 1, from + page)
                                                                : from;
    markIndex(to);
    event->accept();
    return;
  }
  if (!single) {
    QListWidget::keyPressEvent(event);
    return;
  }
  ++quiet_;
  QListWidget::keyPressEvent(event);
  --quiet_;
  chosen_ = ListIndex();
}

void searchTypedLetters(QListWidget* list, std::function<QString(int row)> searched) {
  auto search = std::make_shared<TypedSearch>();
  watchEvents(list, [list, search, searched = std::move(searched)](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(e);
    const QString text = key->text();
    if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || text.isEmpty() ||
        !text.at(0).isPrint() || (key->key() == Qt::Key_Space && !search->underway()))
      return false;
    const int found = search->find(text, list->currentRow(), list->count(), searched);
    if (found >= 0) {
      list->setCurrentRow(found, QItemSelectionModel::NoUpdate);
      list->scrollToItem(list->item(found));
    }
    return true;
  });
}

void ListBox::paintEvent(QPaintEvent* event) {
  QListWidget::paintEvent(event);
  if (!hasFocus()) return;
  // The focus shown round the rows: a list without a current item has no row to show it on,
  // and a current row's own mark is faint on a coloured list.
  QPainter painter(viewport());
  painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
}

}  // namespace qv::forms
