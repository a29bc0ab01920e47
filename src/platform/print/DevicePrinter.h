#pragma once

#include <QString>
#include <memory>

#include "platform/print/Printer.h"

namespace qv::print {

// The printer object on a real printer, or on "PDF file": a PDF written to the file given
// here or, when none is given, to the file the printer dialog's PDF question names at the
// first Print (a cancelled question drops the document: cancelled() is then true).
class DevicePrinter : public Printer {
 public:
  explicit DevicePrinter(const QString& deviceName, const QString& pdfFileName = {});
  ~DevicePrinter() override;

  QString DeviceName() const override { return deviceName_; }
  double ScaleWidth() const override;
  double ScaleHeight() const override;

  // The PDF file of the last document (empty on a real printer).
  QString pdfFileName() const { return pdfFileName_; }
  bool cancelled() const { return cancelled_; }

 protected:
  void beginDocument() override;
  void drawText(const QString& text, double x, double y) override;
  void beginPage() override;
  void endDocument() override;
  void abandonDocument() override;

 private:
  struct Device;
  QString deviceName_;
  QString pdfFileName_;
  bool askForFile_;
  bool cancelled_ = false;
  std::unique_ptr<Device> device_;
};

}  // namespace qv::print
