#pragma once

#include <QFontMetricsF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/print/PrinterFonts.h"
#include "platform/report/ReportModel.h"

namespace qv::test {

// The text of a printed report that does not read right on paper: a text wider than its box
// (it runs out of the box, into its neighbour or off the page) and two texts drawn over one
// another. Each fault names the page and the texts. Measured as the page is drawn, in the
// font each item is drawn in.
inline QStringList PrintedLayoutFaults(const qv::report::ReportModel& model) {
  struct Drawn {
    QRectF rect;
    QString text;
  };
  QStringList faults;
  for (int p = 0; p < model.pageCount(); ++p) {
    std::vector<Drawn> drawn;
    for (const auto& band : model.pages[static_cast<size_t>(p)].bands) {
      for (const auto& item : band.items) {
        if (item.kind != qv::report::ReportItem::Kind::Text || item.text.trimmed().isEmpty())
          continue;
        const auto& font = model.fontOf(item);
        const QFontMetricsF metrics(
            qv::print::PrinterFonts::measuringFont(font.name, font.size, font.bold, font.italic));
        // Blanks at either end take no ink.
        const QString shown = item.text.trimmed();
        const double width = metrics.horizontalAdvance(shown);
        if (width > item.width + 1)
          faults << QStringLiteral("page %1: \"%2\" is %3 twips wide in a box of %4")
                        .arg(p + 1)
                        .arg(shown)
                        .arg(qRound(width))
                        .arg(item.width);
        double left = item.x;
        if (item.align == qv::report::Align::Right)
          left = item.x + item.width - width;
        else if (item.align == qv::report::Align::Center)
          left = item.x + (item.width - width) / 2;
        // The ink of a line of text: its width, and the height of the font's letters.
        const double height = std::min<double>(item.height, metrics.ascent() + metrics.descent());
        const double top = item.y + (item.height - height) / 2;
        const QRectF rect(left, top, width, height);
        for (const Drawn& other : drawn) {
          const QRectF both = rect.intersected(other.rect);
          if (both.width() > 1 && both.height() > 1)
            faults << QStringLiteral("page %1: \"%2\" is drawn over \"%3\"")
                          .arg(p + 1)
                          .arg(shown, other.text);
        }
        drawn.push_back({rect, shown});
      }
    }
  }
  return faults;
}

}  // namespace qv::test
