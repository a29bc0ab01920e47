#pragma once

#include <QApplication>

namespace qv::forms {

// The program's application object: an error that escapes a handler run outside the guards
// (an event handler of a widget, a filter) is told in the standard form instead of ending the
// run. The end of the program passes through. The database layer's waits for another program's
// hold on a file are shown in the wait window. It marks each event the loop delivers, so that a
// command the loop brings while a handler runs waits for the handler (HandlerGuard.h).
//
// An access key (Alt and a letter or digit) never types: when no enabled control takes it (its
// button greyed, or no control has it), the key is dropped rather than reaching the box that
// has the focus as its letter. Ctrl+Alt (AltGr on some keyboards) types as it should.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  ~Application() override;
  bool notify(QObject* receiver, QEvent* event) override;

  // True for a key press that is an access key no control took.
  static bool isUntakenAccessKey(const QEvent* event);
};

}  // namespace qv::forms
