#pragma once

namespace qv::payroll {

// Puts the payroll menu on the main menu's payroll button, gives the payroll menu's buttons
// their screens and makes the shared screens (change company, printer setup) return to the
// payroll menu while PayrollMode is on. Called once before the menus are first built.
void registerPayrollScreens();

}  // namespace qv::payroll
