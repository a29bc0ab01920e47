#pragma once

#include <QListWidget>
#include <QStringList>
#include <string>

#include "books/screens/BooksScreens.h"
#include "platform/db/Recordset.h"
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

  // The company the program opens next, as the program folder keeps it.
  std::string lastPath() const {
    auto rs = open("QvLast.MDB")->openRecordset("Last Path");
    return rs->field("LastPath").isNull() ? "<null>" : rs->field("LastPath").toString();
  }

  // A list's lines, top to bottom.
  static QStringList lines(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }
};

}  // namespace qv::test
