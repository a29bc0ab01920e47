#pragma once

#include <QPointer>
#include <QWidget>

namespace qv::forms {

// Gives the activation and the focus back, as it goes, to the window that was active and the
// widget that had the focus when it was made: a message box or the wait window that took them
// leaves them to no window on a window system without a window manager, and no key would
// reach the program. Nothing is given back to a window no longer shown, nor under another box
// still open.
//
// The window system hands the activation on in its own time: a box asked right after another
// went, or right after a window was shown, may come before the activation has reached the
// window (the work in between ran no events). Such a box is still asked by the window the
// activation went to, as long as no key or click of the user's came in between, and gives the
// activation back to it in its turn.
//
//   { const FocusReturn back; box.exec(); }
class FocusReturn {
 public:
  FocusReturn();
  ~FocusReturn();
  FocusReturn(const FocusReturn&) = delete;
  FocusReturn& operator=(const FocusReturn&) = delete;

  // The program gives the activation to `window` (a screen shown): the window that asks until
  // the user acts.
  static void handOver(QWidget* window);

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> focus_;
};

}  // namespace qv::forms
