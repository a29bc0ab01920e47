#include "shell/screens/PrinterDialogCheck.h"

#include "platform/print/PrinterDialog.h"
#include "platform/print/Printers.h"
#include "shell/ProgramState.h"

namespace qv::shell {

void PrinterDialogCheck() {
  if (state().ReportPrinterName != print::Printers::currentName()) print::showPrinterDialog();
}

}  // namespace qv::shell
