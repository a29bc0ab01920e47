#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "platform/forms/TypedSearch.h"

class QKeyEvent;
class QLineEdit;
class QListWidget;

namespace qv::forms {

// What a pick list laid over an entry grid does with the keyboard, given by its screen.
struct PickListKeySettings {
  // Takes the list's selected entry as a click on it does; true when the entry went into the
  // cell and the list closed (a heading row, a refused entry or a line deleted by " Blank"
  // leave the user where they are).
  std::function<bool()> choose;
  // Escape: the list closes and the cell stays as it was (default: the list is hidden).
  std::function<void()> close;
  // After a choice by Enter or Tab, or Enter or Tab with nothing chosen (the list closed, the
  // cell as it was): on to the next cell (back: Shift+Tab, to the one before). Unset: the
  // focus stays where the choice left it.
  std::function<void(bool back)> moveOn;
  // A type-ahead box whose list is closed: Alt+Down or F4 opens it again, as they open every
  // list (unset: they are the box's keys).
  std::function<void()> open;
};

// The keys of a pick list over a grid, the same on every screen:
// - typing searches the list as typed ("Cost R" finds "Cost Rent" rather than the first "C")
//   and marks what it finds; the arrows, the page keys, Home and End move the mark. None of
//   these chooses, and none ever moves the grid's current row;
// - Enter or Tab takes the marked entry into the cell and moves on; Shift+Tab does so backwards;
// - Escape closes the list, leaving the cell as it was.
// A mark set here is no click: a ListBox gives no Click for it, and a plain list changes only its
// current item.
//
//   PickListKeys::attach(List1, {.choose = [this] { List1_Click(); return !List1->isVisible(); },
//                                .moveOn = [this](bool back) { openNextCell(back); }});
//
// A type-ahead box that filters the list (the box takes the typing, the list shows what begins
// with it) is attached with attachTypeAhead: then the box keeps the letters and the editing keys,
// and only the arrows and page keys move in the list; with its list closed, it is a plain box
// that Alt+Down and F4 open the list from (Settings::open).
class PickListKeys : public QObject {
  Q_OBJECT

 public:
  using Settings = PickListKeySettings;

  static PickListKeys* attach(QListWidget* list, Settings settings);
  static PickListKeys* attachTypeAhead(QLineEdit* box, QListWidget* list, Settings settings);

  // Marks `row` of the list without a choice (-1: nothing marked).
  static void mark(QListWidget* list, int row);
  // Marks the first entry that begins with `text` (letter case ignored), or nothing when the
  // text is empty or one blank or no entry begins with it. Returns the row marked.
  static int markFirstMatch(QListWidget* list, const QString& text);

  // Takes one key; true when it was the pick list's. For screens that filter the keys
  // themselves.
  bool key(const QKeyEvent* event);

 private:
  PickListKeys(QObject* watched, QListWidget* list, Settings settings, bool typeAhead);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void search(const QString& typed);
  void take(bool back, bool tab);

  QListWidget* list_;
  Settings settings_;
  bool typeAhead_;
  TypedSearch search_;
};

}  // namespace qv::forms
