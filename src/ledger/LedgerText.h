#pragma once

#include <QString>
#include <optional>

#include "platform/basic/Money.h"
#include "platform/db/Value.h"

// Conversions between the grid's texts, numbers and field values that every ledger rule uses.
namespace qv::ledger {

// The text-to-number rule: blanks ignored, "." as decimal point, reading stops at the first
// character that cannot continue a number, no number gives 0 (the payroll's check numbers and
// printed figures read by it).
double number(const QString& text);
// A cell's or box's amount as the rules hold it: its number (blanks ignored, "." as decimal
// point, reading stops at the first character that cannot continue a number, no number gives
// 0), rounded half away from zero to the cent on its decimal value ("12.345" is 12.35). A figure
// beyond what an amount holds fails with run-time error 6 (Overflow): the boxes refuse those
// before a rule reads them.
qv::basic::Money cents(const QString& text);
// The same figure, or nothing when it is beyond what an amount holds.
std::optional<qv::basic::Money> centsOf(const QString& text);
// The same for units, weights and percents, kept to four places.
qv::basic::FourPlaces fourPlaces(const QString& text);
// A cell's figure by the typed-amount rule (cents) and the typed-rate rule (four places), for
// running totals and shown figures: 0 for a text the rule refuses (no number, too large),
// which the save then names.
qv::basic::Money typedCents(const QString& text);
qv::basic::FourPlaces typedFourPlaces(const QString& text);

// A line's cell of a grid, read by the rule of its column: an amount to the cent, units,
// weights and percents to four places.
enum class CellRule { Amount, FourPlaces };
// Why the rule refuses the cell's text ("abc", "12abc", "1e308"), naming the line and the
// column: "Line 2 Amount: \"abc\" is not an amount."; empty when the text is taken (an empty
// cell is 0).
QString lineCellRefusal(const QString& text, int line, const QString& column, CellRule rule);
// The cell as it is shown once left: its figure "#0.00", or the text as typed when the rule
// refuses it, for the user to mend and the save to refuse.
QString lineCellShown(const QString& text, CellRule rule);
// A double as the language turns it into text (CStr): "10", "-120.5", "33.33".
QString numberText(double value);
template <int Places>
QString numberText(qv::basic::Fixed<Places> value) {
  return numberText(value.toDouble());
}
// "#0.00": at least one digit before the point, two after, a leading minus when negative.
QString formatMoney(double value);
QString formatMoney(qv::basic::Money value);
// A field value as text (Null gives an empty text).
QString text(const qv::db::Value& value);
// A text as a field value.
qv::db::Value dbText(const QString& text);
// The same two conversions keeping Null apart: a Null value gives a null text and back.
QString nullableText(const qv::db::Value& value);
qv::db::Value nullableValue(const QString& text);

// True when the books' engine holds the two texts equal: letters compared without regard to
// case, trailing blanks ignored ("Smith " is "SMITH"), a text of blanks alone kept as it is.
bool sameBooksText(const QString& a, const QString& b);

// The books' one form of an empty enterprise or group: one blank. An empty text (or a run of
// blanks) would be a key apart from it in every sum by enterprise and group.
QString blankIfEmpty(const QString& text);

// The first count characters of a text, as the books' field widths count them: a character
// outside the basic plane (two UTF-16 units) counts once and is never cut in half.
QString leftChars(const QString& text, int count);

}  // namespace qv::ledger
