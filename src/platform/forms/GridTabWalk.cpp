/*
 * Works out which grid cell Tab reaches next and notices when Tab brings the focus into a grid.
 * walkedRows() sets the lower limit, next() steps cell by cell within it, and end() starts next()
 * from just outside the grid. Separately, GridTabEntry keeps the reason from the view's FocusIn
 * event until focusChanged() supplies the control the focus came from, since the decision needs
 * both.
 */
#include "platform/forms/GridTabWalk.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>
#include <algorithm>

namespace qv::forms {

bool GridTabWalk::emptyText(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return true;
  bool zero = false, point = false;
  for (const QChar ch : t) {
    if (ch == u'0') {
      zero = true;
    } else if (ch == u'.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // At least one zero is needed: "0.00" and ".0" count as empty, a lone "." does not.
  return zero;
}

int GridTabWalk::walkedRows() const {
  if (!text) return rows;
  int firstWorked = -1;
  for (int r = rows - 1; r >= firstRow; --r)
    for (int c = firstCol; c < cols; ++c) {
      if (works && !works(r, c)) continue;
      // Scanning upwards, the first filled cell is in the last line in use; + 2 takes in that line
      // and the empty one below. With 10 rows and row 3 the last used, 5 is returned and rows 0 to
      // 4 are walked.
      if (!emptyText(text(r, c))) return std::min(r + 2, rows);
      // Overwritten on the way up, so it ends as the topmost row with a working cell.
      firstWorked = r;
    }
  return firstWorked < 0 ? rows : firstWorked + 1;
}

bool GridTabWalk::next(bool back, int* row, int* col) const {
  const int walked = walkedRows();
  if (walked <= firstRow || cols <= firstCol) return false;
  int r = *row, c = *col;
  // A place outside the cells walks from the grid's edge.
  if (r < firstRow || (r == firstRow && c < firstCol)) {
    if (back) return false;
    r = firstRow;
    // One column short, so that the first step below lands on firstCol.
    c = firstCol - 1;
  } else if (r >= walked) {
    if (!back) return false;
    r = walked - 1;
    c = cols;
  } else if (c >= cols) {
    // Forward steps wrap to the next row from here, backward ones land on the last column.
    c = cols;
  }
  for (;;) {
    c += back ? -1 : 1;
    if (c >= cols) {
      c = firstCol;
      ++r;
    } else if (c < firstCol) {
      c = cols - 1;
      --r;
    }
    if (r < firstRow || r >= walked) return false;
    if (!works || works(r, c)) break;
  }
  *row = r;
  *col = c;
  return true;
}

bool GridTabWalk::end(bool last, int* row, int* col) const {
  int r = last ? walkedRows() : firstRow - 1;
  int c = last ? cols : firstCol;
  // The start lies outside the cells, so next() enters from the matching edge; row and col are
  // written only on success.
  if (!next(last, &r, &c)) return false;
  *row = r;
  *col = c;
  return true;
}

void GridTabEntry::watch(QWidget* view, std::function<void(bool back)> entered) {
  new GridTabEntry(view, std::move(entered));
}

GridTabEntry::GridTabEntry(QWidget* view, std::function<void(bool back)> entered)
    : QObject(view), view_(view), entered_(std::move(entered)) {
  view->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, &GridTabEntry::focusChanged);
}

bool GridTabEntry::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::FocusIn)
    reason_ = static_cast<QFocusEvent*>(event)->reason();
  return false;
}

// Told after the view's FocusIn, with the control the focus came from.
void GridTabEntry::focusChanged(QWidget* old, QWidget* now) {
  if (now != view_) return;
  const int reason = reason_;
  // Used once, so a later focus change cannot act on an old reason.
  reason_ = -1;
  if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return;
  // A control that hid while it had the focus handed it on: nobody pressed Tab.
  if (!old || !old->isVisible()) return;
  // The grid's own editors and lists give it back the focus as they close.
  const QWidget* grid = view_->parentWidget();
  if (grid && grid->isAncestorOf(old)) return;
  entered_(reason == Qt::BacktabFocusReason);
}

}  // namespace qv::forms
