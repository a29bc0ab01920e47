#pragma once

#include <QString>

namespace qv::shell {

// The device the company's reports are meant for: ReportPrinterName, or the default printer
// while it is blank (the printer set-up's own reading of a blank choice).
QString ReportPrinterDevice();

// Run by a report screen right before it prints: when the current printer is not the
// company's report printer (ReportPrinterDevice, compared as exact texts), the printer dialog
// opens with the report printer chosen, so that OK prints there. The dialog's outcome is not
// examined; the caller prints afterwards in any case.
void PrinterDialogCheck();

}  // namespace qv::shell
