#pragma once

// Sample Farm with an empty ledger, Jo Field's payroll, the invoicing template and every screen
// of the program registered: the start of the tests of the program's saves on a disk that
// refuses them, with the saves and first openings those tests share, made as a user makes them.

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/QvAcct/ProgramScreens.h"
#include "invoicing/screens/QvSimpleInvoice.h"
#include "invoicing/screens/QvSimpleInvoiceMenu.h"
#include "payroll/paychecks/screens/TimeSheet.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "payroll_screens/PayrollScreensFolder.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "reports/screens/QvBudget.h"
#include "shell/screens/QvMenu.h"

namespace qv::test {

class ProgramSavesFolder : public PayrollScreensFolder {
 protected:
  void SetUp() override {
    PayrollScreensFolder::SetUp();
    installJoFieldsPayroll();
    emptySampleLedger();
    dir_.copyFromProgram("SimpleInvoice.MDB");
    setLastPath(std::string("Sample Farm"));
    qv::app::registerProgramScreens();
  }

  static qv::shell::QvMenu& mainMenu() {
    qv::shell::QvMenu& menu = qv::forms::Screens::get<qv::shell::QvMenu>();
    menu.showForm();
    return menu;
  }
  // A button of the form pressed. A form without it throws: the saves run in child processes
  // too, where only what is thrown reaches the test.
  static void press(qv::forms::Form& form, const char* name) {
    QPushButton* button = form.findChild<QPushButton*>(QString::fromLatin1(name));
    if (!button) throw std::runtime_error(std::string("no button ") + name);
    button->click();
    processDeletes();
  }
  // The screen of that class the last step opened.
  template <class S>
  static S& shown() {
    S* screen = qv::forms::Screens::find<S>();
    if (!screen) throw std::runtime_error("the screen did not open");
    return *screen;
  }
  // The payroll menu opened from the main menu, and its button pressed.
  static void openPayroll(const char* button) {
    press(mainMenu(), "Command18");
    auto* menu = qv::forms::Screens::find<qv::payroll::QvPayrollMenu>();
    if (!menu) throw std::runtime_error("the payroll menu did not open");
    press(*menu, button);
  }

  // Jo Field's paycheck of 3/13/2026 on a new entry of the paycheck screen, opened from the
  // payroll menu: cash, from the second group, check 2001; posted to the books when `posted`.
  static void readyJoFieldsPaycheck(bool posted = false) {
    openPayroll("Command18");
    auto& s = shown<qv::payroll::TimeSheet>();
    s.addButton->click();
    s.checkDateBox->setText(QStringLiteral("03, 13, 2026"));
    s.periodEndBox->setText(QStringLiteral("03, 13, 2026"));
    s.idPicker->setListIndex(0);
    s.tabs->setTab(4);
    s.accountTypeBox->setListIndex(0);  // Cash
    s.payFromGroupBox->setListIndex(1);
    if (posted) s.postTransactionBox->setChecked(true);
    s.checkNumberBox->setText(QStringLiteral("2001"));
  }
  static void savePaycheck() { shown<qv::payroll::TimeSheet>().updateButton->click(); }

  // A new invoice with 10.00 paid, on the invoicing menu's invoices.
  static void readyInvoice() {
    press(mainMenu(), "Command23");
    press(shown<qv::invoicing::QvSimpleInvoiceMenu>(), "Command18");
    auto& s = shown<qv::invoicing::QvSimpleInvoice>();
    s.typeOptions[2]->click();
    s.addButton->click();
    s.amountPaidBox->setText(QStringLiteral("10"));
  }
  static void saveInvoice() { shown<qv::invoicing::QvSimpleInvoice>().updateButton->click(); }

  // The first opening of a subsystem, which copies its template into the company folder.
  struct Opening {
    const char* button;  // on the main menu
    const char* file;    // the template copy the opening makes
    const char* before;  // what the screen says before the words of what stopped the copy
    std::function<bool()> opened;
  };
  static std::vector<Opening> firstOpenings() {
    using qv::forms::Screens;
    return {
        {"Command18", "CompanyTimeSheet.MDB",
         "The payroll databases of Sample Farm could not be made ready.\r",
         [] { return Screens::find<qv::payroll::QvPayrollMenu>() != nullptr; }},
        {"Command23", "SimpleInvoice.MDB", "",
         [] { return Screens::find<qv::invoicing::QvSimpleInvoiceMenu>() != nullptr; }},
        {"Command24", "QvBudget.MDB", "",
         [] { return Screens::find<qv::reports::QvBudget>() != nullptr; }},
    };
  }
};

}  // namespace qv::test
