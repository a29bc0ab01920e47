#pragma once

#include "books/screens/BooksScreens.h"
#include "platform/forms/Screens.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::test {

// The program folder with the sample company and the templates, the set-up screens known to
// the menu; every screen let go and the menu's openers put back after each test.
class BooksScreensFolder : public ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    qv::books::registerBooksScreens();
  }

  void TearDown() override {
    qv::forms::Screens::reset();
    restoreMenuOpeners();
    ShellProgramFolder::TearDown();
  }
};

}  // namespace qv::test
