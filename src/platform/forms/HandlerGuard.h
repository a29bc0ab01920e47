#pragma once

#include <QObject>
#include <QString>
#include <concepts>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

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

// A handler that runs guarded; it takes the arguments the handler takes.
template <class F>
class Guarded {
 public:
  explicit Guarded(F handler) : handler_(std::move(handler)) {}

  template <class... Args>
  requires std::invocable<F&, Args...>
  void operator()(Args&&... args) {
    runGuarded([&] { handler_(std::forward<Args>(args)...); });
  }

 private:
  F handler_;
};

template <class F>
Guarded<std::decay_t<F>> guarded(F&& handler) {
  return Guarded<std::decay_t<F>>(std::forward<F>(handler));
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
  return QObject::connect(sender, signal, context, guarded(std::forward<F>(handler)), type);
}

}  // namespace qv::forms
