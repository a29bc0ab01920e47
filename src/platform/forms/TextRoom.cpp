#include "platform/forms/TextRoom.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <algorithm>
#include <numeric>

namespace qv::forms {

namespace {

int scrollBarRoom(const QWidget* view) {
  return view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
}

}  // namespace

int roomForCharacters(const QFontMetrics& metrics, int characters) {
  static const QString capitals = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  const int all = metrics.horizontalAdvance(capitals);
  return (all * characters + capitals.size() - 1) / capitals.size();
}

std::vector<int> spreadColumns(const std::vector<int>& needs, int available, int stretch) {
  const int total = std::accumulate(needs.begin(), needs.end(), 0);
  if (total > available) return fitColumns(needs, {}, available);
  std::vector<int> widths = needs;
  if (stretch >= 0 && stretch < static_cast<int>(widths.size()))
    widths[stretch] += available - total;
  return widths;
}

std::vector<int> fitColumns(const std::vector<int>& given, const std::vector<int>& floors,
                            int available) {
  auto floorOf = [&](std::size_t c) { return c < floors.size() ? floors[c] : 0; };
  std::vector<int> widths = given;
  for (std::size_t c = 0; c < widths.size(); ++c) widths[c] = std::max(widths[c], floorOf(c));
  auto total = [&](int ceiling) {
    int sum = 0;
    for (std::size_t c = 0; c < widths.size(); ++c)
      sum += std::max(floorOf(c), std::min(widths[c], ceiling));
    return sum;
  };
  if (widths.empty() || total(*std::max_element(widths.begin(), widths.end())) <= available)
    return widths;
  // Lower a ceiling until the columns fit: every column wider than it is cut to it, none below
  // its floor.
  int low = 0, high = *std::max_element(widths.begin(), widths.end());
  while (low < high) {
    const int ceiling = (low + high + 1) / 2;
    if (total(ceiling) <= available)
      low = ceiling;
    else
      high = ceiling - 1;
  }
  for (std::size_t c = 0; c < widths.size(); ++c)
    widths[c] = std::max(floorOf(c), std::min(widths[c], low));
  return widths;
}

void widenForItems(QListWidget* list) {
  const QFontMetrics metrics(list->font());
  int widest = 0;
  for (int i = 0; i < list->count(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(list->item(i)->text()));
  const int frame = 2 * list->frameWidth();
  list->setMinimumWidth(widest + kCellMargins + frame + scrollBarRoom(list));
}

void widenForItems(QComboBox* list) {
  // The box measures its lines itself, its frame and arrow included.
  list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  list->setMinimumWidth(0);
  list->setMinimumWidth(list->minimumSizeHint().width());
}

void widenForCharacters(QListWidget* list, int characters) {
  const int frame = 2 * list->frameWidth();
  list->setFixedWidth(roomForCharacters(QFontMetrics(list->font()), characters) + kCellMargins +
                      frame + scrollBarRoom(list));
}

void widenForCharacters(QComboBox* list, int characters) {
  // The box's own measure of a line of that width, its frame and arrow included.
  QStyleOptionComboBox option;
  option.initFrom(list);
  option.editable = list->isEditable();
  const QSize text(roomForCharacters(list->fontMetrics(), characters) + kCellMargins,
                   list->fontMetrics().height());
  list->setFixedWidth(
      list->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, list).width());
  // Its drop-down list shows the lines whole beside its scroll bar.
  list->view()->setMinimumWidth(list->width() + scrollBarRoom(list->view()));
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
