#include "shell/screens/PrinterDialogCheck.h"

#include "platform/print/PrinterDialog.h"
#include "platform/print/Printers.h"
#include "shell/CompanyContext.h"

namespace qv::shell {

QString ReportPrinterDevice() {
  // A company whose printers were never set up keeps the template's blank: the printer set-up
  // takes a blank report printer for the default printer, and so does the check.
  const QString name = CompanyContext::current().Printers.ReportPrinterName;
  return name.trimmed().isEmpty() ? print::Printers::defaultName() : name;
}

void PrinterDialogCheck() {
  const QString reportPrinter = ReportPrinterDevice();
  if (reportPrinter != print::Printers::currentName()) print::showPrinterDialog(reportPrinter);
}

}  // namespace qv::shell
