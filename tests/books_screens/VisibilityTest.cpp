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
    click(s.List1, company);
    click(s.List2, entity);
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
  EXPECT_EQ(lines(s.List1), (QStringList{"Acme", "Sample Farm"}));
  EXPECT_TRUE(s.List3->isHidden());
  EXPECT_TRUE(AccountVisibility::instructionsText().startsWith(
      "1.  Click a Company" + CR + "2.  Click an Entity" + CR + "3.  Click Accounts" + CR + CR +
      "Accounts are toggled"));
  click(s.List1, "Acme");
  EXPECT_EQ(lines(s.List2),
            (QStringList{"Cash", "Assets", "Liabilities", "Partnership", "Farm", "farm"}));
}

TEST_F(VisibilityTest, AccountsAreListedByTypeThenNameOfTheExactEntity) {
  AccountVisibility& s = choose("Acme", "Farm");
  EXPECT_FALSE(s.List3->isHidden());
  // Padded and unpadded expense types are one type; the accounts of "farm" are not listed.
  EXPECT_EQ(lines(s.List3),
            (QStringList{showHideLine(true, "Asset Adjustments"), showHideLine(true, "Chemicals"),
                         showHideLine(true, "Seed"), showHideLine(true, "Corn Sales")}));
  EXPECT_EQ(lines(s.List3)[1].size(), 35);
}

TEST_F(VisibilityTest, AClickSwitchesTheAccountInPlaceAndSavesIt) {
  AccountVisibility& s = choose("Acme", "Farm");
  clickName(s.List3, "Seed");
  EXPECT_EQ(lines(s.List3)[2], showHideLine(false, "Seed"));
  EXPECT_EQ(visible("Farm", "Seed"), "0|");
  EXPECT_EQ(visible("farm", "Seed"), "-1|");
  // Companion accounts switch like the others.
  clickName(s.List3, "Asset Adjustments");
  EXPECT_EQ(lines(s.List3)[0], showHideLine(false, "Asset Adjustments"));
  EXPECT_EQ(visible("Farm", "Asset Adjustments"), "0|");
  clickName(s.List3, "Seed");
  EXPECT_EQ(lines(s.List3)[2], showHideLine(true, "Seed"));
  EXPECT_EQ(visible("Farm", "Seed"), "-1|");

  // What was saved is what the screen shows next time.
  Screens::reset();
  AccountVisibility& again = choose("Acme", "Farm");
  EXPECT_EQ(lines(again.List3)[0], showHideLine(false, "Asset Adjustments"));
}

TEST_F(VisibilityTest, ALongAccountNameIsShownCutAndStillSwitches) {
  const std::string name(30, 'L');
  books()->execute(
      "INSERT INTO Accounts (Entity, Account, Type, Visible) VALUES ('Farm', ?, 'Asset', True)",
      {Value(name)});
  AccountVisibility& s = choose("Acme", "Farm");
  clickName(s.List3, QString::fromStdString(name));
  EXPECT_EQ(visible("Farm", name), "0|");
}

TEST_F(VisibilityTest, TheAccountListIsWideEnoughForAWholeLine) {
  const std::string name(30, 'W');
  books()->execute(
      "INSERT INTO Accounts (Entity, Account, Type, Visible) VALUES ('Farm', ?, 'Asset', True)",
      {Value(name)});
  AccountVisibility& s = choose("Acme", "Farm");
  const QString line = showHideLine(true, QString::fromStdString(name));
  EXPECT_GE(s.List3->minimumWidth(), s.List3->fontMetrics().horizontalAdvance(line));
  EXPECT_GE(s.List3->width(), s.List3->fontMetrics().horizontalAdvance(line));
}

TEST_F(VisibilityTest, AnotherCompanyHidesTheAccountsUntilAnEntityIsChosen) {
  setLastPath(std::string("Sample Farm"));
  qv::shell::CompanyContext::renewAs(QStringLiteral("Sample Farm"));
  AccountVisibility& s = choose("Acme", "Farm");
  click(s.List1, "Sample Farm");
  EXPECT_TRUE(s.List3->isHidden());
  EXPECT_EQ(s.List3->count(), 0);
  EXPECT_EQ(qv::shell::CompanyContext::current().company(), QStringLiteral("Sample Farm"));
  click(s.List2, "Farm");
  EXPECT_FALSE(s.List3->isHidden());
  EXPECT_GT(s.List3->count(), 0);
}

TEST_F(VisibilityTest, ExitShowsTheBannerAndTheMenu) {
  setLastPath(std::string("Sample Farm"));
  AccountVisibility& s = screen();
  s.cExit->click();
  EXPECT_TRUE(s.Label5->isVisibleTo(&s));
  EXPECT_FALSE(Screens::isLoaded<AccountVisibility>());
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

TEST_F(VisibilityTest, TheKeyboardChoosesCompaniesButSwitchesNoAccount) {
  AccountVisibility& s = screen();
  s.List1->setFocus();
  QTest::keyClick(s.List1, Qt::Key_Down);
  EXPECT_EQ(s.company(), QStringLiteral("Acme"));
  click(s.List2, "Farm");
  const auto before = rows(*books(), "Accounts", {"Account", "Visible"});
  s.List3->setFocus();
  QTest::keyClick(s.List3, Qt::Key_Down);
  QTest::keyClick(s.List3, Qt::Key_Down);
  EXPECT_EQ(rows(*books(), "Accounts", {"Account", "Visible"}), before);
}

}  // namespace
}  // namespace qv::test
