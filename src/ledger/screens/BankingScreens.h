#pragma once

namespace qv::ledger {

// Connects the journal and deposit screens to tabs 5 and 4 of Transactions, and the
// reconciliation and check register to their main-menu buttons.
void registerBankingScreens();

}  // namespace qv::ledger
