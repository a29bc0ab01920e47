#include "platform/forms/FocusReturn.h"

#include <QApplication>
#include <QEvent>

namespace qv::forms {

namespace {

// The window the program last gave the activation to, while no key or click of the user's has
// come since.
QPointer<QWidget>& handedTo() {
  static QPointer<QWidget> window;
  return window;
}

// A key or a click of the user's: what the program does next is the user's new act, from
// whatever window the window system made active.
class UserActs : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::TouchBegin:
        handedTo() = nullptr;
        break;
      default:
        break;
    }
    return false;
  }
};

void watchUserActs() {
  static QPointer<UserActs> watch;
  if (watch || !qApp) return;
  watch = new UserActs(qApp);
  qApp->installEventFilter(watch);
}

// The window that asks a box now: the one the activation was handed to, while it is on its way
// there; otherwise the active one. A box asked from another box is that box's.
QWidget* askingWindow() {
  QWidget* active = QApplication::activeWindow();
  if (QApplication::activeModalWidget()) return active;
  QWidget* handed = handedTo();
  return handed && handed->isVisible() ? handed : active;
}

}  // namespace

void FocusReturn::handOver(QWidget* window) {
  watchUserActs();
  handedTo() = window;
}

FocusReturn::FocusReturn() : window_(askingWindow()) {
  if (window_) focus_ = window_->focusWidget();
}

FocusReturn::~FocusReturn() {
  if (!window_ || !window_->isVisible()) return;
  // Under another box still open (a box asked from a box) that box keeps them.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window_) return;
  window_->activateWindow();
  handOver(window_);
  // The focus goes back as to a window coming back: no box counts it as a new visit.
  if (focus_ && focus_->window() == window_ && focus_->isVisible() && focus_->isEnabled() &&
      QApplication::focusWidget() != focus_)
    focus_->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace qv::forms
