#include "platform/print/RecordingPrinter.h"

namespace qv::print {

RecordingPrinter::RecordingPrinter(const QString& deviceName, double scaleWidth, double scaleHeight)
    : deviceName_(deviceName), width_(scaleWidth), height_(scaleHeight) {}

QStringList RecordingPrinter::texts() const {
  QStringList list;
  for (const Item& item : items_) list << item.text;
  return list;
}

std::vector<RecordingPrinter::Item> RecordingPrinter::page(int number) const {
  std::vector<Item> result;
  for (const Item& item : items_)
    if (item.document == document_ && item.page == number) result.push_back(item);
  return result;
}

void RecordingPrinter::clear() {
  items_.clear();
  documentStart_ = 0;
  ended_ = killed_ = pagesStarted_ = 0;
}

void RecordingPrinter::beginDocument() {
  ++document_;
  documentStart_ = items_.size();
  ++pagesStarted_;
}

void RecordingPrinter::drawText(const QString& text, double x, double y) {
  items_.push_back(Item{text, x, y, FontName, FontSize, FontBold, FontItalic, Page(), document_});
}

void RecordingPrinter::beginPage() { ++pagesStarted_; }

void RecordingPrinter::endDocument() { ++ended_; }

void RecordingPrinter::abandonDocument() {
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(documentStart_), items_.end());
  ++killed_;
}

}  // namespace qv::print
