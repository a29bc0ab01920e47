#pragma once

#include <QString>
#include <string_view>

// The small shared routines every subsystem calls. Money, rates and names are stored as these
// routines leave them, so their results are part of the data rules.
namespace qv::shell {

// The text without apostrophes and without leading blanks; a text with nothing left becomes
// one blank.
QString CleanEntryText(const QString& text);

// The text is read as a number by qv::basic::Val, then rounded in double arithmetic with
// floor: half a cent (a half, half of the fourth decimal) goes up, for negative values too.
// A result out of the range of a double fails with qv::db::DbError 6 (overflow).
double RoundCents(std::string_view text);
double RoundCents(const QString& text);
double RoundWhole(std::string_view text);
double RoundWhole(const QString& text);
double RoundFourPlaces(std::string_view text);
double RoundFourPlaces(const QString& text);

// Switch the program-wide PayrollMode on and off.
void SetPayrollMode();
void ClearPayrollMode();

}  // namespace qv::shell
