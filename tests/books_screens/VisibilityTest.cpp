#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "books/screens/AccountVisibility.h"
#include "books/screens/SetupControls.h"
#include "books_screens/SetupScreensFixture.h"
#include "platform/forms/Screens.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "support/OtherProgram.h"
#include "support/WriteLock.h"
#include "support/qt/Keys.h"
#include "support/qt/Wait.h"

namespace qv::test {
namespace {

using qv::books::AccountVisibility;
using qv::books::showHideLine;
using qv::db::Value;
using qv::forms::Screens;

const QString CR(QChar(u'\r'));

class VisibilityTest : public SetupScreensTest {
 protected:
  void SetUp() override {
    SetupScreensTest::SetUp();
    addFarmEntities();
    auto db = books();
    const char* accounts[][4] = {
        {"Farm", "Seed", "Expense     ", "False"}, {"Farm", "Chemicals", "Expense", "False"},
        {"Farm", "Corn Sales", "Income", "False"}, {"Farm", "Asset Adjustments", "Expense", "True"},
        {"farm", "Seed", "Expense", "False"},
    };
    for (const auto& a : accounts)
      db->execute(std::string("INSERT INTO Accounts (Entity, Account, Type, Indicator, Visible, "
                              "Secondary) VALUES (?, ?, ?, 'DB', True, ") +
                      a[3] + ")",
                  {Value(a[0]), Value(a[1]), Value(a[2])});
  }

  AccountVisibility& screen() { return shown<AccountVisibility>(); }

  AccountVisibility& choose(const QString& company, const QString& entity) {
    AccountVisibility& s = screen();
    click(s.companyList, company);
    click(s.entityList, entity);
    return s;
  }

