// A working program folder on Sample Farm with every database the windows open, the program's
// screens registered, and the ways a user takes to the menus' windows.
#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "app/QvAcct/ProgramScreens.h"
#include "backup/screens/BackupLoader.h"
#include "backup/screens/CompanyCopy.h"
#include "invoicing/screens/QvSimpleInvoiceMenu.h"
#include "ledger/screens/Transactions.h"
#include "payroll/batch/screens/TimeSheetAuto.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/print/Printers.h"
#include "shell/screens/QvMenu.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::test {

class ProgramWindowsFolder : public ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    for (const char* name : {"CompanyPayroll.MDB", "CompanyTimeSheet.MDB", "H2AHours.MDB",
                             "H2EmployeePayReport.MDB", "QvTaxDescriptions.MDB", "QvTaxUpdates.MDB",
                             "QvBudget.MDB", "SimpleInvoice.MDB", "QvFlags.mdb"})
      dir_.copyFromProgram(name);
    setLastPath(std::string("Sample Farm"));
    qv::app::registerProgramScreens();
    defaultTitle_ = qv::forms::Prompter::defaultTitle();
  }
  void TearDown() override {
    qv::forms::Screens::reset();
    restoreMenuOpeners();
    qv::print::Printers::useSystemPrinters();
    // The backup utility's start names its own message boxes.
    qv::forms::Prompter::setDefaultTitle(defaultTitle_);
    ShellProgramFolder::TearDown();
  }

  static void click(qv::forms::Form& form, const char* name) {
    QPushButton* button = form.findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
    processDeletes();
  }
  static qv::shell::QvMenu& mainMenu() {
    qv::shell::QvMenu& menu = qv::forms::Screens::get<qv::shell::QvMenu>();
    menu.showForm();
    return menu;
  }
  static qv::payroll::QvPayrollMenu* payrollMenu() {
    click(mainMenu(), "Command18");
    return qv::forms::Screens::find<qv::payroll::QvPayrollMenu>();
  }
  static qv::invoicing::QvSimpleInvoiceMenu* invoiceMenu() {
    click(mainMenu(), "Command23");
    return qv::forms::Screens::find<qv::invoicing::QvSimpleInvoiceMenu>();
  }

  // A way a user takes to windows: its name, and the steps from a fresh start.
  struct Route {
    std::string name;
    std::function<void()> open;
  };
  // The main menu's buttons, then the entry screen's tabs that open windows of their own.
  static std::vector<Route> mainMenuRoutes() {
    std::vector<Route> routes;
    for (const qv::shell::QvMenu::Button& button : qv::shell::QvMenu::buttons())
      routes.push_back({button.name, [name = button.name] { click(mainMenu(), name); }});
    for (int tab : {4, 5, 8, 11})
      routes.push_back({"Transactions tab " + std::to_string(tab), [tab] {
                          click(mainMenu(), "Command5");
                          if (auto* t = qv::forms::Screens::find<qv::ledger::Transactions>())
                            t->tabStrip->setTab(tab);
                          processDeletes();
                        }});
    return routes;
  }
  // The payroll menu's buttons.
  std::vector<Route> payrollMenuRoutes() {
    std::vector<Route> routes;
    for (const qv::payroll::QvPayrollMenu::Button& button : qv::payroll::QvPayrollMenu::buttons())
      routes.push_back({button.name, [this, name = button.name] {
                          qv::payroll::QvPayrollMenu* menu = payrollMenu();
                          ASSERT_NE(menu, nullptr);
                          click(*menu, name);
                          // The group time sheets take the employee once the check date is given.
                          if (auto* sheets =
                                  qv::forms::Screens::find<qv::payroll::TimeSheetAuto>()) {
                            prompter_.queueText(QStringLiteral("031526"));
                            sheets->dateList->setListIndex(0);  // " New Date"
                          }
                        }});
    return routes;
  }
  // The invoicing menu's buttons.
  static std::vector<Route> invoicingMenuRoutes() {
    std::vector<Route> routes;
    for (const char* name :
         {"Command3", "Command4", "Command2", "Command5", "Command9", "Command18"})
      routes.push_back({std::string("invoicing ") + name, [name] {
                          auto* menu = invoiceMenu();
                          ASSERT_NE(menu, nullptr);
                          click(*menu, name);
                        }});
    return routes;
  }
  // The backup utility's start, then the company copy's buttons (no backup first).
  std::vector<Route> backupUtilityRoutes() {
    std::vector<Route> routes = {{"backup utility", [] {
                                    qv::backup::startBackupUtility();
                                    processDeletes();
                                  }}};
    for (const char* name : {"Command4", "Command5"})
      routes.push_back({std::string("backup utility ") + name, [this, name] {
                          qv::backup::startBackupUtility();
                          processDeletes();
                          prompter_.queueAnswer(qv::forms::Answer::No);  // no backup first
                          auto* copy = qv::forms::Screens::find<qv::backup::CompanyCopy>();
                          ASSERT_NE(copy, nullptr);
                          click(*copy, name);
                        }});
    return routes;
  }

  QString defaultTitle_;
};

}  // namespace qv::test
