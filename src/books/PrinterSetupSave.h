#pragma once

#include <QString>
#include <vector>

namespace qv::db {
class Database;
}

// The printer set-up's save: the check printer and check style of every paying group and the
// report printer, kept in the company's settings, and the extra lines of every printed check,
// kept for all companies in the program folder's PrinterLines.MDB.
namespace qv::books {

// One row of the check-style table (CheckStyles: CheckType, CheckReportFileName).
struct CheckStyle {
  QString type;
  QString reportFile;
};

std::vector<CheckStyle> ReadCheckStyles(qv::db::Database& settings);

// One paying group's row of the set-up grid.
struct CheckPrinterSetting {
  QString Group;
  QString Printer;    // "None" prints no check for the group
  QString CheckType;  // a CheckStyles type, or "None"
};

struct PrinterSetup {
  std::vector<CheckPrinterSetting> Rows;
  QString DefaultPrinter;
  QString ReportPrinter;  // empty or " ": the default printer
  QString LineCount;      // as typed; read as a number and rounded
};

// Exit's save: CheckPrinters emptied and written again from the rows (each with its style's
// report file, "None" for a style not in CheckStyles), PrinterStuff's two printers, and the
// line count. Each database is written in one transaction; when the second commit fails the
// first one's change is undone, so a failure leaves both files as they were. A database
// failure is thrown as DbError.
void SavePrinterSetup(qv::db::Database& settings, qv::db::Database& lines,
                      const PrinterSetup& setup);

}  // namespace qv::books
