/*
 * Prints the check and stub of one saved paycheck as a single print job and notes on its pay
 * record whether the check came out. PrintPaycheck passes its gates in order, a printable net, a
 * check printer for the paying group and the printer dialog, before it fills the work tables and
 * hands the laid-out items to PrintCheckAndStub. Each way out goes through the same record step,
 * so a refusal reaches the pay record as well as a print.
 */
#include "payroll/paychecks/screens/PrintChecksSingle.h"

#include "ledger/CheckNumbers.h"
#include "platform/db/Database.h"
#include "platform/forms/MousePointer.h"
#include "platform/print/DevicePrinter.h"
#include "platform/print/Printer.h"
#include "platform/print/PrinterDialog.h"
#include "shell/CompanyContext.h"

namespace qv::payroll {

void PrintCheckAndStub(qv::print::Printer& printer, const std::vector<CheckPrintItem>& items) {
  printer.FontName = CheckFace;
  printer.FontSize = CheckFontSize;
  printer.FontItalic = false;
  for (const CheckPrintItem& item : items) {
    printer.FontBold = item.Bold;
    printer.CurrentY = item.Y;
    // A right-aligned item gives its right edge as X: with X 5000 and a text 600 wide, printing
    // starts at 4400. The width is measured after FontBold is set, because bold text has other
    // widths.
    printer.CurrentX = item.RightAligned ? item.X - printer.TextWidth(item.Text) : item.X;
    printer.Print(item.Text);
  }
  printer.EndDoc();
}

PaycheckPrintResult PrintPaycheck(const PaycheckPrintValues& values,
                                  const qv::ledger::NumberWords& words, int extraLines,
                                  const QString& settingsPath, const QString& payrollPath,
                                  long sequence) {
  using qv::forms::MousePointer;
  PaycheckPrintResult result;
  // A sequence of zero or less stands for no stored pay record, and nothing is written.
  auto record = [&](bool printed) {
    if (sequence <= 0) return;
    auto payroll = qv::db::Database::open(payrollPath.toStdString());
    RecordCheckPrinted(*payroll, sequence, printed);
  };
  if (!PrintableNet(values.netCheck())) {
    result.Outcome = PaycheckPrintOutcome::NotPrintable;
    result.Message = QStringLiteral("The net check is ") + values.Net.ThisCheck +
                     QStringLiteral(".  A check of zero or less is not printed.");
    record(false);
    return result;
  }
  const auto& program = qv::shell::CompanyContext::current().Printers;
  const auto printerName = qv::ledger::ChooseCheckPrinter(
      program.CheckPrinterTable, program.CheckPrinterCount, values.PayFromGroup);
  // The result still holds its initial NoCheckPrinter and an empty message, so the caller has
  // nothing to show.
  if (!printerName) {
    record(false);
    return result;
  }
  qv::forms::setMousePointer(MousePointer::Hourglass);
  if (qv::print::Printer::current().DeviceName() != *printerName) {
    qv::forms::setMousePointer(MousePointer::Default);
    if (!qv::print::showPrinterDialog(*printerName)) {
      result.Outcome = PaycheckPrintOutcome::Cancelled;
      result.Message = QStringLiteral("The check was not printed.");
      record(false);
      return result;
    }
    qv::forms::setMousePointer(MousePointer::Hourglass);
  }
  {
    auto settings = qv::db::Database::open(settingsPath.toStdString());
    auto payroll = qv::db::Database::open(payrollPath.toStdString());
    WriteSingleCheckTables(*settings, *payroll, values);
  }
  qv::print::Printer& printer = qv::print::Printer::current();
  const qv::print::PdfDocumentName name(QStringLiteral("Check ") + values.CheckNumber.trimmed() +
                                        QStringLiteral(" ") + values.Payee.Name.trimmed());
  PrintCheckAndStub(printer, CheckAndStubLayout(values, words, extraLines));
  // A DevicePrinter can report a cancelled job; a printer of another type counts as having
  // printed.
  const auto* device = dynamic_cast<qv::print::DevicePrinter*>(&printer);
  const bool printed = !(device && device->cancelled());
  result.Outcome = printed ? PaycheckPrintOutcome::Printed : PaycheckPrintOutcome::Cancelled;
  if (!printed) result.Message = QStringLiteral("The check was not printed.");
  record(printed);
  qv::forms::setMousePointer(MousePointer::Default);
  return result;
}

}  // namespace qv::payroll
