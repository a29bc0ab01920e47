#include "ledger/LedgerScreens.h"

#include "ledger/Transactions.h"
#include "platform/forms/Screens.h"
#include "shell/QvMenu.h"

namespace qv::ledger {

void registerLedgerScreens() {
  qv::shell::QvMenu::replaceOpener(QStringLiteral("Command5"), [] {
    return qv::forms::Screens::get<Transactions>().showForm();
  });
}

}  // namespace qv::ledger
