/*
 * Drives PrintPaycheck against a payroll file on disk and checks both what is drawn and what is
 * stored. The fixture saves one paycheck, keeps its sequence number and fills a table that ties
 * each pay-from group to a printer; a test then picks a route by choosing the group. Output goes
 * to a recording printer, a scripted dialog or a real PDF. Each test reads back the outcome, and
 * the stored PrintCheck flag shows whether the check was marked as printed.
 */
#include "payroll/paychecks/screens/PrintChecksSingle.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>

#include "ledger/NumberWords.h"
#include "payroll/paychecks/PaycheckStoreFixture.h"
#include "platform/print/Printer.h"
#include "platform/print/PrinterDialog.h"
#include "platform/print/Printers.h"
#include "platform/print/RecordingPrinter.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"

namespace {

using namespace qv::payroll;
using qv::print::RecordingPrinter;

class PrintChecksSingleTest : public qv::test::PaycheckFolder {
 protected:
  // The base folder comes first because the store needs its files, and the state reset comes
  // before the printer table, which it would otherwise wipe.
  void SetUp() override {
    PaycheckFolder::SetUp();
    qv::shell::resetState();
    auto& program = qv::shell::CompanyContext::current().Printers;
    // Row 0 is a blank placeholder, so the groups sit at 1 to 3 and the count below is 3, not 4.
    program.CheckPrinterTable = {{},
                                 {"", "Checking", "Laser", "Recording printer", ""},
                                 {"", "Payroll", "Laser", "PDF file", ""},
                                 {"", "Operating Loan", "Laser", "None", ""}};
    program.CheckPrinterCount = 3;
    // A fixed system printer list keeps the tests independent of the printers on the machine.
    qv::print::Printers::setSystemPrinters({QStringLiteral("Office")}, QStringLiteral("Office"));
    words.LoadNumberWords();
    PaycheckStore store(files());
    const auto saved = store.save(newSave(fullCheck(), false), context());
    // A fatal failure here skips the test body, so no test prints with sequence still 0.
    ASSERT_TRUE(saved.Done);
    sequence = saved.Sequence;
  }
  void TearDown() override {
    // Tests install a RecordingPrinter that lives on their own stack, so the global pointer must
    // be dropped before the next test.
    qv::print::Printer::install(nullptr);
    qv::print::Printers::useSystemPrinters();
    qv::shell::resetState();
    PaycheckFolder::TearDown();
  }

  PaycheckPrintValues values(double net = 554.45) const {
    PaycheckPrintValues v;
    v.CheckDate = QStringLiteral("03, 15, 2024");
    v.CheckNumber = QStringLiteral("1005");
    v.EmployeeId = QStringLiteral("7");
    v.Payee = {QStringLiteral("Juan Ortiz"), QStringLiteral("12 Elm St"), QStringLiteral(" "),
               QStringLiteral("Ames, IA 50010")};
    v.PayFromGroup = QStringLiteral("Checking");
    SetStubFigures(v, fullCheck().Figures, fullCheck().Figures);
    // Only the net of this check is replaced; the other figures stay those of the full check. A
    // net of -20 becomes the text "-20.00".
    if (net != 554.45) v.Net.ThisCheck = QString::number(net, 'f', 2);
    return v;
  }
  PaycheckPrintResult print(const PaycheckPrintValues& v) {
    return PrintPaycheck(v, words, 0, qfile("Farm/CompanyDefault2.MDB"),
                         qfile("Farm/CompanyPayroll.MDB"), sequence);
  }
  bool printCheckFlag() {
    return payroll()
        ->openRecordset("SELECT PrintCheck FROM PayRecord WHERE Sequence = " +
                        std::to_string(sequence))
        ->field("PrintCheck")
        .toBool();
  }
  // Counts the stub rows of the whole table, not just those of this sequence.
  long stubRows() { return count(*payroll(), "SELECT Count(*) AS N FROM PayrollChecks"); }

