#pragma once

namespace qv::reports {

// Puts the report screens on their main-menu buttons ("&9 Financial Reports" and "&A
// Transaction Reports").
void registerReportsScreens();

}  // namespace qv::reports
