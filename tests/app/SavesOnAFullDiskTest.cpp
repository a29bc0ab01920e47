// The saves of the program's screens on a full disk, as a user meets them: each refused save
// says which disk is full (the folder of the company's files), that nothing was saved and what to
// do, in the start's words; no row is written; and once there is room the same entry, still on
// the screen, saves.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ledger/screens/BankDeposits.h"
#include "ledger/screens/DBandCR.h"
#include "ledger/screens/Reconciliation.h"
#include "ledger/screens/Transactions.h"
#include "payroll/setup/PayrollFiles.h"
#include "platform/db/Database.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "reports/screens/CFlow.h"
#include "reports/screens/Setup1099.h"
#include "support/FaultLoop.h"
#include "support/FirstFigure.h"
#include "support/FullDisk.h"
#include "support/app/ProgramSavesFolder.h"
#include "support/qt/Keys.h"

namespace qv::test {
namespace {

const bool kFullDiskReady = FullDisk::install();

using qv::forms::Answer;
using qv::forms::Screens;

// The saves' company and screens, with the budget template.
class SavesOnAFullDisk : public ProgramSavesFolder {
 protected:
  void SetUp() override {
    ProgramSavesFolder::SetUp();
    for (const char* name : {"QvBudget.MDB", "QvFlags.mdb"}) dir_.copyFromProgram(name);
  }

