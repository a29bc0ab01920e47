#pragma once

#include <QString>
#include <string_view>

#include "platform/basic/Money.h"

// The small shared routines every subsystem calls. Money, rates and names are stored as these
// routines leave them, so their results are part of the data rules.
namespace qv::shell {

// The text without apostrophes and without leading blanks; a text with nothing left becomes
// one blank.
QString CleanEntryText(const QString& text);

// A name typed for a vendor, group, entity, customer or item, as it is kept and compared with
// the names there: without apostrophes, tidied as every kind of name is (qv::basic::tidyName:
// the characters that show nothing dropped, blanks at the ends dropped and a run of blanks
// inside made one space), and one blank when nothing is left. A name that reads like another
// would otherwise stand beside it as a second one in every list.
QString CleanNameText(const QString& text);

// The text's number rounded half away from zero on its decimal value (2.175 gives 2.18, -2.175
// gives -2.18): a plain decimal text is read digit by digit, any other by qv::basic::Val and
// the figure it shows. A result beyond what a figure holds fails with qv::db::DbError 6
// (overflow). To the cent, to the whole dollar (in cents) and to four places.
qv::basic::Money CentsOf(std::string_view text);
qv::basic::Money CentsOf(const QString& text);
qv::basic::Money WholeDollarsOf(std::string_view text);
qv::basic::FourPlaces FourPlacesOf(std::string_view text);
qv::basic::FourPlaces FourPlacesOf(const QString& text);

// Switch the program-wide PayrollMode on and off.
void SetPayrollMode();
void ClearPayrollMode();

}  // namespace qv::shell
