#include "platform/forms/HandlerGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/forms/Prompter.h"

namespace qv::forms {

namespace {

// The run time's numbers of the errors the layer raises by their text.
int numberOfText(QString text) {
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  struct Known {
    const char* text;
    int number;
  };
  static const Known known[] = {
      {"Invalid procedure call", 5}, {"Invalid argument", 5},       {"Overflow", 6},
      {"Out of memory", 7},          {"Subscript out of range", 9}, {"Division by zero", 11},
      {"Type mismatch", 13},         {"Invalid use of Null", 94},   {"Invalid property value", 380},
      {"Invalid Row value", 30009},  {"Invalid Col value", 30010}};
  for (const Known& k : known)
    if (text.compare(QLatin1String(k.text), Qt::CaseInsensitive) == 0) return k.number;
  return 51;  // internal error
}

// What runs now on this thread, innermost last: handlers, and events the loop delivers inside
// them.
struct Frame {
  enum class Kind : unsigned char { Handler, LoopEvent } kind;
  const QObject* receiver = nullptr;  // a loop event's
  bool timer = false;                 // a loop event that is a timer's
};
struct Running {
  std::vector<Frame> frames;
  int handlers = 0;
};
thread_local Running running;

// A command waiting for the handlers to return: the button's click handler, and the access key
// that pressed it when it came by its key.
struct WaitingCommand {
  QPointer<const QObject> source;
  QPointer<const QWidget> window;
  QKeySequence key;
  std::function<void()> command;
};
std::deque<WaitingCommand>& waitingCommands() {
  static std::deque<WaitingCommand> commands;
  return commands;
}
bool waitingPosted = false;

void runWaitingCommand();

void postWaitingCommands() {
  QCoreApplication* app = QCoreApplication::instance();
  if (waitingPosted || waitingCommands().empty() || !app) return;
  waitingPosted = true;
  QMetaObject::invokeMethod(app, &runWaitingCommand, Qt::QueuedConnection);
}

bool takesKey(const QAbstractButton* button) { return button->isEnabled() && button->isVisible(); }

// Runs a waiting command, or says that it runs nothing. A command pressed by its access key runs
// as the key does now: by the button pressed when it still takes the key (enabled and shown),
// else by the one of its window that does (the same command on the tab now shown); none, and the
// key does nothing, as a greyed button takes no key. Any other runs while its button is there,
// enabled, on a window still shown.
bool runCommand(const WaitingCommand& waiting) {
  if (waiting.key.isEmpty()) {
    const auto* widget = qobject_cast<const QWidget*>(waiting.source.data());
    if (!waiting.source || (widget && (!widget->isEnabled() || !widget->window()->isVisible())))
      return false;
    runGuarded(waiting.command);
    return true;
  }
  if (const auto* pressed = qobject_cast<const QAbstractButton*>(waiting.source.data());
      pressed && takesKey(pressed)) {
    runGuarded(waiting.command);
    return true;
  }
  if (!waiting.window || !waiting.window->isVisible()) return false;
  for (QAbstractButton* button : waiting.window->findChildren<QAbstractButton*>())
    if (button->shortcut() == waiting.key && takesKey(button) &&
        button->window() == waiting.window) {
      button->click();
      return true;
    }
  return false;
}

// Runs the first waiting command that still runs, as the loop brings a click; the next one
// when it has returned.
void runWaitingCommand() {
  waitingPosted = false;
  // A handler runs again: the commands wait for it too, and are posted again when it returns.
  if (running.handlers > 0) return;
  while (!waitingCommands().empty()) {
    const WaitingCommand next = std::move(waitingCommands().front());
    waitingCommands().pop_front();
    if (runCommand(next)) break;
  }
  postWaitingCommands();
}

// A handler running for the life of the object.
class HandlerFrame {
 public:
  HandlerFrame() {
    running.frames.push_back({Frame::Kind::Handler});
    ++running.handlers;
  }
  ~HandlerFrame() {
    running.frames.pop_back();
    if (--running.handlers == 0) postWaitingCommands();
  }
  HandlerFrame(const HandlerFrame&) = delete;
  HandlerFrame& operator=(const HandlerFrame&) = delete;
};

// An event the loop delivers, not one code sends: a timer's, a queued call's, the window
// system's (user input, a window shown or activated).
bool deliveredByLoop(const QEvent* event) {
  return event->spontaneous() || event->type() == QEvent::Timer ||
         event->type() == QEvent::MetaCall;
}

}  // namespace

LoopEvent::LoopEvent(const QObject* receiver, const QEvent* event)
    : marked_(running.handlers > 0 && event && deliveredByLoop(event)) {
  if (marked_)
    running.frames.push_back({Frame::Kind::LoopEvent, receiver, event->type() == QEvent::Timer});
}

LoopEvent::~LoopEvent() {
  if (marked_) running.frames.pop_back();
}

bool commandWaits() {
  return !running.frames.empty() && running.frames.back().kind == Frame::Kind::LoopEvent;
}

void runAfterHandlers(const QObject* source, std::function<void()> command) {
  WaitingCommand waiting{source, nullptr, {}, std::move(command)};
  // A button's timer lets go the click of its access key.
  const auto* button = qobject_cast<const QAbstractButton*>(source);
  if (button && commandWaits() && running.frames.back().receiver == source &&
      running.frames.back().timer) {
    waiting.key = button->shortcut();
    waiting.window = button->window();
  }
  waitingCommands().push_back(std::move(waiting));
  if (running.handlers == 0) postWaitingCommands();
}

RunTimeFailure failureOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const qv::db::DbError& e) {
    return {e.number(), QString::fromStdString(e.description())};
  } catch (const std::bad_alloc&) {
    return {7, QStringLiteral("Out of memory")};
  } catch (const std::exception& e) {
    const QString text = QString::fromStdString(e.what());
    return {numberOfText(text), text};
  } catch (...) {
    return {51, QStringLiteral("Internal error")};
  }
}

QString runTimeErrorText(int number, const QString& description) {
  return QStringLiteral("Run-time error '") + QString::number(number) + QStringLiteral("':") +
         QChar(u'\r') + QChar(u'\r') + description;
}

void reportFailure(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const FailureTold&) {
    return;
  } catch (...) {
  }
  const RunTimeFailure failure = failureOf(error);
  try {
    // A file another program holds, or one damaged or read-only, is no fault of the program's:
    // the user is told what holds it or what is wrong, and what to do, in the words of the layer.
    if (qv::db::err::isFileCondition(failure.number)) {
      msgBox(failure.description);
      return;
    }
    msgBox(runTimeErrorText(failure.number, failure.description));
  } catch (const ProgramEnded&) {
    throw;
  } catch (...) {
    // The report itself failed (no display, no memory): nothing more can be told.
  }
}

bool runGuarded(const std::function<void()>& handler) {
  const HandlerFrame frame;
  try {
    handler();
    return true;
  } catch (const ProgramEnded&) {
    throw;
  } catch (const FailureTold&) {
    return false;
  } catch (...) {
    reportFailure(std::current_exception());
    return false;
  }
}

}  // namespace qv::forms
