#include "platform/forms/Screens.h"

#include <QCoreApplication>
#include <QEvent>
#include <map>
#include <vector>

namespace qv::forms {
namespace {

std::map<std::type_index, Form*>& registry() {
  static std::map<std::type_index, Form*> forms;
  return forms;
}

}  // namespace

Form* Screens::find(std::type_index type) {
  auto& forms = registry();
  auto it = forms.find(type);
  return it == forms.end() ? nullptr : it->second;
}

void Screens::add(std::type_index type, Form* form) {
  form->inRegistry_ = true;
  registry()[type] = form;
}

void Screens::remove(Form* form) {
  auto& forms = registry();
  for (auto it = forms.begin(); it != forms.end(); ++it) {
    if (it->second == form) {
      forms.erase(it);
      return;
    }
  }
}

void Screens::loadNew(Form* form) {
  try {
    form->loadForm();
  } catch (...) {
    // A screen whose load failed is not kept half-loaded.
    if (!form->isGone()) {
      form->state_ = Form::State::Gone;
      remove(form);
      form->hide();
      form->deleteLater();
    }
    throw;
  }
}

void Screens::reset() {
  std::vector<Form*> forms;
  for (auto& [type, form] : registry()) forms.push_back(form);
  registry().clear();
  for (Form* form : forms) {
    form->inRegistry_ = false;
    delete form;
  }
  if (QCoreApplication::instance())
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int Screens::count() { return static_cast<int>(registry().size()); }

std::vector<Form*> Screens::loaded() {
  std::vector<Form*> forms;
  for (auto& [type, form] : registry())
    if (form->isLoaded()) forms.push_back(form);
  return forms;
}

}  // namespace qv::forms
