#include "ledger/screens/CheckPrinting.h"

#include "ledger/CheckDate.h"
#include "ledger/CheckNumbers.h"
#include "ledger/LedgerText.h"
#include "ledger/NumberWords.h"
#include "ledger/TransactionSave.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/forms/MousePointer.h"
#include "platform/print/Printer.h"
#include "platform/print/PrinterDialog.h"
#include "platform/print/Printers.h"
#include "shell/CompanyContext.h"

namespace qv::ledger {

namespace {

constexpr double kLine = 240;
constexpr double kCopyDistance = 5040;
constexpr int kStubRows = 16;  // grid rows looked at, the heading row included

std::string utf8(const QString& text) { return text.toStdString(); }

// A blank, or a lone comma left by an address without city, prints as one blank.
QString blankWhenEmpty(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed == QStringLiteral(",")) return QStringLiteral(" ");
  return text;
}

void printAt(qv::print::Printer& printer, double x, double y, const QString& text) {
  printer.CurrentX = x;
  printer.CurrentY = y;
  printer.Print(text);
}

}  // namespace

CheckValues checkValuesOf(const TransactionHeader& header, const DistributionLines& lines) {
  CheckValues check;
  check.Date = CheckDateText(header.Date);
  check.Amount = header.Amount;
  check.Reference = header.Reference;
  check.Name = header.Name;
  check.Address1 = header.Address1;
  check.Address2 = header.Address2;
  check.CSZ = header.CSZ;
  check.Memo = header.CheckMemo;
  check.Group = header.Group;
  check.Lines = lines;
  return check;
}

QString checkStubText(const DistributionLine& line) {
  const QString four = QStringLiteral("    ");
  const QString enterprise = line.Enterprise.trimmed();
  const QString group = line.Group.trimmed();
  QString text = line.Entity.trimmed() + four + line.Account.trimmed() + four;
  text += enterprise.isEmpty() ? QStringLiteral("No Enterprise    ") : enterprise + four;
  text += group.isEmpty() ? QStringLiteral("No Group") : group;
  return text.left(80);
}

void PrintTransactionCheck(qv::print::Printer& printer, const NumberWords& words,
                           const CheckValues& check, int checkLineOffset) {
  printer.FontName = QString::fromLatin1(CheckFontName);
  printer.FontSize = 10;
  printer.FontBold = true;
  printer.CurrentX = 0;
  printer.CurrentY = 0;

  // A figure the words cannot say (a trillion or more) leaves the words line blank rather
  // than stopping the save half-way.
  QString amountWords;
  try {
    amountWords = words.AmountInWords(cents(check.Amount));
  } catch (const std::out_of_range&) {
    amountWords = QStringLiteral(" ");
  } catch (const qv::db::DbError&) {
    amountWords = QStringLiteral(" ");
  }
  const QString figures =
      QString::fromStdString(qv::basic::FormatText(utf8(check.Amount), "###,###,###,##0.00"));

  for (int copy = 0; copy < 2; ++copy) {
    const double base = checkLineOffset * kLine + copy * kCopyDistance;
    printAt(printer, 200, base + 1920, amountWords);
    printAt(printer, 7400, base + 2400, check.Date);
    printAt(printer, 10080, base + 2400, figures);
    printAt(printer, 1060, base + 2880, blankWhenEmpty(check.Name));
    printAt(printer, 1060, base + 3120, blankWhenEmpty(check.Address1));
    printAt(printer, 6480, base + 3120, blankWhenEmpty(check.Memo));
    printAt(printer, 1060, base + 3360, blankWhenEmpty(check.Address2));
    printAt(printer, 1060, base + 3600, blankWhenEmpty(check.CSZ));
  }

  const int rows = std::min(static_cast<int>(check.Lines.size()) + 1, kStubRows);
  for (int r = 1; r < rows; ++r) {
    const DistributionLine& line = check.Lines[r - 1];
    const double y = (r + checkLineOffset + 44) * kLine;
    printAt(printer, 700, y, checkStubText(line));
    printAt(printer, 10800 - printer.TextWidth(line.Amount), y, line.Amount);
  }
  printer.EndDoc();
}

void PrintCheckOn(qv::print::Printer& printer, const CheckValues& check, int checkLineOffset) {
  NumberWords words;
  words.LoadNumberWords();
  PrintTransactionCheck(printer, words, check, checkLineOffset);
}

bool CheckPrinterChoice(const CheckValues& check, const QString& settingsPath,
                        int checkLineOffset) {
  using qv::forms::MousePointer;
  const auto& program = qv::shell::CompanyContext::current().Printers;
  qv::forms::setMousePointer(MousePointer::Hourglass);
  const auto printerName =
      ChooseCheckPrinter(program.CheckPrinterTable, program.CheckPrinterCount, check.Group);
  if (!printerName) {
    qv::forms::setMousePointer(MousePointer::Default);
    return false;
  }
  if (qv::print::Printer::current().DeviceName() != *printerName) {
    qv::forms::setMousePointer(MousePointer::Default);
    qv::print::showPrinterDialog(*printerName);
    qv::forms::setMousePointer(MousePointer::Hourglass);
  }
  RegularCheck row;
  // The box shows "mm, dd, yyyy", which reads as a date once its commas are slashes.
  QString dateText = check.Date;
  dateText.replace(QStringLiteral(", "), QStringLiteral("/"));
  if (auto date = qv::basic::parseDate(utf8(dateText))) row.Date = *date;
  row.Amount = cents(check.Amount);
  row.Reference = check.Reference;
  row.Name = check.Name;
  row.address1 = check.Address1;
  row.Address2 = check.Address2;
  row.CSZ = check.CSZ;
  row.CheckMemo = check.Memo;
  row.Group = check.Group;
  {
    auto settings = qv::db::Database::open(utf8(settingsPath));
    WriteRegularCheck(*settings, row);
  }
  PrintCheckOn(qv::print::Printer::current(), check, checkLineOffset);
  qv::forms::setMousePointer(MousePointer::Default);
  return true;
}

bool PrintSavedCheck(const TransactionHeader& header, const DistributionLines& lines,
                     int checkLineOffset) {
  return CheckPrinterChoice(checkValuesOf(header, lines),
                            qv::shell::CompanyContext::current().settingsPath(), checkLineOffset);
}

}  // namespace qv::ledger
