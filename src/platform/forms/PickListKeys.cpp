#include "platform/forms/PickListKeys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>

#include "platform/forms/GridEditorKeys.h"
#include "platform/forms/HandlerGuard.h"
#include "platform/forms/ListBox.h"

namespace qv::forms {

namespace {

constexpr int PageRows = 10;

bool isMark(const QListWidget* list, int row) {
  const QListWidgetItem* item = list->item(row);
  return item && item->isSelected();
}

// The row the mark stands on; -1 when nothing is marked.
int markedRow(const QListWidget* list) {
  const int row = list->currentRow();
  if (isMark(list, row)) return row;
  // A list that marked its cell's entry by selecting it alone.
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.first());
}

bool isTake(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
         key == Qt::Key_Backtab;
}

// Alt+Down and F4, which open a list.
bool opensList(const QKeyEvent* event) {
  const Qt::KeyboardModifiers held =
      event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier);
  return (event->key() == Qt::Key_Down && held == Qt::AltModifier) ||
         (event->key() == Qt::Key_F4 && held == Qt::NoModifier);
}

}  // namespace

PickListKeys* PickListKeys::attach(QListWidget* list, Settings settings) {
  return new PickListKeys(list, list, std::move(settings), false);
}

PickListKeys* PickListKeys::attachTypeAhead(QLineEdit* box, QListWidget* list, Settings settings) {
  return new PickListKeys(box, list, std::move(settings), true);
}

PickListKeys::PickListKeys(QObject* watched, QListWidget* list, Settings settings, bool typeAhead)
    : QObject(watched), list_(list), settings_(std::move(settings)), typeAhead_(typeAhead) {
  watched->installEventFilter(this);
}

void PickListKeys::mark(QListWidget* list, int row) {
  if (row >= list->count()) return;
  if (auto* box = qobject_cast<ListBox*>(list)) {
    box->markIndex(std::max(row, -1));
    return;
  }
  const QSignalBlocker quiet(list);
  if (row < 0) {
    list->setCurrentRow(-1);
    list->clearSelection();
  } else {
    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    list->scrollToItem(list->item(row));
  }
  list->viewport()->update();
}

int PickListKeys::markFirstMatch(QListWidget* list, const QString& text) {
  int found = -1;
  if (!text.trimmed().isEmpty()) {
    for (int r = 0; r < list->count() && found < 0; ++r)
      if (list->item(r)->text().startsWith(text, Qt::CaseInsensitive)) found = r;
  }
  mark(list, found);
  return found;
}

bool PickListKeys::eventFilter(QObject* watched, QEvent* event) {
  // A list opened afresh starts a search of its own, however soon after the last one.
  if (event->type() == QEvent::Show && watched == list_) search_.clear();
  if (event->type() == QEvent::ShortcutOverride) {
    // Enter, Tab and Escape are the list's while it is open, before any button's shortcut.
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!list_->isHidden() && !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) &&
        (isTake(key->key()) || key->key() == Qt::Key_Escape)) {
      event->accept();
      return true;
    }
    return false;
  }
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  bool taken = true;
  // A failure in the screen's choice is told; the key is spent.
  runGuarded([&] { taken = key(static_cast<QKeyEvent*>(event)); });
  return taken;
}

bool PickListKeys::key(const QKeyEvent* event) {
  // A type-ahead box whose list is out of sight is a plain box, from which the list opens.
  if (typeAhead_ && list_->isHidden()) {
    if (!settings_.open || !opensList(event)) return false;
    settings_.open();
    return true;
  }
  if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
  const int key = event->key();
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    take(false, false);
    return true;
  }
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    take(key == Qt::Key_Backtab || shift, true);
    return true;
  }
  if (key == Qt::Key_Escape) {
    if (settings_.close)
      settings_.close();
    else
      list_->hide();
    return true;
  }
  const int row = markedRow(list_);
  const int last = list_->count() - 1;
  int to = -2;
  switch (key) {
    case Qt::Key_Down:
      to = std::min(row + 1, last);
      break;
    case Qt::Key_Up:
      to = row < 0 ? 0 : std::max(row - 1, 0);
      break;
    case Qt::Key_PageDown:
      to = std::min(row + PageRows, last);
      break;
    case Qt::Key_PageUp:
      to = std::max(row - PageRows, 0);
      break;
    case Qt::Key_Home:
      if (!typeAhead_) to = 0;
      break;
    case Qt::Key_End:
      if (!typeAhead_) to = last;
      break;
    default:
      break;
  }
  if (to != -2) {
    if (last >= 0) mark(list_, to);
    return true;
  }
  if (typeAhead_) return false;  // the box takes the typing; its list follows the text
  const QString text = event->text();
  if (text.isEmpty() || !text.at(0).isPrint()) return false;
  search(text);
  return true;
}

void PickListKeys::search(const QString& typed) {
  const int found = search_.find(typed, markedRow(list_), list_->count(),
                                 [this](int row) { return list_->item(row)->text(); });
  if (found >= 0) mark(list_, found);
}

void PickListKeys::take(bool back, bool tab) {
  bool goOn = true;
  const int row = markedRow(list_);
  if (row >= 0 && settings_.choose) {
    // The choice reads the current entry, as a click leaves it.
    if (list_->currentRow() != row) mark(list_, row);
    goOn = settings_.choose();
  } else if (settings_.close) {
    settings_.close();
  } else {
    list_->hide();
  }
  if (!goOn || !settings_.moveOn) return;
  const GridEditorKeys::MovingOn moving(tab);
  settings_.moveOn(back);
}

}  // namespace qv::forms
