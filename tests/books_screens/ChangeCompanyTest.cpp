#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "BooksScreensFolder.h"
#include "books/screens/BooksScreens.h"
#include "books/screens/ChangeCompany.h"
#include "books/screens/NewSet.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"
#include "support/WriteLock.h"
#include "support/qt/Keys.h"
#include "support/shell/ShellProgramFolder.h"

namespace {

namespace fs = std::filesystem;
using qv::books::ChangeCompany;
using qv::forms::ProgramEnded;
using qv::forms::Screens;
using qv::shell::QvMenu;
using qv::shell::state;

using qv::test::processDeletes;

class ChangeCompanyTest : public qv::test::BooksScreensFolder {
 protected:
  void SetUp() override {
    BooksScreensFolder::SetUp();
    makeCompany("Acme");
    makeCompany("bluegrass Farm");
  }

  void TearDown() override {
    ChangeCompany::setPayrollMenuReturn({});
    BooksScreensFolder::TearDown();
  }

  // The menu's "&8 Change Company", as the user presses it.
  ChangeCompany* openFromMenu() {
    QvMenu& menu = Screens::get<QvMenu>();
    menu.showForm();
    menu.button(QStringLiteral("Command8"))->click();
    processDeletes();
    return Screens::find<ChangeCompany>();
  }
};

TEST_F(ChangeCompanyTest, ListsTheCompanyFoldersAndNamesTheCurrentOne) {
  fs::create_directories(dir_.path() / ".hidden");
  fs::create_directories(dir_.path() / "Empty Folder");
  std::ofstream(dir_.path() / "notes.txt") << "x";

  ChangeCompany* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(Screens::isLoaded<QvMenu>());  // the menu unloaded itself
  EXPECT_TRUE(s->isVisible());
  EXPECT_TRUE(s->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(s->windowTitle(), "The current company is Sample Farm");
  // A folder without its books is no company to change to.
  EXPECT_EQ(lines(s->companyList), (QStringList{"Acme", "bluegrass Farm", "Sample Farm"}));
  EXPECT_TRUE(s->companyList->selectedItems().isEmpty());  // the current company is not marked
  EXPECT_EQ(s->exitButton->text(), "E&xit");
  EXPECT_EQ(s->instructionLabel->text(),
            "To change to a different Company, click on that Company in the list at the left.  "
            "To leave without changing Companies, click Exit.");
  EXPECT_EQ(s->exitingLabel->text(), "Exiting");
  EXPECT_FALSE(s->exitingLabel->isVisible());
  EXPECT_EQ(qv::shell::CompanyContext::current().company(), "Sample Farm");
  EXPECT_EQ(state().CompanyCaption, "Sample Farm - ");
  EXPECT_EQ(state().CompanyWork, qv::files::ProgramFolder::path() + "/");
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ChangeCompanyTest, AChoiceIsRecordedAndTheMenuLoadsForIt) {
  ChangeCompany* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  const auto found = s->companyList->findItems("Acme", Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  s->companyList->setCurrentItem(found.first());  // a selection is a choice
  processDeletes();

  EXPECT_EQ(lastPath(), "Acme");
  EXPECT_EQ(qv::shell::CompanyContext::current().company(), "Acme");
  EXPECT_FALSE(Screens::isLoaded<ChangeCompany>());
  QvMenu* menu = Screens::find<QvMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->windowTitle(), "Menu for Acme");
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
}

// By the keys: whatever key marked the company (Home, End, the arrows, typed letters), Enter or
// space changes to it once and the menu comes back for it, and the key does nothing more there.
// The keys that mark change nothing.
TEST_F(ChangeCompanyTest, EnterOrSpaceChangesToTheCompanyMarkedWhateverKeyMarkedIt) {
  struct Case {
    const char* marking;
    std::vector<int> keys;  // the keys that mark
    const char* marked;
  };
  const Case cases[] = {
      {"Home", {Qt::Key_Home}, "Acme"},
      {"End", {Qt::Key_End}, "Sample Farm"},
      {"Down", {Qt::Key_Down}, "Acme"},
      {"Down Down", {Qt::Key_Down, Qt::Key_Down}, "bluegrass Farm"},
      {"Up", {Qt::Key_Up}, "Acme"},
      {"End Up", {Qt::Key_End, Qt::Key_Up}, "bluegrass Farm"},
      {"PgDn", {Qt::Key_PageDown}, "Sample Farm"},
      {"b", {Qt::Key_B}, "bluegrass Farm"},
      {"s a", {Qt::Key_S, Qt::Key_A}, "Sample Farm"},
  };
  for (const Case& c : cases) {
    // A blank typed after letters goes on with their search, as in every list.
    for (const int choosing : {int(Qt::Key_Return), int(Qt::Key_Space)}) {
      if (choosing == Qt::Key_Space && c.keys.front() >= Qt::Key_A && c.keys.front() <= Qt::Key_Z)
        continue;
      SCOPED_TRACE(std::string(c.marking) + (choosing == Qt::Key_Return ? ", Enter" : ", space"));
      // Back at Sample Farm first, another company marked by the keys.
      if (qv::shell::CompanyContext::current().company() != "Sample Farm") {
        setLastPath(std::string("Sample Farm"));
        qv::shell::CompanyContext::renewAs(QStringLiteral("Sample Farm"));
      }
      Screens::reset();
      processDeletes();
      ChangeCompany* s = openFromMenu();
      ASSERT_NE(s, nullptr);
      ASSERT_TRUE(qv::test::activate(s));
      s->companyList->setFocus();
      ASSERT_TRUE(qv::test::waitFor([&] { return s->companyList->hasFocus(); }));
      const QPointer<ChangeCompany> shown = s;
      for (const int key : c.keys) qv::test::pressKey(key);
      EXPECT_EQ(lastPath(), "Sample Farm");
      ASSERT_TRUE(shown && Screens::isLoaded<ChangeCompany>());
      ASSERT_EQ(s->companyList->currentItem() ? s->companyList->currentItem()->text() : "",
                c.marked);

      qv::test::pressKey(choosing);
      processDeletes();
      EXPECT_EQ(lastPath(), c.marked);
      EXPECT_EQ(qv::shell::CompanyContext::current().company(), c.marked);
      EXPECT_FALSE(Screens::isLoaded<ChangeCompany>());
      QvMenu* menu = Screens::find<QvMenu>();
      ASSERT_NE(menu, nullptr);
      EXPECT_TRUE(menu->isVisible());
      EXPECT_EQ(menu->windowTitle(), QStringLiteral("Menu for ") + c.marked);
      // The key that chose opened nothing on the menu.
      EXPECT_FALSE(Screens::isLoaded<qv::books::NewSet>());
      EXPECT_TRUE(qv::test::waitFor([&] { return QApplication::activeWindow() == menu; }));
      EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
    }
  }
}

TEST_F(ChangeCompanyTest, ExitWithoutAChoiceLeavesTheCompany) {
  ChangeCompany* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  s->exitButton->click();
  processDeletes();
  EXPECT_EQ(lastPath(), "Sample Farm");
  EXPECT_EQ(qv::shell::CompanyContext::current().company(), "Sample Farm");
  EXPECT_FALSE(Screens::isLoaded<ChangeCompany>());
  ASSERT_NE(Screens::find<QvMenu>(), nullptr);
  EXPECT_EQ(Screens::find<QvMenu>()->windowTitle(), "Menu for Sample Farm");
}

TEST_F(ChangeCompanyTest, ChoosingTheCurrentCompanyWritesItAgain) {
  ChangeCompany* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  s->companyList->setCurrentRow(static_cast<int>(lines(s->companyList).indexOf("Sample Farm")));
  processDeletes();
  EXPECT_EQ(lastPath(), "Sample Farm");
  EXPECT_FALSE(Screens::isLoaded<ChangeCompany>());
  EXPECT_NE(Screens::find<QvMenu>(), nullptr);
}

TEST_F(ChangeCompanyTest, WithNoCompanyRecordedTheProgramEnds) {
  setLastPath(std::nullopt);
  EXPECT_THROW(Screens::get<ChangeCompany>(), ProgramEnded);
  EXPECT_TRUE(ended());
  EXPECT_EQ(
      messages(),
      QStringList{"You will have to set up a company before\ryou can enter any transactions"});
}

TEST_F(ChangeCompanyTest, InPayrollModeItReturnsToThePayrollMenu) {
  int payrollMenuShown = 0;
  ChangeCompany::setPayrollMenuReturn([&payrollMenuShown] { ++payrollMenuShown; });
  qv::shell::CompanyContext::current().PayrollMode = true;
  ChangeCompany& s = Screens::get<ChangeCompany>();
  s.showForm();
  s.companyList->setCurrentRow(0);
  processDeletes();
  EXPECT_EQ(payrollMenuShown, 1);
  EXPECT_EQ(lastPath(), "Acme");
  EXPECT_FALSE(Screens::isLoaded<QvMenu>());
  EXPECT_FALSE(Screens::isLoaded<ChangeCompany>());
}

TEST_F(ChangeCompanyTest, AProgramFolderWithoutCompaniesLeavesOnlyExit) {
  fs::remove_all(dir_.path() / "Acme");
  fs::remove_all(dir_.path() / "bluegrass Farm");
  fs::remove_all(dir_.path() / "Sample Farm");
  ChangeCompany& s = Screens::get<ChangeCompany>();
  EXPECT_EQ(s.companyList->count(), 0);
  EXPECT_EQ(s.windowTitle(), "The current company is Sample Farm");
}

}  // namespace

namespace {

// A choice the file does not take (another program holds QvLast.MDB past the wait) is told, the
// screen stays with nothing chosen, and the same company can be clicked again.
TEST_F(ChangeCompanyTest, AChoiceTheFileRefusesIsToldAndCanBeMadeAgain) {
  ChangeCompany* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  const auto acme = s->companyList->findItems("Acme", Qt::MatchExactly);
  ASSERT_EQ(acme.size(), 1);
  {
    qv::test::WriteLock other(file("QvLast.MDB"));
    ASSERT_TRUE(other.held());
    prompter_.clear();
    s->companyList->setCurrentItem(acme.first());
    processDeletes();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().endsWith("The company was not changed."))
        << messages().first().toStdString();
  }
  ASSERT_TRUE(Screens::isLoaded<ChangeCompany>());
  EXPECT_TRUE(s->companyList->selectedItems().isEmpty());
  EXPECT_EQ(lastPath(), "Sample Farm");
  EXPECT_EQ(qv::shell::CompanyContext::current().company(), "Sample Farm");
  EXPECT_FALSE(ended());

  s->companyList->setCurrentItem(acme.first());
  processDeletes();
  EXPECT_EQ(lastPath(), "Acme");
  EXPECT_FALSE(Screens::isLoaded<ChangeCompany>());
}

}  // namespace
