#include "platform/print/DevicePrinter.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "platform/print/PrinterDialog.h"
#include "platform/print/PrinterFonts.h"
#include "platform/print/Printers.h"
#include "platform/print/Twips.h"

namespace qv::print {

namespace {

// A PDF page is a letter page with the quarter-inch edge a printer cannot reach, so that
// positions land where they would on paper.
constexpr double kPdfMarginInches = 0.25;

void configure(QPrinter& printer, const QString& deviceName, const QString& pdfFile) {
  if (Printers::isPdfFile(deviceName)) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfFile);
    printer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::Letter), QPageLayout::Portrait,
        QMarginsF(kPdfMarginInches, kPdfMarginInches, kPdfMarginInches, kPdfMarginInches),
        QPageLayout::Inch));
  } else {
    printer.setPrinterName(deviceName);
  }
  printer.setFullPage(false);
}

}  // namespace

struct DevicePrinter::Device {
  QPrinter printer{QPrinter::HighResolution};
  QPainter painter;
};

DevicePrinter::DevicePrinter(const QString& deviceName, const QString& pdfFileName)
    : deviceName_(deviceName), pdfFileName_(pdfFileName), askForFile_(pdfFileName.isEmpty()) {}

DevicePrinter::~DevicePrinter() {
  if (device_ && device_->painter.isActive()) device_->painter.end();
}

double DevicePrinter::ScaleWidth() const {
  QPrinter printer{QPrinter::HighResolution};
  configure(printer, deviceName_, QString());
  return printer.pageLayout().paintRect(QPageLayout::Inch).width() * TwipsPerInch;
}

double DevicePrinter::ScaleHeight() const {
  QPrinter printer{QPrinter::HighResolution};
  configure(printer, deviceName_, QString());
  return printer.pageLayout().paintRect(QPageLayout::Inch).height() * TwipsPerInch;
}

void DevicePrinter::beginDocument() {
  cancelled_ = false;
  device_.reset();
  if (Printers::isPdfFile(deviceName_) && askForFile_) {
    pdfFileName_ = PrinterDialog::askPdfFileName(QStringLiteral("Document.pdf"));
    if (pdfFileName_.isEmpty()) {
      cancelled_ = true;
      return;
    }
  }
  device_ = std::make_unique<Device>();
  configure(device_->printer, deviceName_, pdfFileName_);
  if (!device_->painter.begin(&device_->printer)) {
    cancelled_ = true;
    device_.reset();
  }
}

void DevicePrinter::drawText(const QString& text, double x, double y) {
  if (!device_) return;
  const int dpi = device_->printer.resolution();
  const QFont font = PrinterFonts::deviceFont(FontName, FontSize, FontBold, FontItalic);
  device_->painter.setFont(font);
  const QFontMetricsF metrics(font, &device_->printer);
  // The position is the top of the text, as on the original object; Qt draws on the baseline.
  device_->painter.drawText(QPointF(twipsToDots(x, dpi), twipsToDots(y, dpi) + metrics.ascent()),
                            text);
}

void DevicePrinter::beginPage() {
  if (device_) device_->printer.newPage();
}

void DevicePrinter::endDocument() {
  if (device_) device_->painter.end();
  device_.reset();
}

void DevicePrinter::abandonDocument() {
  if (!device_) return;
  device_->printer.abort();
  if (device_->painter.isActive()) device_->painter.end();
  device_.reset();
}

}  // namespace qv::print
