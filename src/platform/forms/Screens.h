#pragma once

#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/forms/Form.h"

namespace qv::forms {

// The registry of screens: one instance per screen class, built and loaded on first use.
//
//   Screens::get<QvMenu>().showForm();     // loads the menu if it is not loaded, shows it
//   Screens::unload<HelpForm>();           // no-op when it is not loaded
//
// Any use of a screen through get<T>() loads it, as any reference to a form did in the
// original run time; a screen whose load fails (throws) is discarded and the failure goes on
// to the caller.
class Screens {
 public:
  // The loaded instance of T; built and loaded now when there is none.
  template <class T>
  static T& get() {
    if (Form* form = find(typeid(T))) return static_cast<T&>(*form);
    T* form = new T();
    add(typeid(T), form);
    loadNew(form);
    return *form;
  }

  // The loaded instance of T, or nullptr; never loads.
  template <class T>
  static T* find() {
    return static_cast<T*>(find(typeid(T)));
  }

  template <class T>
  static bool isLoaded() {
    return find(typeid(T)) != nullptr;
  }

  // Unloads T when it is loaded (its onUnload() runs).
  template <class T>
  static void unload() {
    if (Form* form = find(typeid(T))) form->unloadForm();
  }

  // For tests: destroys every screen at once without running their unload code, and
  // finishes destroying the ones already unloaded.
  static void reset();
  // How many screens are loaded.
  static int count();
  // Every loaded screen, in no particular order.
  static std::vector<Form*> loaded();

 private:
  friend class Form;
  static Form* find(std::type_index type);
  static void add(std::type_index type, Form* form);
  static void remove(Form* form);
  static void loadNew(Form* form);
};

}  // namespace qv::forms
