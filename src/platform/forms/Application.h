#pragma once

#include <QApplication>

namespace qv::forms {

// The program's application object: an error that escapes a handler run outside the guards
// (an event handler of a widget, a filter) is told in the standard form instead of ending the
// run. The end of the program passes through.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace qv::forms
