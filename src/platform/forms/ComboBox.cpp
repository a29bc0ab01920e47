#include "platform/forms/ComboBox.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <stdexcept>

#include "platform/forms/ControlCharacters.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListPosition.h"

namespace qv::forms {

namespace {
constexpr int ItemDataRole = Qt::UserRole + 1;
}

ComboBox::ComboBox(QWidget* parent, Style style) : QComboBox(parent), style_(Style::DropDownList) {
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(12);
  connect(this, &QComboBox::activated, this, &ComboBox::onActivated);
  setComboStyle(style);
}

void ComboBox::setComboStyle(Style style) {
  if (style == style_ && (style == Style::DropDownList) != isEditable()) return;
  style_ = style;
  const QString text = Text();
  {
    QSignalBlocker block(this);
    setEditable(style == Style::DropDownCombo);
  }
  if (QLineEdit* field = lineEdit()) {
    keepControlCharactersOut(field);
    field->setText(text);
    connect(field, &QLineEdit::textEdited, this, [this] { emit Change(); });
  }
}

void ComboBox::AddItem(const QString& text, int index) {
  index = addItemPosition(sorted_, index, count(), text, [this](int i) { return itemText(i); });
  // Qt chooses the first item put into an empty box; here nothing is chosen by adding.
  const int chosen = currentIndex();
  const QString shown = Text();
  QSignalBlocker block(this);
  insertItem(index, text);
  setCurrentIndex(chosen < 0 ? -1 : (index <= chosen ? chosen + 1 : chosen));
  if (lineEdit()) lineEdit()->setText(shown);
  newIndex_ = index;
}

void ComboBox::RemoveItem(int index) {
  if (index < 0 || index >= count()) throw std::out_of_range("Invalid argument");
  const QString shown = Text();
  const bool wasChosen = index == currentIndex();
  QSignalBlocker block(this);
  removeItem(index);
  if (wasChosen) setCurrentIndex(-1);
  if (lineEdit()) lineEdit()->setText(wasChosen ? QString() : shown);
}

void ComboBox::Clear() {
  QSignalBlocker block(this);
  clear();
  if (lineEdit()) lineEdit()->clear();
  newIndex_ = -1;
}

int ComboBox::ListIndex() const {
  const int index = currentIndex();
  // A text typed over the chosen item is no longer that item.
  if (index >= 0 && lineEdit() && lineEdit()->text() != itemText(index)) return -1;
  return index;
}

void ComboBox::setListIndex(int index) {
  if (index < -1 || index >= count()) throw std::out_of_range("Invalid property value");
  if (index == ListIndex()) return;
  {
    QSignalBlocker block(this);
    setCurrentIndex(index);
    if (lineEdit()) lineEdit()->setText(index < 0 ? QString() : itemText(index));
  }
  if (index >= 0) emit Click();
}

void ComboBox::onActivated(int) { emit Click(); }

QString ComboBox::List(int index) const {
  return index >= 0 && index < count() ? itemText(index) : QString();
}

long ComboBox::ItemData(int index) const {
  return index >= 0 && index < count() ? itemData(index, ItemDataRole).toLongLong() : 0;
}

void ComboBox::setItemData(int index, long data) {
  if (index >= 0 && index < count())
    QComboBox::setItemData(index, QVariant::fromValue(data), ItemDataRole);
}

QString ComboBox::Text() const {
  if (const QLineEdit* field = lineEdit()) return field->text();
  return List(currentIndex());
}

void ComboBox::setText(const QString& text) {
  if (QLineEdit* field = lineEdit()) {
    const int match = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    {
      QSignalBlocker block(this);
      setCurrentIndex(match);
      field->setText(text);
    }
    emit Change();
    return;
  }
  setListIndex(findText(text, Qt::MatchFixedString));
}

void ComboBox::keyPressEvent(QKeyEvent* event) {
  if (!lineEdit() && searchKey(event)) return;
  if (movesOnArrows_ && !(event->modifiers() & Qt::AltModifier)) {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        // Enter does what the list does, as in every list: the entry typed or marked is
        // chosen, and the focus stays for Tab to move it on. A box with no entry to choose
        // moves on.
        const int found = count() > 0 ? findText(Text(), Qt::MatchFixedString) : -1;
        if (found < 0) {
          sendTab(this);
          return;
        }
        if (found != currentIndex()) setCurrentIndex(found);
        if (QLineEdit* field = lineEdit(); field && field->text() != itemText(found))
          field->setText(itemText(found));
        emit Click();
        return;
      }
      case Qt::Key_Down:
        sendTab(this);
        return;
      case Qt::Key_Up:
        sendTab(this, true);
        return;
      default:
        break;
    }
  }
  QComboBox::keyPressEvent(event);
}

// A list searches what is typed on it as the grids' pick lists do, blanks included: a blank
// typed after a letter goes on with the search; only a blank that begins one opens the list.
bool ComboBox::searchKey(const QKeyEvent* event) {
  if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
  const QString text = event->text();
  if (text.isEmpty() || !text.at(0).isPrint()) return false;
  if (event->key() == Qt::Key_Space && !search_.underway()) return false;
  const int found =
      search_.find(text, currentIndex(), count(), [this](int row) { return itemText(row); });
  if (found >= 0 && found != currentIndex()) {
    setCurrentIndex(found);
    emit Click();
  }
  return true;
}

// The box's own drop-down taking the focus and giving it back is no leaving and no coming back.
void ComboBox::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  if (event->reason() != Qt::PopupFocusReason) emit gotFocus();
}

void ComboBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  if (event->reason() != Qt::PopupFocusReason) emit lostFocus();
}

ComboBox* makeChoiceList(QWidget* parent, const QString& name) {
  auto* list = new ComboBox(parent, ComboBox::Style::DropDownList);
  prepareControl(list, name);
  list->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  return list;
}

}  // namespace qv::forms
