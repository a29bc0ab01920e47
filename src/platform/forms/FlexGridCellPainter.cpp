#include "platform/forms/FlexGridCellPainter.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace qv::forms {

namespace {

// The texts kept laid out: about a few screens of cells. Past it they are laid out afresh.
constexpr qsizetype kTextsKept = 4096;

bool oneLine(const QString& text) {
  for (const QChar c : text)
    if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator)
      return false;
  return true;
}

}  // namespace

CellTextPainter::CellTextPainter(QObject* parent) : QStyledItemDelegate(parent) {}

const QStaticText& CellTextPainter::laidOut(const QString& text, const QFont& font) const {
  if (font != font_ || texts_.size() >= kTextsKept) {
    texts_.clear();
    if (font != font_) elided_.clear();
    font_ = font;
  }
  auto found = texts_.find(text);
  if (found == texts_.end()) {
    QStaticText laid(text);
    laid.setTextFormat(Qt::PlainText);
    laid.prepare(QTransform(), font);
    found = texts_.insert(text, laid);
  }
  return *found;
}

QString CellTextPainter::elided(const QStyleOptionViewItem& option, int width) const {
  QString key = QString::number(width);
  key += QChar(static_cast<int>(option.textElideMode));
  key += option.text;
  auto found = elided_.find(key);
  if (found == elided_.end()) {
    if (elided_.size() >= kTextsKept) elided_.clear();
    found = elided_.insert(key,
                           option.fontMetrics.elidedText(option.text, option.textElideMode, width));
  }
  return *found;
}

void CellTextPainter::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const bool plainText = !(opt.features & (QStyleOptionViewItem::HasCheckIndicator |
                                           QStyleOptionViewItem::HasDecoration)) &&
                         !(opt.state & QStyle::State_Editing) && oneLine(opt.text);
  if (!plainText) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const QWidget* widget = opt.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  // The text's room, as the style's own cell gives it: the cell less its text margins.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect room = opt.rect.adjusted(margin, 0, -margin, 0);
  const QStaticText* text = opt.text.isEmpty() ? nullptr : &laidOut(opt.text, opt.font);
  QSizeF size = text ? text->size() : QSizeF();
  if (text && size.width() > room.width()) {
    // A text that the style would wrap is the style's to paint; one it would cut short is cut
    // as the style cuts it, and kept cut for that width.
    if (opt.features & QStyleOptionViewItem::WrapText) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    if (opt.textElideMode != Qt::ElideNone) {
      text = &laidOut(elided(opt, room.width()), opt.font);
      size = text->size();
    }
  }

  painter->save();
  painter->setClipRect(opt.rect);
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
  QPalette::ColorGroup group =
      opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
  if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
  if (text) {
    painter->setPen(opt.palette.color(
        group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(opt.font);
    // Placed as the style places its line of text: the line's box across the room, aligned
    // in it by whole pixels, the text in the line at its own width.
    const QRect line = QStyle::alignedRect(opt.direction, opt.displayAlignment,
                                           QSize(room.width(), int(size.height())), room);
    const Qt::Alignment across =
        QStyle::visualAlignment(opt.direction, opt.displayAlignment) & Qt::AlignHorizontal_Mask;
    qreal x = line.left();
    if (across & Qt::AlignRight)
      x += room.width() - size.width();
    else if (across & Qt::AlignHCenter)
      x += (room.width() - size.width()) / 2;
    painter->drawStaticText(QPointF(x, line.top()), *text);
  }
  if (opt.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(opt);
    focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, widget);
    focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
    focus.backgroundColor = opt.palette.color(
        group, opt.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
  }
  painter->restore();
}

}  // namespace qv::forms
