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
  if (!isLoaded()) return;
  onUnload();
  hide();
  if (inRegistry_) {
    state_ = State::Gone;
    Screens::remove(this);
    deleteLater();
  } else {
    state_ = State::NotLoaded;
  }
}

void Form::closeEvent(QCloseEvent* event) {
  // The window box unloads the screen; its exit button's way back is not taken.
  event->accept();
  unloadForm();
}

}  // namespace qv::forms
