#pragma once

#include <QString>
#include <QStringList>

namespace qv::print {

// The printers the program can print on: the system's printers by device name, in the
// system's order, and always one more, "PDF file", which writes a PDF file instead of
// printing. The program also keeps a current printer (the one the printer object prints on,
// changed by the printer dialog) and a default printer; both start as the system's default.
class Printers {
 public:
  static constexpr const char* PdfFile = "PDF file";

  // Every printer's device name, the system's first, "PDF file" last.
  static QStringList deviceNames();
  static bool exists(const QString& deviceName);
  static bool isPdfFile(const QString& deviceName);

  // The system's default printer; "PDF file" when the system has no printer.
  static QString systemDefaultName();

  // The program's default printer: the system's until the program sets another.
  static QString defaultName();
  static void setDefaultName(const QString& deviceName);

  // The current printer: the default printer until the program (or the dialog) sets another.
  static QString currentName();
  static void setCurrentName(const QString& deviceName);

  // For tests: the system's printers and default as given, instead of the real ones (an empty
  // default: the first of the list). useSystemPrinters() goes back to the real ones; both
  // forget the current and default printers the program set.
  static void setSystemPrinters(const QStringList& deviceNames, const QString& defaultName = {});
  static void useSystemPrinters();
};

}  // namespace qv::print
