#include "platform/print/Printer.h"

#include <QFontMetricsF>
#include <memory>

#include "platform/print/DevicePrinter.h"
#include "platform/print/PrinterFonts.h"
#include "platform/print/Printers.h"

namespace qv::print {

namespace {

Printer*& installedPrinter() {
  static Printer* printer = nullptr;
  return printer;
}

std::unique_ptr<DevicePrinter>& ownPrinter() {
  static std::unique_ptr<DevicePrinter> printer;
  return printer;
}

}  // namespace

void Printer::Print(const QString& text) {
  printAt(text);
  CurrentX = 0;
  CurrentY += TextHeight(text);
}

void Printer::PrintInline(const QString& text) {
  printAt(text);
  CurrentX += TextWidth(text);
}

void Printer::printAt(const QString& text) {
  startIfNeeded();
  // A line that would not fit on the page goes to the top of the next one.
  if (CurrentY > 0 && CurrentY + TextHeight(text) > ScaleHeight()) {
    const double x = CurrentX;
    NewPage();
    CurrentX = x;
  }
  if (!text.isEmpty()) drawText(text, CurrentX, CurrentY);
}

double Printer::TextWidth(const QString& text) const {
  const QFontMetricsF metrics(
      PrinterFonts::measuringFont(FontName, FontSize, FontBold, FontItalic));
  return metrics.horizontalAdvance(text);
}

double Printer::TextHeight(const QString&) const {
  const QFontMetricsF metrics(
      PrinterFonts::measuringFont(FontName, FontSize, FontBold, FontItalic));
  return metrics.lineSpacing();
}

void Printer::NewPage() {
  startIfNeeded();
  beginPage();
  ++page_;
  CurrentX = 0;
  CurrentY = 0;
}

void Printer::EndDoc() {
  if (inDocument_) endDocument();
  leaveDocument();
}

void Printer::KillDoc() {
  if (inDocument_) abandonDocument();
  leaveDocument();
}

void Printer::leaveDocument() {
  inDocument_ = false;
  page_ = 1;
  CurrentX = 0;
  CurrentY = 0;
}

void Printer::startIfNeeded() {
  if (inDocument_) return;
  inDocument_ = true;
  page_ = 1;
  beginDocument();
}

Printer& Printer::current() {
  if (installedPrinter()) return *installedPrinter();
  std::unique_ptr<DevicePrinter>& own = ownPrinter();
  const QString name = Printers::currentName();
  if (!own || (own->DeviceName() != name && !own->inDocument()))
    own = std::make_unique<DevicePrinter>(name);
  return *own;
}

void Printer::install(Printer* printer) { installedPrinter() = printer; }

}  // namespace qv::print
