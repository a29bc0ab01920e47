#include "shell/screens/PrinterDialogCheck.h"

#include "platform/print/PrinterDialog.h"
#include "platform/print/Printers.h"
#include "shell/CompanyContext.h"

namespace qv::shell {

void PrinterDialogCheck() {
  if (CompanyContext::current().Printers.ReportPrinterName != print::Printers::currentName())
    print::showPrinterDialog();
}

}  // namespace qv::shell
