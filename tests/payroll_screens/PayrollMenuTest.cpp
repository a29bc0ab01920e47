// The payroll menu, the payroll search and the SSN verification as a user meets them.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <string>

#include "books/screens/ChangeCompany.h"
#include "books/screens/QvPrinterSetUp.h"
#include "payroll/employees/screens/VerifySSN.h"
#include "payroll/paychecks/screens/PayrollSearch.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll/setup/PayrollStartUp.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "payroll_screens/PayrollScreensFolder.h"
#include "platform/db/FileChecks.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"
#include "support/DamagedBooks.h"
#include "support/FileBytes.h"
#include "support/FileStepChild.h"
#include "support/WriteLock.h"
#include "support/qt/AccessKeys.h"

namespace {

using qv::forms::Answer;
using qv::forms::ProgramEnded;
using qv::forms::Screens;
using qv::payroll::PayrollSearch;
using qv::payroll::QvPayrollMenu;
using qv::payroll::VerifySSN;
using qv::shell::QvMenu;
using qv::shell::state;
using qv::test::processDeletes;

QStringList itemsOf(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

class PayrollMenuTest : public qv::test::PayrollScreensFolder {
 protected:
  void SetUp() override {
    PayrollScreensFolder::SetUp();
    installWith({"CompanyPayroll.MDB", "CompanyTimeSheet.MDB", "H2AHours.MDB",
                 "H2EmployeePayReport.MDB", "QvTaxDescriptions.MDB", "QvTaxUpdates.MDB"});
    std::filesystem::remove(file("Sample Farm/CompanyPayroll.MDB"));
    std::filesystem::remove(file("Sample Farm/CompanyTimeSheet.MDB"));
    qv::payroll::registerPayrollScreens();
  }

  // From the main menu's "&Payroll System", as the user presses it.
  QvPayrollMenu* openPayroll() {
    QvMenu& menu = Screens::get<QvMenu>();
    menu.showForm();
    menu.button(QStringLiteral("Command18"))->click();
    processDeletes();
    return Screens::find<QvPayrollMenu>();
  }
  template <class Screen>
  Screen* press(const char* button) {
    Screens::find<QvPayrollMenu>()->button(QString::fromLatin1(button))->click();
    processDeletes();
    return Screens::find<Screen>();
  }
  void addEmployee(long id, const std::string& name, const std::string& ssn,
                   const std::string& state = " ") {
    open("Sample Farm/CompanyPayroll.MDB")
        ->execute(
            "Insert Into Employees (ID, FirstLast, SSN, INS, StateTaxTable, Local1TaxTable, "
            "Local2TaxTable) Values (?, ?, ?, ' ', ?, ' ', ' ')",
            {static_cast<long long>(id), name, ssn, state});
  }
};

TEST_F(PayrollMenuTest, OpensFromTheMainMenuAndMakesTheCompanyReady) {
  QvPayrollMenu* menu = openPayroll();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(Screens::isLoaded<QvMenu>());
  EXPECT_EQ(menu->windowTitle(), QStringLiteral("Payroll Menu for Sample Farm"));
  EXPECT_TRUE(qv::shell::CompanyContext::current().PayrollMode);
  EXPECT_TRUE(exists("Sample Farm/CompanyPayroll.MDB"));
  EXPECT_TRUE(exists("Sample Farm/CompanyTimeSheet.MDB"));
  EXPECT_FALSE(exists("Sample Farm/H2AHours.MDB"));
  EXPECT_TRUE(qv::shell::CompanyContext::current().payrollPath().endsWith(
      QStringLiteral("Sample Farm/CompanyPayroll.MDB")));
  EXPECT_EQ(menu->exitButton->text(), QStringLiteral("E&xit Version 2007.25.01"));
  // The paycheck screen is part of the program.
  EXPECT_TRUE(menu->button(QStringLiteral("Command18"))->isEnabled());
  EXPECT_TRUE(menu->button(QStringLiteral("Command15"))->isEnabled());
  EXPECT_EQ(QvPayrollMenu::buttons().size(), 16u);
  EXPECT_TRUE(prompter_.texts().isEmpty());
}

// The payroll or the time-sheet template damaged (a table's page, an index's): the first
// opening of the payroll menu makes the company's payroll of neither, names the damaged file
// with what mends it, and goes back to the main menu; the company folder gains no file.
TEST_F(PayrollMenuTest, ADamagedTemplateMakesNoPayroll) {
  for (const char* name : {"CompanyPayroll.MDB", "CompanyTimeSheet.MDB"}) {
    for (const long long page : {qv::test::kFirstTablePage, qv::test::kFirstIndexPage}) {
      SCOPED_TRACE(std::string(name) +
                   (page == qv::test::kFirstTablePage ? ", a table page" : ", an index page"));
      Screens::reset();
      prompter_.clear();
      qv::db::FileChecks::forgetAll();
      const std::string templ = file(name);
      const std::string whole = qv::test::fileBytes(templ);
      qv::test::garblePage(templ, page);
      QvMenu& main = Screens::get<QvMenu>();
      main.showForm();
      const qsizetype toldBefore = messages().size();  // the damage the start found, told
      main.button(QStringLiteral("Command18"))->click();
      processDeletes();
      EXPECT_EQ(Screens::find<QvPayrollMenu>(), nullptr);
      EXPECT_FALSE(ended());
      ASSERT_EQ(messages().size(), toldBefore + 1) << messages().join("|").toStdString();
      const QString told = messages().last();
      EXPECT_TRUE(told.startsWith(
          QStringLiteral("The payroll databases of Sample Farm could not be made ready.\rThe "
                         "file ") +
          name + QStringLiteral(" in the program folder is damaged")))
          << told.toStdString();
      EXPECT_TRUE(told.contains(QStringLiteral(
          "choose Repair and Compact Databases and there Repair and Compact Default Accounts")))
          << told.toStdString();
      EXPECT_FALSE(exists("Sample Farm/CompanyPayroll.MDB"));
      EXPECT_FALSE(exists("Sample Farm/CompanyTimeSheet.MDB"));
      EXPECT_TRUE(Screens::isLoaded<QvMenu>());
      std::ofstream(templ, std::ios::binary | std::ios::trunc) << whole;
    }
  }
  qv::db::FileChecks::forgetAll();
  // Mended, the template makes the company's payroll.
  ASSERT_NE(openPayroll(), nullptr);
  EXPECT_TRUE(exists("Sample Farm/CompanyPayroll.MDB"));
  EXPECT_TRUE(exists("Sample Farm/CompanyTimeSheet.MDB"));
}

// Each button of the menu has an access key of its own: a shared key opens none of them.
TEST_F(PayrollMenuTest, EveryButtonHasItsOwnAccessKey) {
  QvPayrollMenu* menu = openPayroll();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(qv::test::sharedAccessKeys(*menu), QStringList{});
  EXPECT_EQ(menu->button(QStringLiteral("Command5"))->text(), QStringLiteral("Payroll &Search"));
}

TEST_F(PayrollMenuTest, EveryReturnLoadsTheMenuAnew) {
  openPayroll();
  VerifySSN* verify = press<VerifySSN>("Command15");
  ASSERT_NE(verify, nullptr);
  EXPECT_FALSE(Screens::isLoaded<QvPayrollMenu>());
  EXPECT_EQ(verify->windowTitle(),
            QStringLiteral("Verify Social Security Numbers for Sample Farm"));
  verify->exitButton->click();
  processDeletes();
  QvPayrollMenu* menu = Screens::find<QvPayrollMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->exitButton->text(), QStringLiteral("E&xit Version 2007.25.01"));
  EXPECT_TRUE(qv::shell::CompanyContext::current().PayrollMode);
}

TEST_F(PayrollMenuTest, AccountingSystemAddsTheLiabilityGroupsBeforeTheMainMenuLoads) {
  openPayroll();
  addEmployee(1, "Ann", "123-45-6789", "Michigan");
  addEmployee(2, "Bob", "123-45-6780", "Gone Table");
  auto groups = [&] {
    return open("Sample Farm/CompanyDefault.MDB")
        ->openRecordset(
            "Select * from [Group] where Entity = 'Liabilities' and Account = "
            "'State W/H Payable' and [Group] = 'Michigan'")
        ->RecordCount();
  };
  ASSERT_EQ(groups(), 0);
  Screens::find<QvPayrollMenu>()->accountingButton->click();
  processDeletes();
  EXPECT_FALSE(qv::shell::CompanyContext::current().PayrollMode);
  EXPECT_TRUE(Screens::isLoaded<QvMenu>());
  EXPECT_FALSE(Screens::isLoaded<QvPayrollMenu>());
  EXPECT_EQ(groups(), 1);
  // The employee whose table is gone is passed over with a message.
  ASSERT_FALSE(prompter_.texts().isEmpty());
  EXPECT_TRUE(prompter_.texts().last().contains(QStringLiteral("Gone Table")));
}

TEST_F(PayrollMenuTest, ExitEndsTheProgramAfterTheGroupsAreAdded) {
  openPayroll();
  addEmployee(1, "Ann", "123-45-6789", "Michigan");
  EXPECT_THROW(Screens::find<QvPayrollMenu>()->exitButton->click(), ProgramEnded);
  EXPECT_TRUE(ended());
  EXPECT_FALSE(qv::shell::CompanyContext::current().PayrollMode);
  EXPECT_EQ(open("Sample Farm/CompanyDefault.MDB")
                ->openRecordset("Select * from [Group] where [Group] = 'Michigan'")
                ->RecordCount(),
            1);
}

TEST_F(PayrollMenuTest, H2ASupportIsSetOnTheMenuAndBuildsTheHoursDatabase) {
  QvPayrollMenu* menu = openPayroll();
  menu->h2aModeBox->setChecked(true);
  EXPECT_TRUE(qv::shell::CompanyContext::current().H2AMode);
  EXPECT_TRUE(exists("Sample Farm/H2AHours.MDB"));
  EXPECT_TRUE(exists("Sample Farm/H2EmployeePayReport.MDB"));
  EXPECT_TRUE(prompter_.texts().contains(
      QStringLiteral("I need to update payroll databases.\rThis may take a little time.")));
  // The setting holds for the next load.
  qv::shell::CompanyContext::current().H2AMode = false;
  press<VerifySSN>("Command15")->exitButton->click();
  processDeletes();
  EXPECT_TRUE(qv::shell::CompanyContext::current().H2AMode);
  EXPECT_TRUE(Screens::find<QvPayrollMenu>()->h2aModeBox->isChecked());
}

TEST_F(PayrollMenuTest, VerifyListsInvalidAndDuplicateNumbersAndAsksBeforeCorrecting) {
  openPayroll();
  addEmployee(1, "Ann", "123-45-6789");
  addEmployee(2, "Bob", "123456789");
  addEmployee(3, "Cy", "912-45-6789");
  VerifySSN* verify = press<VerifySSN>("Command15");
  // The question defaults to No: nothing is stored.
  verify->verifyButton->click();
  ASSERT_FALSE(prompter_.prompts().empty());
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_TRUE(itemsOf(verify->invalidList).contains(QStringLiteral("2 - Bob    123456789")));
  EXPECT_TRUE(itemsOf(verify->invalidList).contains(QStringLiteral(" 3 - Cy    912-45-6789")));
  EXPECT_EQ(itemsOf(verify->duplicateList).size(), 1);
  // Yes stores the dashes, and the two equal numbers are listed.
  prompter_.queueAnswer(Answer::Yes);
  verify->verifyButton->click();
  EXPECT_EQ(itemsOf(verify->duplicateList),
            QStringList({QStringLiteral(" ID ** Name ** Social Security Number"),
                         " 1 - Ann    123-45-6789", " 2 - Bob    123-45-6789"}));
  EXPECT_FALSE(verify->progressLabel->isVisible());
}

TEST_F(PayrollMenuTest, SearchOffersOneSideAtATimeAndListsPaychecks) {
  openPayroll();
  addEmployee(3, "Ann Smith", "123-45-6789");
  open("Sample Farm/CompanyPayroll.MDB")
      ->execute(
          "Insert Into PayRecord (Sequence, Reference, [Date], CashAccount, EmployeeID, "
          "RegularEarnings, FedTax) Values (1, 1001, #3/8/2019#, 'Farm Checking', 3, 500, 40)");
  PayrollSearch* search = press<PayrollSearch>("Command5");
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->windowTitle(), QStringLiteral("Payroll Lookup for Sample Farm"));
  EXPECT_TRUE(search->checkButton->isHidden());
  search->checkBox->setText(QStringLiteral("1001"));
  EXPECT_FALSE(search->checkButton->isHidden());
  search->checkButton->click();
  search->checkButton->click();  // not twice the lines
  EXPECT_EQ(itemsOf(search->checkList),
            QStringList({QStringLiteral("3/8/2019  Farm Checking  Ann Smith  $460.00")}));
  search->checkBox->setText(QString());
  EXPECT_TRUE(search->checkList->isHidden());
  search->referenceBox->setText(QStringLiteral("Jim's"));
  search->referenceButton->click();
  EXPECT_EQ(prompter_.texts().last(), QStringLiteral("No Matches Found"));
  EXPECT_TRUE(itemsOf(search->referenceList).isEmpty());
}

}  // namespace

