#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>
#include <QStyledItemDelegate>

namespace qv::forms {

// Paints the text cells of a grid as the style paints an item view's cell (its background,
// selection and focus frame, the text in its alignment), but keeps each text laid out once:
// a grid painted again (a list scrolled, a row added above the others) shapes no text it has
// shown before. A cell the quick way cannot paint exactly as the style does (an icon, a check
// box, an editor open on it, a text of more than one line or one to wrap) is left to the
// style.
class CellTextPainter : public QStyledItemDelegate {
 public:
  explicit CellTextPainter(QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  // The text laid out in the font, from the ones kept.
  const QStaticText& laidOut(const QString& text, const QFont& font) const;
  // The cell's text cut short to the width, as the style cuts it.
  QString elided(const QStyleOptionViewItem& option, int width) const;

  mutable QFont font_;
  mutable QHash<QString, QStaticText> texts_;
  mutable QHash<QString, QString> elided_;  // by the width, the way of cutting and the text
};

}  // namespace qv::forms
