#pragma once

#include <initializer_list>
#include <vector>

#include "platform/basic/Money.h"
#include "platform/db/FieldInfo.h"

namespace qv::db {
class Database;
}

namespace qv::payroll {

// The 941/943 split per check: each check of Group1Split94 (the per-check sums of Split94)
// has its taxable wages, withholdings, other deductions and advance EIC divided into a 941
// share and a 943 share, one row of Split94Final per check in the order of the checks'
// sequence numbers, and the four queries that total the shares per month and quarter are
// re-created. The sums are exact, as the engine's Sum makes them; the shares are taken of the
// figures to the cent.

// One way to divide a check's amount: the 941 share is amount x part / base.
struct SplitRatio {
  qv::basic::Money part;
  qv::basic::Money base;
};

struct SplitShares {
  qv::basic::Money share941;
  qv::basic::Money share943;
};

// Divides an amount by the first ratio whose base is not zero: the 941 share is amount x part /
// base rounded once, half away from zero, to the cent, and the 943 share is the rest of the
// amount, so the two add up to the amount. With no usable ratio the whole amount is the 941
// share.
SplitShares SplitCheckAmount(qv::basic::Money amount, std::initializer_list<SplitRatio> ratios);

const std::vector<qv::db::FieldInfo>& Split94FinalFields();
// Drops and creates Split94Final empty (every opening of the reports screen).
void RenewSplit94Final(qv::db::Database& payroll);
// Refills Split94Final from Group1Split94 and re-creates 941SByMonth, 943SByMonth,
// 941SByQuarter and 943SByQuarter.
void FillSplit94Final(qv::db::Database& payroll);
// Where each check's totals are read: from the stored check, or from the copies its lines
// carry (the same, while the lines are those just made from the stored checks).
enum class CheckTotalsFrom { StoredChecks, CopiesOnLines };
// The rows of Split94Final alone, inside the transaction the caller holds.
void FillSplit94FinalRows(qv::db::Database& payroll, CheckTotalsFrom from);
// Both tables emptied and filled, inside the transaction the caller holds: the
// year's classified pay lines and their checks read once, each line's row of Split94 and each
// check's row of Split94Final reckoned from them, as the lines' fill and the split per check
// over its rows make them. False, with nothing emptied or written, where a line could match two
// checks or two labor codes (their numbers and codes are not held unique).
bool FillSplitTablesFromPay(qv::db::Database& payroll, int year);
// Re-creates the four split queries whose text is not the current one.
void ReplaceSplitPeriodQueries(qv::db::Database& payroll);

// The text of one of the four split queries: form "941" or "943", period "TheMonth" or
// "TheQuarter".
std::string SplitPeriodQuerySql(const char* form, const char* period);

}  // namespace qv::payroll
