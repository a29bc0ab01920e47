#pragma once

#include <functional>

namespace qv::basic {

// A dialog that asks the user something in the middle of long work (the PDF file's name, the
// printer) is open while this object lives. The windows that stay up during long work (the
// "Please Wait" window) step aside for it, so that nothing stands behind or before the
// question, and come back when it is answered. Plain values, no window: the print layer opens
// such dialogs, the forms layer owns the windows that step aside.
//
//   { DialogOpening asking; file = QFileDialog::getSaveFileName(...); }
class DialogOpening {
 public:
  DialogOpening();
  ~DialogOpening();
  DialogOpening(const DialogOpening&) = delete;
  DialogOpening& operator=(const DialogOpening&) = delete;

  // Told true as the first of such dialogs opens and false when the last one has closed (one
  // observer: the forms layer's).
  static void setObserver(std::function<void(bool open)> observer);
};

}  // namespace qv::basic
