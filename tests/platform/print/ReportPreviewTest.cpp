#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTest>

#include "platform/db/Database.h"
#include "platform/print/PrinterDialog.h"
#include "platform/print/Printers.h"
#include "platform/print/ReportPainter.h"
#include "platform/print/ReportPreview.h"
#include "platform/print/ReportPreviewSink.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"
#include "support/TempDir.h"

namespace qv::print {
namespace {

QString pdfText(const QString& file) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), file, QStringLiteral("-")});
  if (!process.waitForFinished(30000)) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

bool havePdfToText() {
  return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// A three-page listing of 120 payments printed through the report control.
class ReportPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    auto database = db::Database::create(dir.file("Books.MDB"));
    database->execute(
        "Create Table Payments (Number LONG, Payee TEXT(50), Amount DOUBLE, Paid DATETIME)");
    db::TransactionGuard guard(*database);
    for (int i = 1; i <= 120; ++i)
      database->execute("Insert Into Payments Values (?, ?, ?, ?)",
                        {i, i == 7 ? std::string("O'Neil Feed") : "Payee " + std::to_string(i),
                         i % 2 ? -12.5 * i : 100.0 + i, "2024-03-05"});
    guard.commit();
    QFile t(QString::fromStdString(dir.file("Payments.rpt")));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(
        "Report title=\"Payments\"\n"
        "Source : Payments\n"
        "Sort : {Payments.Number}\n"
        "Formula Title = 'Payments'\n"
        "Section PageHeader height=480\n"
        "  field x=0 w=10800 align=center bold size=12 : {@Title}\n"
        "Section Detail height=300\n"
        "  field x=0 w=900 : {Payments.Number}\n"
        "  field x=1000 w=3000 : {Payments.Payee}\n"
        "  field x=4100 w=1300 format=\"mm/dd/yyyy\" : {Payments.Paid}\n"
        "  field x=5500 w=1500 align=right format=\"#,##0.00;(#,##0.00)\" : {Payments.Amount}\n"
        "Section ReportFooter height=300\n"
        "  text x=1000 w=3000 bold : Total paid\n"
        "  sum x=5500 w=1500 align=right bold format=\"#,##0.00;(#,##0.00)\" : {Payments.Amount}\n"
        "Section PageFooter height=240\n"
        "  field x=0 w=10800 align=center : 'Page ' & PageNumber & ' of ' & TotalPageCount\n");
    t.close();
    control.setReportFileName(QString::fromStdString(dir.file("payments.RPT")));
    control.setDataFiles(0, QString::fromStdString(database->path()));
    control.setFormulas(0, QStringLiteral("Title= 'Payments of O''Neil Farms'"));
    Printers::setSystemPrinters({});
  }
  void TearDown() override {
    report::ReportSink::install(nullptr);
    Printers::useSystemPrinters();
    for (QWidget* w : QApplication::topLevelWidgets()) delete w;
  }
  std::shared_ptr<const report::ReportModel> model() {
    control.PrintReport();
    return control.lastReport();
  }

  qv::test::TempDir dir;
  report::ReportControl control;
};

TEST_F(ReportPrinting, PdfReadsBackWithEveryPage) {
  auto m = model();
  ASSERT_EQ(m->pageCount(), 3);
  const QString file = QString::fromStdString(dir.file("out.pdf"));
  QString error;
  ASSERT_TRUE(renderPdf(*m, file, &error)) << error.toStdString();
  ASSERT_TRUE(QFile::exists(file));
  if (qEnvironmentVariableIsSet("QV_KEEP_PDF"))
    QFile::copy(file, qEnvironmentVariable("QV_KEEP_PDF"));
  if (!havePdfToText()) GTEST_SKIP() << "pdftotext is not installed";
  const QString text = pdfText(file);
  const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
  ASSERT_GE(pages.size(), 3) << text.toStdString();
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Payments of O'Neil Farms")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("O'Neil Feed")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("(12.50)")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("03/05/2024")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Page 1 of 3")));
  EXPECT_TRUE(pages[2].contains(QStringLiteral("Page 3 of 3")));
  // 60 even rows of 100 + n, 60 odd rows of -12.5 n: 6000 + 3660 - 45000.
  EXPECT_TRUE(pages[2].contains(QStringLiteral("(35,340.00)"))) << pages[2].toStdString();
}

TEST_F(ReportPrinting, PdfThatCannotBeWrittenFailsCleanly) {
  auto m = model();
  QString error;
  EXPECT_FALSE(renderPdf(*m, QString::fromStdString(dir.file("no/such/folder/out.pdf")), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("cannot be written")));
}

