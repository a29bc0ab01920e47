#include "payroll/setup/screens/PayrollKeys.h"

#include <QKeyEvent>
#include <QWidget>

#include "platform/forms/Controls.h"

namespace qv::payroll {

void keyRing(QWidget* box, std::function<QWidget*()> next, std::function<QWidget*()> previous) {
  qv::forms::watchEvents(box, [box, next, previous](QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    // Alt+Down (a list's opening, as F4) and the other keys held with Alt or Ctrl are the box's
    // own, never a move.
    if (press->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
    const int key = press->key();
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
