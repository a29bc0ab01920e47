#pragma once

#include <QFrame>
#include <QString>
#include <memory>

class QTextLayout;

namespace qv::forms {

// A locked multi-line text box: a text the user reads but does not change (a help text),
// shown whole, wrapped at the box's width as a multi-line text box wraps it, on the box's Base
// colour, inside the frame of a text box. Tab stops on it as on any text box; it holds no
// cursor and no selection.
//
// Unlike a read-only text editor it keeps no document: the text is shaped and broken into lines
// once for the width it is shown at, and that one layout gives both its height and its paint.
// It asks the layout for the height its text needs at the width given to it, so that the text
// is never cut at the bottom.
class ReadOnlyTextBox : public QFrame {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText)

 public:
  // Room around the text inside the frame, as a text box keeps it.
  static constexpr int TextMargin = 4;

  explicit ReadOnlyTextBox(QWidget* parent = nullptr);
  ~ReadOnlyTextBox() override;

  QString text() const { return text_; }
  // Line breaks ("\r", "\n" or both) start a new line.
  void setText(const QString& text);

  // The height the text needs at `width`, frame and margins included.
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  // A text box's usual size, whatever its text: a layout spreads boxes of different texts
  // alike, and gives a box more only where its text needs it.
  QSize sizeHint() const override;
  // Room for a few characters on one line (a narrower box wraps its words anywhere).
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The text laid out in lines `textWidth` pixels wide: made again only when the width, the
  // text or the font changed.
  const QTextLayout& laidOut(int textWidth) const;
  int textWidthFor(int boxWidth) const;
  // The frame and the margins around the text, across and down.
  int chromeWidth() const;
  int chromeHeight() const;

  QString text_;
  mutable std::unique_ptr<QTextLayout> layout_;
  mutable int layoutWidth_ = -1;
  mutable int layoutHeight_ = 0;
};

}  // namespace qv::forms
