// The program folder's databases at the start, as a user meets them damaged: each is checked
// when the program starts, a damage is told by the file's name with what mends that file, and
// nothing is saved into it. A damaged QvLast.MDB (the current company and the data version) is
// offered a fresh copy, after which the menu works.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFileInfo>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FileChecks.h"
#include "platform/forms/Screens.h"
#include "shell/CompanyOpening.h"
#include "shell/screens/QvMenu.h"
#include "support/DamagedBooks.h"
#include "support/FileBytes.h"
#include "support/shell/ShellProgramFolder.h"
#include "shell_screens/MenuAtStart.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::db::Database;
using qv::forms::Answer;
using qv::forms::Screens;
using qv::shell::QvMenu;

// The program folder's databases that the installation ships beside those ShellProgramFolder
// installs.
constexpr const char* kAlsoShipped[] = {
    "QvTaxDescriptions.MDB", "QvTaxUpdates.MDB",        "QvBudget.MDB",
    "H2AHours.MDB",          "H2EmployeePayReport.MDB", "QvFlags.mdb"};

class ProgramFolderChecksTest : public ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    installEmptySampleFarm();
    for (const char* name : kAlsoShipped) dir_.copyFromProgram(name);
    qv::shell::CompanyOpening::forget();
    for (const QvMenu::Button& b : QvMenu::buttons())
      QvMenu::replaceOpener(b.name, [] { return true; });
  }
  void TearDown() override {
    Screens::reset();
    restoreMenuOpeners();
    qv::db::FileChecks::forgetAll();
    ShellProgramFolder::TearDown();
  }
  static QvMenu* showMenu() { return qv::test::menuAsStarted(); }
  static std::set<QString> enabledButtons(const QvMenu& menu) {
    return qv::test::enabledButtons(menu);
  }
};

