#pragma once

#include <QLineEdit>
#include <functional>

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
// A box may have a refusal rule (setRefusal), which makes it a box of its kind (an amount box,
// a date box): left with a text the rule refuses, the box takes back the text it held when it
// took the focus (or the text set by code or taken since) and the refusal is told, once, before
// any other lost-focus handler runs; so the text is told once and the focus passing the box
// again says nothing. A text the user did not change is not read again. A focus change that
// leaves the focus in the box's window (another window or a popup opened over it) reads nothing.
// Every amount and date box of the program refuses by this one rule.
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
  // What the box holds, by the rule that reads it: a figure (an amount, a rate, hours or units),
  // a date, or a text of no such rule.
  enum class Kind { Text, Amount, Date };
  Kind kind() const { return kind_; }
  // The refusal of a text ("" when it is taken); an empty rule refuses nothing.
  using Refusal = std::function<QString(const QString& text)>;
  void setRefusal(Kind kind, Refusal rule) {
    kind_ = kind;
    refusal_ = std::move(rule);
  }
  // A date box's refusal: a text `isDate` does not take is told as `message`.
  void setDateRefusal(std::function<bool(const QString& text)> isDate,
                      QString message = QStringLiteral("You entered an invalid date.")) {
    setRefusal(Kind::Date, [isDate = std::move(isDate), message = std::move(message)](
                               const QString& text) { return isDate(text) ? QString() : message; });
  }
  // The text the box goes back to when a refused text is left.
  const QString& heldText() const { return held_; }
  // Reads the box's text by its refusal rule now, as leaving the box does: refused, the box
  // takes back its held text and the refusal is told. True when the text is taken.
  bool checkRefusal();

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
  void textSet(const QString& text);

  bool selectAllOnFocus_ = true;
  bool movesOnEnter_ = true;
  bool blankWhenEmptied_ = true;
  bool blankPending_ = false;
  bool selectOnClick_ = false;  // the click that gave the focus must not undo the selection
  bool fillingBlank_ = false;
  bool typing_ = false;      // a key is being handled
  bool windowLeft_ = false;  // the focus goes to another window or a popup, not another box
  Kind kind_ = Kind::Text;
  Refusal refusal_;
  QString held_;
};

}  // namespace qv::forms
