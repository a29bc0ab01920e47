#pragma once

#include <QString>

namespace qv::payroll {

// The three lists an outside time-keeping system reads: QvExpEmp.txt (active employees and
// their rates), QvExpLab.txt (active regular labor codes and how each is paid) and
// QvExpPmt.txt (the payment types). Comma-separated, no header, no quoting, Windows-1252,
// every line ending in CR LF. Reads the payroll database only.
class TimeSheetExport {
 public:
  static constexpr const char* EmployeeFile = "QvExpEmp.txt";
  static constexpr const char* LaborFile = "QvExpLab.txt";
  static constexpr const char* PaymentFile = "QvExpPmt.txt";

  // Deletes every "QvExp*.txt" of the folder (a file that cannot be deleted is passed over),
  // then writes the three files. Each file is written under a temporary name and renamed into
  // place, so a failed export leaves no half-written list. Returns an error text, empty when
  // every file was written.
  static QString Export(const QString& payrollDb, const QString& folder);

  // A field as the files carry it: a text as stored, a number in its shortest form. A comma
  // inside a text would add a field to the line and shift every later one, so it is written
  // as a semicolon.
  static QString field(const QString& text);
  static QString number(double value);
};

}  // namespace qv::payroll
