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
//   { const FocusReturn back; box.exec(); }
class FocusReturn {
 public:
  FocusReturn();
  ~FocusReturn();
  FocusReturn(const FocusReturn&) = delete;
  FocusReturn& operator=(const FocusReturn&) = delete;

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> focus_;
};

}  // namespace qv::forms
