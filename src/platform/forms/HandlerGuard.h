#pragma once

#include <QAbstractButton>
#include <QObject>
#include <QString>
#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

class QEvent;

namespace qv::forms {

// A failure no code of the program handled, as the user is told of it: its run-time error
// number and description.
struct RunTimeFailure {
  int number = 0;
  QString description;
};

// The failure an exception stands for: a database error keeps its number; the layer's own
// run-time errors ("Overflow", "Invalid property value", ...) take the number the original
// run time gave them.
RunTimeFailure failureOf(std::exception_ptr error);

// The platform's standard report of a run-time error: "Run-time error '3260':", an empty line
// and the description.
QString runTimeErrorText(int number, const QString& description);

// Tells the user of a failure in the standard form; the program goes on. A file's condition
// (qv::db::err::isFileCondition: a file held by another program, damaged, no database,
// read-only or on a full disk) is told in the layer's own words alone.
void reportFailure(std::exception_ptr error);

// Thrown once a failure has been told to the user, to leave the handler with nothing more said
// (a step that would otherwise have ended the program on it).
struct FailureTold {};

// Runs a handler of a button, box, list or focus change. An error it raises is told to the
// user in the standard form and the screen goes on (whatever the handler saved is in one
// database transaction, so nothing of it stays). The end of the program (ProgramEnded) passes
// through; a failure already told (FailureTold) ends the handler quietly. Returns false when the
// handler failed.
bool runGuarded(const std::function<void()>& handler);

// A handler may let the event loop run before it returns: the wait window's pumps, a box that
// waits for its answer, the printer's dialog. A command that the loop brings in the meantime (a
// button's click, which the timer of its access key lets go a moment after the key, as a fast
// typist presses the next key) would run inside that handler, on what it is in the middle of
// changing. It waits instead: it runs once no handler runs any more, in the order the commands
// came. A command pressed by its access key then runs as the key does at that time: by the
// button pressed if it is still enabled and shown, else by the one of its window that now has
// the key (the same command on the tab now shown); none, and the key does nothing, as a greyed
// button takes no key. A button the handler's own code presses (click()) runs its handler at
// once, before the caller goes on; the buttons of a box the handler opened are the box's own,
// and answer it.

// Marks an event the event loop delivers (a timer's, a queued call's, the window system's) while
// it is delivered; the application object marks each one.
class LoopEvent {
 public:
  LoopEvent(const QObject* receiver, const QEvent* event);
  ~LoopEvent();
  LoopEvent(const LoopEvent&) = delete;
  LoopEvent& operator=(const LoopEvent&) = delete;

 private:
  bool marked_;
};

// True while a command must wait: the event loop brings it inside a running handler.
bool commandWaits();

// Runs `command`, a click of the button `source`, once no handler runs any more.
void runAfterHandlers(const QObject* source, std::function<void()> command);

// A handler that runs guarded; it takes the arguments the handler takes. The handler of a
// button's click (clickSource, the button) is a command, which waits while another handler runs.
template <class F>
class Guarded {
 public:
  explicit Guarded(F handler, const QObject* clickSource = nullptr)
      : handler_(std::make_shared<F>(std::move(handler))), clickSource_(clickSource) {}

  template <class... Args>
  requires std::invocable<F&, Args...>
  void operator()(Args&&... args) {
    if (clickSource_ && commandWaits()) {
      runAfterHandlers(
          clickSource_,
          [handler = handler_, kept = std::make_tuple(std::decay_t<Args>(args)...)]() mutable {
            std::apply(*handler, kept);
          });
      return;
    }
    runGuarded([&] { (*handler_)(std::forward<Args>(args)...); });
  }

 private:
  std::shared_ptr<F> handler_;
  const QObject* clickSource_;
};

template <class F>
Guarded<std::decay_t<F>> guarded(F&& handler, const QObject* clickSource = nullptr) {
  return Guarded<std::decay_t<F>>(std::forward<F>(handler), clickSource);
}

// The button whose click a connection of `signal` handles, or nullptr for any other signal.
template <class Sender, class Signal>
const QObject* clickSourceOf(const Sender& sender, const Signal& signal) {
  if constexpr (std::is_convertible_v<const Sender&, const QObject*> &&
                std::is_same_v<Signal, void (QAbstractButton::*)(bool)>)
    return signal == &QAbstractButton::clicked ? static_cast<const QObject*>(sender) : nullptr;
  else
    return nullptr;
}

// A handler that can be wrapped: a lambda, a function object or a function pointer (not a
// member function, whose connection Qt checks itself, nor a SIGNAL/SLOT text).
template <class Slot>
concept GuardableSlot = !std::is_member_function_pointer_v<std::decay_t<Slot>> &&
                        !std::is_convertible_v<Slot, const char*> &&
                        (std::is_class_v<std::decay_t<Slot>> ||
                         std::is_function_v<std::remove_pointer_t<std::decay_t<Slot>>>);

// Connects a signal to a guarded handler.
template <class Sender, class Signal, class F>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, const QObject* context,
                                       F&& handler, Qt::ConnectionType type = Qt::AutoConnection) {
  return QObject::connect(sender, signal, context,
                          guarded(std::forward<F>(handler), clickSourceOf(sender, signal)), type);
}

}  // namespace qv::forms