namespace {

// A switch of H-2A support the tax database does not take (another program holds it past the
// wait) is told and the box goes back; nothing of H-2A is prepared.
TEST_F(PayrollMenuTest, AnH2ASwitchTheFileRefusesLeavesTheBoxAsTheFileHoldsIt) {
  QvPayrollMenu* menu = openPayroll();
  ASSERT_FALSE(menu->h2aModeBox->isChecked());
  {
    qv::test::WriteLock other(file("QvTaxDescriptions.MDB"));
    ASSERT_TRUE(other.held());
    prompter_.clear();
    menu->h2aModeBox->click();
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_TRUE(prompter_.texts().first().endsWith("The H-2A support was not changed."))
        << prompter_.texts().first().toStdString();
  }
  EXPECT_FALSE(menu->h2aModeBox->isChecked());
  EXPECT_FALSE(qv::shell::CompanyContext::current().H2AMode);
  EXPECT_FALSE(exists("Sample Farm/H2AHours.MDB"));
  EXPECT_FALSE(ended());
  menu->h2aModeBox->click();
  EXPECT_TRUE(qv::shell::CompanyContext::current().H2AMode);
}

// The payroll's first opening killed just before the rename of either template copy: the next
// opening removes the hidden copy it left and makes the company's payroll whole.
TEST_F(PayrollMenuTest, AFirstOpeningKilledBeforeARenameLeavesNothingTheNextOpeningKeeps) {
  const QString folder = QString::fromStdString(file("Sample Farm"));
  const auto hidden = [&] {
    return QDir(folder).entryList({".*.??????"}, QDir::Files | QDir::Hidden);
  };
  int killed = 0;
  for (long n = 1; n < 10; ++n) {
    Screens::reset();
    processDeletes();
    std::filesystem::remove(file("Sample Farm/CompanyPayroll.MDB"));
    std::filesystem::remove(file("Sample Farm/CompanyTimeSheet.MDB"));
    if (!qv::test::killedAtFileStep(n, [] {
          qv::payroll::PayrollStartUp::ProvisionPayrollDatabases(
              qv::payroll::PayrollPaths::of(QStringLiteral("Sample Farm")));
        }))
      break;
    ++killed;
    SCOPED_TRACE("killed at step " + std::to_string(n));
    EXPECT_EQ(hidden().size(), 1);
    ASSERT_NE(openPayroll(), nullptr) << messages().join("|").toStdString();
    EXPECT_TRUE(hidden().isEmpty()) << hidden().join("|").toStdString();
    EXPECT_TRUE(open("Sample Farm/CompanyPayroll.MDB")->hasTable("Employees"));
    EXPECT_TRUE(exists("Sample Farm/CompanyTimeSheet.MDB"));
  }
  EXPECT_EQ(killed, 2);  // the two copies' renames
  EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join("|").toStdString();
}

}  // namespace
