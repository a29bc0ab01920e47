/*
 * Prints checks on a recording printer and compares what it caught, then drives the choice of
 * printer through a scripted dialog as far as the PDF file and the stored row. Most tests start
 * from sampleCheck and change only the values they are about. They lean on one fixed order of
 * printed items: eight for the first face, eight for the second, then a text and an amount for
 * each stub line, so item 0 is the amount in words, item 2 the figures and item 16 the first stub
 * text. The printer choice tests also replace the program state and the system printers, which the
 * fixture puts back afterwards.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <filesystem>

#include "ledger/TransactionSave.h"
#include "ledger/screens/CheckPrinting.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/print/DevicePrinter.h"
#include "platform/print/Printer.h"
#include "platform/print/PrinterDialog.h"
#include "platform/print/Printers.h"
#include "platform/print/RecordingPrinter.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "support/Golden.h"
#include "support/PrintedText.h"
#include "support/TempDir.h"

namespace qv::ledger {
namespace {

using qv::print::RecordingPrinter;

// The arguments stand in the order in which the stub joins them, four blanks between; the amount
// is printed as an item of its own.
DistributionLine line(const QString& entity, const QString& account, const QString& enterprise,
                      const QString& group, const QString& amount) {
  DistributionLine l;
  l.Entity = entity;
  l.Account = account;
  l.Enterprise = enterprise;
  l.Group = group;
  l.Amount = amount;
  return l;
}

// The values cover the awkward cases: an amount with one decimal, two address lines with nothing
// to show, an entity with blanks around it, and stub lines without a group or enterprise.
CheckValues sampleCheck() {
  CheckValues check;
  check.Date = QStringLiteral("03, 15, 2026");
  check.Amount = QStringLiteral("1234.5");
  check.Reference = QStringLiteral("1001");
  check.Name = QStringLiteral("Acme Feed");
  check.Address1 = QStringLiteral("12 Mill Road");
  check.Address2 = QStringLiteral("  ");
  check.CSZ = QStringLiteral(" , ");
  check.Memo = QStringLiteral("Acct 778");
  check.Group = QStringLiteral("Checking");
  check.Lines = {line(" Farm ", "Feed", "Hogs", "", "1000.00"),
                 line("Cash", "Cash", "", "", "234.50")};
  return check;
}

// One printed item and its place, 240 units to a line. A negative x marks an amount set flush
// right, whose left edge depends on the width of its text.
struct Expected {
  QString text;
  double x, y;
};

TEST(CheckPrinting, FaceTwiceAndStubAtTheirPlaces) {
  RecordingPrinter printer;
  PrintCheckOn(printer, sampleCheck(), 0);
  const QString words = QStringLiteral("ONE THOUSAND TWO HUNDRED THIRTY FOUR AND 50/100");
  std::vector<Expected> expected;
  for (int copy = 0; copy < 2; ++copy) {
    const double base = copy * 5040;
    const std::vector<Expected> face = {
        {words, 200, base + 1920},
        {"03, 15, 2026", 7400, base + 2400},
        {"1,234.50", 10080, base + 2400},
        {"Acme Feed", 1060, base + 2880},
        {"12 Mill Road", 1060, base + 3120},
        {"Acct 778", 6480, base + 3120},
        {" ", 1060, base + 3360},
        {" ", 1060, base + 3600},
    };
    expected.insert(expected.end(), face.begin(), face.end());
  }
  expected.push_back({"Farm    Feed    Hogs    No Group", 700, 45 * 240});
  expected.push_back({"1000.00", -1, 45 * 240});
  expected.push_back({"Cash    Cash    No Enterprise    No Group", 700, 46 * 240});
  expected.push_back({"234.50", -1, 46 * 240});

  const auto& items = printer.items();
  // The loop indexes both lists by the same number, so a difference in length has to stop the test
  // here.
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(expected[i].text.toStdString());
    EXPECT_EQ(items[i].text, expected[i].text);
    EXPECT_DOUBLE_EQ(items[i].y, expected[i].y);
    if (expected[i].x >= 0) {
      EXPECT_DOUBLE_EQ(items[i].x, expected[i].x);
    } else {
      // Amounts end at 10800.
      EXPECT_NEAR(items[i].x + printer.TextWidth(items[i].text), 10800, 0.5);
      // Without this an item of no width placed at 10800 would pass the check above.
      EXPECT_LT(items[i].x, 10800);
    }
    EXPECT_EQ(items[i].fontName, QStringLiteral("Times New Roman"));
    EXPECT_DOUBLE_EQ(items[i].fontSize, 10);
    EXPECT_TRUE(items[i].fontBold);
    EXPECT_EQ(items[i].page, 1);
  }
  // Both faces and the stub belong to one page of one document.
  EXPECT_EQ(printer.documentsEnded(), 1);
}

TEST(CheckPrinting, LineOffsetMovesEverythingDown) {
  RecordingPrinter plain, moved;
  PrintCheckOn(plain, sampleCheck(), 0);
  PrintCheckOn(moved, sampleCheck(), 2);
  ASSERT_EQ(plain.items().size(), moved.items().size());
  for (std::size_t i = 0; i < plain.items().size(); ++i)
    EXPECT_DOUBLE_EQ(moved.items()[i].y, plain.items()[i].y + 480);
  EXPECT_DOUBLE_EQ(moved.items()[16].y, 47 * 240);
}

TEST(CheckPrinting, StubKeepsFifteenLinesOfEightyCharacters) {
  CheckValues check = sampleCheck();
  check.Lines.clear();
  for (int i = 0; i < 20; ++i)
    check.Lines.push_back(line(QString(40, QLatin1Char('E')), QString(40, QLatin1Char('A')), "", "",
                               QString::number(i) + QStringLiteral(".00")));
  RecordingPrinter printer;
  PrintCheckOn(printer, check, 0);
  ASSERT_EQ(printer.items().size(), 16u + 30u);
  EXPECT_EQ(printer.items()[16].text.size(), 80);
  EXPECT_EQ(printer.items().back().text, QStringLiteral("14.00"));
  EXPECT_DOUBLE_EQ(printer.items().back().y, 59 * 240);
}

// The whole check as printed, item by item, against its golden file: any change of text, font
// or place shows in the difference.
TEST(CheckPrinting, TheWholeCheckAsPrinted) {
  {
    RecordingPrinter printer;
    PrintCheckOn(printer, sampleCheck(), 0);
    qv::test::expectMatchesGolden("checks/sample-check.txt", qv::test::printedText(printer));
  }
  {
    // The second golden file joins the hard cases: a negative amount under one unit, a long name
    // with an apostrophe and an ampersand, and 2 + 16 = 18 stub lines where fifteen fit. Each
    // added text passes 80 characters, as with "Feed 0": 4 + 4 + 6 + 4 + 60 + 4 + 4 = 86.
    CheckValues check = sampleCheck();
    check.Amount = QStringLiteral("-0.07");
    check.Name = QStringLiteral("O'Brien & Sons, Feed and Seed of the Upper Valley");
    for (int i = 0; i < 16; ++i)
      check.Lines.push_back(line(QStringLiteral("Farm"), QStringLiteral("Feed %1").arg(i),
                                 QString(60, QLatin1Char('x')), QStringLiteral("Hogs"),
                                 QStringLiteral("%1.00").arg(i)));
    RecordingPrinter printer;
    PrintCheckOn(printer, check, 3);
    qv::test::expectMatchesGolden("checks/full-stub-offset-3.txt", qv::test::printedText(printer));
  }
}

// The words say AND only before the cents, which always have two digits, and leave out groups of
// zeros: 1000000 is ONE MILLION with no thousands named. The figures take commas and two decimals.
TEST(CheckPrinting, AmountsInWordsAndFigures) {
  struct Case {
    const char* amount;
    const char* words;
    const char* figures;
  };
  const Case cases[] = {
      {"0", "ZERO AND 00/100", "0.00"},
      {"15", "FIFTEEN AND 00/100", "15.00"},
      {"1000", "ONE THOUSAND AND 00/100", "1,000.00"},
      {"1000000", "ONE MILLION AND 00/100", "1,000,000.00"},
      {"999999999999.99",
       "NINE HUNDRED NINETY NINE BILLION NINE HUNDRED NINETY NINE MILLION NINE HUNDRED NINETY "
       "NINE THOUSAND NINE HUNDRED NINETY NINE AND 99/100",
       "999,999,999,999.99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    CheckValues check = sampleCheck();
    check.Amount = QString::fromLatin1(c.amount);
    RecordingPrinter printer;
    PrintCheckOn(printer, check, 0);
    EXPECT_EQ(printer.items()[0].text, QString::fromLatin1(c.words));
    EXPECT_EQ(printer.items()[2].text, QString::fromLatin1(c.figures));
  }
}

// Works on a copy of the settings database in a temporary folder, so the rows a printed check adds
// stay out of the program's own file.
class CheckPrinterChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::shell::resetState();
    dir_.copyFromProgram("CompanyDefault2.MDB", "CompanyDefault2.MDB");
    settings_ = QString::fromStdString(dir_.file("CompanyDefault2.MDB"));
    auto& program = qv::shell::CompanyContext::current().Printers;
    // Rows count from 1, so the first is left empty and the count is 2 for a table of three.
    // Checking is set to the PDF file and Savings to no printer.
    program.CheckPrinterTable = {
        {}, {"", "Checking", "Style", "PDF file", ""}, {"", "Savings", "Style", "None", ""}};
    program.CheckPrinterCount = 2;
    // A fixed list with one printer keeps the result independent of the machine the test runs on.
    qv::print::Printers::setSystemPrinters({QStringLiteral("Office")}, QStringLiteral("Office"));
  }
  void TearDown() override {
    qv::print::Printers::useSystemPrinters();
    qv::shell::resetState();
  }
  // Opens the database anew for each count, so it reads what has been stored rather than anything
  // the printing code holds.
  long regularChecks() {
    auto db = qv::db::Database::open(settings_.toStdString());
    return db->openRecordset("SELECT Count(*) AS n FROM RegularChecks")->field("n").toInt();
  }
  qv::test::TempDir dir_;
  QString settings_;
};

TEST_F(CheckPrinterChoiceTest, OkPrintsToThePdfFileTheSetUpChose) {
  const QString pdf = QString::fromStdString(dir_.file("check.pdf"));
  qv::print::ScriptedPrinterDialog dialog;
  // Declared after the dialog, so it is destroyed first and the dialog outlives its use.
  qv::print::ScopedPrinterDialog scoped(dialog);
  // The current printer is "Office"; the set-up's "PDF file" is chosen when the dialog opens,
  // so OK writes the file the PDF question names.
  dialog.queuePdfFileName(pdf);
  ASSERT_TRUE(CheckPrinterChoice(sampleCheck(), settings_, 0));
  EXPECT_EQ(dialog.openings(), std::vector<QString>{QStringLiteral("PDF file")});
  EXPECT_EQ(dialog.pdfQuestions().size(), 1u);
  EXPECT_EQ(qv::print::Printers::currentName(), QStringLiteral("PDF file"));
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_EQ(regularChecks(), 1);
  auto db = qv::db::Database::open(settings_.toStdString());
  auto row = db->openRecordset("SELECT * FROM RegularChecks");
  EXPECT_EQ(row->field("Name").toString(), "Acme Feed");
  // The check's "03, 15, 2026" is stored as a real date, not as the text printed.
  EXPECT_EQ(row->field("Date").toString(), "2026-03-15");
  EXPECT_DOUBLE_EQ(row->field("Amount").toDouble(), 1234.5);
  EXPECT_EQ(row->field("Group").toString(), "Checking");

  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  // Reading the PDF back needs an outside tool; the file and the stored row have been checked by
  // this point.
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  QProcess process;
  process.start(pdftotext, {pdf, QStringLiteral("-")});
  ASSERT_TRUE(process.waitForFinished());
  const QString text = QString::fromUtf8(process.readAllStandardOutput());
  // Two, because the words stand on both faces.
  EXPECT_EQ(text.count(QStringLiteral("ONE THOUSAND TWO HUNDRED THIRTY FOUR AND 50/100")), 2);
  EXPECT_TRUE(text.contains(QStringLiteral("Acme Feed")));
  EXPECT_TRUE(text.contains(QStringLiteral("No Enterprise")));
}

// Savings has a row that says "None", Undistributed Cash has no row at all; both must return false
// before a dialog opens or a row is written.
TEST_F(CheckPrinterChoiceTest, NoCheckPrinterPrintsNothingAndWritesNothing) {
  qv::print::ScriptedPrinterDialog dialog;
  qv::print::ScopedPrinterDialog scoped(dialog);
  for (const char* group : {"Savings", "Undistributed Cash"}) {
    CheckValues check = sampleCheck();
    check.Group = QString::fromLatin1(group);
    EXPECT_FALSE(CheckPrinterChoice(check, settings_, 0));
  }
  EXPECT_TRUE(dialog.openings().empty());
  EXPECT_EQ(regularChecks(), 0);
}

}  // namespace
}  // namespace qv::ledger

namespace qv::ledger {
namespace {

// The date becomes text with month and day padded to two digits, the form sampleCheck uses, while
// the amount is passed on as typed, "12.5", and formatted only when printed.
TEST(CheckPrinting, ValuesOfASavedHeader) {
  TransactionHeader header;
  header.Date = qv::basic::DateSerial(2026, 3, 5);
  header.Amount = QStringLiteral("12.5");
  header.Name = QStringLiteral("Acme Feed");
  header.CheckMemo = QStringLiteral("Acct 1");
  header.Group = QStringLiteral("Checking");
  const CheckValues check = checkValuesOf(header, {});
  EXPECT_EQ(check.Date, QStringLiteral("03, 05, 2026"));
  EXPECT_EQ(check.Amount, QStringLiteral("12.5"));
  EXPECT_EQ(check.Memo, QStringLiteral("Acct 1"));
  EXPECT_EQ(check.Group, QStringLiteral("Checking"));
}

}  // namespace
}  // namespace qv::ledger
