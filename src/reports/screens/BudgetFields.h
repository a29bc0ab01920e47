#pragma once

#include <QString>

namespace qv::reports {

// The typed fields of the budget screen: the start year, the percent of change and the three
// editors of the budget row (its 12-month total and months 1 to 12).

// The start year as the box shows it after the user leaves it: the number the text begins
// with, rounded to a whole number, without separators (0 gives an empty text).
QString NormalisedYear(const QString& text);
// Years 2001 to 2038 are accepted; an empty text counts as 0.
bool YearAccepted(const QString& normalisedYear);
QString YearRangeMessage();

// What a month cell receives on each change of its editor: a text that is not a number is
// 0, then the value rounded to cents, as "0.00".
QString MonthCellFromTyped(const QString& typed);
// What the 12-month total cell receives when its editor is left.
QString TotalCellFromTyped(const QString& typed);

// The ring of the thirteen budget cells the editors move along: 0 is the 12-month total,
// 1 to 12 the months. Up goes back, Down and Enter forward.
enum class RingKey { Up, Down };
int NextRingCell(int cell, RingKey key);

}  // namespace qv::reports
