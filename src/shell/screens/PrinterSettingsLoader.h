#pragma once

#include <QString>

namespace qv::shell {

// Loads a company's printer settings (PrinterStuff and CheckPrinters of its
// CompanyDefault2.MDB) into the company context's DefaultPrinterName, ReportPrinterName,
// CheckPrinterTable and CheckPrinterCount, so that printing anywhere can consult them without
// opening the database. The main menu runs it at every load.
//
// A company without CompanyDefault2.MDB gets a copy of the program folder's template first.
// Any other failure while the settings are read shows "Error Number  <n> has occurred.  The
// program will be terminated." and ends the program, unless it is the file's condition (the file
// damaged, no database, read-only, or held by another program longer than the program waits),
// which is thrown for the caller to tell. Failures after that (a Null in a CheckPrinters field,
// a failed template copy) are thrown as qv::db::DbError for the caller.
class PrinterSettingsLoader {
 public:
  // settingsPath: the company's CompanyDefault2.MDB; templatePath: the template to copy in
  // when it is missing (empty: CompanyDefault2.MDB of the program folder).
  static void load(const QString& settingsPath, const QString& templatePath = {});

  // The payroll menu's member of the loader: no trap of its own, so every failure (a missing
  // settings file included: no template is copied) is thrown as qv::db::DbError to the payroll
  // menu's load. A company without check-printer rows leaves only row 0 (blanks in columns
  // 1 to 4) and CheckPrinterCount 0, so that no check is printed.
  static void loadForPayrollMenu(const QString& settingsPath);

  // The loader's own report of a failure, and the end of the program.
  [[noreturn]] static void terminate(int errorNumber);
  static QString failureMessage(int errorNumber);
};

}  // namespace qv::shell
