#include "platform/forms/Application.h"

#include <QKeyEvent>
#include <QMenu>

#include "platform/basic/NumberText.h"
#include "platform/db/FileChecks.h"
#include "platform/db/HoldWait.h"
#include "platform/forms/HandlerGuard.h"
#include "platform/forms/HoldWaitWindow.h"
#include "platform/forms/Prompter.h"

namespace qv::forms {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // Qt has just taken the system's locale for the C library; figures keep the program's ".".
  qv::basic::keepNumbersPlain();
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

bool Application::isUntakenAccessKey(const QEvent* event) {
  // Shortcuts come before the key press: an access key that reaches a control as a key press
  // was taken by none.
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  const Qt::KeyboardModifiers mods = key->modifiers();
  if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier))) return false;
  const QString text = key->text();
  return !text.isEmpty() && text.at(0).isPrint();
}

bool Application::notify(QObject* receiver, QEvent* event) {
  // A menu that is open takes its letters, with Alt or without, as its own access keys.
  if (isUntakenAccessKey(event) && receiver->isWidgetType() && !qobject_cast<QMenu*>(receiver))
    return true;
  // A command the loop brings while a handler runs waits for the handler (HandlerGuard.h).
  const LoopEvent fromLoop(receiver, event);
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
