// New Set when something goes wrong: a template missing or damaged, the register damaged, a
// database step failing in a save or a delete, a folder another program holds or that can not
// be removed, a create or a delete cut short. Nothing is left half-made, and what failed is told.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "books/CompanyRegister.h"
#include "books/screens/NewSet.h"
#include "books_screens/NewSetFixture.h"
#include "platform/db/FileChecks.h"
#include "platform/db/StepFault.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "shell/CompanyOpening.h"
#include "shell/screens/QvMenu.h"
#include "support/DamagedBooks.h"
#include "support/FileBytes.h"
#include "support/FileStepChild.h"
#include "support/OtherProgram.h"

namespace {

namespace fs = std::filesystem;
using qv::books::NewSet;
using qv::forms::Answer;
using qv::forms::Screens;
using qv::shell::QvMenu;
using qv::test::fileBytes;
using qv::test::NewSetTest;
using qv::test::processDeletes;

TEST_F(NewSetTest, AFailedCopyLeavesNoHalfMadeCompany) {
  fs::remove(dir_.path() / "CompanyDefault2.MDB");
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  const auto before = entries();
  s->addButton->click();
  s->companyBox->setText("Broken Farm");
  s->updateButton->click();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith("Company Can Not Be Created\r"))
      << messages()[0].toStdString();
  EXPECT_EQ(entries(), before);  // neither the folder nor a work folder
  EXPECT_EQ(registerNames(), std::vector<std::string>{"Sample Farm"});
  EXPECT_EQ(lastPath(), "Sample Farm");
  EXPECT_TRUE(s->addingCompany());
}

// A database step failing in the save of a new company: the failure is told, no company and
// no row is left of it, the entry stays as typed and Update then saves it.
TEST_F(NewSetTest, AFailedSaveIsToldAndTheEntryCanBeSavedAgain) {
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  s->addButton->click();
  s->companyBox->setText("Green Acres");
  s->setBoxText("tCity", "Ames");
  // The register's own write fails (steps: the Last Path read, the two transactions begun).
  qv::db::StepFault::failStep(4);
  s->updateButton->click();
  qv::db::StepFault::disarm();
  ASSERT_TRUE(qv::db::StepFault::fired());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages().at(0).startsWith("Run-time error '3000':\r\r"))
      << messages().at(0).toStdString();
  EXPECT_EQ(entries().count("Green Acres"), 0u);
  EXPECT_EQ(registerNames(), (std::vector<std::string>{"Sample Farm"}));
  EXPECT_EQ(lastPath(), "Sample Farm");
  // The entry is open as typed, not left under the notice of a save.
  EXPECT_TRUE(s->addingCompany());
  EXPECT_EQ(s->companyBox->text(), "Green Acres");
  EXPECT_EQ(s->boxText("tCity"), "Ames");
  EXPECT_TRUE(s->updateButton->isEnabled());
  EXPECT_FALSE(s->statusLabel->isVisible());

  prompter_.clear();
  s->updateButton->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  EXPECT_EQ(entries().count("Green Acres"), 1u);
  EXPECT_EQ(registerField("Green Acres", "City").toString(), "Ames");
  EXPECT_EQ(lastPath(), "Green Acres");
  EXPECT_FALSE(s->addingCompany());
}

// The register's write failing after the folder went: the failure is told with what was
// done, the notice goes, and the row leaves the register at the next opening.
TEST_F(NewSetTest, ARegisterFailingAfterTheFolderWentLosesTheRowAtTheNextOpening) {
  fs::create_directories(dir_.path() / "Empty Co");
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  choose(s->companyList, "Empty Co");
  prompter_.queueAnswer(Answer::Yes);
  qv::db::StepFault::failStep(1);
  s->deleteButton->click();
  qv::db::StepFault::disarm();
  ASSERT_TRUE(qv::db::StepFault::fired());
  EXPECT_EQ(prompter_.last().text.toStdString(),
            "Error Number 3000 - Injected failure of database step 1.\rThe Company named Empty "
            "Co was deleted.  It leaves the company register the next time this screen is "
            "opened.");
  EXPECT_FALSE(fs::exists(dir_.path() / "Empty Co"));
  EXPECT_FALSE(s->statusLabel->isVisible());
  EXPECT_EQ(registerNames(), (std::vector<std::string>{"Sample Farm", "Empty Co"}));
  s->exitButton->click();
  processDeletes();
  s = openFromMenu();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(registerNames(), std::vector<std::string>{"Sample Farm"});
}

