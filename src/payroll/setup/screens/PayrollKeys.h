#pragma once

#include <functional>

class QWidget;

namespace qv::payroll {

// The key ring of a payroll box: Enter and Down go to the field `next` names, Up to the one
// `previous` names; a target that gives nullptr means the tab order (the next or previous
// field). The keys are consumed; held with Alt or Ctrl they are left to the box (Alt+Down
// opens a list, as F4 does).
void keyRing(QWidget* box, std::function<QWidget*()> next, std::function<QWidget*()> previous);
void keyRing(QWidget* box, QWidget* next, QWidget* previous);

}  // namespace qv::payroll
