#pragma once

#include <QString>

namespace qv::shell {

// The program-wide variables every screen shares within one run. There is exactly one
// instance (state()); every screen reads and writes its fields directly and sees the others'
// writes at once. Nothing here is saved. Variants of the original that only ever carry a
// text or a small number are kept as QString or int; their initial value (nothing) reads as
// an empty text or 0, as the original's did. What belongs to the current company (its name and
// files, printer settings, last transaction number, payroll modes) is in CompanyContext.
struct ProgramState {
  // The payroll screens' own record of the company and payroll file they opened.
  QString PayrollCompany;
  QString PayrollDatabasePath;
  QString CompanyWork;     // scratch: company name, then a database path
  QString CompanyCaption;  // scratch for window captions

  // Modes by which one screen drives another.
  int ReportMode = 0;  // 0 financial statements, 1 transaction reports

  // Transaction entry.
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

// Puts every variable back to its initial value and drops the company context, as at program
// start (tests use it between cases).
void resetState();

}  // namespace qv::shell
