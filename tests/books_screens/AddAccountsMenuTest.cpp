#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "books/screens/AccountVisibility.h"
#include "books/screens/AddAccounts.h"
#include "books/screens/BooksScreens.h"
#include "books/screens/Enterprises.h"
#include "books_screens/SetupScreensFixture.h"
#include "platform/forms/Screens.h"
#include "shell/screens/QvMenu.h"
#include "support/qt/Keys.h"

namespace qv::test {
namespace {

using qv::forms::Screens;
using qv::shell::QvMenu;

class AddAccountsMenuTest : public SetupScreensTest {
 protected:
  void SetUp() override {
    SetupScreensTest::SetUp();
    setLastPath(std::string("Sample Farm"));
    qv::books::registerBooksScreens();
  }

  // Clicks the menu button; the screen opens, the menu hides and comes back on Exit.
  template <class Screen>
  void opensAndReturns(const char* button, const char* caption) {
    auto& menu = Screens::get<QvMenu>();
    menu.showForm();
    ASSERT_TRUE(menu.button(button)->isEnabled()) << button;
    EXPECT_EQ(menu.button(button)->text(), QString::fromLatin1(caption));
    menu.button(button)->click();
    ASSERT_TRUE(Screens::isLoaded<Screen>()) << button;
    Screen* screen = Screens::find<Screen>();
    EXPECT_TRUE(screen->isVisible());
    EXPECT_FALSE(menu.isVisible());
    EXPECT_TRUE(Screens::isLoaded<QvMenu>());
    EXPECT_TRUE(menu.waitLabel->isHidden());
    screen->exitButton->click();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_FALSE(Screens::isLoaded<Screen>());
  }
};

TEST_F(AddAccountsMenuTest, AddAccountsOpensFromItsButton) {
  opensAndReturns<qv::books::AddAccounts>("Command2", "&2 Add Accounts");
}

TEST_F(AddAccountsMenuTest, AccountVisibilityOpensFromItsButton) {
  opensAndReturns<qv::books::AccountVisibility>("Command1", "&3 Acct Visibility");
}

TEST_F(AddAccountsMenuTest, EnterprisesOpensFromItsButton) {
  opensAndReturns<qv::books::Enterprises>("Command3", "&4 Enterprises");
}

// Opened from the menu, the screen's company list has the focus with nothing chosen and frames
// no company as if it were; the first arrow marks the first company, Enter chooses it, and Add
// Entity asks about it.
TEST_F(AddAccountsMenuTest, TheFirstArrowChoosesTheFirstCompanyForAddEntity) {
  auto& menu = Screens::get<QvMenu>();
  ASSERT_TRUE(activate(&menu));
  menu.button("Command2")->click();
  auto* screen = Screens::find<qv::books::AddAccounts>();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(activate(screen));
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->companyList->hasFocus(); }));
  EXPECT_EQ(screen->companyList->currentRow(), -1);
  pressKey(Qt::Key_Down);  // marks the first company
  pressKey(Qt::Key_Return);
  EXPECT_EQ(screen->company(), QStringLiteral("Acme"));
  prompter_.queueAnswer(qv::forms::Answer::No);
  screen->addButton->click();
  EXPECT_EQ(prompter_.texts().last(),
            QStringLiteral("Do you want add entities to company") + QChar(u'\r') + "Acme");
}

}  // namespace
}  // namespace qv::test