TEST_F(NewSetTest, AFolderThatCanNotBeRemovedKeepsItsRow) {
  makeCompany("Acme");
  fs::create_directories(dir_.path() / "Acme" / "Payroll");
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  choose(s->companyList, "Acme");
  prompter_.queueAnswer(Answer::Yes);
  prompter_.queueAnswer(Answer::Yes);
  s->deleteButton->click();
  ASSERT_EQ(prompter_.prompts().size(), 3u);
  EXPECT_TRUE(prompter_.last().text.startsWith("The Company named Acme could not be deleted."));
  EXPECT_TRUE(fs::is_directory(dir_.path() / "Acme" / "Payroll"));
  // Nothing of it was deleted: the company keeps its books.
  EXPECT_TRUE(fs::exists(dir_.path() / "Acme" / "CompanyDefault.MDB"));
  EXPECT_EQ(registerNames(), (std::vector<std::string>{"Sample Farm", "Acme"}));
  EXPECT_FALSE(s->statusLabel->isVisible());
}

TEST_F(NewSetTest, ACompanyAnotherProgramHasOpenIsNotDeleted) {
  makeCompany("Acme");
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  for (const auto mode :
       {qv::files::FolderLock::Mode::Shared, qv::files::FolderLock::Mode::Exclusive}) {
    qv::test::OtherProgram other((dir_.path() / "Acme").string(), mode);
    ASSERT_TRUE(other.took());
    prompter_.clear();
    choose(s->companyList, "Acme");
    prompter_.queueAnswer(Answer::Yes);
    prompter_.queueAnswer(Answer::Yes);
    s->deleteButton->click();
    EXPECT_TRUE(prompter_.last().text.startsWith("The Company named Acme could not be deleted."))
        << prompter_.last().text.toStdString();
    EXPECT_TRUE(prompter_.last().text.contains("in use by another program"));
    EXPECT_EQ(entries("Acme"),
              (std::set<std::string>{"CompanyDefault.MDB", "CompanyDefault2.MDB"}));
    EXPECT_EQ(registerNames(), (std::vector<std::string>{"Sample Farm", "Acme"}));
  }
}

// A company made or deleted under a hidden name while another start of the program runs: the
// start leaves the work folder of the run at work (stalled at a step, holding it), which then
// ends well; the work folder of a run killed at the same step goes with the next start.
TEST_F(NewSetTest, AStartLeavesACreateOrDeleteAtWorkAloneAndRemovesOneCutShort) {
  const auto workFolders = [this] {
    std::set<std::string> work;
    for (const std::string& e : entries())
      if (e.rfind(".new-company-", 0) == 0 || e.rfind(".deleted-company-", 0) == 0) work.insert(e);
    return work;
  };
  const auto folderOf = [this](const char* company) { return exists(company); };
  struct Case {
    const char* what;
    const char* company;
    // The second template's rename (the folder's hold and the first rename come before it);
    // the first of the files' removals.
    long step;
    bool create;
  };
  for (const Case c : {Case{"create", "Acme", 3, true}, Case{"delete", "Acme", 1, false}}) {
    for (const bool killed : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (killed ? ", killed" : ", stalled"));
      if (!c.create) makeCompany(c.company);
      const QString name = QString::fromLatin1(c.company);
      const std::function<void()> work = [&] {
        if (c.create)
          qv::books::CompanyRegister::createCompanyFolder(name);
        else
          qv::books::CompanyRegister::removeCompanyFolder(name, true);
      };
      if (killed) {
        ASSERT_TRUE(qv::test::killedAtFileStep(c.step, work));
        ASSERT_EQ(workFolders().size(), 1u);
        ASSERT_TRUE(runStartUp().has_value()) << messages().join(u'|').toStdString();
        EXPECT_TRUE(workFolders().empty());
        EXPECT_FALSE(folderOf(c.company));
        continue;
      }
      qv::test::StoppedAtFileStep atWork(c.step, work);
      ASSERT_TRUE(atWork.stopped());
      const auto held = workFolders();
      ASSERT_EQ(held.size(), 1u);
      ASSERT_TRUE(runStartUp().has_value()) << messages().join(u'|').toStdString();
      EXPECT_EQ(workFolders(), held);
      EXPECT_TRUE(atWork.resume());
      EXPECT_TRUE(workFolders().empty());
      if (c.create)
        EXPECT_EQ(entries(c.company),
                  (std::set<std::string>{"CompanyDefault.MDB", "CompanyDefault2.MDB"}));
      else
        EXPECT_FALSE(folderOf(c.company));
      fs::remove_all(dir_.path() / c.company);
    }
  }
}

