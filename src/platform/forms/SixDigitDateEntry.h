#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "platform/basic/Date.h"

namespace qv::forms {

class TextBox;

// How one box reads and shows its dates.
struct SixDigitDateSettings {
  int digits = 6;
  QString format = QStringLiteral("mm, dd, yyyy");
  QString message = QStringLiteral("You entered an invalid date.");
  bool showMessage = true;
  // The date the box shows after an invalid one; today when not given.
  std::function<basic::Date()> fallback;
  // Leaves an invalid text in the box (no fallback), e.g. where the focus goes back to it;
  // six digits that are no date stay shown as month/day/year ("99/99/99").
  bool keepInvalidText = false;
  // Left with an invalid text, the box takes back what it held when it took the focus (or the
  // date last taken from it since), so that the text is told once and the focus passing the box
  // again says nothing; no fallback.
  bool backToHeldOnInvalid = false;
  // Puts the focus back into the box, with its text selected, after an invalid date.
  bool focusBackOnInvalid = false;
  bool checkOnLeaving = true;
  // Leaving the box empty (or blank) is no date typed yet: no message and no fallback.
  bool emptyLeftAlone = false;
  // Also runs while typing, as soon as the text is `digits` digits; an invalid date there
  // brings the message and selects the whole text. A text with separators ("03/31/2026") is
  // read when the box is left, whatever its length on the way.
  bool checkOnChange = false;
  // While typing, six digits that are no date are shown split as month/day/year ("02/30/24")
  // before they are selected (leaving the box still brings the fallback).
  bool splitWhileTyping = false;
  // On taking the focus, digits that are no date yet are split with "/" (nothing else).
  bool splitOnFocus = false;
  // Called with each date accepted.
  std::function<void(const basic::Date&)> accepted;
};

// Dates typed as digits without separators: a text of exactly `digits` digits (six,
// mmddyy, or eight, mmddyyyy) that is not a date already is split into month, day and year
// with "/" ("010525" -> "01/05/25"); a text that then reads as a date is shown in the box's
// format; anything else brings the message "You entered an invalid date." and the box's
// fallback. Two-digit years: 00-29 are 2000-2029, 30-99 are 1930-1999.
//
//   SixDigitDateEntry::attach(Text1, {.fallback = [this] { return LastEntryDate; }});
class SixDigitDateEntry : public QObject {
  Q_OBJECT

 public:
  using Settings = SixDigitDateSettings;

  // The date a typed text stands for, by the rule above; nothing when it is no date.
  static std::optional<basic::Date> read(const QString& text, int digits = 6);
  // The typed text with "/" put between month, day and year when it is `digits` digits and no
  // date yet; any other text (one typed with its separators) as it is.
  static QString split(const QString& text, int digits = 6);
  // The text the box shows for a typed text; nothing when it is no date.
  static std::optional<QString> shownText(const QString& text, int digits = 6,
                                          const QString& format = QStringLiteral("mm, dd, yyyy"));

  // Attaches the rule to a box (the helper lives as long as the box).
  static SixDigitDateEntry* attach(TextBox* box, Settings settings);
  static SixDigitDateEntry* attach(TextBox* box);

  // Runs the rule on the box now, as leaving it does. True when the date was valid.
  bool check();

 private:
  SixDigitDateEntry(TextBox* box, Settings settings);
  void onEdited(const QString& text);
  void invalid(bool leaving);
  void showSplit(const QString& text);

  TextBox* box_;
  Settings settings_;
  QString held_;  // what the box held when it took the focus, or the date taken since
  bool busy_ = false;
};

}  // namespace qv::forms