  std::string visible(const std::string& entity, const std::string& account) {
    return rows(*books(), "Accounts", {"Visible"},
                "StrComp(Entity, ?, 0) = 0 AND StrComp(Account, ?, 0) = 0",
                {Value(entity), Value(account)})
        .at(0);
  }
};

TEST_F(VisibilityTest, LoadListsCompaniesAndEntitiesInTableOrder) {
  AccountVisibility& s = screen();
  EXPECT_EQ(s.windowTitle(),
            QStringLiteral("Checkmarks mean the account will appear in your list."));
  EXPECT_EQ(lines(s.companyList), (QStringList{"Acme", "Sample Farm"}));
  EXPECT_TRUE(s.accountLines->isHidden());
  EXPECT_TRUE(AccountVisibility::instructionsText().startsWith(
      "1.  Click a Company" + CR + "2.  Click an Entity" + CR + "3.  Click Accounts" + CR + CR +
      "Accounts are toggled"));
  click(s.companyList, "Acme");
  EXPECT_EQ(lines(s.entityList),
            (QStringList{"Cash", "Assets", "Liabilities", "Partnership", "Farm", "farm"}));
}

TEST_F(VisibilityTest, AccountsAreListedByTypeThenNameOfTheExactEntity) {
  AccountVisibility& s = choose("Acme", "Farm");
  EXPECT_FALSE(s.accountLines->isHidden());
  // Padded and unpadded expense types are one type; the accounts of "farm" are not listed.
  EXPECT_EQ(lines(s.accountLines),
            (QStringList{showHideLine(true, "Asset Adjustments"), showHideLine(true, "Chemicals"),
                         showHideLine(true, "Seed"), showHideLine(true, "Corn Sales")}));
  EXPECT_EQ(lines(s.accountLines)[1].size(), 35);
}

TEST_F(VisibilityTest, AClickSwitchesTheAccountInPlaceAndSavesIt) {
  AccountVisibility& s = choose("Acme", "Farm");
  clickName(s.accountLines, "Seed");
  EXPECT_EQ(lines(s.accountLines)[2], showHideLine(false, "Seed"));
  EXPECT_EQ(visible("Farm", "Seed"), "0|");
  EXPECT_EQ(visible("farm", "Seed"), "-1|");
  // Companion accounts switch like the others.
  clickName(s.accountLines, "Asset Adjustments");
  EXPECT_EQ(lines(s.accountLines)[0], showHideLine(false, "Asset Adjustments"));
  EXPECT_EQ(visible("Farm", "Asset Adjustments"), "0|");
  clickName(s.accountLines, "Seed");
  EXPECT_EQ(lines(s.accountLines)[2], showHideLine(true, "Seed"));
  EXPECT_EQ(visible("Farm", "Seed"), "-1|");

  // What was saved is what the screen shows next time.
  Screens::reset();
  AccountVisibility& again = choose("Acme", "Farm");
  EXPECT_EQ(lines(again.accountLines)[0], showHideLine(false, "Asset Adjustments"));
}

// The same by the keys: the company and the entity chosen by the arrows, the account reached
// by them and switched by space, and back by Enter.
TEST_F(VisibilityTest, TheKeysSwitchTheAccountTheyAreOn) {
  AccountVisibility& s = screen();
  ASSERT_TRUE(qv::test::activate(&s));
  ASSERT_TRUE(qv::test::tabTo(s.companyList));
  qv::test::pressKey(Qt::Key_Down);
  qv::test::pressKey(Qt::Key_Up);  // Acme marked
  qv::test::pressKey(Qt::Key_Return);
  ASSERT_TRUE(qv::test::tabTo(s.entityList));
  for (int i = 0; i < s.entityList->count() && s.entityList->Text() != "Farm"; ++i)
    qv::test::pressKey(Qt::Key_Down);
  ASSERT_EQ(s.entityList->Text(), QStringLiteral("Farm"));
  qv::test::pressKey(Qt::Key_Return);
  ASSERT_TRUE(qv::test::tabTo(s.accountLines));
  qv::test::pressKey(Qt::Key_Home);
  qv::test::pressKeys(Qt::Key_Down, 2);       // Seed
  EXPECT_EQ(visible("Farm", "Seed"), "-1|");  // passing changes nothing
  qv::test::pressKey(Qt::Key_Space);
  EXPECT_EQ(lines(s.accountLines)[2], showHideLine(false, "Seed"));
  EXPECT_EQ(visible("Farm", "Seed"), "0|");
  qv::test::pressKey(Qt::Key_Return);
  EXPECT_EQ(visible("Farm", "Seed"), "-1|");
}

// Every line begins "Show " or "Hide ": typed letters find the account by its name after it,
// marking it without switching it; space then switches it.
TEST_F(VisibilityTest, TypedLettersFindTheAccountByItsName) {
  AccountVisibility& s = screen();
  ASSERT_TRUE(qv::test::activate(&s));
  click(s.companyList, "Acme");
  click(s.entityList, "Farm");
  ASSERT_TRUE(qv::test::tabTo(s.accountLines));
  qv::test::pressKey(Qt::Key_Home);
  qv::test::typeKeys("See");
  ASSERT_NE(s.accountLines->currentItem(), nullptr);
  EXPECT_EQ(s.accountLines->currentItem()->text(), showHideLine(true, "Seed"));
  EXPECT_EQ(visible("Farm", "Seed"), "-1|");  // finding changes nothing
  qv::test::pressKey(Qt::Key_Space);
  EXPECT_EQ(visible("Farm", "Seed"), "0|");
}

// The switch finds the account by the name it is stored under, also where the line shows it
// cut or without its blanks: such a switch does not show "Hide" while the account stays listed.
TEST_F(VisibilityTest, ALongAccountNameIsShownCutAndStillSwitches) {
  const std::string names[] = {
      std::string(30, 'L'),
      "Seed ",                                          // a blank at its end
      "\xF0\x9F\x90\x84 Dairy Cows and Heifers Herds",  // 30 characters, 31 in the line's count
  };
  for (const std::string& name : names) {
    books()->execute(
        "INSERT INTO Accounts (Entity, Account, Type, Visible) VALUES ('Farm', ?, 'Asset', True)",
        {Value(name)});
  }
  AccountVisibility& s = choose("Acme", "Farm");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    clickName(s.accountLines, QString::fromStdString(name));
    EXPECT_EQ(visible("Farm", name), "0|");
  }
}

TEST_F(VisibilityTest, TheAccountListIsWideEnoughForAWholeLine) {
  const std::string name(30, 'W');
  books()->execute(
      "INSERT INTO Accounts (Entity, Account, Type, Visible) VALUES ('Farm', ?, 'Asset', True)",
      {Value(name)});
  AccountVisibility& s = choose("Acme", "Farm");
  const QString line = showHideLine(true, QString::fromStdString(name));
  EXPECT_GE(s.accountLines->minimumWidth(), s.accountLines->fontMetrics().horizontalAdvance(line));
  EXPECT_GE(s.accountLines->width(), s.accountLines->fontMetrics().horizontalAdvance(line));
}

TEST_F(VisibilityTest, AnotherCompanyHidesTheAccountsUntilAnEntityIsChosen) {
  setLastPath(std::string("Sample Farm"));
  qv::shell::CompanyContext::renewAs(QStringLiteral("Sample Farm"));
  AccountVisibility& s = choose("Acme", "Farm");
  click(s.companyList, "Sample Farm");
  EXPECT_TRUE(s.accountLines->isHidden());
  EXPECT_EQ(s.accountLines->count(), 0);
  EXPECT_EQ(qv::shell::CompanyContext::current().company(), QStringLiteral("Sample Farm"));
  click(s.entityList, "Farm");
  EXPECT_FALSE(s.accountLines->isHidden());
  EXPECT_GT(s.accountLines->count(), 0);
}

TEST_F(VisibilityTest, ExitShowsTheBannerAndTheMenu) {
  setLastPath(std::string("Sample Farm"));
  AccountVisibility& s = screen();
  s.exitButton->click();
  EXPECT_TRUE(s.exitingLabel->isVisibleTo(&s));
  EXPECT_FALSE(Screens::isLoaded<AccountVisibility>());
}

// Alt+X is Exit here too, beside the caption's own Alt+E.
TEST_F(VisibilityTest, AltXExitsAsOnEveryScreen) {
  setLastPath(std::string("Sample Farm"));
  AccountVisibility& s = screen();
  s.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s, kWaitLimitMs));
  QTest::keyClick(&s, Qt::Key_X, Qt::AltModifier);
  EXPECT_TRUE(waitFor([] { return !Screens::isLoaded<AccountVisibility>(); }));
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

