#pragma once

#include <functional>

// The market-value screen, offered by the report screen's "Market Value" option. The screen
// lives with the books, above this library; it registers itself at start, and the report
// screen opens it through here.
namespace qv::reports {

// show returns false when the screen did not open (its load failed or ended it).
void setMarketValuesScreen(std::function<bool()> show);
bool hasMarketValuesScreen();
// Opens the screen; false, doing nothing, when none is registered or it did not open.
bool showMarketValuesScreen();

}  // namespace qv::reports