  // A screen's save, as the user readies and makes it.
  struct Save {
    const char* screen;
    std::function<void()> ready;     // the screen opened and the entry typed
    std::function<void()> save;      // the button pressed (and the questions it asks answered)
    std::vector<const char*> files;  // what the save writes
    const char* notDone;             // what the screen says besides, at the end
  };
  std::vector<Save> saves();
};

std::vector<SavesOnAFullDisk::Save> SavesOnAFullDisk::saves() {
  using qv::ledger::Transactions;
  return {
      {"Purchases",
       [] {
         press(mainMenu(), "Command5");
         auto& t = *Screens::find<Transactions>();
         t.addButton->click();
         t.groupCombo->setEditText(QStringLiteral("Checking"));
         t.dateBox->setText(QStringLiteral("3/5/2026"));
         t.findChild<qv::forms::TextBox*>(QStringLiteral("TextpAmount"))
             ->setText(QStringLiteral("40.00"));
         auto* grid = t.distributionGrid;
         grid->setTextMatrix(1, 0, QStringLiteral("Assets"));
         grid->setTextMatrix(1, 1, QStringLiteral("Inventory Adjustments"));
         grid->setTextMatrix(1, 2, QStringLiteral(" "));
         grid->setTextMatrix(1, 3, QStringLiteral(" "));
         grid->setTextMatrix(1, 6, QStringLiteral("40"));
       },
       [] { Screens::find<Transactions>()->updateButton->click(); },
       {"Sample Farm/CompanyDefault.MDB"},
       nullptr},
      {"a journal entry",
       [] {
         press(mainMenu(), "Command5");
         Screens::find<Transactions>()->tabStrip->setTab(5);
         auto& j = *Screens::find<qv::ledger::DBandCR>();
         j.addButton->click();
         const auto pick = [](qv::forms::ListBox* list, const QString& text) {
           for (int i = 0; i < list->ListCount(); ++i)
             if (list->List(i) == text) return list->setListIndex(i);
           ADD_FAILURE() << "no " << text.toStdString();
         };
         const auto line = [&](int row, const char* account, int side) {
           j.linesGrid->setCell(row, 0);
           j.Grid1_Click();
           pick(j.entityList, QStringLiteral("Farm"));
           j.linesGrid->setCell(row, 1);
           j.Grid1_Click();
           pick(j.accountList, QString::fromLatin1(account));
           j.linesGrid->setCell(row, 6);
           j.Grid1_Click();
           j.amountEditor->setText(QStringLiteral("100"));
           j.linesGrid->setCell(row, side);
           j.Grid1_Click();
         };
         line(1, "Chemicals", 7);
         line(2, "Sales Crops and Grain", 8);
         j.nameBox->setText(QStringLiteral("Crop to feed"));
       },
       [] { Screens::find<qv::ledger::DBandCR>()->updateButton->click(); },
       {"Sample Farm/CompanyDefault.MDB"},
       "The entry could not be saved."},
      {"a deposit",
       [] {
         press(mainMenu(), "Command5");
         Screens::find<Transactions>()->tabStrip->setTab(4);
         auto& d = *Screens::find<qv::ledger::BankDeposits>();
         d.addButton->click();
         d.cashDepositedBox->setText(QStringLiteral("40"));
         d.accountCombo->setText(QStringLiteral("Checking"));
         d.dateBox->setText(QStringLiteral("03, 05, 2026"));
       },
       [] { Screens::find<qv::ledger::BankDeposits>()->updateButton->click(); },
       {"Sample Farm/CompanyDefault.MDB"},
       "The deposit was not saved."},
      {"the paycheck",
       [] { readyJoFieldsPaycheck(); },
       savePaycheck,
       {"Sample Farm/CompanyPayroll.MDB", "Sample Farm/CompanyDefault.MDB"},
       "The paycheck was not saved."},
      {"an invoice",
       readyInvoice,
       saveInvoice,
       {"Sample Farm/SimpleInvoice.MDB"},
       "The document was not saved."},
      {"a budget line",
       [] {
         press(mainMenu(), "Command24");
         auto& s = *Screens::find<qv::reports::QvBudget>();
         s.generalButton->click();
         s.firstMonthsGrid->setCell(4, 1);
         s.Grid1_Click();
         s.firstMonthsEditor->setText(QStringLiteral("100"));
         s.accountDistributionOptions[3]->click();  // No Distribution
       },
       [this] {
         prompter_.queueAnswer(Answer::Yes);
         Screens::find<qv::reports::QvBudget>()->updateButton->click();
       },
       {"Sample Farm/QvBudget.MDB"},
       nullptr},
  };
}

TEST_F(SavesOnAFullDisk, EachSaveSaysWhichDiskIsFullThatNothingWasSavedAndWhatToDo) {
  ASSERT_TRUE(kFullDiskReady);
  const std::string folder = (dir_.path() / "Sample Farm").lexically_normal().string();
  const QString told = QStringLiteral("The disk that holds the company's files (") +
                       QString::fromStdString(folder) +
                       QStringLiteral(
                           ") is full: nothing was saved.\rFree some space on the disk (delete "
                           "or move files you no longer need), then save again.");
  for (const Save& save : saves()) {
    SCOPED_TRACE(save.screen);
    Screens::reset();
    processDeletes();
    save.ready();
    ASSERT_FALSE(ended());
    std::vector<std::shared_ptr<qv::db::Database>> files;
    std::vector<FileImage> before;
    for (const char* f : save.files) {
      files.push_back(open(f));
      before.push_back(imageOf(*files.back()));
    }
    const qsizetype toldBefore = messages().size();
    {
      FullDisk full;
      save.save();
      EXPECT_GT(FullDisk::refusedWrites(), 0);
    }
    EXPECT_FALSE(ended());
    const QStringList now = messages().mid(toldBefore);
    // Told once, after the questions the save asks.
    ASSERT_FALSE(now.isEmpty());
    EXPECT_EQ(now.filter(QStringLiteral("is full")).size(), 1) << now.join('|').toStdString();
    EXPECT_EQ(now.last(),
              save.notDone ? told + QLatin1Char('\r') + QString::fromLatin1(save.notDone) : told)
        << now.last().toStdString();
    for (std::size_t i = 0; i < files.size(); ++i)
      EXPECT_TRUE(imageOf(*files[i]) == before[i]) << save.files[i] << " changed";

    // With room again, the entry still on the screen is saved.
    save.save();
    EXPECT_FALSE(imageOf(*files[0]) == before[0]) << "not saved with room again";
  }
}

// The first opening of a subsystem copies its template into the company folder; on a full disk
// the opening says which disk is full, that nothing was changed and the screen was not opened,
// and what to do, in the saves' words; nothing is left in the folder, and once there is room the
// same button opens the screen with its file made.
TEST_F(SavesOnAFullDisk, AFirstOpeningSaysWhichDiskIsFullThatNothingWasChangedAndWhatToDo) {
  ASSERT_TRUE(kFullDiskReady);
  const std::string folder = (dir_.path() / "Sample Farm").lexically_normal().string();
  for (const Opening& o : firstOpenings()) {
    SCOPED_TRACE(o.button);
    Screens::reset();
    processDeletes();
    std::filesystem::remove(file(std::string("Sample Farm/") + o.file));
    const auto entries = [this] {
      std::vector<std::string> names;
      for (const auto& e : std::filesystem::directory_iterator(dir_.path() / "Sample Farm"))
        names.push_back(e.path().filename().string());
      std::sort(names.begin(), names.end());
      return names;
    };
    const auto before = entries();
    mainMenu();
    const qsizetype toldBefore = messages().size();
    {
      FullDisk full;
      press(mainMenu(), o.button);
    }
    EXPECT_FALSE(ended());
    EXPECT_FALSE(o.opened());
    const QStringList now = messages().mid(toldBefore);
    ASSERT_EQ(now.size(), 1) << now.join('|').toStdString();
    EXPECT_EQ(now.last().toStdString(),
              std::string(o.before) + "The disk that holds the company's files (" + folder +
                  ") is full: " + o.file +
                  " could not be made there, so nothing was changed and the screen that needs it "
                  "was not opened.\rFree some space on the disk (delete or move files you no "
                  "longer need), then open it again.");
    EXPECT_EQ(entries(), before);

    // With room again, the same button opens the screen and makes its file.
    press(mainMenu(), o.button);
    EXPECT_TRUE(o.opened()) << messages().mid(toldBefore + 1).join('|').toStdString();
    EXPECT_TRUE(exists(std::string("Sample Farm/") + o.file));
  }
}

// What a screen writes as it opens, met by a full disk as a user opens the screen from the menu
// by its key: told once, in the opening's words (nothing was changed; the screen was not opened,
// or opens without what it could not write; free some space, then open it again), never in a
// save's; the program goes on. The reconciliation's repair of the purchases' marks is its
// opening: without it the screen does not open, and with room again the same key opens it with
// the repair made. Its work table, the cash flow's work tables and the 1099 set-up's mend of the
// vendors' fields are told the same way.
TEST_F(SavesOnAFullDisk, AnOpeningsWritesOnAFullDiskAreToldInTheOpeningsWords) {
  ASSERT_TRUE(kFullDiskReady);
  const QString disk =
      QStringLiteral("The disk that holds the company's files (") +
      QString::fromStdString((dir_.path() / "Sample Farm").lexically_normal().string()) +
      QStringLiteral(") is full: nothing was changed, and the screen ");
  const QString notOpened =
      disk + QStringLiteral(
                 "was not opened.\rFree some space on the disk (delete or move files you no "
                 "longer need), then open it again.");
  const QString without =
      disk + QStringLiteral(
                 "opens without what it could not write.\rFree some space on the disk (delete or "
                 "move files you no longer need), then close the screen and open it again.");
  // The menu's key pressed on a full disk; what was told meanwhile.
  const auto openByKey = [this](Qt::Key key) {
    Screens::reset();
    processDeletes();
    EXPECT_TRUE(qv::test::activate(&mainMenu()));
    const qsizetype before = messages().size();
    {
      FullDisk full;
      qv::test::pressKey(key, Qt::AltModifier);
    }
    EXPECT_FALSE(ended());
    return messages().mid(before).join(u'|').toStdString();
  };
  const auto repairIndexes = [this] {
    return firstFigure(file("Sample Farm/CompanyDefault.MDB"),
                       "SELECT count(*) FROM sqlite_master WHERE name = "
                       "'Details_PurchaseReconMarks'");
  };
  using qv::ledger::Reconciliation;
  ASSERT_EQ(repairIndexes(), 0);
  EXPECT_EQ(openByKey(Qt::Key_B), notOpened.toStdString());
  EXPECT_EQ(Screens::find<Reconciliation>(), nullptr);
  EXPECT_TRUE(mainMenu().isVisible());
  EXPECT_EQ(repairIndexes(), 0);
  // With room again the same key opens it, the repair made.
  const qsizetype before = messages().size();
  ASSERT_TRUE(qv::test::activate(&mainMenu()));
  qv::test::pressKey(Qt::Key_B, Qt::AltModifier);
  ASSERT_NE(Screens::find<Reconciliation>(), nullptr);
  EXPECT_EQ(messages().size(), before) << messages().mid(before).join('|').toStdString();
  EXPECT_EQ(repairIndexes(), 1);

  // Its marks mended, the next opening writes only its work table, which it opens without.
  EXPECT_EQ(
      openByKey(Qt::Key_B),
      (without + QStringLiteral("\rThe work table ReconStuff could not be made.")).toStdString());
  EXPECT_NE(Screens::find<Reconciliation>(), nullptr);
  EXPECT_EQ(
      openByKey(Qt::Key_D),
      (QStringLiteral("The cash-flow work tables could not be made.\r") + without).toStdString());
  EXPECT_NE(Screens::find<qv::reports::CFlow>(), nullptr);
  EXPECT_EQ(openByKey(Qt::Key_R), notOpened.toStdString());
  EXPECT_EQ(Screens::find<qv::reports::Setup1099>(), nullptr);
  EXPECT_TRUE(mainMenu().isVisible());

  // The payroll menu upgrades tax tables of an older form as it opens: in the program folder.
  const std::string taxes = qv::payroll::PayrollFiles::taxDatabase().toStdString();
  const auto dated = [&] {
    return firstFigure(taxes,
                       "SELECT count(*) FROM pragma_table_info('Descriptions') WHERE "
                       "name = 'Date'");
  };
  qv::db::Database::open(taxes)->execute("ALTER TABLE Descriptions DROP COLUMN [Date]");
  ASSERT_EQ(dated(), 0);
  EXPECT_EQ(openByKey(Qt::Key_P),
            "The payroll tax tables could not be opened.\rThe disk that holds the program's "
            "files (" +
                dir_.path().lexically_normal().string() +
                ") is full: nothing was changed, and the screen was not opened.\rFree some space "
                "on the disk (delete or move files you no longer need), then open it again.");
  EXPECT_EQ(Screens::find<qv::payroll::QvPayrollMenu>(), nullptr);
  EXPECT_TRUE(mainMenu().isVisible());
  EXPECT_EQ(dated(), 0);
  ASSERT_TRUE(qv::test::activate(&mainMenu()));
  qv::test::pressKey(Qt::Key_P, Qt::AltModifier);
  EXPECT_NE(Screens::find<qv::payroll::QvPayrollMenu>(), nullptr);
  EXPECT_EQ(dated(), 1);
}

}  // namespace
}  // namespace qv::test
