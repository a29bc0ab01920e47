#pragma once

#include <functional>

// The asset and liability look-up window, offered by the entity lists of the entry screens.
// The window lives with the opening balances, above this library; it registers itself at
// start, and the entry screens show it through here.
namespace qv::ledger {

void setLookupWindow(std::function<void()> show);
// Shows the window; does nothing when none is registered.
void showLookupWindow();

}  // namespace qv::ledger
