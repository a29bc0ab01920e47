#include "platform/forms/Application.h"

#include "platform/forms/HandlerGuard.h"
#include "platform/forms/Prompter.h"

namespace qv::forms {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const ProgramEnded&) {
    throw;
  } catch (...) {
    reportFailure(std::current_exception());
    return false;
  }
}

}  // namespace qv::forms
