#pragma once

#include <string_view>
#include <vector>

#include "platform/db/FieldInfo.h"

namespace qv::db {
class Database;
}

namespace qv::payroll {

// The 941/943 split by pay line: every pay line of a payroll year whose labor code is a 941
// or a 943 code becomes one row of the work table Split94, with its wages on the side of its
// class, the part of them that counts into each tax base, the period of the check's date and
// a copy of the check's totals. The split per check (Split94Final) divides each check by them.

const std::vector<qv::db::FieldInfo>& Split94Fields();
// Drops and creates Split94 empty (every opening of the reports screen).
void RenewSplit94(qv::db::Database& payroll);
// Refills Split94 with the lines of the payroll year, re-creates Group1Split94, the
// per-check sums, and ends with the split per check (Split94Final and its queries), both
// tables in one transaction. A line whose check is not stored gives no row.
void FillSplit94(qv::db::Database& payroll, int year);
// The rows of Split94 alone, emptied and filled with the lines of the year, inside the
// transaction the caller holds.
void FillSplit94Rows(qv::db::Database& payroll, int year);

// Both split tables renewed (Split94, then Split94Final) in one transaction, as the reports
// screen does when it opens, with the split's month and quarter queries where they are missing.
void RenewSplitWorkTables(qv::db::Database& payroll);

// The text of the saved query Group1Split94.
const char* Group1Split94Sql();

}  // namespace qv::payroll
