#pragma once

#include <QString>
#include <optional>

#include "platform/basic/Date.h"

namespace qv::db {
class Database;
}

namespace qv::reports {

// The Set To Actual cut-off: day 1 of the month in the typed year. Nothing when the year
// text gives no date the books can hold (not a number, a fraction, or outside 1900 to 9999).
std::optional<qv::basic::Date> SetToActualCutOff(int month, const QString& yearText);
QString InvalidSetToActualYearMessage();
QString SetToActualQuestion(const qv::basic::Date& cutOff);
QString SetToActualTitle();

// Every budget month before the cut-off, of every line, becomes the actual cash of that month
// per sub-account; later months stay. One database transaction.
void SetBudgetToActual(qv::db::Database& budget, const qv::basic::Date& cutOff);

}  // namespace qv::reports
