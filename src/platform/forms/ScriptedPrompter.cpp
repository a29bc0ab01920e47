#include "platform/forms/ScriptedPrompter.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace qv::forms {
namespace {

const char* answerName(Answer answer) {
  switch (answer) {
    case Answer::Ok:
      return "Ok";
    case Answer::Cancel:
      return "Cancel";
    case Answer::Yes:
      return "Yes";
    case Answer::No:
      return "No";
    case Answer::Retry:
      return "Retry";
    case Answer::Abort:
      return "Abort";
    case Answer::Ignore:
      return "Ignore";
  }
  return "?";
}

int endCalls = 0;
int endCode = 0;

void recordEnd(int exitCode) {
  ++endCalls;
  endCode = exitCode;
}

}  // namespace

void ScriptedPrompter::queueAnswer(Answer answer) { queue_.emplace_back(answer); }

void ScriptedPrompter::queueText(const QString& text) { queue_.emplace_back(text); }

Answer ScriptedPrompter::message(const QString& text, Buttons buttons, Icon icon,
                                 const QString& title, DefaultButton defaultButton) {
  Prompt prompt;
  prompt.kind = Kind::Message;
  prompt.text = text;
  prompt.buttons = buttons;
  prompt.icon = icon;
  prompt.title = title.isEmpty() ? defaultTitle() : title;
  prompt.defaultButton = defaultButton;
  const std::vector<Answer> allowed = buttonAnswers(buttons);
  prompt.answer = defaultAnswer(buttons, defaultButton);
  if (buttons != Buttons::Ok) {
    if (queue_.empty()) {
      prompt.usedDefault = true;
    } else {
      auto next = queue_.front();
      queue_.pop_front();
      const Answer* answer = std::get_if<Answer>(&next);
      if (!answer) {
        errors_ << QStringLiteral("a text was queued but a message came: %1").arg(text);
        prompt.usedDefault = true;
      } else if (std::find(allowed.begin(), allowed.end(), *answer) == allowed.end()) {
        errors_ << QStringLiteral("answer %1 is not a button of: %2")
                       .arg(QLatin1String(answerName(*answer)), text);
        prompt.usedDefault = true;
      } else {
        prompt.answer = *answer;
      }
    }
  }
  prompts_.push_back(prompt);
  if (hook_) hook_(prompt);
  return prompt.answer;
}

QString ScriptedPrompter::input(const QString& promptText, const QString& title,
                                const QString& defaultText) {
  Prompt prompt;
  prompt.kind = Kind::Input;
  prompt.text = promptText;
  prompt.title = title.isEmpty() ? defaultTitle() : title;
  prompt.defaultText = defaultText;
  if (queue_.empty()) {
    prompt.usedDefault = true;
  } else {
    auto next = queue_.front();
    queue_.pop_front();
    if (const QString* typed = std::get_if<QString>(&next)) {
      prompt.typed = *typed;
    } else {
      errors_ << QStringLiteral("an answer was queued but an input box came: %1").arg(promptText);
      prompt.usedDefault = true;
    }
  }
  prompts_.push_back(prompt);
  if (hook_) hook_(prompt);
  return prompt.typed;
}

bool ScriptedPrompter::waitFor(const QString& text, const std::function<bool()>& ready) {
  Prompt prompt;
  prompt.kind = Kind::Wait;
  prompt.text = text;
  prompt.title = defaultTitle();
  prompt.answer = Answer::Ok;
  bool ended = false;
  if (!queue_.empty()) {
    if (const Answer* answer = std::get_if<Answer>(&queue_.front());
        answer && *answer == Answer::Cancel) {
      queue_.pop_front();
      ended = true;
      prompt.answer = Answer::Cancel;
    }
  }
  prompts_.push_back(prompt);
  if (hook_) hook_(prompts_.back());
  if (ended) return false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitLimitMs());
  while (!ready()) {
    if (std::chrono::steady_clock::now() > until) {
      errors_ << QStringLiteral("a wait did not end: %1").arg(text);
      prompts_.back().answer = Answer::Cancel;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

QStringList ScriptedPrompter::texts() const {
  QStringList list;
  for (const Prompt& prompt : prompts_) list << prompt.text;
  return list;
}

ScriptedPrompter::Prompt ScriptedPrompter::last() const {
  return prompts_.empty() ? Prompt{} : prompts_.back();
}

void ScriptedPrompter::clear() {
  queue_.clear();
  prompts_.clear();
  errors_.clear();
}

ScopedPrompter::ScopedPrompter(Prompter& prompter) : previous_(&Prompter::current()) {
  Prompter::install(&prompter);
}

ScopedPrompter::~ScopedPrompter() { Prompter::install(previous_); }

EndRecorder::EndRecorder() : previous_(endHandler()) {
  endCalls = 0;
  endCode = 0;
  setEndHandler(&recordEnd);
}

EndRecorder::~EndRecorder() { setEndHandler(previous_); }

int EndRecorder::calls() const { return endCalls; }

int EndRecorder::lastExitCode() const { return endCode; }

}  // namespace qv::forms
