#pragma once

#include <QString>
#include <optional>
#include <string>

#include "platform/basic/Date.h"
#include "platform/basic/Money.h"
#include "platform/db/Value.h"

// Small conversions the journal, deposit, reconciliation and register rules share.
namespace qv::ledger::banking {

// A stored date; nothing for Null or a text that is no date.
std::optional<qv::basic::Date> storedDate(const qv::db::Value& value);
// A text as a bound value.
qv::db::Value bound(const QString& text);
// A date as a bound value, in the stored form.
qv::db::Value bound(const qv::basic::Date& date);
// The sum a one-row query gives in its field, to the cent; Null counts 0.
qv::basic::Money sumOrZero(const qv::db::Value& value);
// A typed date ("3/15/2024", "03, 15, 2024", six digits "031524"); nothing when it is no date.
std::optional<qv::basic::Date> typedDate(const QString& text);
QString formatDate(const qv::basic::Date& date, const char* format);

}  // namespace qv::ledger::banking