  qv::ledger::NumberWords words;
  long sequence = 0;
};

// "Checking" maps to the recording printer, so no dialog is scripted here.
TEST_F(PrintChecksSingleTest, TheCheckAndStubGoToTheGroupsPrinterAsOnePage) {
  RecordingPrinter printer;
  qv::print::Printer::install(&printer);
  const auto r = print(values());
  EXPECT_EQ(r.Outcome, PaycheckPrintOutcome::Printed);
  EXPECT_EQ(printer.documentsEnded(), 1);
  const auto& items = printer.items();
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0].text, QStringLiteral("FIVE HUNDRED FIFTY FOUR AND 45/100"));
  EXPECT_TRUE(items[0].fontBold);
  EXPECT_EQ(items[0].fontSize, 10);
  for (const auto& item : items) EXPECT_EQ(item.page, 1);
  // A right-aligned figure ends at its edge.
  for (const auto& item : items) {
    // The same amount can be drawn elsewhere, so only the row at 54 * 240 = 12960 is measured.
    // Adding the text width to x gives the right edge, which must fall within 1 unit of one of two
    // columns.
    if (item.text == QStringLiteral("554.45") && item.y == 54 * 240) {
      const double edge = item.x + printer.TextWidth(item.text);
      EXPECT_TRUE(std::abs(edge - 9540) < 1 || std::abs(edge - 10890) < 1) << edge;
      EXPECT_FALSE(item.fontBold);
    }
  }
  EXPECT_TRUE(printCheckFlag());
  EXPECT_EQ(stubRows(), 1);
}

TEST_F(PrintChecksSingleTest, NothingIsPrintedForANetOfZeroOrLess) {
  RecordingPrinter printer;
  qv::print::Printer::install(&printer);
  // Zero is the boundary and -20 lies below it. One printer records both attempts, so the checks
  // after the loop cover the two together.
  for (double net : {0.0, -20.0}) {
    const auto r = print(values(net));
    EXPECT_EQ(r.Outcome, PaycheckPrintOutcome::NotPrintable);
    EXPECT_FALSE(r.Message.isEmpty());
  }
  EXPECT_TRUE(printer.items().empty());
  EXPECT_FALSE(printCheckFlag());
  EXPECT_EQ(stubRows(), 0);
}

TEST_F(PrintChecksSingleTest, ACancelledPrinterDialogPrintsNothing) {
  qv::print::ScriptedPrinterDialog dialog;
  qv::print::ScopedPrinterDialog scoped(dialog);
  // An empty choice stands for the user cancelling. The group must be "Payroll", whose "PDF file"
  // entry opens the dialog.
  dialog.queueChoice(std::nullopt);
  auto v = values();
  v.PayFromGroup = QStringLiteral("Payroll");
  const auto r = print(v);
  EXPECT_EQ(r.Outcome, PaycheckPrintOutcome::Cancelled);
  EXPECT_EQ(dialog.openings().size(), 1u);
  EXPECT_FALSE(printCheckFlag());
  EXPECT_EQ(stubRows(), 0);
}

TEST_F(PrintChecksSingleTest, AGroupWithoutACheckPrinterGetsNoCheck) {
  qv::print::ScriptedPrinterDialog dialog;
  qv::print::ScopedPrinterDialog scoped(dialog);
  // The first group is in the table with the printer "None". The other two differ from "Checking"
  // only by case or a trailing blank, so they show that the group name must match exactly.
  for (const char* group : {"Operating Loan", "checking", "Checking "}) {
    auto v = values();
    v.PayFromGroup = QString::fromLatin1(group);
    EXPECT_EQ(print(v).Outcome, PaycheckPrintOutcome::NoCheckPrinter) << group;
  }
  EXPECT_TRUE(dialog.openings().empty());
  EXPECT_FALSE(printCheckFlag());
}

TEST_F(PrintChecksSingleTest, TheCheckAndStubPrintToAPdf) {
  const QString pdf = qfile("paycheck.pdf");
  qv::print::ScriptedPrinterDialog dialog;
  qv::print::ScopedPrinterDialog scoped(dialog);
  // The dialog opens with the group's "PDF file" chosen, so OK writes the file.
  dialog.queuePdfFileName(pdf);
  auto v = values();
  v.PayFromGroup = QStringLiteral("Payroll");
  ASSERT_EQ(print(v).Outcome, PaycheckPrintOutcome::Printed);
  EXPECT_EQ(dialog.openings(), std::vector<QString>{QStringLiteral("PDF file")});
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_TRUE(printCheckFlag());
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  // The outcome, the file and the flag have been checked by now; only reading the PDF's text
  // depends on the external tool.
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  QProcess process;
  // The final "-" sends the text to standard output, where it is read below.
  process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(process.waitForFinished());
  const QString text = QString::fromUtf8(process.readAllStandardOutput());
  EXPECT_EQ(text.count(QStringLiteral("FIVE HUNDRED FIFTY FOUR AND 45/100")), 2);
  EXPECT_EQ(text.count(QStringLiteral("Juan Ortiz")), 3);
  EXPECT_TRUE(text.contains(QStringLiteral("Check Number")));
  EXPECT_TRUE(text.contains(QStringLiteral("1005")));
  EXPECT_TRUE(text.contains(QStringLiteral("Net Check")));
  EXPECT_TRUE(text.contains(QStringLiteral("Other Deductions")));
}

}  // namespace
