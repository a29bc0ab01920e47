#include "platform/print/ReportPainter.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include "platform/print/PrinterDialog.h"
#include "platform/print/PrinterFonts.h"
#include "platform/print/Printers.h"
#include "platform/report/ReportModel.h"

namespace qv::print {

namespace {

using report::ReportItem;
using report::ReportModel;

QPageSize pageSizeOf(const ReportModel& m) {
  const int shortSide = std::min(m.pageWidth, m.pageHeight);
  const int longSide = std::max(m.pageWidth, m.pageHeight);
  return QPageSize(QSizeF(shortSide / 1440.0, longSide / 1440.0), QPageSize::Inch, QString(),
                   QPageSize::FuzzyMatch);
}

QPageLayout layoutOf(const ReportModel& m) {
  return QPageLayout(pageSizeOf(m), m.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
}

// Paints every page on a device whose painter has been begun.
bool paintAll(QPainter& painter, QPagedPaintDevice& device, const ReportModel& m,
              double dotsPerInch) {
  const double scale = dotsPerInch / 1440.0;
  for (int p = 0; p < m.pageCount(); ++p) {
    if (p > 0 && !device.newPage()) return false;
    painter.save();
    painter.scale(scale, scale);
    paintReportPage(painter, m, p);
    painter.restore();
  }
  return true;
}

}  // namespace

void paintReportPage(QPainter& painter, const ReportModel& model, int page) {
  if (page < 0 || page >= model.pageCount()) return;
  QPen pen(Qt::black);
  pen.setWidthF(15);  // about a hundredth of an inch
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  for (const report::ReportBand& band : model.pages[static_cast<size_t>(page)].bands) {
    for (const ReportItem& item : band.items) {
      switch (item.kind) {
        case ReportItem::Kind::Line:
          painter.drawLine(QPointF(item.x, item.y), QPointF(item.x + item.width, item.y));
          break;
        case ReportItem::Kind::Box:
          painter.drawRect(QRectF(item.x, item.y, item.width, item.height));
          break;
        case ReportItem::Kind::Text: {
          if (item.text.isEmpty()) break;
          const report::ReportFont& font = model.fontOf(item);
          painter.setFont(
              PrinterFonts::measuringFont(font.name, font.size, font.bold, font.italic));
          int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
          flags |= item.align == report::Align::Right    ? Qt::AlignRight
                   : item.align == report::Align::Center ? Qt::AlignHCenter
                                                         : Qt::AlignLeft;
          // Never clipped: an amount wider than its box is shown whole rather than cut.
          painter.drawText(QRectF(item.x, item.y, item.width, item.height), flags, item.text);
          break;
        }
      }
    }
  }
}

bool renderPdf(const ReportModel& model, const QString& path, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error)
      *error =
          QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, file.errorString());
    return false;
  }
  {
    QPdfWriter writer(&file);
    writer.setResolution(1440);
    writer.setPageLayout(layoutOf(model));
    writer.setTitle(model.title.isEmpty() ? model.templateName : model.title);
    writer.setCreator(QStringLiteral("Qv Accounting"));
    QPainter painter;
    if (!painter.begin(&writer) || !paintAll(painter, writer, model, 1440)) {
      if (error) *error = QStringLiteral("The file \"%1\" cannot be written.").arg(path);
      file.cancelWriting();
      return false;
    }
    painter.end();
  }
  if (!file.commit()) {
    if (error)
      *error =
          QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

QString reportPdfName(const ReportModel& model) {
  QString title = model.title.trimmed();
  if (title.isEmpty()) title = QFileInfo(model.templateName).completeBaseName();
  return PrinterDialog::suggestedPdfName(title.isEmpty() ? QStringLiteral("Report") : title);
}

bool printReport(const ReportModel& model, const QString& deviceName, QString* error,
                 bool* cancelled) {
  if (cancelled) *cancelled = false;
  if (Printers::isPdfFile(deviceName)) {
    const QString file = PrinterDialog::askPdfFileName(reportPdfName(model));
    if (file.isEmpty()) {
      if (cancelled) *cancelled = true;
      return true;
    }
    return renderPdf(model, file, error);
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(deviceName);
  if (!printer.isValid()) {
    if (error) *error = QStringLiteral("The printer \"%1\" cannot be used.").arg(deviceName);
    return false;
  }
  printer.setFullPage(true);
  printer.setPageLayout(layoutOf(model));
  printer.setDocName(model.title.isEmpty() ? model.templateName : model.title);
  QPainter painter;
  if (!painter.begin(&printer) || !paintAll(painter, printer, model, printer.resolution())) {
    if (error) *error = QStringLiteral("The report cannot be printed on \"%1\".").arg(deviceName);
    return false;
  }
  painter.end();
  return true;
}

}  // namespace qv::print
