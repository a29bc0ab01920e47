#pragma once

#include <QString>
#include <cmath>
#include <string>

#include "platform/print/RecordingPrinter.h"

namespace qv::test {

// The recording printer's items as text, one line per item in the order printed: document,
// page, position in whole twips, font, text. What a golden file of printed output holds.
inline std::string printedText(const qv::print::RecordingPrinter& printer) {
  QString out;
  for (const auto& item : printer.items()) {
    out += QStringLiteral("doc %1 page %2 at %3,%4 %5 %6%7%8 | %9\n")
               .arg(item.document)
               .arg(item.page)
               .arg(std::lround(item.x))
               .arg(std::lround(item.y))
               .arg(item.fontName)
               .arg(item.fontSize)
               .arg(item.fontBold ? QStringLiteral(" bold") : QString())
               .arg(item.fontItalic ? QStringLiteral(" italic") : QString())
               .arg(item.text);
  }
  return out.toStdString();
}

}  // namespace qv::test
