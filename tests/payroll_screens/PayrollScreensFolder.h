#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "books/screens/ChangeCompany.h"
#include "books/screens/QvPrinterSetUp.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "platform/print/PrinterDialog.h"
#include "platform/print/Printers.h"
#include "shell/screens/QvMenu.h"
#include "support/JoField.h"
#include "support/ShippedPaychecks.h"
#include "support/qt/Wait.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::test {

// "CheckPrinter" as the system's one printer, and so the current one, beside the program's
// "PDF file", and the printer dialog scripted, while the object lives.
class BesideCheckPrinter {
 public:
  BesideCheckPrinter() { qv::print::Printers::setSystemPrinters({QStringLiteral("CheckPrinter")}); }
  ~BesideCheckPrinter() { qv::print::Printers::useSystemPrinters(); }
  BesideCheckPrinter(const BesideCheckPrinter&) = delete;
  BesideCheckPrinter& operator=(const BesideCheckPrinter&) = delete;

  qv::print::ScriptedPrinterDialog dialog;

 private:
  qv::print::ScopedPrinterDialog scoped_{dialog};
};

// A working program folder for the payroll screens: the files a test asks for copied in, the
// payroll menu and its screens opened as a user opens them, and the screens and menu openers
// put back when the test ends.
class PayrollScreensFolder : public ShellProgramFolder {
 protected:
  // The working layout with these program files copied in.
  void installWith(std::initializer_list<const char*> names) {
    install(Layout::Working);
    for (const char* name : names) dir_.copyFromProgram(name);
  }
  // The files of the batch screens: payroll, time sheets, H-2A and tax tables; Sample Farm with
  // its payroll file and without a time-sheet file.
  void installBatchFiles() {
    installWith({"CompanyPayroll.MDB", "CompanyTimeSheet.MDB", "H2AHours.MDB",
                 "H2EmployeePayReport.MDB", "QvTaxDescriptions.MDB", "QvTaxUpdates.MDB"});
    if (!exists("Sample Farm/CompanyPayroll.MDB"))
      dir_.copyFromProgram("Sample Farm/CompanyPayroll.MDB", "Sample Farm/CompanyPayroll.MDB");
    std::filesystem::remove(file("Sample Farm/CompanyTimeSheet.MDB"));
  }
  // The files of the payroll reports: payroll, time sheets and tax descriptions, Sample Farm's
  // payroll without its shipped paychecks, and every report layout the program ships.
  void installReportFiles() {
    installWith({"CompanyPayroll.MDB", "CompanyTimeSheet.MDB", "QvTaxDescriptions.MDB"});
    dir_.copyFromProgram("Sample Farm/CompanyPayroll.MDB");
    clearShippedPaychecks(*qv::db::Database::open(dir_.file("Sample Farm/CompanyPayroll.MDB")));
    for (const auto& entry : std::filesystem::directory_iterator(QV_PROGRAM_DIR))
      if (entry.path().extension() == ".rpt")
        dir_.copyFromProgram(entry.path().filename().string());
  }
  // The files of the paycheck screen: time sheets, tax descriptions and payroll, Sample Farm's
  // payroll with Jo Field (his standing week and health insurance) as its one employee and no
  // pay record.
  void installJoFieldsPayroll() {
    installWith({"CompanyTimeSheet.MDB", "QvTaxDescriptions.MDB", "CompanyPayroll.MDB"});
    dir_.copyFromProgram("Sample Farm/CompanyPayroll.MDB");
    auto payroll = open("Sample Farm/CompanyPayroll.MDB");
    for (const char* table : {"Employees", "EmployeeTS", "EmployeeDeductions", "PayRecord"})
      payroll->execute(std::string("Delete From ") + table);
    addJoField(*payroll);
    addJoFieldsHealthInsurance(*payroll);
  }
  // The start of the set-up screens' tests: payroll, time sheets and tax descriptions copied
  // in, Sample Farm without a payroll file of its own or with the one the program ships, the
  // payroll screens registered and the payroll menu open.
  enum class SamplePayroll { None, Shipped };
  void openSetupMenu(SamplePayroll sample = SamplePayroll::None) {
    installWith({"CompanyPayroll.MDB", "CompanyTimeSheet.MDB", "QvTaxDescriptions.MDB"});
    if (sample == SamplePayroll::Shipped)
      dir_.copyFromProgram("Sample Farm/CompanyPayroll.MDB");
    else
      std::filesystem::remove(file("Sample Farm/CompanyPayroll.MDB"));
    qv::payroll::registerPayrollScreens();
    openPayrollMenu();
  }
  // The main menu's payroll button pressed: the payroll menu opens.
  static void openPayrollMenu() {
    qv::forms::Screens::get<qv::shell::QvMenu>().button(QStringLiteral("Command18"))->click();
    processDeletes();
  }
  // A payroll menu button pressed; the screen it opens, or null.
  template <class S>
  static S* pressPayrollMenu(const char* button) {
    qv::forms::Screens::find<qv::payroll::QvPayrollMenu>()
        ->button(QString::fromLatin1(button))
        ->click();
    processDeletes();
    return qv::forms::Screens::find<S>();
  }
  // Shows a screen and waits until it is the active window.
  static bool shownActive(QWidget* screen) {
    if (!screen) return false;
    screen->show();
    screen->activateWindow();
    return QTest::qWaitForWindowActive(screen, qv::test::kWaitLimitMs);
  }
  // The H-2A "Hrs Offered" box typed and left by Tab, as a user meets it: what the amount rule
  // refuses is told once, naming the box, and the box takes back the hours it held; a figure
  // is read whole and ticks Overridden.
  void expectHoursOfferedRule(qv::forms::TextBox* box, const QCheckBox* overridden) {
    const struct {
      const char* typed;
      const char* told;   // nullptr: taken
      const char* shown;  // nullptr: the hours held before
    } cases[] = {
        {"abc", "Hrs Offered: \"abc\" is not an amount.", nullptr},
        {"12abc", "Hrs Offered: \"12abc\" is not an amount.", nullptr},
        {"100000000000000000000",
         "Hrs Offered: The number you entered is too large to be kept to the cent.", nullptr},
        {"12,345.67", nullptr, "12345.67"},
        {"NaN", "Hrs Offered: \"NaN\" is not an amount.", "12345.67"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      const QString held = box->text();
      box->setFocus();
      box->selectAll();
      const qsizetype before = messages().size();
      QTest::keyClicks(box, QString::fromLatin1(c.typed));
      QTest::keyClick(box, Qt::Key_Tab);
      EXPECT_FALSE(box->hasFocus());
      expectTold(before, QString::fromLatin1(c.told));
      if (!c.told) {
        EXPECT_TRUE(overridden->isChecked());
      }
      EXPECT_EQ(box->text(), c.shown ? QString::fromLatin1(c.shown) : held);
    }
  }
  void TearDown() override {
    qv::forms::Screens::reset();
    restoreMenuOpeners();
    qv::books::ChangeCompany::setPayrollMenuReturn({});
    qv::books::QvPrinterSetUp::setPayrollMenuOpener({});
    ShellProgramFolder::TearDown();
  }
};

// Jo Field's payroll installed, the payroll screens registered and the payroll menu shown.
class JoFieldsPayrollMenu : public PayrollScreensFolder {
 protected:
  void SetUp() override {
    PayrollScreensFolder::SetUp();
    installJoFieldsPayroll();
    qv::payroll::registerPayrollScreens();
    openPayrollMenu();
  }
};

}  // namespace qv::test
