#pragma once

#include <QApplication>

namespace qv::forms {

// The program's application object: an error that escapes a handler run outside the guards
// (an event handler of a widget, a filter) is told in the standard form instead of ending the
// run. The end of the program passes through. The database layer's waits for another program's
// hold on a file are shown in the wait window.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  ~Application() override;
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace qv::forms
