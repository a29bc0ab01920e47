#pragma once

// Visibility, enabled state and captions of the header controls of the transaction screen,
// by the tab it is on.
namespace qv::ledger {

class Transactions;

// Hides the entity, account, enterprise and group boxes and their labels.
void HideAccountSelectors(Transactions& screen);
// Shows all four header account boxes, the group labelled "Group".
void ShowAccountSelectors(Transactions& screen);
// Shows, read-only, what names the money account of the tab (the group stays choosable).
void ShowFundingAccountSelector(Transactions& screen);
// Locks the header entry boxes, the vendor choice and the grid.
void LockEntryControls(Transactions& screen);
// Unlocks them, then applies the locks of the tab (fixed amounts on the non-cash tabs).
void UnlockEntryControls(Transactions& screen);

}  // namespace qv::ledger
