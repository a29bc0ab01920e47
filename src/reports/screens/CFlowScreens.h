#pragma once

#include <QString>

namespace qv::reports {

// Puts the cash-flow screen and the 1099 screens on their main-menu buttons ("&D Cashflow",
// "&Reports - 1099 Series").
void registerCashFlowScreens();

// The current company of the company context. Without one, shows "You will have to set up a
// company before" and the screen's own second line, and ends the program. A recorded name
// that would lead out of the program folder fails with 3044.
QString currentCompanyOrEnd(const QString& secondLine);

// The path of a company's books.
QString booksPathOf(const QString& company);

}  // namespace qv::reports