TEST_F(ReportPrinting, PreviewPagesZoomPrintAndSave) {
  ReportPreview preview(model());
  preview.show();
  auto* label = preview.findChild<QLabel*>(QStringLiteral("PageLabel"));
  auto* next = preview.findChild<QPushButton*>(QStringLiteral("NextPage"));
  auto* last = preview.findChild<QPushButton*>(QStringLiteral("LastPage"));
  auto* first = preview.findChild<QPushButton*>(QStringLiteral("FirstPage"));
  auto* zoom = preview.findChild<QComboBox*>(QStringLiteral("Zoom"));
  auto* view = preview.findChild<QWidget*>(QStringLiteral("PageView"));
  ASSERT_TRUE(label && next && last && first && zoom && view);
  EXPECT_EQ(label->text(), QStringLiteral("Page 1 of 3"));
  EXPECT_FALSE(first->isEnabled());
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_EQ(label->text(), QStringLiteral("Page 2 of 3"));
  QTest::mouseClick(last, Qt::LeftButton);
  EXPECT_EQ(label->text(), QStringLiteral("Page 3 of 3"));
  EXPECT_FALSE(next->isEnabled());
  QTest::keyClick(&preview, Qt::Key_PageUp);
  EXPECT_EQ(label->text(), QStringLiteral("Page 2 of 3"));

  const int width = view->width();
  zoom->setCurrentIndex(zoom->findText(QStringLiteral("200%")));
  EXPECT_EQ(preview.zoomPercent(), 200);
  EXPECT_NEAR(view->width(), 2 * width, 3);
  view->repaint();

  ScriptedPrinterDialog dialog;
  ScopedPrinterDialog scoped(dialog);
  const QString saved = QString::fromStdString(dir.file("saved.pdf"));
  dialog.queuePdfFileName(saved);
  QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("SaveAsPdf")), Qt::LeftButton);
  EXPECT_TRUE(QFile::exists(saved));
  EXPECT_EQ(dialog.pdfQuestions().back(), QStringLiteral("Payments.pdf"));
  EXPECT_EQ(preview.status(), QStringLiteral("Saved as ") + saved);

  // The current printer is "PDF file" here: printing asks for the file too.
  const QString printed = QString::fromStdString(dir.file("printed.pdf"));
  dialog.queuePdfFileName(printed);
  QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("PrintReport")), Qt::LeftButton);
  EXPECT_TRUE(QFile::exists(printed));
  dialog.queuePdfFileName(QString());
  EXPECT_FALSE(preview.printOnCurrentPrinter());
  if (havePdfToText()) {
    EXPECT_TRUE(pdfText(printed).contains(QStringLiteral("Page 2 of 3")));
  }
}

// PgDn and PgUp turn the pages wherever the focus is: not the zoom, not the scroll position.
TEST_F(ReportPrinting, PageKeysTurnPagesWhereverTheFocusIs) {
  ReportPreview preview(model());
  preview.show();
  auto* zoom = preview.findChild<QComboBox*>(QStringLiteral("Zoom"));
  auto* area = preview.findChild<QScrollArea*>(QStringLiteral("PageArea"));
  ASSERT_TRUE(zoom && area);
  QTest::keyClick(zoom, Qt::Key_PageDown);
  EXPECT_EQ(preview.page(), 1);
  EXPECT_EQ(preview.zoomPercent(), 100);
  QTest::keyClick(area, Qt::Key_PageDown);
  EXPECT_EQ(preview.page(), 2);
  QTest::keyClick(area->viewport(), Qt::Key_PageUp);
  EXPECT_EQ(preview.page(), 1);
  QTest::keyClick(zoom, Qt::Key_PageUp);
  EXPECT_EQ(preview.page(), 0);
  EXPECT_EQ(preview.zoomPercent(), 100);
}

// Save as PDF and the "PDF file" printer propose one name, the printed title, in the
// documents folder.
TEST_F(ReportPrinting, SaveAsPdfAndThePdfPrinterProposeThePrintedTitle) {
  auto titled = std::make_shared<report::ReportModel>(*model());
  titled->title = QStringLiteral("Sample Farm - Payments 3/5/2024");
  const QString expected = QStringLiteral("Sample Farm - Payments 3 5 2024.pdf");
  EXPECT_EQ(reportPdfName(*titled), expected);
  ScriptedPrinterDialog dialog;
  ScopedPrinterDialog scoped(dialog);
  ReportPreview preview(titled);
  dialog.queuePdfFileName(QString());
  EXPECT_FALSE(preview.saveAsPdf());
  dialog.queuePdfFileName(QString());
  bool cancelled = false;
  EXPECT_TRUE(printReport(*titled, QString::fromLatin1(Printers::PdfFile), nullptr, &cancelled));
  EXPECT_TRUE(cancelled);
  ASSERT_EQ(dialog.pdfQuestions().size(), 2u);
  EXPECT_EQ(dialog.pdfQuestions()[0], expected);
  EXPECT_EQ(dialog.pdfQuestions()[1], expected);
  const QString proposed = PrinterDialog::proposedPdfPath(expected);
  EXPECT_TRUE(proposed.endsWith(QLatin1Char('/') + expected)) << proposed.toStdString();
  EXPECT_FALSE(proposed.startsWith(QCoreApplication::applicationDirPath() + QLatin1Char('/')));
}

TEST_F(ReportPrinting, TheProgramSinkOpensAPlacedPreviewOrWritesTheFile) {
  ReportPreviewSink sink;
  report::ReportSink::install(&sink);
  control.setWindow(0, 0, 800, 570);
  control.PrintReport();
  ReportPreview* shown = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible()) shown = p;
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->size(), QSize(800, 570));
  EXPECT_EQ(shown->windowTitle(), QStringLiteral("Payments"));
  EXPECT_TRUE(shown->testAttribute(Qt::WA_DeleteOnClose));

  const QString file = QString::fromStdString(dir.file("direct.pdf"));
  control.setDestination(report::Destination::File);
  control.setPrintFileName(file);
  control.PrintReport();
  EXPECT_TRUE(QFile::exists(file));

  control.setPrintFileName(QString::fromStdString(dir.file("missing/direct.pdf")));
  try {
    control.PrintReport();
    ADD_FAILURE() << "no error";
  } catch (const report::ReportError& e) {
    EXPECT_EQ(e.number(), report::err::DataError);
  }
}

}  // namespace
}  // namespace qv::print
