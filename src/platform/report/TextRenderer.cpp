/*
 * Lays a report model out as plain text, page by page and band by band. A band's items become
 * pieces with a start column, are sorted from top to bottom and left to right, and pieces at the
 * same height are joined into one output line.
 */
#include <algorithm>

#include "platform/report/ReportModel.h"

namespace qv::report {

namespace {

constexpr int kTwipsPerColumn = 120;

// `y` and `x` stay in the model's units and serve only for ordering and grouping; `start` is a
// text column and may be negative until the line is assembled.
struct Piece {
  int y, x, start;
  QString text;
};

}  // namespace

QString renderText(const ReportModel& model) {
  QString out;
  const int pages = model.pageCount();
  for (int p = 0; p < pages; ++p) {
    out += QStringLiteral("=== Page %1 of %2 ===\n").arg(p + 1).arg(pages);
    for (const ReportBand& band : model.pages[static_cast<size_t>(p)].bands) {
      std::vector<Piece> pieces;
      for (const ReportItem& item : band.items) {
        const int left = (item.x - model.marginLeft) / kTwipsPerColumn;
        const int columns = item.width / kTwipsPerColumn;
        Piece piece{item.y, item.x, left, {}};
        if (item.kind == ReportItem::Kind::Line) {
          piece.text = QString(std::max(1, columns), u'-');
        } else if (item.kind == ReportItem::Kind::Text) {
          piece.text = item.text;
          const int length = static_cast<int>(item.text.size());
          // With left 10, 20 columns and 5 characters, right alignment starts at 25 and centring
          // at 17. Text wider than its item starts left of it.
          if (item.align == Align::Right)
            piece.start = left + columns - length;
          else if (item.align == Align::Center)
            piece.start = left + (columns - length) / 2;
        } else {
          continue;
        }
        if (piece.text.isEmpty()) continue;
        pieces.push_back(std::move(piece));
      }
      // Items with equal `y` and `x` keep their order in the band.
      std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
      });
      for (size_t i = 0; i < pieces.size();) {
        QString line;
        // Only an exactly equal `y` shares a line, and vertical gaps produce no blank lines.
        const int y = pieces[i].y;
        for (; i < pieces.size() && pieces[i].y == y; ++i) {
          int start = std::max(0, pieces[i].start);
          // Items that would overlap stay apart by one blank.
          if (!line.isEmpty() && start <= line.size()) start = static_cast<int>(line.size()) + 1;
          if (line.size() < start) line += QString(start - line.size(), u' ');
          line += pieces[i].text;
        }
        while (line.endsWith(u' ')) line.chop(1);
        out += line + u'\n';
      }
    }
  }
  return out;
}

}  // namespace qv::report
