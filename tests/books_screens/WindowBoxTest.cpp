/*
 * Closes the set-up screens by their window box and checks what is left afterwards: whether the
 * program ended, whether the screen is still loaded and whether the main menu is back. Screens are
 * opened by clicking the menu's buttons, so the way back to the menu is tested along with the
 * close. The prompter records the questions asked and gives the answers queued for it. Deletes
 * left pending by a click or a close are run before the loaded screens are looked up.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "BooksScreensFolder.h"
#include "books/screens/AccountVisibility.h"
#include "books/screens/AddAccounts.h"
#include "books/screens/BooksScreens.h"
#include "books/screens/BusinessYear.h"
#include "books/screens/ChangeCompany.h"
#include "books/screens/Enterprises.h"
#include "books/screens/NewSet.h"
#include "books/screens/QvPrinterSetUp.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "shell/screens/QvMenu.h"
#include "support/shell/ShellProgramFolder.h"

namespace {

using qv::forms::Answer;
using qv::forms::Screens;
using qv::shell::QvMenu;
using qv::test::processDeletes;

// The window box of the set-up screens: it is the screen's Exit, after a question (No by
// default) while an entry is open; only the main menu's ends the program.
class WindowBoxTest : public qv::test::BooksScreensFolder {
 protected:
  template <class Screen>
  Screen* openFromMenu(const char* button) {
    QvMenu& menu = Screens::get<QvMenu>();
    menu.showForm();
    menu.button(QString::fromLatin1(button))->click();
    processDeletes();
    // Null when the button loaded no screen of this type, so callers assert on the result before
    // using it.
    return Screens::find<Screen>();
  }
  bool menuShown() const {
    // Looked up with find, because get would hand back a menu even where none was loaded, and the
    // check would prove nothing.
    const QvMenu* menu = Screens::find<QvMenu>();
    return menu && menu->isVisible();
  }
};

TEST_F(WindowBoxTest, NewCompanyBeingAddedIsKeptUnlessTheUserAgrees) {
  qv::books::NewSet* s = openFromMenu<qv::books::NewSet>("Command4");
  ASSERT_NE(s, nullptr);
  s->addButton->click();
  s->companyBox->setText(QStringLiteral("Acme"));
  prompter_.clear();
  // No answer is queued, so the question takes its default, the second button, and the close is
  // called off with the entry untouched.
  s->close();  // Enter on the question
  ASSERT_EQ(prompter_.prompts().size(), 1u);
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_FALSE(ended());
  EXPECT_TRUE(s->isVisible());
  EXPECT_TRUE(s->addingCompany());
  EXPECT_EQ(s->companyBox->text(), QStringLiteral("Acme"));

  // The answer must be queued before the close, since the question is asked while close() runs.
  prompter_.queueAnswer(Answer::Yes);
  s->close();
  processDeletes();
  EXPECT_FALSE(ended());
  EXPECT_FALSE(Screens::isLoaded<qv::books::NewSet>());
  EXPECT_TRUE(menuShown());
  EXPECT_FALSE(exists("Acme"));
}

TEST_F(WindowBoxTest, ScreensWithoutAnOpenEntryLeaveByTheirExit) {
  struct Case {
    const char* button;
    // A function instead of a pointer, because the screen does not exist until its button is
    // clicked and has to be looked up again after it closes.
    QWidget* (*screen)();
  };
  const Case cases[] = {
      {"Command4", []() -> QWidget* { return Screens::find<qv::books::NewSet>(); }},
      {"Command2", []() -> QWidget* { return Screens::find<qv::books::AddAccounts>(); }},
      {"Command1", []() -> QWidget* { return Screens::find<qv::books::AccountVisibility>(); }},
      {"Command3", []() -> QWidget* { return Screens::find<qv::books::Enterprises>(); }},
      {"Command8", []() -> QWidget* { return Screens::find<qv::books::ChangeCompany>(); }},
      {"Command14", []() -> QWidget* { return Screens::find<qv::books::QvPrinterSetUp>(); }},
      {"Command21", []() -> QWidget* { return Screens::find<qv::books::BusinessYear>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    QvMenu& menu = Screens::get<QvMenu>();
    menu.showForm();
    menu.button(QString::fromLatin1(c.button))->click();
    processDeletes();
    QWidget* screen = c.screen();
    ASSERT_NE(screen, nullptr);
    screen->close();
    processDeletes();
    EXPECT_FALSE(ended());
    // The pointer taken before the close may point to a deleted widget by now, so the screen is
    // looked up afresh.
    EXPECT_EQ(c.screen(), nullptr);
    EXPECT_TRUE(menuShown());
  }
}

TEST_F(WindowBoxTest, TheMainMenusWindowBoxEndsTheProgram) {
  QvMenu& menu = Screens::get<QvMenu>();
  menu.showForm();
  // Ending the program shows itself as an exception that leaves close(), and the fixture notes it
  // as well.
  EXPECT_THROW(menu.close(), qv::forms::ProgramEnded);
  EXPECT_TRUE(ended());
}

}  // namespace
