#include "platform/forms/Application.h"

#include "platform/db/HoldWait.h"

#include "platform/db/FileChecks.h"
#include "platform/forms/HandlerGuard.h"
#include "platform/forms/HoldWaitWindow.h"
#include "platform/forms/Prompter.h"

namespace qv::forms {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // The database layer's waits for another program show the wait window; what the checks of
  // the files find once the start-up has gone on is told when the event loop runs.
  showHoldWaits();
  tellFileProblemsFound();
}

Application::~Application() {
  // No check reads a file while the program goes.
  qv::db::FileChecks::stopAll();
  qv::db::setHoldWaitObserver({});
  qv::db::FileChecks::setFoundObserver({});
}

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
