// A working program folder on Sample Farm with every database the windows open, the program's
// screens registered, and the ways a user takes to the menus' windows.
#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QString>

#include "app/QvAcct/ProgramScreens.h"
#include "invoicing/screens/QvSimpleInvoiceMenu.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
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

  QString defaultTitle_;
};

}  // namespace qv::test
