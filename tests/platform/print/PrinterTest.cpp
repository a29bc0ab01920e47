#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>

#include "platform/basic/DialogOpening.h"
#include "platform/print/DevicePrinter.h"
#include "platform/print/Printer.h"
#include "platform/print/PrinterDialog.h"
#include "platform/print/PrinterFonts.h"
#include "platform/print/Printers.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/print/Twips.h"
#include "support/TempDir.h"

namespace qv::print {
namespace {

class PrintersFixture : public ::testing::Test {
 protected:
  void TearDown() override { Printers::useSystemPrinters(); }
};

TEST_F(PrintersFixture, TheListAlwaysHoldsPdfFile) {
  EXPECT_TRUE(Printers::deviceNames().contains("PDF file"));
  EXPECT_EQ(Printers::deviceNames().count("PDF file"), 1);

  Printers::setSystemPrinters({});
  EXPECT_EQ(Printers::deviceNames(), QStringList{"PDF file"});
  EXPECT_EQ(Printers::systemDefaultName(), "PDF file");
  EXPECT_EQ(Printers::currentName(), "PDF file");

  Printers::setSystemPrinters({"Office Laser", "PDF file", "Check Jet"}, "Check Jet");
  EXPECT_EQ(Printers::deviceNames(), (QStringList{"Office Laser", "Check Jet", "PDF file"}));
}

TEST_F(PrintersFixture, DefaultAndCurrentPrinterAreTheProgramsToSet) {
  Printers::setSystemPrinters({"Office Laser", "Check Jet"}, "Check Jet");
  EXPECT_EQ(Printers::defaultName(), "Check Jet");
  EXPECT_EQ(Printers::currentName(), "Check Jet");

  Printers::setDefaultName("Office Laser");
  EXPECT_EQ(Printers::defaultName(), "Office Laser");
  EXPECT_EQ(Printers::currentName(), "Office Laser");  // follows the default until set

  Printers::setCurrentName("PDF file");
  EXPECT_EQ(Printers::currentName(), "PDF file");
  EXPECT_EQ(Printers::defaultName(), "Office Laser");
  EXPECT_EQ(Printers::systemDefaultName(), "Check Jet");
}

// The dialog opens on the printer proposed (the set-up's), not on the current one; what the
// user chooses there becomes current, and Cancel leaves the printer as it was.
TEST_F(PrintersFixture, TheDialogOpensOnTheProposedPrinterAndChoosesTheCurrentOne) {
  Printers::setSystemPrinters({"Office Laser", "Check Jet"}, "Office Laser");
  ScriptedPrinterDialog dialog;
  ScopedPrinterDialog scoped(dialog);
  dialog.queueChoice(QString("Office Laser"));
  dialog.queueChoice(std::nullopt);

  EXPECT_TRUE(showPrinterDialog("Check Jet"));  // the user picks another one
  EXPECT_EQ(Printers::currentName(), "Office Laser");
  EXPECT_FALSE(showPrinterDialog("Check Jet"));
  EXPECT_EQ(Printers::currentName(), "Office Laser");
  EXPECT_TRUE(showPrinterDialog("PDF file"));  // OK on the proposed printer
  EXPECT_EQ(Printers::currentName(), "PDF file");
  EXPECT_EQ(dialog.openings(), (std::vector<QString>{"Check Jet", "Check Jet", "PDF file"}));
}

TEST(Twips, Conversions) {
  struct Case {
    double twips, points, inches, dots300, millimetres;
  };
  const Case cases[] = {
      {1440, 72, 1, 300, 25.4},
      {720, 36, 0.5, 150, 12.7},
      {240, 12, 1.0 / 6, 50, 25.4 / 6},
      {20, 1, 1.0 / 72, 300.0 / 72, 25.4 / 72},
      {0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.twips);
    EXPECT_DOUBLE_EQ(twipsToPoints(c.twips), c.points);
    EXPECT_DOUBLE_EQ(pointsToTwips(c.points), c.twips);
    EXPECT_DOUBLE_EQ(twipsToInches(c.twips), c.inches);
    EXPECT_DOUBLE_EQ(inchesToTwips(c.inches), c.twips);
    EXPECT_DOUBLE_EQ(twipsToDots(c.twips, 300), c.dots300);
    EXPECT_NEAR(dotsToTwips(c.dots300, 300), c.twips, 1e-9);
    EXPECT_NEAR(twipsToMillimetres(c.twips), c.millimetres, 1e-9);
  }
}

TEST(PrinterFonts, TimesNewRomanIsLiberationSerif) {
  EXPECT_EQ(PrinterFonts::family("Times New Roman"), "Liberation Serif");
  EXPECT_EQ(PrinterFonts::family("times new roman"), "Liberation Serif");
  EXPECT_EQ(PrinterFonts::family("Arial"), "Liberation Sans");
  EXPECT_EQ(PrinterFonts::family("Courier New"), "Liberation Mono");
  EXPECT_EQ(PrinterFonts::family("Some Font"), "Some Font");
  // The stand-in is installed: the font drawn is the one asked for.
  const QFontInfo info(PrinterFonts::deviceFont("Times New Roman", 12, false, false));
  EXPECT_EQ(info.family(), "Liberation Serif");
}

TEST(RecordingPrinter, RecordsPositionsFontsAndPages) {
  RecordingPrinter p;
  p.FontName = "Times New Roman";
  p.FontSize = 12;
  p.CurrentX = 1440;
  p.CurrentY = 720;
  p.Print("First line");
  const double line = p.TextHeight();
  EXPECT_DOUBLE_EQ(p.CurrentX, 0);
  EXPECT_DOUBLE_EQ(p.CurrentY, 720 + line);

  p.FontBold = true;
  p.FontSize = 10;
  p.CurrentX = 2880;
  p.PrintInline("Amount ");
  const double afterAmount = 2880 + p.TextWidth("Amount ");
  EXPECT_DOUBLE_EQ(p.CurrentX, afterAmount);
  p.Print("$12.00");
  p.NewPage();
  p.FontName = "Arial";
  p.Print("Page two");
  p.EndDoc();

  ASSERT_EQ(p.items().size(), 4u);
  const auto& i = p.items();
  EXPECT_EQ(i[0].text, "First line");
  EXPECT_DOUBLE_EQ(i[0].x, 1440);
  EXPECT_DOUBLE_EQ(i[0].y, 720);
  EXPECT_EQ(i[0].fontName, "Times New Roman");
  EXPECT_DOUBLE_EQ(i[0].fontSize, 12);
  EXPECT_FALSE(i[0].fontBold);
  EXPECT_EQ(i[0].page, 1);
  EXPECT_TRUE(i[1].fontBold);
  EXPECT_DOUBLE_EQ(i[1].fontSize, 10);
  EXPECT_DOUBLE_EQ(i[2].x, afterAmount);
  EXPECT_DOUBLE_EQ(i[2].y, i[1].y);  // same line
  EXPECT_EQ(i[3].page, 2);
  EXPECT_DOUBLE_EQ(i[3].x, 0);
  EXPECT_DOUBLE_EQ(i[3].y, 0);
  EXPECT_EQ(i[3].fontName, "Arial");
  EXPECT_EQ(p.documentsEnded(), 1);
  EXPECT_EQ(p.page(2).size(), 1u);
  EXPECT_EQ(p.Page(), 1);  // the next document starts on page 1
}

TEST(RecordingPrinter, MeasuresLikeTimesOnPaper) {
  RecordingPrinter p;
  p.FontName = "Times New Roman";
  p.FontSize = 12;
  // A 12-point line of Times is about 0.19 inch (276 twips); digits are half an em wide.
  EXPECT_NEAR(p.TextHeight(), 276, 20);
  EXPECT_NEAR(p.TextWidth("0000000000"), 10 * 120, 1);
  EXPECT_GT(p.TextWidth("WWW"), p.TextWidth("iii"));
  p.FontSize = 24;
  EXPECT_NEAR(p.TextWidth("0000000000"), 10 * 240, 2);
  p.FontBold = true;
  EXPECT_GT(p.TextWidth("Bold text"), 0);
}

TEST(RecordingPrinter, KillDocDropsTheDocumentAndALongPageBreaks) {
  RecordingPrinter p(QStringLiteral("Test"), 11520, 1000);
  p.Print("Gone");
  p.KillDoc();
  EXPECT_TRUE(p.items().empty());
  EXPECT_EQ(p.documentsKilled(), 1);

  for (int n = 0; n < 6; ++n) p.Print(QString("Line %1").arg(n));
  p.EndDoc();
  ASSERT_EQ(p.items().size(), 6u);
  EXPECT_EQ(p.items().front().page, 1);
  EXPECT_EQ(p.items().back().page, 2);
  for (const auto& item : p.items()) EXPECT_LE(item.y + p.TextHeight(), 1000);
}

TEST(Printer, TheProgramsObjectIsTheInstalledOne) {
  RecordingPrinter recording;
  Printer::install(&recording);
  Printer::current().Print("Check");
  Printer::current().EndDoc();
  Printer::install(nullptr);
  EXPECT_EQ(recording.texts(), QStringList{"Check"});

  Printers::setSystemPrinters({"Office Laser"});
  EXPECT_EQ(Printer::current().DeviceName(), "Office Laser");
  Printers::setCurrentName("PDF file");
  EXPECT_EQ(Printer::current().DeviceName(), "PDF file");
  Printers::useSystemPrinters();
}

QString pdfText(const QString& file) {
  QProcess process;
  process.start("pdftotext", {"-layout", file, "-"});
  if (!process.waitForFinished(30000)) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(DevicePrinter, APagePrintedToAPdfFileCanBeReadBack) {
  qv::test::TempDir dir;
  const QString file = QString::fromStdString(dir.file("page.pdf"));
  DevicePrinter p("PDF file", file);
  EXPECT_NEAR(p.ScaleWidth(), 11520, 1);
  EXPECT_NEAR(p.ScaleHeight(), 15120, 1);
  p.FontName = "Times New Roman";
  p.FontSize = 12;
  p.CurrentX = 1440;
  p.CurrentY = 1440;
  p.Print("Pay to the order of Sample Farm");
  p.FontBold = true;
  p.Print("One hundred and 00/100");
  p.NewPage();
  p.Print("Second page");
  p.EndDoc();
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_GT(QFile(file).size(), 500);

  if (QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  const QString text = pdfText(file);
  EXPECT_TRUE(text.contains("Pay to the order of Sample Farm")) << text.toStdString();
  EXPECT_TRUE(text.contains("One hundred and 00/100"));
  EXPECT_TRUE(text.contains("\f")) << "two pages";
  EXPECT_TRUE(text.section('\f', 1).contains("Second page"));
}

TEST(DevicePrinter, APdfFileWithoutANameIsAskedFor) {
  qv::test::TempDir dir;
  const QString file = QString::fromStdString(dir.file("asked.pdf"));
  ScriptedPrinterDialog dialog;
  ScopedPrinterDialog scoped(dialog);
  dialog.queuePdfFileName(file);
  dialog.queuePdfFileName(QString());  // the second time the user cancels

  DevicePrinter p("PDF file");
  p.Print("Asked");
  p.EndDoc();
  EXPECT_EQ(p.pdfFileName(), file);
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_FALSE(p.cancelled());

  p.Print("Not written");
  p.EndDoc();
  EXPECT_TRUE(p.cancelled());
  EXPECT_EQ(dialog.pdfQuestions().size(), 2u);
}

// The questions of a print (the printer, a PDF file's name) are asked with the windows of long
// work stepped aside: whoever watches the dialogs is told before the question and after it.
TEST_F(PrintersFixture, TheQuestionsAreAskedWithTheWaitWindowsAside) {
  std::vector<bool> told;
  qv::basic::DialogOpening::setObserver([&told](bool open) { told.push_back(open); });
  struct Watching : ScriptedPrinterDialog {
    std::vector<bool>* told = nullptr;
    std::vector<std::size_t> askedAt;  // how much was told when each question came
    std::optional<QString> choosePrinter(const QString& deviceName) override {
      askedAt.push_back(told->size());
      return ScriptedPrinterDialog::choosePrinter(deviceName);
    }
    QString pdfFileName(const QString& suggestedName) override {
      askedAt.push_back(told->size());
      return ScriptedPrinterDialog::pdfFileName(suggestedName);
    }
  } dialog;
  dialog.told = &told;
  ScopedPrinterDialog scoped(dialog);
  qv::test::TempDir dir;
  dialog.queuePdfFileName(QString::fromStdString(dir.file("asked.pdf")));
  {
    DevicePrinter p("PDF file");
    p.Print("Asked");
    p.EndDoc();
  }
  EXPECT_TRUE(showPrinterDialog(QStringLiteral("PDF file")));
  qv::basic::DialogOpening::setObserver(nullptr);
  EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(dialog.askedAt, (std::vector<std::size_t>{1, 3}));
}

}  // namespace
}  // namespace qv::print
