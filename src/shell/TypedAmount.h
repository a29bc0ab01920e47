#pragma once

#include <QString>
#include <optional>

#include "platform/basic/Money.h"

// The one reading of a figure typed in a box, and its limit. Every amount box of the program
// reads its text through ReadTypedAmount (cents), every rate, unit price, hours or units box
// through ReadTypedRate (four places), and refuses what they refuse, with their message.
namespace qv::shell {

// Whether a figure is kept to the cent: a figure holds fifteen digits (9,999,999,999,999.99),
// past which a double no longer keeps, and a box no longer shows, every cent.
bool keptToTheCent(double value);

// A typed amount read by the number it holds: a number typed whole with thousands commas or a
// dollar sign is read whole ("12,345.67" is 12345.67, not 12, "$5" is 5); any other text by the
// number it begins with (nothing gives 0).
double typedAmount(const QString& text);

// What a box's text holds as a figure: its value, or why it is refused.
enum class AmountRefusal { None, NotAnAmount, TooLarge };

template <int Places>
struct TypedFigure {
  std::optional<qv::basic::Fixed<Places>> figure;
  AmountRefusal refused = AmountRefusal::None;
  QString refusal;  // empty when the text was taken

  explicit operator bool() const { return figure.has_value(); }
};

using AmountReading = TypedFigure<2>;
using RateReading = TypedFigure<4>;

// The rule of every amount box: an empty text (or blanks) is 0; a number (commas and a dollar
// sign allowed, see typedAmount) is its value rounded half away from zero to the cent on its
// decimal digits; any other text ("NaN", "12abc") is refused as not a number, and a number
// beyond what a figure holds ("1e308") as too large. "-0" is 0. With a box name the refusal
// names the box ("Sales Tax Rate: ...").
AmountReading ReadTypedAmount(const QString& text, const QString& box = {});
// The same rule for a figure of four places: rates, unit prices, hours and units.
RateReading ReadTypedRate(const QString& text, const QString& box = {});

// The refusals, for boxes that name the text.
QString NotAnAmountMessage(const QString& text);
QString TooLargeAmountMessage();

}  // namespace qv::shell
