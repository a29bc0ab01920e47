#include "app/QvAcct/ProgramScreens.h"

#include "books/screens/BooksScreens.h"
#include "ledger/screens/LedgerScreens.h"
#include "reports/screens/CFlowScreens.h"
#include "reports/screens/QvBudget.h"
#include "reports/screens/ReportsScreens.h"

namespace qv::app {

void registerProgramScreens() {
  qv::books::registerBooksScreens();
  qv::ledger::registerLedgerScreens();
  qv::reports::registerReportsScreens();
  qv::reports::registerCashFlowScreens();
  qv::reports::registerBudgetScreens();
}

}  // namespace qv::app