// The register found damaged at the start (a page of garbage on an index of QvDefault.MDB, the
// register itself still readable): New Set, whose opening brings the register in step with the
// folders, is refused with the damage told, and nothing of a company is written, neither into
// the register nor a folder nor QvLast.MDB; the menu stays.
TEST_F(NewSetTest, NewSetIsRefusedWhileTheRegisterIsDamaged) {
  qv::shell::CompanyOpening::forget();
  const std::string reg = file("QvDefault.MDB");
  qv::test::garblePage(reg, qv::test::kFirstIndexPage);
  const std::string damaged = fileBytes(reg);
  const auto before = entries();
  NewSet* s = openFromMenu();
  EXPECT_EQ(s, nullptr);
  EXPECT_FALSE(ended());
  ASSERT_EQ(messages().size(), 2) << messages().join("|").toStdString();
  for (const QString& told : messages())
    EXPECT_TRUE(told.startsWith("The file QvDefault.MDB in the program folder is damaged"))
        << told.toStdString();
  EXPECT_TRUE(Screens::get<QvMenu>().isVisible());
  EXPECT_EQ(entries(), before);
  EXPECT_TRUE(fileBytes(reg) == damaged) << "the register was written";
  EXPECT_EQ(lastPath(), "Sample Farm");
  qv::db::FileChecks::forgetAll();
}

// A new-company template damaged on a table's page or an index's, told at the start or damaged
// since: New Set makes no company of it, names the file with what mends it, and leaves nothing
// behind (no folder, no register row, the current company as it was); the entry stays open.
TEST_F(NewSetTest, ADamagedTemplateMakesNoCompany) {
  for (const char* name : {"CompanyDefault.MDB", "CompanyDefault2.MDB"}) {
    for (const long long page : {qv::test::kFirstTablePage, qv::test::kFirstIndexPage}) {
      for (const bool toldAtTheStart : {true, false}) {
        SCOPED_TRACE(std::string(name) +
                     (page == qv::test::kFirstTablePage ? ", a table page" : ", an index page") +
                     (toldAtTheStart ? ", told at the start" : ", damaged since"));
        Screens::reset();
        prompter_.clear();
        qv::db::FileChecks::forgetAll();
        const std::string templ = file(name);
        const std::string whole = fileBytes(templ);
        if (!toldAtTheStart) {
          qv::db::FileChecks::start({templ});
          ASSERT_TRUE(qv::db::FileChecks::waitFor({templ}, 60000));
        }
        qv::test::garblePage(templ, page);
        if (toldAtTheStart) {
          qv::db::FileChecks::start({templ});
          ASSERT_TRUE(qv::db::FileChecks::waitFor({templ}, 60000));
        }
        NewSet* s = openFromMenu();
        ASSERT_NE(s, nullptr);
        const auto before = entries();
        const qsizetype toldBefore = messages().size();  // the damage the start found, told
        s->addButton->click();
        s->companyBox->setText("New Farm");
        s->updateButton->click();
        ASSERT_EQ(messages().size(), toldBefore + 1) << messages().join("|").toStdString();
        const QString told = messages().last();
        EXPECT_TRUE(told.startsWith(QStringLiteral("Company Can Not Be Created\rThe file ") + name +
                                    QStringLiteral(" in the program folder is damaged")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral(
            "choose Repair and Compact Databases and there Repair and Compact Default Accounts")))
            << told.toStdString();
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(registerNames(), std::vector<std::string>{"Sample Farm"});
        EXPECT_EQ(lastPath(), "Sample Farm");
        EXPECT_TRUE(s->addingCompany());
        s->cancelButton->click();
        std::ofstream(templ, std::ios::binary | std::ios::trunc) << whole;
      }
    }
  }
  qv::db::FileChecks::forgetAll();
}

// The register's file (QvDefault.MDB) found whole at the start, then its tax forms damaged
// while the program is up: New Set, whose opening writes the register, is refused with the
// damage told, the file is not written and no company is made.
TEST_F(NewSetTest, TheRegistersFileDamagedAfterTheStartTakesNoWrite) {
  qv::shell::CompanyOpening::forget();
  const std::string reg = file("QvDefault.MDB");
  QvMenu& menu = Screens::get<QvMenu>();
  menu.showForm();  // the program folder looked at and checked, as at the start
  ASSERT_TRUE(qv::db::FileChecks::waitFor({reg}, 60000));
  ASSERT_FALSE(qv::db::FileChecks::problemOf(reg));
  ASSERT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  qv::test::garblePage(reg, qv::test::rootPageOf(reg, "Tax Forms"));
  const std::string damaged = fileBytes(reg);
  const auto before = entries();
  menu.button(QStringLiteral("Command4"))->click();
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<NewSet>());
  EXPECT_FALSE(ended());
  ASSERT_EQ(messages().size(), 1) << messages().join("|").toStdString();
  EXPECT_TRUE(
      messages().at(0).startsWith("The file QvDefault.MDB in the program folder is damaged"))
      << messages().join("|").toStdString();
  EXPECT_TRUE(messages().at(0).contains("Repair and Compact Default Accounts"));
  EXPECT_TRUE(Screens::get<QvMenu>().isVisible());
  EXPECT_EQ(entries(), before);
  EXPECT_TRUE(fileBytes(reg) == damaged) << "the register was written";
  EXPECT_EQ(lastPath(), "Sample Farm");
  qv::db::FileChecks::forgetAll();
}

}  // namespace
