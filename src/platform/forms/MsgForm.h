#pragma once

#include <QString>
#include <memory>

#include "platform/forms/Form.h"

class QLabel;
class QTimer;

namespace qv::forms {

class FocusReturn;

// The wait window: a small "Please Wait" window whose message blinks while long work runs.
// The user cannot close it; it has no task-bar entry. While a dialog asks or tells the user
// something in the middle of the work (qv::basic::DialogOpening: every message and input box,
// the PDF file's name, the printer), it steps aside and comes back when the box is answered.
//
//   {
//     WaitWindow wait("Updating.  Please Wait");  // shown and painted before the work
//     ... long work, calling MsgForm::pumpEvents() now and then so the text blinks ...
//   }                                              // unloaded here, also on a failure
//
// Callers that keep it shown across steps use Screens::get<MsgForm>() and showWait() /
// Screens::unload<MsgForm>() themselves. Taken away, it gives the activation and the focus back
// to the window that had them when it was shown.
class MsgForm : public Form {
  Q_OBJECT

 public:
  MsgForm();
  ~MsgForm() override;

  QLabel* messageLabel;  // the message; "Deleting.  Please Wait." until a caller sets it
  QTimer* blinkTimer;    // 350 ms; each tick runs blink()

  // One tick of blinkTimer: the text colour switches between the button-text colour and cyan
  // (the label's background, so the text disappears).
  void blink();

  // Sets the message, shows the window and paints it at once. Returns the window.
  static MsgForm& showWait(const QString& text);
  // Lets the window blink and repaint during long work; user input waits.
  static void pumpEvents();

  // A window its owner hides or shows while it stands aside for a dialog is left so.
  void setVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<FocusReturn> giveBack_;  // while shown by its owner
};

// Shows the wait window with a message for the life of this object, then unloads it.
class WaitWindow {
 public:
  explicit WaitWindow(const QString& text);
  ~WaitWindow();
  WaitWindow(const WaitWindow&) = delete;
  WaitWindow& operator=(const WaitWindow&) = delete;
};

}  // namespace qv::forms
