#pragma once

namespace qv::app {

// Puts every screen of the program on its menu button or its opening route. Called once,
// before the main menu is first built; the program and its tests share this one list.
void registerProgramScreens();

}  // namespace qv::app