TEST_F(VisibilityTest, TheKeyboardChoosesCompaniesButArrowsSwitchNoAccount) {
  AccountVisibility& s = screen();
  s.companyList->setFocus();
  QTest::keyClick(s.companyList, Qt::Key_Down);
  QTest::keyClick(s.companyList, Qt::Key_Return);
  EXPECT_EQ(s.company(), QStringLiteral("Acme"));
  click(s.entityList, "Farm");
  const auto before = rows(*books(), "Accounts", {"Account", "Visible"});
  s.accountLines->setFocus();
  QTest::keyClick(s.accountLines, Qt::Key_Down);
  QTest::keyClick(s.accountLines, Qt::Key_Down);
  EXPECT_EQ(rows(*books(), "Accounts", {"Account", "Visible"}), before);
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// The backup utility at work on a company's files: choosing the company opens nothing and says
// why; the screen stays as it was, and the company opens once the utility is done. And while the
// screen has the company's books, the utility cannot take them from under it.
TEST_F(VisibilityTest, ACompanyTheBackupUtilityIsWorkingOnIsNotOpened) {
  AccountVisibility& s = screen();
  const std::string acme = (dir_.path() / "Acme").string();
  {
    OtherProgram backup(acme, qv::files::FolderLock::Mode::Exclusive);
    ASSERT_TRUE(backup.took());
    prompter_.clear();
    click(s.companyList, "Acme");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().at(0).contains(
        "The backup utility (QvBackup) is working on the files of " + QString::fromStdString(acme)))
        << messages().at(0).toStdString();
    EXPECT_TRUE(Screens::isLoaded<AccountVisibility>());
    EXPECT_TRUE(lines(s.entityList).isEmpty());
  }
  prompter_.clear();
  click(s.companyList, "Sample Farm");
  click(s.companyList, "Acme");
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  EXPECT_FALSE(lines(s.entityList).isEmpty());
  EXPECT_FALSE(OtherProgram(acme, qv::files::FolderLock::Mode::Exclusive).took());
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// A switch the books refuse (another program holds the file past the wait) is told, and the line
// goes back to what the books hold; once the file is free the same click switches it.
TEST_F(VisibilityTest, ASwitchTheBooksRefuseLeavesTheLineAsTheBooksHoldIt) {
  AccountVisibility& s = choose("Acme", "Farm");
  {
    WriteLock other(file("Acme/CompanyDefault.MDB"));
    ASSERT_TRUE(other.held());
    prompter_.clear();
    clickName(s.accountLines, "Seed");
    EXPECT_EQ(messages().size(), 1) << messages().join("|").toStdString();
    EXPECT_EQ(lines(s.accountLines)[2], showHideLine(true, "Seed"));
  }
  EXPECT_EQ(visible("Farm", "Seed"), "-1|");
  EXPECT_FALSE(ended());
  clickName(s.accountLines, "Seed");
  EXPECT_EQ(lines(s.accountLines)[2], showHideLine(false, "Seed"));
  EXPECT_EQ(visible("Farm", "Seed"), "0|");
}

}  // namespace
}  // namespace qv::test