TEST_F(ProgramFolderChecksTest, EveryProgramFolderDatabaseIsCheckedAtTheStart) {
  QStringList names;
  for (const QString& file : qv::shell::CompanyOpening::programDatabases())
    names << QFileInfo(file).fileName();
  for (const char* wanted :
       {"QvDefault.MDB", "QvLast.MDB", "QvTaxDescriptions.MDB", "QvTaxUpdates.MDB", "QvBudget.MDB",
        "PrinterLines.MDB", "QvFlags.mdb", "H2AHours.MDB", "H2EmployeePayReport.MDB",
        "CompanyDefault.MDB", "CompanyDefault2.MDB"})
    EXPECT_TRUE(names.contains(QString::fromLatin1(wanted))) << wanted;
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// A table page and an index page of every database of the program folder but QvLast.MDB (below):
// told at the start by name with what mends it, the menu up, and every write refused.
TEST_F(ProgramFolderChecksTest, ADamagedProgramFolderDatabaseIsToldAtTheStartAndTakesNoSave) {
  const QStringList files = qv::shell::CompanyOpening::programDatabases();
  for (const QString& file : files) {
    const std::string name = QFileInfo(file).fileName().toStdString();
    if (name == "QvLast.MDB") continue;
    const std::string path = file.toStdString();
    const std::string whole = fileBytes(path);
    for (const long long page : {kFirstTablePage, kFirstIndexPage}) {
      SCOPED_TRACE(name + (page == kFirstTablePage ? ", a table page" : ", an index page"));
      Screens::reset();
      prompter_.clear();
      qv::db::FileChecks::forgetAll();
      qv::shell::CompanyOpening::forget();
      garblePage(path, page);
      const std::string damaged = fileBytes(path);

      QvMenu* menu = showMenu();
      ASSERT_NE(menu, nullptr);
      EXPECT_TRUE(menu->isVisible());
      ASSERT_EQ(messages().size(), 1) << messages().join('|').toStdString();
      const QString told = messages().at(0);
      EXPECT_TRUE(told.startsWith(QString::fromStdString(
          "The file " + name + " in the program folder is damaged (the database engine reports: ")))
          << told.toStdString();
      EXPECT_TRUE(told.contains(QStringLiteral(
          "choose Repair and Compact Databases and there Repair and Compact Default Accounts")))
          << told.toStdString();
      EXPECT_TRUE(told.contains(QStringLiteral("!Program_Files_Backup")));
      if (name == "QvTaxDescriptions.MDB") {
        EXPECT_TRUE(told.contains(QStringLiteral("is lost with it"))) << told.toStdString();
      }
      // The company's screens stay open to the user.
      EXPECT_EQ(enabledButtons(*menu).size(), 24u);

      // A save into it, as any screen would make one, is refused with the same words.
      try {
        auto db = Database::open(path);
        qv::db::TransactionGuard guard(*db);
        db->execute("Create Table Scratch (Name Text(10))");
        guard.commit();
        ADD_FAILURE() << "saved";
      } catch (const qv::db::DbError& e) {
        EXPECT_EQ(e.number(), qv::db::err::NotADatabase);
        EXPECT_EQ(QString::fromStdString(e.description()), told);
      }
      EXPECT_TRUE(fileBytes(path) == damaged) << "the file was written";
      std::ofstream(path, std::ios::binary | std::ios::trunc) << whole;
    }
  }
}

// The start offers a fresh copy of a damaged QvLast.MDB; taken, the menu works, on the company
// the damaged file still names when it can be read, else on Sample Farm.
TEST_F(ProgramFolderChecksTest, ADamagedQvLastIsMendedByItsFreshCopyAndTheMenuWorks) {
  makeCompany("Green Acres");
  const std::string last = file("QvLast.MDB");
  const struct {
    const char* name;
    long long page;
    const char* company;
  } cases[] = {
      {"an index page, the company still readable", kFirstIndexPage, "Green Acres"},
      {"the table page, nothing readable", kFirstTablePage, "Sample Farm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screens::reset();
    prompter_.clear();
    qv::db::FileChecks::forgetAll();
    qv::shell::CompanyOpening::forget();
    fs::remove(last + ".damaged");
    setLastPath(std::string("Green Acres"));
    garblePage(last, c.page);
    const std::string damaged = fileBytes(last);

    prompter_.queueAnswer(Answer::Yes);
    QvMenu* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(ended());
    ASSERT_GE(messages().size(), 1);
    const QString asked = messages().at(0);
    EXPECT_TRUE(asked.startsWith(QStringLiteral(
        "The file QvLast.MDB in the program folder is damaged (the database engine reports: ")))
        << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("Put the fresh copy in place now?")));
    EXPECT_TRUE(
        asked.contains(QString::fromLatin1(c.company) + QStringLiteral(" as the current company")))
        << asked.toStdString();
    EXPECT_EQ(messages().size(), 1) << messages().join('|').toStdString();
    EXPECT_EQ(menu->windowTitle(), QStringLiteral("Menu for ") + QString::fromLatin1(c.company));
    EXPECT_EQ(enabledButtons(*menu).size(), 24u);
    EXPECT_EQ(qv::test::quickCheckOf(last), "ok");
    EXPECT_TRUE(fileBytes(last + ".damaged") == damaged);
    // QvLast.MDB takes writes again: a change of company lands.
    EXPECT_NO_THROW(qv::shell::MenuStartUp::writeLastPath(QStringLiteral("Sample Farm")));
  }
}

// Refused, the offer leaves the damaged file alone and the start says once what mends it.
TEST_F(ProgramFolderChecksTest, ADamagedQvLastKeptAsItIsIsToldOnce) {
  const std::string last = file("QvLast.MDB");
  garblePage(last, kFirstTablePage);
  const std::string damaged = fileBytes(last);
  prompter_.queueAnswer(Answer::No);
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(ended());
  ASSERT_EQ(messages().size(), 1) << messages().join('|').toStdString();
  EXPECT_TRUE(messages().at(0).contains(QStringLiteral("!Program_Files_Backup")));
  EXPECT_TRUE(fileBytes(last) == damaged);
}

}  // namespace
}  // namespace qv::test
