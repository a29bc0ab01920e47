#pragma once

#include <QString>
#include <vector>

#include "payroll/paychecks/PaycheckPrint.h"

namespace qv::print {
class Printer;
}
namespace qv::ledger {
class NumberWords;
}

// Printing one paycheck on the printer: the check face and stub at their places, one page and
// one print job, after the check printer of the paying group was found and the work tables
// filled.
namespace qv::payroll {

// PrintCheckAndStub: prints the items (Times New Roman 10, the face bold) and ends the
// document.
void PrintCheckAndStub(qv::print::Printer& printer, const std::vector<CheckPrintItem>& items);

enum class PaycheckPrintOutcome {
  Printed,
  NoCheckPrinter,  // the group has no check printer, or "None": nothing done, nothing said
  NotPrintable,    // a net of zero or less is no check
  Cancelled,       // the printer dialog or the PDF file question was cancelled
};

struct PaycheckPrintResult {
  PaycheckPrintOutcome Outcome = PaycheckPrintOutcome::NoCheckPrinter;
  QString Message;  // for the user: why no check came out (empty when none is owed)
};

// PrintPaycheck for a saved paycheck: refuses a net of zero or less, chooses the group's check
// printer (the printer dialog when it is not the current one; Cancel prints nothing), fills
// RegularChecks and PayrollChecks, prints on the current printer and records on the pay record
// (sequence) whether its check came out.
PaycheckPrintResult PrintPaycheck(const PaycheckPrintValues& values,
                                  const qv::ledger::NumberWords& words, int extraLines,
                                  const QString& settingsPath, const QString& payrollPath,
                                  long sequence);

}  // namespace qv::payroll
