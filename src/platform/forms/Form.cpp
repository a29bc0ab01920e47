#include "platform/forms/Form.h"

#include <QCloseEvent>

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

void Form::closeEvent(QCloseEvent* event) {
  // The window box unloads the screen; its exit button's way back is not taken.
  event->accept();
  unloadForm();
}

}  // namespace qv::forms
