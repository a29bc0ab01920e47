#pragma once

#include <QListWidget>
#include <QString>
#include <functional>

#include "platform/forms/TypedSearch.h"

namespace qv::forms {

// A list box as the screens' code drives it: items by position (0-based), ListIndex -1 for
// no selection, ItemData beside each item, and sorted insertion when Sorted is set.
//
// Click() comes whenever an item is chosen: a click by the user (also on the item already
// selected), space or Enter on the item marked, and ListIndex set by code to another item, at
// once, before setListIndex() returns. A screen that only wants to mark an item (without its
// choice handling) guards its handler itself.
//
// By the keys the list browses and a key acts, the same in every list: the arrows, the page
// keys, Home, End and typed letters (searched as the grids' pick lists search, TypedSearch) only
// mark an item, with no Click, so that browsing does nothing to the items passed; space or
// Enter chooses the marked item. A list of one choice with nothing marked that takes the focus
// stands on its first item, and the first arrow marks the item it stands on (Home and PgUp the
// first, End the last, PgDn the item a page below) rather than passing it by. A list with the
// keyboard focus shows it by a frame round its rows.
class ListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit ListBox(QWidget* parent = nullptr);

  // Sorted lists keep their items in the order a person reads them: without regard to case,
  // an accented letter beside its plain one (a leading blank sorts before letters and digits,
  // so " Blank" comes first); an item goes after those equal to it. An explicit index is used
  // only when the list is not sorted.
  bool Sorted() const { return sorted_; }
  void setSorted(bool sorted) { sorted_ = sorted; }

  // Set: a list that takes the focus with nothing chosen frames no item (the frame Qt puts on
  // its first item reads as a choice, and its first Down goes on past that item to the second);
  // the first arrow, or space, chooses the first item. Unset (the default), the first item is
  // framed as the mark that a screen's own keys take.
  void setFramesOnlyTheChoice(bool only) { framesOnlyTheChoice_ = only; }

  void AddItem(const QString& text, int index = -1);
  void RemoveItem(int index);  // std::out_of_range outside the list
  void Clear();
  int ListCount() const { return count(); }
  // The position the last AddItem gave its item.
  int NewIndex() const { return newIndex_; }

  int ListIndex() const;
  void setListIndex(int index);  // -1 clears the selection (no Click)
  // Selects an item, or none (-1), without a Click: a mark the keyboard moves, not a choice.
  void markIndex(int index);

  QString List(int index) const;  // "" outside the list
  void setList(int index, const QString& text);
  long ItemData(int index) const;
  void setItemData(int index, long data);
  bool Selected(int index) const;
  // Selecting an item makes it the ListIndex (Click comes as for setListIndex); unselecting
  // the selected item clears the selection.
  void setSelected(int index, bool selected);

  // The selected item's text; "" when none is selected.
  QString Text() const;

  // What typed letters are searched in, of each item's text (unset: the whole text), for a list
  // whose items begin with a word of their own ("Show ", "Hide ").
  void setSearchText(std::function<QString(const QString& item)> searched);

 signals:
  void Click();
  void gotFocus();
  void lostFocus();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void onSelectionChanged();

  bool sorted_ = false;
  bool framesOnlyTheChoice_ = false;
  int newIndex_ = -1;
  int chosen_ = -1;  // the ListIndex last reported
  int quiet_ = 0;    // selection changes made by the list itself give no Click
  bool clickedThisPress_ = false;
  int pressRow_ = -1;
  TypedSearch search_;
  std::function<QString(const QString&)> searched_;
};

// A plain list searched as a ListBox is: typed letters mark (make current, choosing nothing)
// the first entry whose search text begins with what was typed.
void searchTypedLetters(QListWidget* list, std::function<QString(int row)> searched);

}  // namespace qv::forms
