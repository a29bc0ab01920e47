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
  // Left with a text that is no date, the box takes back what it held when it took the focus
  // (or the date last taken from it since) and the message is told, once: the box's refusal
  // rule (TextBox::setRefusal), which makes it a date box. A text left as it was is not read
  // again.
  bool checkOnLeaving = true;
  // Leaving the box empty (or blank) is no date typed yet: no message, and the box stays empty.
  bool emptyLeftAlone = false;
  // Also runs while typing, as soon as the text is `digits` digits: a date is shown at once;
  // digits that are no date are told, and the box takes back what it held, selected to be typed
  // over. A text with separators ("03/31/2026") is read when the box is left, whatever its
  // length on the way.
  bool checkOnChange = false;
  // On taking the focus, digits that are no date yet are split with "/" (nothing else).
  bool splitOnFocus = false;
  // Called with each date accepted.
  std::function<void(const basic::Date&)> accepted;
};

// Dates typed as digits without separators: a text of exactly `digits` digits (six,
// mmddyy, or eight, mmddyyyy) that is not a date already is split into month, day and year
// with "/" ("010525" -> "01/05/25"); a text that then reads as a date is shown in the box's
// format; anything else brings the message "You entered an invalid date." and the box takes
// back what it held. Two-digit years: 00-29 are 2000-2029, 30-99 are 1930-1999.
//
//   SixDigitDateEntry::attach(Text1, {.accepted = [this](const Date& d) { ... }});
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

  // The box's text shown as a date now, as leaving it does; false when it is no date (the box
  // is left as it is).
  bool check();

 private:
  SixDigitDateEntry(TextBox* box, Settings settings);
  void onEdited(const QString& text);
  void take(const basic::Date& date);

  TextBox* box_;
  Settings settings_;
  bool busy_ = false;
};

}  // namespace qv::forms
