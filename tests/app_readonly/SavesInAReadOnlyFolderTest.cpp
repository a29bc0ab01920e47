// The saves of the program's screens into a company made read-only while the screen is open (its
// folder, or its folder and the files the save writes), as a user meets them: each save is
// refused in the words every read-only file is told with (which file, why, that nothing was saved
// into it, what to do) and what was not done, once; nothing escapes the screen, no file changes,
// and once the folder is writable again the same entry, still on the screen, saves.
//
// The test process may be root, whom no permission stops: each save runs in a child process as
// another user, who owns the folder. The screens are shown and drawn in the children alone (see
// the program's note in tests/CMakeLists.txt); a child that still hangs is ended by its alarm.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../../bench/BenchChild.h"
#include "payroll/batch/screens/TimeSheetAuto.h"
#include "payroll/batch/screens/TimeSheetAutoPay.h"
#include "payroll/employees/screens/Setups.h"
#include "payroll/setup/PayrollSettings.h"
#include "payroll/setup/screens/TaxTableSetup.h"
#include "platform/db/FileChecks.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "support/ChildAsOthers.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/app/ProgramSavesFolder.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::forms::Screens;

// Seconds a child may take before its alarm ends it.
constexpr unsigned kChildLimit = 120;

// The saves' company and screens, with the tax updates; the whole program folder belongs to the
// other user.
class SavesInAReadOnlyFolder : public ProgramSavesFolder {
 protected:
  void SetUp() override {
    ProgramSavesFolder::SetUp();
    dir_.copyFromProgram("QvTaxUpdates.MDB");
  }

  static void choose(qv::forms::ComboBox* box, const QString& item) {
    for (int i = 0; i < box->ListCount(); ++i)
      if (box->List(i) == item) return box->setListIndex(i);
    throw std::runtime_error("no item " + item.toStdString());
  }
  // Types into a box as the user does: into it, the keys, and out again by Tab.
  static void type(QWidget* box, const QString& text) {
    box->setFocus();
    if (auto* t = qobject_cast<qv::forms::TextBox*>(box)) t->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
  }

  // Jo Field's group time sheet of 3/13/2026: a day of field work.
  void storeJoFieldsSheet() const {
    storeJoFieldsDayOfFieldWork(file("Sample Farm/CompanyTimeSheet.MDB"), 3);
  }

  // A screen's save, as the user readies and makes it.
  struct Save {
    const char* screen;
    std::function<void()> ready;     // the screen opened and the entry typed
    std::function<void()> save;      // the button pressed (and the questions it asks answered)
    const char* folder;              // the folder of the files it writes ("" the program's)
    std::vector<const char*> files;  // what the save writes, in that folder
    const char* notDone;             // what the screen says after the file's words
    bool toldAlone = true;           // false: the run says besides what it did not do
  };
  std::vector<Save> saves();

  // The screens of the run before put away and the watch of their files stopped, before the
  // folder is laid out for the next run.
  static void putAwayScreens() {
    Screens::reset();
    processDeletes();
    qv::db::FileChecks::stopAll();
  }
  // Runs `work` in a child process as the other user, to whom the program folder is given
  // first; the child's alarm ends it should it hang, and `readOnly` is made writable by all
  // again after. What the child said, one "key=value" a line, into `seen` ("error=..." for what
  // was thrown); the test fails when the child did not end by itself or said an error.
  void runAsAnotherUser(const fs::path& readOnly, const std::function<void(std::string&)>& work,
                        std::map<std::string, std::string>& seen) {
    giveToAnotherUser(dir_.path());
    const qv::bench::ChildRun run = qv::bench::runInAChild([&]() -> std::string {
      ::alarm(kChildLimit);
      if (std::string why = asAnotherUser(); !why.empty()) return why;
      std::string said;
      try {
        work(said);
      } catch (const std::exception& e) {
        said += std::string("error=") + e.what() + "\n";
      } catch (...) {
        said += "error=something no exception of the library was thrown\n";
      }
      return said;
    });
    fs::permissions(readOnly, fs::perms::all);
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(WIFEXITED(run.status)) << "the child ended by signal " << run.status;
    seen = linesOf(run.said);
    ASSERT_FALSE(seen.count("error")) << seen.at("error");
  }
};

