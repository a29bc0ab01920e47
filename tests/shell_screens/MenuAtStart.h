// The menu as the program shows it at its start, and what of it the user may press.
#pragma once

#include <QPushButton>
#include <QString>
#include <set>

#include "platform/forms/Screens.h"
#include "shell/screens/QvMenu.h"

namespace qv::test {

// The menu shown as the program shows it at start; nullptr when the start ended the program.
inline qv::shell::QvMenu* menuAsStarted() {
  try {
    qv::shell::QvMenu& menu = qv::forms::Screens::get<qv::shell::QvMenu>();
    menu.showForm();
    return &menu;
  } catch (const qv::forms::ProgramEnded&) {
    return nullptr;
  }
}

// The object names of the menu's buttons that are enabled.
inline std::set<QString> enabledButtons(const qv::shell::QvMenu& menu) {
  std::set<QString> enabled;
  for (QPushButton* b : menu.findChildren<QPushButton*>())
    if (b->isEnabled()) enabled.insert(b->objectName());
  return enabled;
}

}  // namespace qv::test
