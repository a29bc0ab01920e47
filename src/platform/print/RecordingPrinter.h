#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/print/Printer.h"

namespace qv::print {

// The printer object of tests: prints nothing and records every item printed, with the font
// and position it was printed with. Text is measured as on paper.
class RecordingPrinter : public Printer {
 public:
  struct Item {
    QString text;
    double x = 0;  // twips
    double y = 0;
    QString fontName;
    double fontSize = 0;
    bool fontBold = false;
    bool fontItalic = false;
    int page = 1;
    int document = 1;  // 1 for the first document, counting EndDoc and KillDoc
  };

  // A letter page with a quarter inch the printer cannot reach on each side, by default.
  explicit RecordingPrinter(const QString& deviceName = QStringLiteral("Recording printer"),
                            double scaleWidth = 11520, double scaleHeight = 15120);

  QString DeviceName() const override { return deviceName_; }
  double ScaleWidth() const override { return width_; }
  double ScaleHeight() const override { return height_; }

  // Items of documents ended by EndDoc and of the one open now; a killed document's are gone.
  const std::vector<Item>& items() const { return items_; }
  QStringList texts() const;
  // The items of one page of the last document.
  std::vector<Item> page(int number) const;
  int documentsEnded() const { return ended_; }
  int documentsKilled() const { return killed_; }
  int pagesStarted() const { return pagesStarted_; }
  void clear();

 protected:
  void beginDocument() override;
  void drawText(const QString& text, double x, double y) override;
  void beginPage() override;
  void endDocument() override;
  void abandonDocument() override;

 private:
  QString deviceName_;
  double width_;
  double height_;
  std::vector<Item> items_;
  std::size_t documentStart_ = 0;
  int document_ = 0;
  int ended_ = 0;
  int killed_ = 0;
  int pagesStarted_ = 0;
};

}  // namespace qv::print
