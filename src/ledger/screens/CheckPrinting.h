#pragma once

#include <QString>
#include <vector>

#include "ledger/LedgerLine.h"
#include "platform/basic/Date.h"

namespace qv::print {
class Printer;
}

// The check a purchase or a charge prints on the printer itself, without a report: the check
// face twice, 5040 twips apart, and a stub listing the distribution lines.
namespace qv::ledger {

class NumberWords;
struct TransactionHeader;

// What the check shows, as the header boxes hold it.
struct CheckValues {
  QString Date;    // the date box's text as shown ("mm, dd, yyyy"), printed unchanged
  QString Amount;  // the amount box's text
  QString Reference;
  QString Name, Address1, Address2, CSZ, Memo;
  QString Group;  // the paying bank group: chooses the check printer
  // The grid rows below the heading (lines after the save, then its companion lines).
  DistributionLines Lines;
};

// The values of a save's header and lines; the date is shown "mm, dd, yyyy".
CheckValues checkValuesOf(const TransactionHeader& header, const DistributionLines& lines);

// The font of the check: Times New Roman in its Western character set (a metric-compatible
// serif stands in where it is not installed), 10 points, bold.
inline constexpr const char* CheckFontName = "Times New Roman";

// One stub line: entity, account, enterprise ("No Enterprise" when none) and group ("No
// Group" when none), each trimmed, four blanks apart, at most 80 characters.
QString checkStubText(const DistributionLine& line);

// PrintTransactionCheck: prints one page on the printer and ends the document. Everything
// moves down by checkLineOffset lines of 240 twips.
void PrintTransactionCheck(qv::print::Printer& printer, const NumberWords& words,
                           const CheckValues& check, int checkLineOffset);

// CheckPrinterChoice: the check printer of the paying group from the program's check-printer
// table; none (or "None") prints nothing and says nothing. When the current printer is not
// that one the printer dialog is shown first (its choice becomes the current printer). Then
// RegularChecks of the settings database (settingsPath) holds this one check and the check is
// printed on the current printer object. Returns true when a check was printed.
bool CheckPrinterChoice(const CheckValues& check, const QString& settingsPath, int checkLineOffset);

// The check of a save on Purchases or Charge It with "Print Checks" ticked: CheckPrinterChoice
// with the current company's settings database.
bool PrintSavedCheck(const TransactionHeader& header, const DistributionLines& lines,
                     int checkLineOffset);

// The same on the printer given (tests, and a caller that chose its printer itself): no table,
// no dialog, no RegularChecks row.
void PrintCheckOn(qv::print::Printer& printer, const CheckValues& check, int checkLineOffset);

}  // namespace qv::ledger
