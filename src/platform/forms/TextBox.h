#pragma once

#include <QLineEdit>

namespace qv::forms {

// A text field with the program's typing conventions, each switchable:
// - selectAllOnFocus: the whole text is selected whenever the field takes the focus (by Tab,
//   by a click or by code), so typing replaces it;                            default on
// - movesOnEnter: Enter and Down move to the next field in the tab order, Up to the previous
//   one (Enter still emits returnPressed() and editingFinished() first);     default on
// - blankWhenEmptied: when the user empties the field it becomes one blank " " (selected, so
//   the next key replaces it); change handlers see the empty text first, then the blank; a
//   text set to "" by code stays "";                                       default on
// - nameLimit: typed names are limited to NameLength (30) characters; QLineEdit cuts text
//   set by code to the limit too.                                            default off
//
// As with every QLineEdit, setting the text by code fires textChanged() (the change handler),
// and typing fires textEdited() and textChanged(). gotFocus() and lostFocus() fire on every
// focus change (editingFinished() does not when nothing changed); a click on a button that
// takes the focus away runs lostFocus() before the button's click handler.
class TextBox : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int NameLength = 30;

  explicit TextBox(QWidget* parent = nullptr);

  void setSelectAllOnFocus(bool on) { selectAllOnFocus_ = on; }
  bool selectAllOnFocus() const { return selectAllOnFocus_; }
  void setMovesOnEnter(bool on) { movesOnEnter_ = on; }
  bool movesOnEnter() const { return movesOnEnter_; }
  void setBlankWhenEmptied(bool on) { blankWhenEmptied_ = on; }
  bool blankWhenEmptied() const { return blankWhenEmptied_; }
  void setNameLimit(bool on);
  bool nameLimit() const { return maxLength() == NameLength; }

 signals:
  void gotFocus();  // after the text was selected
  void lostFocus();

 protected:
  // A box that only shows (read-only) takes no Tab stop; a click still reaches it.
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void onEdited(const QString& text);
  void fillBlank();

  bool selectAllOnFocus_ = true;
  bool movesOnEnter_ = true;
  bool blankWhenEmptied_ = true;
  bool blankPending_ = false;
  bool selectOnClick_ = false;  // the click that gave the focus must not undo the selection
};

}  // namespace qv::forms
