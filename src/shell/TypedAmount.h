#pragma once

#include <QString>
#include <optional>

// The one reading of an amount typed in a box, and its cents limit. Every amount box of the
// program reads its text through ReadTypedAmount and refuses what it refuses, with its message.
namespace qv::shell {

// Whether a figure is kept to the cent: past 2^53 hundredths a double no longer holds every
// cent, and the statements' sums of such figures run out of range.
bool keptToTheCent(double value);

// A typed amount read by the number it holds: a number typed whole with thousands commas or a
// dollar sign is read whole ("12,345.67" is 12345.67, not 12, "$5" is 5); any other text by the
// number it begins with (nothing gives 0).
double typedAmount(const QString& text);

// What a box's text holds as an amount: its value, or why it is refused.
enum class AmountRefusal { None, NotAnAmount, TooLarge };

struct AmountReading {
  std::optional<double> value;
  AmountRefusal refused = AmountRefusal::None;
  QString refusal;  // empty when the text was taken

  explicit operator bool() const { return value.has_value(); }
};

// The rule of every amount box: an empty text (or blanks) is 0; a number (commas and a dollar
// sign allowed, see typedAmount) is its value; any other text is refused as not a number, and
// a number that is not kept to the cent as too large.
AmountReading ReadTypedAmount(const QString& text);

// The refusals, for boxes that name the text.
QString NotAnAmountMessage(const QString& text);
QString TooLargeAmountMessage();

}  // namespace qv::shell
