#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <utility>
#include <variant>
#include <vector>

#include "platform/forms/Prompter.h"

namespace qv::forms {

// The prompter of tests: records every message and input box in the order they come and
// answers from a queue the test fills.
//
// - A message box with the Ok button alone answers Ok and takes nothing from the queue (the
//   user has no other choice there).
// - Any other message box takes the next queued answer; an input box takes the next queued
//   text. When the queue is empty the box gets its default (its default button; an empty text)
//   and the record says so. A queued entry of the wrong kind, or an answer that is not one of
//   the box's buttons, is a script error: the default is given and the error is listed in
//   errors().
class ScriptedPrompter : public Prompter {
 public:
  enum class Kind { Message, Input };

  struct Prompt {
    Kind kind = Kind::Message;
    QString text;  // the message text, or the input prompt
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    QString title;        // the title as shown (the default title when none was given)
    QString defaultText;  // input boxes only
    DefaultButton defaultButton = DefaultButton::First;  // message boxes
    Answer answer = Answer::Ok;                          // message boxes: the answer given
    QString typed;                                       // input boxes: the text given
    bool usedDefault = false;                            // true when the queue had no answer for it
  };

  // Queue the answer to the next question (a message box with more than one button).
  void queueAnswer(Answer answer);
  // Queue the text the user "types" into the next input box.
  void queueText(const QString& text);

  Answer message(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                 const QString& title = {},
                 DefaultButton defaultButton = DefaultButton::First) override;
  QString input(const QString& prompt, const QString& title = {},
                const QString& defaultText = {}) override;

  const std::vector<Prompt>& prompts() const { return prompts_; }
  // The texts of every message and input prompt, in order.
  QStringList texts() const;
  // The last prompt; an empty Prompt when none came.
  Prompt last() const;
  // Queued answers not yet taken.
  std::size_t pending() const { return queue_.size(); }
  // Script errors (wrong kind of answer, answer not among the buttons).
  const QStringList& errors() const { return errors_; }
  // Forgets the records, the queue and the errors.
  void clear();

  // Runs for every box as it comes (after it is recorded, before its answer goes back), for
  // tests that check the screen's state at the moment of a question.
  void setHook(std::function<void(const Prompt&)> hook) { hook_ = std::move(hook); }

 private:
  std::deque<std::variant<Answer, QString>> queue_;
  std::vector<Prompt> prompts_;
  QStringList errors_;
  std::function<void(const Prompt&)> hook_;
};

// Installs a prompter for the life of this object, then restores the one that was current.
class ScopedPrompter {
 public:
  explicit ScopedPrompter(Prompter& prompter);
  ~ScopedPrompter();
  ScopedPrompter(const ScopedPrompter&) = delete;
  ScopedPrompter& operator=(const ScopedPrompter&) = delete;

 private:
  Prompter* previous_;
};

// Installs an end handler that records endProgram() calls (endProgram then throws
// ProgramEnded), and restores the previous handler when it goes.
class EndRecorder {
 public:
  EndRecorder();
  ~EndRecorder();
  EndRecorder(const EndRecorder&) = delete;
  EndRecorder& operator=(const EndRecorder&) = delete;

  int calls() const;
  int lastExitCode() const;

 private:
  EndHandler previous_;
};

}  // namespace qv::forms
