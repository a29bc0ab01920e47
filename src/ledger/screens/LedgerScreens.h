#pragma once

namespace qv::ledger {

// Puts the ledger screens on their main-menu buttons ("&7 Transactions", "&B Reconciliation",
// "&C Check Register") and the tabs of Transactions.
void registerLedgerScreens();

}  // namespace qv::ledger
