#pragma once

namespace qv::ledger {

// Puts the ledger screens on their main-menu buttons ("&7 Transactions").
void registerLedgerScreens();

}  // namespace qv::ledger
