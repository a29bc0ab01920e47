#include "app/QvAcct/ProgramScreens.h"

#include "books/screens/BooksScreens.h"
#include "invoicing/screens/InvoicingScreens.h"
#include "ledger/screens/LedgerScreens.h"
#include "payroll/screens/PayrollScreens.h"
#include "reports/screens/CFlowScreens.h"
#include "reports/screens/QvBudget.h"
#include "reports/screens/ReportsScreens.h"
#include "upkeep/screens/FixDataBase.h"

namespace qv::app {

void registerProgramScreens() {
  qv::books::registerBooksScreens();
  qv::ledger::registerLedgerScreens();
  qv::reports::registerReportsScreens();
  qv::reports::registerCashFlowScreens();
  qv::reports::registerBudgetScreens();
  qv::upkeep::registerUpkeepScreens();
  qv::payroll::registerPayrollScreens();
  qv::invoicing::registerInvoicingScreens();
}

}  // namespace qv::app