std::vector<SavesInAReadOnlyFolder::Save> SavesInAReadOnlyFolder::saves() {
  return {
      {"the paycheck",
       [] { readyJoFieldsPaycheck(); },
       savePaycheck,
       "Sample Farm",
       {"CompanyPayroll.MDB", "CompanyDefault.MDB"},
       "The paycheck was not saved."},
      {"a posted paycheck",
       [] { readyJoFieldsPaycheck(true); },
       savePaycheck,
       "Sample Farm",
       {"CompanyPayroll.MDB", "CompanyDefault.MDB"},
       "The paycheck was not saved."},
      {"an H-2A paycheck",
       [this] {
         dir_.copyFromProgram("H2AHours.MDB");
         dir_.copyFromProgram("H2EmployeePayReport.MDB");
         qv::payroll::PayrollSettings::writeH2AMode(
             QString::fromStdString(file("QvTaxDescriptions.MDB")), true);
         readyJoFieldsPaycheck(true);
       },
       savePaycheck,
       "Sample Farm",
       {"CompanyPayroll.MDB", "CompanyDefault.MDB", "H2AHours.MDB"},
       "The paycheck was not saved."},
      {"an employee",
       [] {
         openPayroll("Command3");
         auto& s = shown<qv::payroll::Setups>();
         if (!shownActive(&s)) throw std::runtime_error("not active");
         s.addButton->click();
         type(s.firstNameBox, QStringLiteral("ann"));
         type(s.lastNameBox, QStringLiteral("lee"));
       },
       [] { shown<qv::payroll::Setups>().updateButton->click(); },
       "Sample Farm",
       {"CompanyPayroll.MDB"},
       "The employee was not saved.  The stored employee is unchanged."},
      {"a tax table",
       [] {
         openPayroll("Command4");
         auto& s = shown<qv::payroll::TaxTableSetup>();
         if (!shownActive(&s)) throw std::runtime_error("not active");
         s.addButton->click();
         s.nameBox->setText(QStringLiteral("Read Only Test"));
         choose(s.typeBox, QStringLiteral("Medicare"));
         s.clickCell(1, qv::payroll::TaxTableSetup::TaxRate);
         s.cellEditor->selectAll();
         QTest::keyClicks(s.cellEditor, QStringLiteral("1.45"));
       },
       [] { shown<qv::payroll::TaxTableSetup>().updateButton->click(); },
       "",
       {"QvTaxDescriptions.MDB"},
       "The tax table was not saved."},
      {"a group time sheet",
       [this] {
         openPayroll("Command11");
         auto& s = shown<qv::payroll::TimeSheetAuto>();
         prompter_.queueText(QStringLiteral("031526"));
         s.dateList->setListIndex(0);
         s.employeeIdBox->setText(QStringLiteral("3"));
       },
       [] { shown<qv::payroll::TimeSheetAuto>().updateButton->click(); },
       "Sample Farm",
       {"CompanyTimeSheet.MDB"},
       "The time sheet was not saved."},
      {"a group time sheet deleted",
       [this] {
         press(mainMenu(), "Command18");
         storeJoFieldsSheet();
         press(shown<qv::payroll::QvPayrollMenu>(), "Command11");
         auto& s = shown<qv::payroll::TimeSheetAuto>();
         s.dateList->setListIndex(1);
         s.employeeIdBox->setText(QStringLiteral("3"));
       },
       [this] {
         prompter_.queueAnswer(qv::forms::Answer::Yes);
         shown<qv::payroll::TimeSheetAuto>().deleteButtons[1]->click();
       },
       "Sample Farm",
       {"CompanyTimeSheet.MDB"},
       "The time sheet was not deleted."},
      {"the group time sheets posted",
       [this] {
         press(mainMenu(), "Command18");
         storeJoFieldsSheet();
         press(shown<qv::payroll::QvPayrollMenu>(), "Command12");
       },
       [] {
         // A run refused leaves the date and its sheets to be chosen again.
         auto& s = shown<qv::payroll::TimeSheetAutoPay>();
         s.dateBox->setListIndex(0);
         s.accountBox->setListIndex(0);
         s.periodEndBox->clear();
         QTest::keyClicks(s.periodEndBox, QStringLiteral("031326"));
         s.firstCheckBox->setText(QStringLiteral("1001"));
         s.updateButton->click();
         s.processButton->click();
       },
       "Sample Farm",
       {"CompanyPayroll.MDB", "CompanyDefault.MDB", "CompanyTimeSheet.MDB"},
       "The paycheck was not saved.",
       false},
      {"an invoice",
       readyInvoice,
       saveInvoice,
       "Sample Farm",
       {"SimpleInvoice.MDB"},
       "The document was not saved."},
  };
}

