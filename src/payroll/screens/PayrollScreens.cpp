#include "payroll/screens/PayrollScreens.h"

#include "books/screens/ChangeCompany.h"
#include "books/screens/QvPrinterSetUp.h"
#include "payroll/batch/screens/QvPayrollImport_Export.h"
#include "payroll/batch/screens/TimeSheetAuto.h"
#include "payroll/batch/screens/TimeSheetAutoPay.h"
#include "payroll/employees/screens/Setups.h"
#include "payroll/employees/screens/VerifySSN.h"
#include "payroll/paychecks/screens/PayrollSearch.h"
#include "payroll/paychecks/screens/PrintChecks.h"
#include "payroll/paychecks/screens/TimeSheet.h"
#include "payroll/reports/screens/PayrollReports.h"
#include "payroll/setup/screens/DeductionSetup.h"
#include "payroll/setup/screens/EmployeerInfo.h"
#include "payroll/setup/screens/LaborCodeSetup.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "payroll/setup/screens/QvTaxTableMaintenance.h"
#include "payroll/setup/screens/TaxTableSetup.h"
#include "platform/forms/Screens.h"
#include "shell/screens/QvMenu.h"

namespace qv::payroll {

namespace {

template <class Screen>
bool showScreen() {
  return qv::forms::Screens::get<Screen>().showForm();
}

}  // namespace

void registerPayrollScreens() {
  qv::shell::QvMenu::replaceOpener(QStringLiteral("Command18"), showScreen<QvPayrollMenu>);
  qv::books::ChangeCompany::setPayrollMenuReturn([] { showScreen<QvPayrollMenu>(); });
  qv::books::QvPrinterSetUp::setPayrollMenuOpener([] { showScreen<QvPayrollMenu>(); });
  QvPayrollMenu::setOpener(QStringLiteral("Command8"), showScreen<qv::books::ChangeCompany>);
  QvPayrollMenu::setOpener(QStringLiteral("Command14"), showScreen<qv::books::QvPrinterSetUp>);
  QvPayrollMenu::setOpener(QStringLiteral("Command5"), showScreen<PayrollSearch>);
  QvPayrollMenu::setOpener(QStringLiteral("Command9"), showScreen<PayrollReports>);
  QvPayrollMenu::setOpener(QStringLiteral("Command7"), showScreen<EmployeerInfo>);
  QvPayrollMenu::setOpener(QStringLiteral("Command13"), showScreen<QvTaxTableMaintenance>);
  QvPayrollMenu::setOpener(QStringLiteral("Command4"), showScreen<TaxTableSetup>);
  QvPayrollMenu::setOpener(QStringLiteral("Command2"), showScreen<LaborCodeSetup>);
  QvPayrollMenu::setOpener(QStringLiteral("Command1"), showScreen<DeductionSetup>);
  QvPayrollMenu::setOpener(QStringLiteral("Command3"), showScreen<Setups>);
  QvPayrollMenu::setOpener(QStringLiteral("Command15"), showScreen<VerifySSN>);
  QvPayrollMenu::setOpener(QStringLiteral("Command17"), showScreen<QvPayrollImport_Export>);
  QvPayrollMenu::setOpener(QStringLiteral("Command11"), showScreen<TimeSheetAuto>);
  QvPayrollMenu::setOpener(QStringLiteral("Command12"), showScreen<TimeSheetAutoPay>);
  QvPayrollMenu::setOpener(QStringLiteral("Command18"), showScreen<TimeSheet>);
  QvPayrollMenu::setOpener(QStringLiteral("Command16"), showScreen<TimeSheetGroupChecks>);
}

}  // namespace qv::payroll
