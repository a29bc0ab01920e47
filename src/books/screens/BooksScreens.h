#pragma once

namespace qv::books {

// Puts the set-of-books and market-value screens on the main menu's buttons and the report
// screen's market-value option. Called once before the menu is first built (a button is usable
// only while it has an opener).
void registerBooksScreens();

}  // namespace qv::books
