#include "platform/forms/TextRoom.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <numeric>

namespace qv::forms {

int roomForCharacters(const QFontMetrics& metrics, int characters) {
  static const QString capitals = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  const int all = metrics.horizontalAdvance(capitals);
  return (all * characters + capitals.size() - 1) / capitals.size();
}

std::vector<int> spreadColumns(const std::vector<int>& needs, int available, int stretch) {
  std::vector<int> widths = needs;
  const int total = std::accumulate(widths.begin(), widths.end(), 0);
  if (total <= available) {
    if (stretch >= 0 && stretch < static_cast<int>(widths.size()))
      widths[stretch] += available - total;
    return widths;
  }
  // Lower a ceiling until the columns fit: every column wider than it is cut to it.
  int low = 0, high = *std::max_element(widths.begin(), widths.end());
  while (low < high) {
    const int ceiling = (low + high + 1) / 2;
    int sum = 0;
    for (int n : needs) sum += std::min(n, ceiling);
    if (sum <= available)
      low = ceiling;
    else
      high = ceiling - 1;
  }
  for (int& w : widths) w = std::min(w, low);
  return widths;
}

void widenForItems(QListWidget* list) {
  const QFontMetrics metrics(list->font());
  int widest = 0;
  for (int i = 0; i < list->count(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(list->item(i)->text()));
  const int frame = 2 * list->frameWidth();
  const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
  list->setMinimumWidth(widest + kCellMargins + frame + scrollBar);
}

void widenForItems(QComboBox* list) {
  // The box measures its lines itself, its frame and arrow included.
  list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  list->setMinimumWidth(0);
  list->setMinimumWidth(list->minimumSizeHint().width());
}

void widenForCharacters(QLineEdit* box, int characters) {
  QStyleOptionFrame option;
  option.initFrom(box);
  option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
  const QSize text(roomForCharacters(box->fontMetrics(), characters) + kCellMargins,
                   box->fontMetrics().height());
  box->setMinimumWidth(
      box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, box).width());
}

}  // namespace qv::forms
