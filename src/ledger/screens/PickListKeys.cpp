#include "ledger/screens/PickListKeys.h"

#include <QKeyEvent>
#include <QListWidget>
#include <algorithm>

namespace qv::ledger {

bool PickListKey(QListWidget* list, const QKeyEvent* key, bool& moving,
                 const std::function<void()>& choose, const std::function<void()>& close) {
  if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
  const int row = list->currentRow();
  const int last = list->count() - 1;
  int to = -1;
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (list->currentItem()) choose();
      return true;
    case Qt::Key_Escape:
      close();
      return true;
    case Qt::Key_Down:
      to = std::min(row + 1, last);
      break;
    case Qt::Key_Up:
      to = std::max(row - 1, 0);
      break;
    case Qt::Key_PageDown:
      to = std::min(row + 10, last);
      break;
    case Qt::Key_PageUp:
      to = std::max(row - 10, 0);
      break;
    case Qt::Key_Home:
      to = 0;
      break;
    case Qt::Key_End:
      to = last;
      break;
    default: {
      const QString text = key->text();
      if (text.isEmpty() || !text.at(0).isPrint()) return false;
      moving = true;
      list->keyboardSearch(text);
      moving = false;
      return true;
    }
  }
  moving = true;
  if (to >= 0) list->setCurrentRow(to);
  moving = false;
  return true;
}

}  // namespace qv::ledger