TEST_F(SavesInAReadOnlyFolder, EachSaveIsRefusedInTheReadOnlyWordsAndSavesOnceWritable) {
  // The folder as set up, put back before each save.
  const TempDir kept;
  fs::copy(dir_.path(), kept.path(), fs::copy_options::recursive);
  for (const Save& save : saves()) {
    for (const bool filesToo : {false, true}) {
      SCOPED_TRACE(std::string(save.screen) + (filesToo ? ", its files read-only too" : ""));
      putAwayScreens();
      fs::remove_all(dir_.path());
      fs::copy(kept.path(), dir_.path(), fs::copy_options::recursive);
      const fs::path folder = dir_.path() / save.folder;
      const auto work = [&](std::string& said) {
        save.ready();
        std::vector<std::string> before;
        for (const char* f : save.files) before.push_back(fileBytes(folder / f));
        const qsizetype toldBefore = messages().size();
        fs::permissions(folder, fs::perms(0555));
        if (filesToo)
          for (const char* f : save.files) fs::permissions(folder / f, fs::perms(0444));
        save.save();
        // What was told, after the questions the save asks.
        QStringList told = messages().mid(toldBefore);
        told.removeIf([](const QString& m) { return m.endsWith(QLatin1Char('?')); });
        said += "told=" + oneLine(told.join(QLatin1Char('#'))) + "\n";
        said += "ended=" + std::to_string(ended()) + "\n";
        for (std::size_t i = 0; i < before.size(); ++i)
          if (fileBytes(folder / save.files[i]) != before[i])
            said += std::string("changed=") + save.files[i] + "\n";
        // Writable again: the entry still on the screen is saved.
        fs::permissions(folder, fs::perms(0755));
        for (const char* f : save.files) fs::permissions(folder / f, fs::perms(0644));
        const qsizetype toldThen = messages().size();
        save.save();
        said += "then=" + oneLine(messages().mid(toldThen).join(QLatin1Char('#'))) + "\n";
        if (fileBytes(folder / save.files[0]) != before[0]) said += "saved=1\n";
      };
      std::map<std::string, std::string> seen;
      ASSERT_NO_FATAL_FAILURE(runAsAnotherUser(folder, work, seen));
      EXPECT_EQ(seen.at("ended"), "0");
      EXPECT_FALSE(seen.count("changed")) << seen.at("changed") << " changed";
      // Told in the read-only words and what was not done, once (a posting run says besides
      // what it did not post); never as a bare error.
      const std::string told = seen.at("told");
      EXPECT_EQ(told.rfind("The program must write to the file ", 0), 0u) << told;
      EXPECT_NE(told.find("|Nothing was saved into it.  Make the folder and its files writable, or "
                          "copy the company to a writable disk; then open it again (Change "
                          "Company), or choose Exit.|" +
                          std::string(save.notDone)),
                std::string::npos)
          << told;
      if (save.toldAlone) {
        const std::string end = std::string("|") + save.notDone;
        EXPECT_TRUE(told.size() > end.size() &&
                    told.compare(told.size() - end.size(), end.size(), end) == 0)
            << told;
        EXPECT_EQ(told.find('#'), std::string::npos) << told;
      }
      EXPECT_EQ(told.find("Error"), std::string::npos) << told;
      EXPECT_TRUE(seen.count("saved")) << "not saved once writable: " << seen.at("then");
    }
  }
}

// The first opening of a subsystem copies its template into the company folder; a folder made
// read-only since the menu opened refuses the copy, which is told in the read-only words (never as
// a file not found), once; nothing is left in the folder, the menu stays, and once the folder is
// writable the same button opens the screen with its file made.
TEST_F(SavesInAReadOnlyFolder, AFirstOpeningIsRefusedInTheReadOnlyWords) {
  dir_.copyFromProgram("QvBudget.MDB");
  dir_.copyFromProgram("QvFlags.mdb");
  const fs::path company = dir_.path() / "Sample Farm";
  for (const Opening& o : firstOpenings()) {
    SCOPED_TRACE(o.file);
    putAwayScreens();
    fs::remove(company / o.file);
    const auto work = [&](std::string& said) {
      mainMenu();
      const qsizetype toldBefore = messages().size();
      std::vector<std::string> entries;
      for (const auto& e : fs::directory_iterator(company)) entries.push_back(e.path());
      fs::permissions(company, fs::perms(0555));
      press(mainMenu(), o.button);
      said += "told=" + oneLine(messages().mid(toldBefore).join(QLatin1Char('#'))) + "\n";
      said += "ended=" + std::to_string(ended()) + "\n";
      said += "opened=" + std::to_string(o.opened()) + "\n";
      said += "shown=" + std::to_string(mainMenu().isVisible()) + "\n";
      std::vector<std::string> now;
      for (const auto& e : fs::directory_iterator(company)) now.push_back(e.path());
      std::sort(entries.begin(), entries.end());
      std::sort(now.begin(), now.end());
      if (now != entries) said += "left=something\n";
      fs::permissions(company, fs::perms(0755));
      press(mainMenu(), o.button);
      if (o.opened() && fs::exists(company / o.file)) said += "then=opened\n";
    };
    std::map<std::string, std::string> seen;
    ASSERT_NO_FATAL_FAILURE(runAsAnotherUser(company, work, seen));
    EXPECT_EQ(seen.at("ended"), "0");
    EXPECT_EQ(seen.at("opened"), "0");
    EXPECT_EQ(seen.at("shown"), "1");
    EXPECT_FALSE(seen.count("left"));
    EXPECT_EQ(seen.at("told"),
              oneLine(QString::fromLatin1(o.before)) + "The program must write to the file " +
                  o.file + " of Sample Farm, but its folder (" +
                  company.lexically_normal().string() +
                  ") is read-only, and the program keeps the record of each save beside the "
                  "file.|Nothing was saved into it.  Make the folder and its files writable, or "
                  "copy the company to a writable disk; then open it again (Change Company), or "
                  "choose Exit.");
    EXPECT_TRUE(seen.count("then")) << "not opened once writable";
  }
}

}  // namespace
}  // namespace qv::test
