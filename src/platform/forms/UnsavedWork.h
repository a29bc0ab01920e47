#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>

class QWidget;

namespace qv::forms {

// Typed work a screen has not saved: what the screen shows of its record is remembered when a
// record is shown (loaded, saved, or started new); whatever would load another record over
// texts typed since then asks first, and No, the default, keeps the work. The screens with an
// Add or Edit mode ask while the mode is open; the screens without modes compare what their
// boxes show with what was shown.
class UnsavedWork {
 public:
  using Shown = std::function<QStringList()>;
  UnsavedWork() = default;
  explicit UnsavedWork(Shown shown) : shown_(std::move(shown)) {}

  // The record on the screen is as it was stored (or as a new one starts).
  void markShown();
  // Nothing on the screen is work of the user's (no record shown).
  void forget() { seen_.reset(); }
  // Something was typed since markShown.
  bool typed() const;
  // Before another record is loaded over the screen's: true when nothing was typed, or when
  // the user agrees to put the typed work aside.
  bool mayReplace() const { return mayReplace(typed()); }
  // The same question for a screen that knows by itself that work is open (an Add or Edit);
  // a screen may word it for what it holds.
  static bool mayReplace(bool workOpen, const QString& asked = question());
  static QString question();

  // What the boxes show: a text box's or combo box's text, a check or option button's mark,
  // every cell of a grid.
  static QStringList textsOf(std::initializer_list<const QWidget*> boxes);

 private:
  Shown shown_;
  std::optional<QStringList> seen_;
};

}  // namespace qv::forms
