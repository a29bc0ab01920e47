#include "platform/forms/FocusReturn.h"

#include <QApplication>

namespace qv::forms {

FocusReturn::FocusReturn()
    : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}

FocusReturn::~FocusReturn() {
  if (!window_ || !window_->isVisible()) return;
  // Under another box still open (a box asked from a box) that box keeps them.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window_) return;
  window_->activateWindow();
  // The focus goes back as to a window coming back: no box counts it as a new visit.
  if (focus_ && focus_->window() == window_ && focus_->isVisible() && focus_->isEnabled() &&
      QApplication::focusWidget() != focus_)
    focus_->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace qv::forms
