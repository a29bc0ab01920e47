#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/basic/Money.h"

// The one reading of a figure typed in a box, and its limit. Every amount box of the program
// reads its text through ReadTypedAmount (cents), every rate, unit price, hours or units box
// through ReadTypedRate (four places), and refuses what they refuse, with their message.
namespace qv::shell {

// Whether a figure is kept to the cent: a figure holds fifteen digits (9,999,999,999,999.99),
// past which a double no longer keeps, and a box no longer shows, every cent.
bool keptToTheCent(double value);

// Whether a text is written as a typed figure, whatever its size: blanks around it only; one sign,
// in front or behind ("-5", "5-"); one dollar sign before the digits or next to a leading sign
// ("$5", "-$5", "$-5"); digits with thousands commas only in whole groups of three before the
// point ("1,234", "12,345.67", never "1,5", "1,23,4" or "0,500"); at most one point (".5" and
// "5." are figures). No exponent ("1e3"), no "&H10", no blank inside, nothing else.
bool WrittenAsFigure(const QString& text);

// A typed number read leniently, for a box that holds a number but no figure (a check or
// employee number): a text written as a figure is read whole ("12,345.67" is 12345.67, not 12,
// "$5" is 5); any other by the number it begins with ("12abc" is 12, "1,5" is 1; nothing is 0).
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

// The rule of every amount box: an empty text (or blanks) is 0; a text written as a figure (see
// WrittenAsFigure) is its value rounded half away from zero to the cent on its decimal digits;
// any other text ("NaN", "12abc", "1,5", "1e3") is refused as not an amount, and a figure beyond
// what a figure holds ("10000000000000") as too large. "-0" is 0. With a box name the refusal
// names the box ("Sales Tax Rate: ...").
AmountReading ReadTypedAmount(const QString& text, const QString& box = {});
// The same rule for a figure of four places: rates, unit prices, hours and units.
RateReading ReadTypedRate(const QString& text, const QString& box = {});
// A box's refusal rule by the amount rule (the rate rule): the message naming the box for a
// text it refuses, "" for one it takes.
std::function<QString(const QString&)> AmountBoxRule(const QString& box);
std::function<QString(const QString&)> RateBoxRule(const QString& box);

// The refusals, for boxes that name the text.
QString NotAnAmountMessage(const QString& text);
QString TooLargeAmountMessage();

}  // namespace qv::shell
