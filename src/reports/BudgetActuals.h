#pragma once

#include <QString>
#include <functional>

#include "platform/basic/Date.h"
#include "platform/basic/Money.h"

namespace qv::db {
class Database;
}

namespace qv::reports {

// The cash-flow types of the budget: even codes 2 to 24, inflows below 13 ("A"), outflows
// above ("B"); 0 for a cash move that fits no type.
QString BudgetTypeName(int code);  // " " for 0 and unknown codes
QString BudgetTopBottom(int code);
// The code of a type name compared without regard to case or trailing blanks; 0 when none.
int BudgetTypeCodeOf(const QString& name);

// The cash-flow type of one actual cash line: the type and normal side of its account in the
// chart, the line's entity and account, and its signed effect on the account (positive when
// it moves the balance to the account's normal side). Tests in order, the last match wins.
int BudgetCashFlowCode(const QString& accountType, const QString& indicator, const QString& entity,
                       const QString& account, qv::basic::Money amount);
// The amount an actual row is stored with: positive for the sold, borrowed-back and
// paid-in kinds (their effects come negative on the account), as the books give it otherwise.
qv::basic::Money BudgetStoredAmount(int code, const QString& indicator, qv::basic::Money amount);

// The window of actual cash that a budget starting in month m of year Y is compared with: the
// first day of month m of Y - 2 to the last day of the budget's twelfth month.
struct BudgetWindow {
  qv::basic::Date start;
  qv::basic::Date end;
};
BudgetWindow ActualWindow(int startMonth, int startYear);
// Twelve months from the first day of the month: the budget period, or a distribution year.
BudgetWindow TwelveMonthWindow(int startMonth, int startYear);

// Each opening of the budget screen: the cash lines of the books, all years, into ActualData
// (classified and signed; the lines of one month, sub-account and cash-flow type as one row with
// their exact sum), and the budget lines of the chart into BudgetAccounts and BudgetEntities.
// The books are read in one pass and not marked: their selection marks are scratch that no
// other screen reads, and writing them at every opening cost more than the gathering itself.
// `step` is told each stage's wait text.
void GatherActualData(qv::db::Database& books, qv::db::Database& budget,
                      const std::function<void(const QString&)>& step = {});

// Starting a general budget: marks the actual rows of the 36-month window and re-creates the
// three saved lists over them.
void MarkActualWindow(qv::db::Database& budget, int startMonth, int startYear);
void CreateActualQueries(qv::db::Database& budget);

}  // namespace qv::reports
