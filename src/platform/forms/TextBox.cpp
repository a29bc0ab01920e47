#include "platform/forms/TextBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include "platform/forms/ControlCharacters.h"
#include "platform/forms/Prompter.h"

namespace qv::forms {

namespace {
constexpr int kUnlimited = 32767;  // QLineEdit's own default
}

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
  keepControlCharactersOut(this);
  connect(this, &QLineEdit::textEdited, this, &TextBox::onEdited);
  connect(this, &QLineEdit::textChanged, this, &TextBox::textSet);
  // First of the lost-focus handlers, so that every other one meets the text the box keeps.
  connect(this, &TextBox::lostFocus, this, [this] {
    if (!windowLeft_) checkRefusal();
  });
}

// A text set by code (setText clears the modified flag before it tells the change) is the text
// the box holds, also while it has the focus (a record shown); the blank put in for an emptied
// box, and a text a handler of a key sets (six digits split with "/"), are part of the user's
// typing.
void TextBox::textSet(const QString& text) {
  // A change told late, after a handler of the typing set another text, is not what the box
  // holds either.
  if (!isModified() && !fillingBlank_ && !typing_ && text == this->text()) held_ = text;
}

bool TextBox::checkRefusal() {
  // A text the user did not change is not his to be told of again (the save names it).
  if (!refusal_ || text() == held_) return true;
  const QString refusal = refusal_(text());
  if (refusal.isEmpty()) {
    held_ = text();
    return true;
  }
  // Back first, so that whatever runs while the refusal is told (another box's leaving, the
  // window's activation) meets the held text and tells nothing again.
  setText(held_);
  tellRefusal(refusal);
  return false;
}

void TextBox::setNameLimit(bool on) { setMaxLength(on ? NameLength : kUnlimited); }

void TextBox::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::ReadOnlyChange)
    setFocusPolicy(isReadOnly() ? Qt::ClickFocus : Qt::StrongFocus);
}

void TextBox::focusInEvent(QFocusEvent* event) {
  // Coming back to its window, the box keeps what it held before the user typed.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
    held_ = text();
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
  windowLeft_ =
      event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
  emit lostFocus();
  windowLeft_ = false;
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
  const QScopedValueRollback<bool> typing(typing_, true);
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
  fillingBlank_ = true;
  setText(QStringLiteral(" "));
  fillingBlank_ = false;
  selectAll();  // the next key replaces the blank
}

}  // namespace qv::forms
