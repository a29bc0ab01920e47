/*
 * Works the screens that update, verify and inspect company books through their own controls. A
 * test finds a button or list by its object name, queues the answers to the questions to come,
 * clicks, and then checks the lists, the prompts and the rows in the databases. The answers must
 * be queued before the click, because the work is over when the click returns. Tests of a failing
 * database step first count the steps on a trial run, then set the failure at a place worked out
 * from that count.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "platform/db/Recordset.h"
#include "platform/db/StepFault.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Screens.h"
#include "shell/screens/QvMenu.h"
#include "support/FaultLoop.h"
#include "support/shell/ShellProgramFolder.h"
#include "upkeep/DatabaseUpdate.h"
#include "upkeep/DatabaseVerification.h"
#include "upkeep/screens/FixDataBase.h"
#include "upkeep/screens/VerifyForm.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qv::test {
namespace {

using qv::db::StepFault;
using qv::forms::Answer;
using qv::forms::ListBox;
using qv::forms::Screens;
using qv::upkeep::FixDataBase;

class FixDataBaseTest : public ShellProgramFolder {
 protected:
  // The base class goes first, as it provides the folder the other calls fill. The recorded
  // version, 1.01.00, is the old one that version() must still return wherever the update does not
  // go through.
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    dir_.copyFromProgram("CompanyPayroll.MDB");
    setLastPath(std::string("Sample Farm"), std::string("1.01.00"));
    qv::upkeep::registerUpkeepScreens();
  }
  // The screens are closed before the base class takes its folder down.
  void TearDown() override {
    Screens::reset();
    restoreMenuOpeners();
    ShellProgramFolder::TearDown();
  }
  // Opens the file anew at each call, so it reads what is recorded there and not what a screen
  // holds.
  std::string version() {
    auto rs = open("QvLast.MDB")->openRecordset("Last Path");
    return rs->field("DataBaseVersion").toString();
  }
  // Finds a control by object name and type; the result is null if no child matches both.
  template <class W>
  static W* child(QWidget& screen, const char* name) {
    return screen.findChild<W*>(QString::fromLatin1(name));
  }
};

TEST_F(FixDataBaseTest, ListsEveryFolderNotUpdated) {
  makeCompany("Another Farm");
  // The screen is never shown here: its lists must be filled by the time get() returns.
  auto& screen = Screens::get<FixDataBase>();
  auto* folders = child<ListBox>(screen, "List1");
  auto* states = child<ListBox>(screen, "List2");
  ASSERT_EQ(folders->ListCount(), 2);
  EXPECT_EQ(folders->List(0), "Another Farm");
  // The two lists run side by side: row 1 of List2 is the state of the company in row 1 of List1.
  EXPECT_EQ(states->List(1), "Not Updated");
  EXPECT_EQ(folders->ListIndex(), 0);
  EXPECT_TRUE(child<QLabel>(screen, "Label1")->isHidden());
  EXPECT_EQ(child<QLabel>(screen, "Label4")->text(), FixDataBase::advice());
}

TEST_F(FixDataBaseTest, YesToTheBackupQuestionChangesNothing) {
  auto& screen = Screens::get<FixDataBase>();
  screen.showForm();
  // Yes means that the user still has to make a backup, so the update must not start.
  prompter_.queueAnswer(Answer::Yes);
  child<QPushButton>(screen, "Command1")->click();
  EXPECT_EQ(prompter_.prompts().at(0).text, "Do you need to backup before you continue ?");
  EXPECT_EQ(version(), "1.01.00");
  EXPECT_EQ(Screens::find<FixDataBase>(), nullptr);
  EXPECT_NE(Screens::find<qv::shell::QvMenu>(), nullptr);
}

TEST_F(FixDataBaseTest, UpdateRecordsTheVersionAndReturnsToTheMenu) {
  auto& screen = Screens::get<FixDataBase>();
  screen.showForm();
  auto* states = child<ListBox>(screen, "List2");
  prompter_.queueAnswer(Answer::No);
  child<QPushButton>(screen, "Command1")->click();
  EXPECT_EQ(states->List(0), "Updated");
  EXPECT_EQ(version(), "1.02.01");
  EXPECT_EQ(Screens::find<FixDataBase>(), nullptr);
  ASSERT_NE(Screens::find<qv::shell::QvMenu>(), nullptr);
  // The sample's books keep their figures: the update only adds and corrects.
  auto rs =
      open("Sample Farm/CompanyDefault.MDB")->openRecordset("Select count(*) as n from Records");
  EXPECT_GT(rs->field("n").toInt(), 0);
}

// A company the update cannot make whole stays "Not Updated", the user is told why, and the
// menu that comes back is still locked down.
TEST_F(FixDataBaseTest, ACompanyThatCannotBeMadeWholeStaysNotUpdatedWithTheReason) {
  // The payroll file goes from the program folder and from the company's own, so that no copy is
  // left to complete the company with.
  std::filesystem::remove(dir_.path() / "CompanyPayroll.MDB");
  std::filesystem::remove(dir_.path() / "Sample Farm" / "CompanyPayroll.MDB");
  auto& screen = Screens::get<FixDataBase>();
  screen.showForm();
  auto* states = child<ListBox>(screen, "List2");
  prompter_.queueAnswer(Answer::No);
  child<QPushButton>(screen, "Command1")->click();
  EXPECT_EQ(states->List(0), "Not Updated");
  EXPECT_EQ(version(), "1.01.00");
  bool told = false;
  for (const auto& p : prompter_.prompts())
    told = told || (p.text.contains("Sample Farm") && p.text.contains("CompanyPayroll.MDB"));
  EXPECT_TRUE(told);
  auto* menu = Screens::find<qv::shell::QvMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->findChild<QPushButton*>("Command5")->isEnabled());
}

// A step failing inside the sample's books: the screen tells it, the company stays as it was,
// the version is not recorded, and the update run again goes through.
TEST_F(FixDataBaseTest, AFailedStepIsToldAndTheUpdateRunsAgain) {
  namespace fs = std::filesystem;
  // The test runs in three parts: a trial run to count steps, a run through the screen that fails
  // inside the sample's update, and a last run that must succeed.
  const fs::path books = file("Sample Farm/CompanyDefault.MDB");
  const fs::path kept = file("kept.MDB");
  fs::copy_file(books, kept);
  // Where the sample's own transaction begins, counted on a run whose work is then undone.
  long sampleStarts = 0;
  {
    qv::upkeep::DatabaseUpdate::Progress progress;
    // The label is announced as work on the sample begins, so the count read at that moment is the
    // number of steps taken before it.
    progress.label = [&](const QString& label) {
      if (label == QStringLiteral("Updating Sample Farm")) sampleStarts = StepFault::steps();
    };
    // These are saved with ".kept" added to their names and, like the books, put back after the
    // trial. Otherwise the screen below would start from a folder already updated.
    const auto copies = {"QvDefault.MDB", "CompanyDefault.MDB", "QvLast.MDB",
                         "Sample Farm/CompanyDefault2.MDB"};
    for (const char* f : copies) fs::copy_file(file(f), file(std::string(f) + ".kept"));
    // A step number far beyond the run's length, so that the trial goes through without a failure.
    StepFault::failStep(1000000);
    qv::upkeep::DatabaseUpdate::run({QStringLiteral("Sample Farm")}, progress);
    StepFault::disarm();
    for (const char* f : copies)
      fs::copy_file(file(std::string(f) + ".kept"), file(f), fs::copy_options::overwrite_existing);
    fs::copy_file(kept, books, fs::copy_options::overwrite_existing);
  }
  // Still 0 if the label was never announced; the failure would then be set at step 5, outside the
  // sample's work.
  ASSERT_GT(sampleStarts, 0);
  // The books as the menu's start-up leaves them, which the screen goes back to.
  Screens::get<qv::shell::QvMenu>().showForm();
  auto ledger = [&] { return imageOf(*open("Sample Farm/CompanyDefault.MDB")); };
  // Taken after the menu has been shown, so that changes made by its start-up are not taken for
  // traces of the failed update.
  const FileImage before = ledger();

  auto& screen = Screens::get<FixDataBase>();
  screen.showForm();
  prompter_.queueAnswer(Answer::No);
  // Set just before the click, as the trial set it just before its run, so that the counts line
  // up. If the sample began after 40 steps, step 45 would fail.
  StepFault::failStep(sampleStarts + 5);
  child<QPushButton>(screen, "Command1")->click();
  StepFault::disarm();
  // Without this, a failure that never came about would show only as puzzling mismatches further
  // down.
  ASSERT_TRUE(StepFault::fired());
  bool told = false;
  // The heading and the reason for the sample must stand in the same message.
  for (const QString& m : messages())
    if (m.startsWith(QStringLiteral("The update could not bring every company up to date:")) &&
        m.contains(QStringLiteral("Sample Farm: Injected failure of database step")))
      told = true;
  EXPECT_TRUE(told) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(version(), "1.01.00");
  EXPECT_TRUE(ledger() == before);
  ASSERT_NE(Screens::find<qv::shell::QvMenu>(), nullptr);

  // The update from the menu again: it goes through.
  prompter_.clear();
  auto& again = Screens::get<FixDataBase>();
  again.showForm();
  // The failed company is offered again, which follows from its version not having been recorded.
  EXPECT_EQ(child<ListBox>(again, "List2")->List(0), "Not Updated");
  prompter_.queueAnswer(Answer::No);
  child<QPushButton>(again, "Command1")->click();
  EXPECT_EQ(version(), "1.02.01");
}

TEST_F(FixDataBaseTest, WindowBoxGoesBackToTheMenu) {
  auto& screen = Screens::get<FixDataBase>();
  screen.showForm();
  // Closing the window must end like the button does, at the menu, but without an update.
  screen.close();
  EXPECT_NE(Screens::find<qv::shell::QvMenu>(), nullptr);
  EXPECT_EQ(version(), "1.01.00");
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

using qv::forms::Answer;
using qv::forms::ListBox;
using qv::forms::Screens;

// Set up like FixDataBaseTest, but with no version recorded and no payroll file copied, as none of
// these tests looks at them.
class UpkeepCheckScreensTest : public ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    setLastPath(std::string("Sample Farm"));
    qv::upkeep::registerUpkeepScreens();
  }
  void TearDown() override {
    Screens::reset();
    restoreMenuOpeners();
    ShellProgramFolder::TearDown();
  }
  template <class W>
  static W* child(QWidget& screen, const char* name) {
    return screen.findChild<W*>(QString::fromLatin1(name));
  }
};

TEST_F(UpkeepCheckScreensTest, VerifyAsksBeforeItRepairs) {
  // A header without lines is damage that only a check of the entire database finds.
  open("Sample Farm/CompanyDefault.MDB")
      ->execute("Insert Into Details ([Transaction], Type) Values (9901, 'Purchases')");
  auto& screen = Screens::get<qv::upkeep::VerifyForm>();
  screen.showForm();
  EXPECT_EQ(screen.windowTitle(), "Sample Farm - Verify Database");
  prompter_.queueAnswer(Answer::No);  // the entire database
  prompter_.queueAnswer(Answer::No);  // keep nothing
  child<QPushButton>(screen, "cVerify")->click();
  // Prompt 0 asks how much to verify; prompt 1 lists the repairs and asks whether to keep them.
  EXPECT_TRUE(prompter_.prompts().at(1).text.contains("Transaction 9901 (Purchases) has no lines"));
  auto rs = open("Sample Farm/CompanyDefault.MDB")
                ->openRecordset("Select count(*) as n from Details where [Transaction] = 9901");
  EXPECT_EQ(rs->field("n").toInt(), 1);
  EXPECT_NE(Screens::find<qv::shell::QvMenu>(), nullptr);
}

// A database step failing as the repairs are kept: the failure is told, the books keep
// every row, the screen is back at rest, and Verify then makes the repairs.
TEST_F(UpkeepCheckScreensTest, AFailedRepairIsToldAndVerifyRunsAgain) {
  using qv::db::StepFault;
  auto books = open("Sample Farm/CompanyDefault.MDB");
  for (int t : {9901, 9902})
    books->execute("Insert Into Details ([Transaction], Type) Values (?, 'Purchases')", {t});
  // Counts both planted headers: 2 means nothing was repaired and 0 that all was, so a repair kept
  // by half would show as 1.
  auto left = [&] {
    return books->openRecordset("Select count(*) as n from Details where [Transaction] >= 9901")
        ->field("n")
        .toInt();
  };
  // The steps the verification takes before it asks, on a run that keeps nothing.
  long asked = 0;
  StepFault::failStep(1000000);
  // Runs with the same scope as the screen after the first No, so that both take the same steps up
  // to the question. It answers false, which leaves the damage for the screen to find.
  qv::upkeep::DatabaseVerification::run(*books, false, [&](const QStringList&) {
    // Read inside the callback, at the moment of the question, before any step that follows the
    // answer.
    asked = StepFault::steps();
    return false;
  });
  StepFault::disarm();
  ASSERT_GT(asked, 0);

  auto& screen = Screens::get<qv::upkeep::VerifyForm>();
  screen.showForm();
  prompter_.queueAnswer(Answer::No);   // the entire database
  prompter_.queueAnswer(Answer::Yes);  // make the repairs
  // The repairs are made before the question and kept by the commit after it: that fails.
  StepFault::failStep(asked + 1);
  child<QPushButton>(screen, "cVerify")->click();
  StepFault::disarm();
  ASSERT_TRUE(StepFault::fired());
  EXPECT_TRUE(messages().last().startsWith(QStringLiteral("Run-time error '3000':\r\r")))
      << messages().last().toStdString();
  EXPECT_EQ(left(), 2);
  EXPECT_FALSE(child<QLabel>(screen, "Label3")->isVisible());
  EXPECT_EQ(qv::forms::mousePointer(), qv::forms::MousePointer::Default);
  // The very same screen must still be open, not the menu, as the test goes on to click its button
  // again.
  ASSERT_EQ(Screens::find<qv::upkeep::VerifyForm>(), &screen);

  // Empties the prompter before the answers for the second try are queued.
  prompter_.clear();
  prompter_.queueAnswer(Answer::No);
  prompter_.queueAnswer(Answer::Yes);
  child<QPushButton>(screen, "cVerify")->click();
  EXPECT_EQ(left(), 0);
}

TEST_F(UpkeepCheckScreensTest, CheckListsEveryFolderAndRefusesOnesWithoutBooks) {
  makeCompany("Empty Co");
  // A plain folder without books is listed too, and is refused only when it is inspected.
  std::filesystem::create_directories(dir_.path() / "NotACompany");
  auto& screen = Screens::get<qv::upkeep::CheckDBorCR>();
  screen.showForm();
  // Clicked before anything is selected, to get the first refusal.
  child<QPushButton>(screen, "cInspect")->click();
  EXPECT_EQ(prompter_.last().text, "You must select a Company to Inspect");
  auto* companies = child<ListBox>(screen, "List1");
  // Selected by name, so the test does not depend on the order of the list.
  for (int i = 0; i < companies->ListCount(); ++i)
    if (companies->List(i) == "NotACompany") companies->setListIndex(i);
  child<QPushButton>(screen, "cInspect")->click();
  EXPECT_TRUE(prompter_.last().text.contains("holds no books"));
  for (int i = 0; i < companies->ListCount(); ++i)
    if (companies->List(i) == "Sample Farm") companies->setListIndex(i);
  child<QPushButton>(screen, "cInspect")->click();
  // List2 holds the balanced transactions and List3 those out of balance; the sample has none of
  // the latter.
  EXPECT_GT(child<ListBox>(screen, "List2")->ListCount(), 0);
  EXPECT_EQ(child<ListBox>(screen, "List3")->ListCount(), 0);
}

// One cent out is out of balance however the cents are split over the lines, as the screen
// lists it.
TEST_F(UpkeepCheckScreensTest, CheckListsOneCentOutAsOutOfBalance) {
  auto books = open("Sample Farm/CompanyDefault.MDB");
  // The first two are one cent out: 60 + 39.99 is 99.99, and 1840.21 is 0.01 over. The third is
  // even, the fourth adds up to exactly 100 before any rounding, and the fifth is 0.005 over, less
  // than a cent.
  const struct {
    long number;
    const char* header;
    std::vector<const char*> lines;
  } cases[] = {{9801, "-100", {"60", "39.99"}},
               {9802, "-1840.20", {"1840.21"}},
               {9803, "-100", {"60", "40"}},
               {9804, "-100", {"33.335", "33.335", "33.33"}},
               {9805, "-100", {"60", "40.005"}}};
  for (const auto& c : cases) {
    books->execute(
        "Insert Into Details ([Transaction], Type, [Date], Entity, Account, DRorCR, "
        "Adjustment, AmountAdjustment) Values (" +
        std::to_string(c.number) + ", 'Purchases', #4/1/2025#, 'Cash', 'Cash', 'CR', " + "0, " +
        c.header + ")");
    int line = 0;
    for (const char* amount : c.lines)
      books->execute(
          "Insert Into Records ([Transaction], Line, Entity, Account, DBorCR, "
          "Adjustment, AmountAdjustment) Values (" +
          std::to_string(c.number) + ", " + std::to_string(++line) + ", 'Farm', 'Feed', 'DB', 0, " +
          amount + ")");
  }
  auto& screen = Screens::get<qv::upkeep::CheckDBorCR>();
  screen.showForm();
  auto* companies = child<ListBox>(screen, "List1");
  for (int i = 0; i < companies->ListCount(); ++i)
    if (companies->List(i) == "Sample Farm") companies->setListIndex(i);
  child<QPushButton>(screen, "cInspect")->click();
  // Tells whether a list has a row for the transaction; the spaces closing the prefix keep a
  // longer number from matching.
  auto listed = [&](const char* list, long number) {
    auto* box = child<ListBox>(screen, list);
    const QString prefix = QStringLiteral("Transaction   %1   ").arg(number);
    for (int i = 0; i < box->ListCount(); ++i)
      if (box->List(i).startsWith(prefix)) return true;
    return false;
  };
  EXPECT_TRUE(listed("List3", 9801));
  EXPECT_FALSE(listed("List2", 9801));
  EXPECT_TRUE(listed("List3", 9802));
  EXPECT_FALSE(listed("List2", 9802));
  EXPECT_TRUE(listed("List2", 9803));
  // Figures stored with fractions of a cent are summed as they stand.
  EXPECT_TRUE(listed("List2", 9804));
  EXPECT_TRUE(listed("List2", 9805));
  // Just the two planted ones: neither the sample's own transactions nor the other three cases may
  // appear here.
  EXPECT_EQ(child<ListBox>(screen, "List3")->ListCount(), 2);
}

}  // namespace
}  // namespace qv::test
