#pragma once

#include <QString>
#include <array>
#include <vector>

namespace qv::shell {

// One row of the check-printer table: column 0 carries no data, 1 the paying group, 2 the
// check style, 3 the printer's device name (or "None"), 4 the style's report file.
using CheckPrinterRow = std::array<QString, 5>;

// The program-wide variables every screen shares within one run. There is exactly one
// instance (state()); every screen reads and writes its fields directly and sees the others'
// writes at once. Nothing here is saved. Variants of the original that only ever carry a
// text or a small number are kept as QString or int; their initial value (nothing) reads as
// an empty text or 0, as the original's did.
struct ProgramState {
  // Company and paths, as the screen that last loaded found them.
  QString CurrentCompany;
  QString PayrollCompany;
  QString CompanyWork;     // scratch: company name, then a database path
  QString CompanyCaption;  // scratch for window captions
  QString PayrollDatabasePath;
  QString SettingsDatabasePath;

  // Printer settings, loaded by the menus' printer settings loaders.
  QString DefaultPrinterName;
  QString ReportPrinterName;
  int CheckPrinterCount = 0;
  // Rows 0 to n; holds no rows until a loader has run.
  std::vector<CheckPrinterRow> CheckPrinterTable;

  // Modes by which one screen drives another.
  int ReportMode = 0;  // 0 financial statements, 1 transaction reports
  bool PayrollMode = false;
  bool H2AMode = false;

  // Transaction entry.
  int LastTransactionNumber = 0;
  bool TransactionAddMode = false;
  bool TransactionEditMode = false;
  bool TabRefreshSuspended = false;
  int TransactionsReturnTab = 0;
  QString ReturnedVendor;
  bool CapitalMode = false;
  int CapitalEditTransaction = 0;

  // Pick-list geometry.
  int LookupListRows = 0;
  int LookupListHeight = 0;
};

// The one instance.
ProgramState& state();

// Puts every variable back to its initial value, as at program start (tests use it between
// cases).
void resetState();

}  // namespace qv::shell
