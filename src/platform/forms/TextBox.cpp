#include "platform/forms/TextBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/forms/ControlCharacters.h"

namespace qv::forms {

namespace {
constexpr int kUnlimited = 32767;  // QLineEdit's own default
}

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
  keepControlCharactersOut(this);
  connect(this, &QLineEdit::textEdited, this, &TextBox::onEdited);
}

void TextBox::setNameLimit(bool on) { setMaxLength(on ? NameLength : kUnlimited); }

void TextBox::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::ReadOnlyChange)
    setFocusPolicy(isReadOnly() ? Qt::ClickFocus : Qt::StrongFocus);
}

void TextBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (selectAllOnFocus_) {
    selectAll();
    selectOnClick_ = event->reason() == Qt::MouseFocusReason;
  }
  emit gotFocus();
}

void TextBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  selectOnClick_ = false;
  emit lostFocus();
}

void TextBox::mousePressEvent(QMouseEvent* event) {
  if (selectOnClick_) {
    // The click that brought the focus keeps the whole text selected instead of placing the
    // cursor; the next click places it.
    selectOnClick_ = false;
    selectAll();
    event->accept();
    return;
  }
  QLineEdit::mousePressEvent(event);
}

void TextBox::keyPressEvent(QKeyEvent* event) {
  selectOnClick_ = false;
  if (!movesOnEnter_) {
    QLineEdit::keyPressEvent(event);
    fillBlank();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      QLineEdit::keyPressEvent(event);  // returnPressed() and editingFinished() first
      // A handler of returnPressed() may have moved the focus itself.
      if (window()->focusWidget() == this) focusNextPrevChild(true);
      event->accept();
      return;
    }
    case Qt::Key_Down:
      focusNextPrevChild(true);
      event->accept();
      return;
    case Qt::Key_Up:
      focusNextPrevChild(false);
      event->accept();
      return;
    default:
      QLineEdit::keyPressEvent(event);
      fillBlank();
  }
}

void TextBox::onEdited(const QString& text) {
  if (!blankWhenEmptied_ || !text.isEmpty()) return;
  // The blank goes in once every handler has seen the emptied text, so the last change they
  // see is the blank. A key press does it when the key is done; other edits (cut from the
  // context menu, a drop) through the event loop.
  blankPending_ = true;
  QMetaObject::invokeMethod(this, &TextBox::fillBlank, Qt::QueuedConnection);
}

void TextBox::fillBlank() {
  if (!blankPending_) return;
  blankPending_ = false;
  if (!text().isEmpty()) return;
  setText(QStringLiteral(" "));
  selectAll();  // the next key replaces the blank
}

}  // namespace qv::forms
