#pragma once

namespace qv::shell {

// Run by a report screen right before it prints: when the current printer is not the
// company's report printer (ReportPrinterName, compared as exact texts), the printer dialog
// opens so that the user can choose one. The dialog's outcome is not examined; the caller
// prints afterwards in any case.
void PrinterDialogCheck();

}  // namespace qv::shell
