#include "ledger/screens/BankingScreens.h"

#include "ledger/screens/BankDeposits.h"
#include "ledger/screens/BankingScreenSupport.h"
#include "ledger/screens/CheckRegister.h"
#include "ledger/screens/DBandCR.h"
#include "ledger/screens/Reconciliation.h"
#include "ledger/screens/Transactions.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"
#include "shell/screens/StandardReport.h"

namespace qv::ledger {

using qv::forms::Screens;

void registerBankingScreens() {
  Transactions::bankDepositsOpener() = [] {
    qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
    qv::shell::runWithStandardReport([] { Screens::get<BankDeposits>().showForm(); });
    qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  };
  Transactions::debitsAndCreditsOpener() = [] {
    qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
    qv::shell::runWithStandardReport([] { Screens::get<DBandCR>().showForm(); });
  };
  // Leaving Transactions by its Exit also unloads the deposit screen.
  auto unloadCompanions = Transactions::companionsUnloader();
  Transactions::companionsUnloader() = [unloadCompanions] {
    if (unloadCompanions) unloadCompanions();
    Screens::unload<BankDeposits>();
  };
  banking::TransactionsReturner() = [] {
    if (auto* screen = Screens::find<Transactions>()) {
      screen->showReturnTab();
      screen->showForm();
    }
  };
  banking::MenuReturner() = [] { Screens::get<qv::shell::QvMenu>().showForm(); };
  qv::shell::QvMenu::replaceOpener(QStringLiteral("Command11"),
                                   [] { return Screens::get<Reconciliation>().showForm(); });
  qv::shell::QvMenu::replaceOpener(QStringLiteral("Command12"),
                                   [] { return Screens::get<CheckRegister>().showForm(); });
}

}  // namespace qv::ledger
