#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "platform/basic/Money.h"

namespace qv::forms {

class TextBox;

// How one number box is put in shape when it is left.
struct NumericFieldSettings {
  // The text that replaces one that is not a number ("0", "0.00", "600"); when not given,
  // the text is read by its leading number (a text without one counts as 0).
  std::optional<QString> notNumber;
  // Why the text is refused ("\"abc\" is not an amount."); empty when it is taken. The box's
  // refusal rule (TextBox::setRefusal): a refused text is told once and the box takes back what
  // it held, which is then formatted. When not given, every text is taken.
  std::function<QString(const QString& text)> refusal;
  // The text's figure to the cent, as the amount is kept (the typed-amount rule); when not
  // given the number is only read and shown by the format.
  std::function<qv::basic::Money(const QString& text)> round;
  bool makePositive = false;
  QString format = QStringLiteral("#0.00");
  bool rightAligned = true;
  // Runs after the box was formatted (the screen's follow-up: totals, To Balance, ...).
  std::function<void()> then;
};

// A number box: on leaving, its text is read (or replaced when it is no number, or refused with
// a message), rounded, formatted and shown right-aligned.
//
//   NumericFieldFormat::attach(TextpAmount, {.round = CentsOf, .format = "#0.00 "});
class NumericFieldFormat : public QObject {
  Q_OBJECT

 public:
  using Settings = NumericFieldSettings;

  // The text a box shows for a typed text.
  static QString formatted(const QString& text, const Settings& settings);

  static NumericFieldFormat* attach(TextBox* box, Settings settings);
  static NumericFieldFormat* attach(TextBox* box);

  // Formats the box now, as leaving it does.
  void apply();

 private:
  NumericFieldFormat(TextBox* box, Settings settings);

  TextBox* box_;
  Settings settings_;
};

}  // namespace qv::forms
