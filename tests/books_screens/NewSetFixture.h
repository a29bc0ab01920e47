#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "BooksScreensFolder.h"
#include "books/screens/NewSet.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Screens.h"
#include "shell/screens/QvMenu.h"
#include "support/qt/Wait.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::test {

// The program folder with the sample company and the templates, for New Set opened from the
// menu as the user opens it.
class NewSetTest : public BooksScreensFolder {
 protected:
  // Opens the screen as the user does: the menu's "&1 New Set".
  qv::books::NewSet* openFromMenu() {
    auto& menu = qv::forms::Screens::get<qv::shell::QvMenu>();
    menu.showForm();
    menu.button(QStringLiteral("Command4"))->click();
    processDeletes();
    auto* screen = qv::forms::Screens::find<qv::books::NewSet>();
    if (screen) {
      screen->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(screen, kWaitLimitMs));
    }
    return screen;
  }

  // The Company column of the register, row by row.
  std::vector<std::string> registerNames() const {
    std::vector<std::string> names;
    auto rs = open("QvDefault.MDB")->openRecordset("Company");
    for (; !rs->EOF(); rs->MoveNext()) names.push_back(rs->field("Company").toString());
    return names;
  }

  qv::db::Value registerField(const std::string& company, const std::string& field) const {
    auto rs =
        open("QvDefault.MDB")->openRecordset("Select * From Company Where Company = ?", {company});
    if (rs->EOF()) return qv::db::Value("<no row>");
    return rs->field(field);
  }

  // Every entry of the program folder, hidden ones too.
  std::set<std::string> entries(const std::string& relative = {}) const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path() / relative))
      names.insert(e.path().filename().string());
    return names;
  }

  static void choose(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    list->setCurrentItem(found.first());
    emit list->itemClicked(found.first());
  }

  struct NameCase {
    QString typed;
    QString kept;     // the company made, or what the box shows when refused
    QString message;  // empty: made
  };
  // Each name typed into a new company and stored: refused with its message and nothing
  // written, or made under the name kept, with its folder and its register row.
  void expectNamesTaken(qv::books::NewSet* s, const std::vector<NameCase>& cases) {
    for (const NameCase& c : cases) {
      SCOPED_TRACE(c.typed.toStdString());
      prompter_.clear();
      const auto before = entries();
      const auto rows = registerNames();
      s->addButton->click();
      s->companyBox->setText(c.typed);
      s->updateButton->click();
      if (!c.message.isEmpty()) {
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_EQ(s->boxText("tCompany"), c.kept);
        EXPECT_TRUE(s->addingCompany());
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(registerNames(), rows);
        s->cancelButton->click();
        continue;
      }
      EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
      EXPECT_FALSE(s->addingCompany());
      EXPECT_FALSE(c.kept.contains(QChar(QChar::ReplacementCharacter)));
      EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / c.kept.toStdString()));
      EXPECT_EQ(lastPath(), c.kept.toStdString());
      auto withRow = rows;
      withRow.push_back(c.kept.toStdString());
      std::sort(withRow.begin(), withRow.end());
      auto now = registerNames();
      std::sort(now.begin(), now.end());
      EXPECT_EQ(now, withRow);
    }
  }
};

}  // namespace qv::test
