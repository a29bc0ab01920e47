#include "platform/forms/Form.h"

#include <QCloseEvent>

#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"

namespace qv::forms {

Form::Form(QWidget* parent) : QWidget(parent) {}

Form::~Form() {
  if (inRegistry_) Screens::remove(this);
}

void Form::loadForm() {
  if (state_ != State::NotLoaded) return;
  state_ = State::Loaded;
  load();
}

bool Form::showForm() {
  loadForm();
  if (!isLoaded()) return false;
  show();
  raise();
  activateWindow();
  return true;
}

void Form::hideForm() { hide(); }

void Form::unloadForm() {
  if (!isLoaded() || unloading_) return;
  unloading_ = true;
  struct Finish {
    Form* form;
    // The screen goes even when its unload code fails.
    ~Finish() {
      form->unloading_ = false;
      form->hide();
      if (form->inRegistry_) {
        form->state_ = State::Gone;
        Screens::remove(form);
        form->deleteLater();
      } else {
        form->state_ = State::NotLoaded;
      }
    }
  } finish{this};
  onUnload();
}

QString Form::leaveEntryQuestion() {
  return QStringLiteral("What you entered has not been saved.") + QChar(u'\r') +
         QStringLiteral("Do you want to leave this screen without saving it?");
}

void Form::closeEvent(QCloseEvent* event) {
  if (!isLoaded() || unloading_) {
    event->accept();
    return;
  }
  // The window stays unless the screen's own way out took it away: the window box never ends
  // the program behind the screen's back, nor drops an entry without asking.
  event->ignore();
  if (entryInProgress() && msgBox(leaveEntryQuestion(), Buttons::YesNo, Icon::Question, QString(),
                                  DefaultButton::Second) != Answer::Yes)
    return;
  runGuarded([this] { exitByWindowBox(); });
  if (!isLoaded() || isHidden()) event->accept();
}

}  // namespace qv::forms
