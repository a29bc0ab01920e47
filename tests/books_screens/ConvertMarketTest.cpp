#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "books/screens/BooksScreens.h"
#include "books/screens/ConvertMarket.h"
#include "books_screens/SetupScreensFixture.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Screens.h"
#include "shell/screens/QvMenu.h"

namespace qv::test {
namespace {

using qv::books::ConvertMarket;
using qv::forms::Answer;
using qv::forms::Screens;

class ConvertMarketTest : public SetupScreensTest {
 protected:
  void SetUp() override {
    SetupScreensTest::SetUp();
    setLastPath("Acme");
    auto db = books();
    db->execute(
        "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, [Tax Schedule], Visible, "
        "Capital) VALUES ('Farm', 'Stocks', 'Taxable', 'Asset', 'DB', 'Ivst', True, True)");
    db->execute(
        "INSERT INTO Details ([Transaction], Type, [Date], Amount, Entity, Account, Line) VALUES "
        "(1, 'CapitalP', '2025-03-01', 10, 'Farm', 'Stocks', 0)");
  }
  void TearDown() override {
    restoreMenuOpeners();
    SetupScreensTest::TearDown();
  }
  std::string typeOfFirst() {
    return books()->openRecordset("SELECT Type FROM Details")->field(0).toString();
  }
};

TEST_F(ConvertMarketTest, LoadNamesTheCompany) {
  ConvertMarket& s = shown<ConvertMarket>();
  EXPECT_EQ(s.windowTitle(), "Use this proceedure to convert  a company to Market Value Only");
  EXPECT_EQ(s.companyLabel->text(), "The Current Company Is Acme");
  EXPECT_TRUE(s.explanationLabel->text().endsWith("This process can not be reversed."));
  EXPECT_TRUE(s.convertButton->isEnabled());
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ConvertMarketTest, TheSampleCompanyIsRefusedInAnyLetterCase) {
  for (const char* name : {"Sample Farm", "sample FARM"}) {
    SCOPED_TRACE(name);
    setLastPath(std::string(name));
    prompter_.clear();
    ConvertMarket& s = shown<ConvertMarket>();
    EXPECT_FALSE(s.convertButton->isEnabled());
    EXPECT_EQ(messages(), QStringList{ConvertMarket::sampleCompanyMessage()});
    Screens::reset();
  }
}

TEST_F(ConvertMarketTest, QuestionsDefaultToNoAndGuardTheConversion) {
  ConvertMarket& s = shown<ConvertMarket>();
  // Yes to a backup first: nothing changes, the screen stays.
  prompter_.queueAnswer(Answer::Yes);
  s.convertButton->click();
  EXPECT_EQ(typeOfFirst(), "CapitalP");
  EXPECT_TRUE(s.isVisible());
  // Enter at both questions (No, the default): past the first, stopped at the second.
  prompter_.clear();
  s.convertButton->click();
  EXPECT_EQ(messages(),
            (QStringList{ConvertMarket::backupQuestion(), ConvertMarket::convertQuestion()}));
  EXPECT_EQ(prompter_.prompts().back().title, ConvertMarket::QuestionTitle);
  EXPECT_EQ(typeOfFirst(), "CapitalP");
  EXPECT_TRUE(s.isVisible());
}

TEST_F(ConvertMarketTest, ConvertingLeavesForTheMenu) {
  ConvertMarket& s = shown<ConvertMarket>();
  prompter_.queueAnswer(Answer::No);
  prompter_.queueAnswer(Answer::Yes);
  s.convertButton->click();
  processDeletes();
  EXPECT_EQ(typeOfFirst(), "Purchases");
  EXPECT_EQ(count(*books(), "SELECT Count(*) FROM Accounts WHERE Capital = True"), 0);
  EXPECT_EQ(Screens::find<ConvertMarket>(), nullptr);
  const auto* menu = Screens::find<qv::shell::QvMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
}

TEST_F(ConvertMarketTest, TheMenuButtonOpensTheScreen) {
  qv::books::registerBooksScreens();
  auto& menu = shown<qv::shell::QvMenu>();
  QPushButton* button = menu.button(QStringLiteral("Command22"));
  ASSERT_TRUE(button->isEnabled());
  button->click();
  processDeletes();
  ConvertMarket* s = Screens::find<ConvertMarket>();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isVisible());
}

}  // namespace
}  // namespace qv::test
