/*
 * Shows a text in a frame, wrapped at the widget's width, and reports the height that text needs.
 * Both heightForWidth and paintEvent go through laidOut, which keeps one layout together with the
 * width and height it was made for. A new text, font, style or layout direction drops that layout,
 * and the next height query or paint builds it again.
 */
#include "platform/forms/ReadOnlyTextBox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace qv::forms {

namespace {

// The size a multi-line text box hints at when nothing else decides it.
constexpr QSize UsualSize(256, 192);
// Characters a box keeps room for at the least.
constexpr int FewCharacters = 4;

// The text with each line break as the break between lines of one paragraph, so that the
// whole text is one layout.
QString withLineSeparators(QString text) {
  // The pair goes first: were "\r" replaced before it, "a\r\nb" would get two separators and show
  // an empty line between a and b.
  text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
  text.replace(QLatin1Char('\r'), QChar::LineSeparator);
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return text;
}

}  // namespace

ReadOnlyTextBox::ReadOnlyTextBox(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setBackgroundRole(QPalette::Base);
}

// Defined here, where QTextLayout is a complete type, because the header only declares it and
// unique_ptr must be able to delete it.
ReadOnlyTextBox::~ReadOnlyTextBox() = default;

void ReadOnlyTextBox::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  layout_.reset();
  updateGeometry();
  update();
}

int ReadOnlyTextBox::textWidthFor(int boxWidth) const {
  return std::max(1, boxWidth - chromeWidth());
}

int ReadOnlyTextBox::chromeWidth() const {
  const QMargins margins = contentsMargins();
  return margins.left() + margins.right() + 2 * TextMargin;
}

int ReadOnlyTextBox::chromeHeight() const {
  const QMargins margins = contentsMargins();
  return margins.top() + margins.bottom() + 2 * TextMargin;
}

const QTextLayout& ReadOnlyTextBox::laidOut(int textWidth) const {
  // Only one width is kept, so a height query at another width replaces the layout and the next
  // paint shapes the text again.
  if (layout_ && layoutWidth_ == textWidth) return *layout_;
  layout_ = std::make_unique<QTextLayout>(withLineSeparators(text_), font());
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(layoutDirection());
  layout_->setTextOption(option);
  // The shaped text is kept for the paint, which would otherwise shape it again.
  layout_->setCacheEnabled(true);
  qreal height = 0;
  layout_->beginLayout();
  for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(textWidth);
    line.setPosition(QPointF(0, height));
    height += line.height();
    // QTextLine::height() leaves negative leading out, so it is added here: a leading of -1.5
    // moves the next line up by 1.
    if (line.leading() < 0) height += std::ceil(line.leading());
  }
  layout_->endLayout();
  layoutWidth_ = textWidth;
  layoutHeight_ = static_cast<int>(std::ceil(height));
  return *layout_;
}

int ReadOnlyTextBox::heightForWidth(int width) const {
  // Called for its side effect: it brings layoutHeight_ up to date for this width.
  laidOut(textWidthFor(width));
  return layoutHeight_ + chromeHeight();
}

QSize ReadOnlyTextBox::sizeHint() const { return UsualSize; }

QSize ReadOnlyTextBox::minimumSizeHint() const {
  const QFontMetrics metrics(font());
  return QSize(chromeWidth() + FewCharacters * metrics.averageCharWidth(),
               chromeHeight() + metrics.height());
}

void ReadOnlyTextBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect inside = contentsRect();
  painter.fillRect(inside, palette().brush(QPalette::Base));
  drawFrame(&painter);
  const QTextLayout& layout = laidOut(textWidthFor(width()));
  painter.setClipRect(inside);
  painter.setPen(palette().color(QPalette::Text));
  layout.draw(&painter, QPointF(inside.left() + TextMargin, inside.top() + TextMargin));
}

void ReadOnlyTextBox::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::StyleChange:
      // The layout holds the font and direction it was built with, so it cannot be reused; colours
      // are read at each paint.
      layout_.reset();
      updateGeometry();
      update();
      break;
    default:
      break;
  }
  QFrame::changeEvent(event);
}

}  // namespace qv::forms
