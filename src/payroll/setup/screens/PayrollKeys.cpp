#include "payroll/setup/screens/PayrollKeys.h"

#include <QKeyEvent>
#include <QWidget>

#include "platform/forms/Controls.h"

namespace qv::payroll {

void keyRing(QWidget* box, std::function<QWidget*()> next, std::function<QWidget*()> previous) {
  qv::forms::watchEvents(box, [box, next, previous](QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool forward = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    if (!forward && key != Qt::Key_Up) return false;
    QWidget* target = forward ? (next ? next() : nullptr) : (previous ? previous() : nullptr);
    if (target)
      target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    else
      qv::forms::sendTab(box, !forward);
    return true;
  });
}

void keyRing(QWidget* box, QWidget* next, QWidget* previous) {
  keyRing(
      box, [next] { return next; }, [previous] { return previous; });
}

}  // namespace qv::payroll
