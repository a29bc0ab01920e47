#pragma once

#include <QComboBox>
#include <QString>

#include "platform/forms/TypedSearch.h"

namespace qv::forms {

// A combo box as the screens' code drives it, in one of two styles:
// - DropDownCombo: a text field with a drop-down list; Text is what the field shows, which
//   need not be an item; typing or setText() by code fires Change();
// - DropDownList: a list only; Text is the chosen item's text ("" when none).
// Items go by position (0-based); ListIndex -1 means none chosen (also after AddItem into
// an empty box: nothing is chosen until the user or code chooses). Click() comes when an item
// is chosen by the user (also the item already chosen) or by setListIndex() to another
// item, at once. gotFocus() and lostFocus() come when the focus comes from or goes to another
// control, never for the box's own drop-down opening or closing. Sorted insertion as in ListBox.
// Typing on a DropDownList searches it as the grids' pick lists are searched (TypedSearch), and
// the entry found is chosen (Click); a blank that begins a search opens the list.
class ComboBox : public QComboBox {
  Q_OBJECT

 public:
  enum class Style { DropDownCombo = 0, DropDownList = 2 };

  explicit ComboBox(QWidget* parent = nullptr, Style style = Style::DropDownCombo);

  Style comboStyle() const { return style_; }
  void setComboStyle(Style style);

  bool Sorted() const { return sorted_; }
  void setSorted(bool sorted) { sorted_ = sorted; }

  void AddItem(const QString& text, int index = -1);
  void RemoveItem(int index);  // std::out_of_range outside the list
  // Removes every item; a DropDownCombo's text is emptied too.
  void Clear();
  int ListCount() const { return count(); }
  int NewIndex() const { return newIndex_; }

  int ListIndex() const;
  void setListIndex(int index);  // -1: none chosen (no Click)

  QString List(int index) const;  // "" outside the list
  long ItemData(int index) const;
  void setItemData(int index, long data);

  QString Text() const;
  // DropDownCombo: the field shows the text (Change fires), and the item equal to it, if any,
  // becomes ListIndex without a Click. DropDownList: the item equal to the text without
  // regard to case is chosen (Click fires); none is chosen when no item matches.
  void setText(const QString& text);

  // The Down arrow moves the focus to the next field, Up to the previous one (the key is
  // dropped; Alt+Down still opens the list); Enter chooses the entry the box holds (Click) and
  // keeps the focus, or moves on when the box holds no entry of its list. Default off.
  void setMovesOnArrows(bool on) { movesOnArrows_ = on; }
  bool movesOnArrows() const { return movesOnArrows_; }

 signals:
  void Click();
  void Change();
  void gotFocus();
  void lostFocus();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void onActivated(int index);
  bool searchKey(const QKeyEvent* event);

  Style style_;
  bool sorted_ = false;
  bool movesOnArrows_ = false;
  int newIndex_ = -1;
  TypedSearch search_;
};

// A choice-only list (DropDownList) made so from the start, named and given the controls'
// defaults as makeControl does: a list made editable first would make a text field only to
// throw it away. Its long lists keep the scroll bar that such a list is given.
ComboBox* makeChoiceList(QWidget* parent, const QString& name);

}  // namespace qv::forms
