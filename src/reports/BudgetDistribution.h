#pragma once

#include <QString>
#include <vector>

#include "reports/BudgetPeriod.h"
#include "reports/BudgetTools.h"

namespace qv::db {
class Database;
}

namespace qv::reports {

// The key of a budget line: cash-flow type name and account key (" " for no enterprise or
// group).
struct BudgetLineKey {
  QString typeName, entity, account, enterprise, group;
};

// How Update spreads a general line over enterprises and groups: like a year of actuals two,
// one or zero years before the budget's start, or not at all.
enum class AccountDistribution {
  None = -1,
  TwoYearsPrior = 0,
  OneYearPrior = 1,
  CurrentYear = 2,
  NoDistribution = 3
};

// The "Change % from Year" options: the line's total is a year's total changed by the
// percentage, or zero.
enum class TotalFrom { TwoYearsPrior, OneYearPrior, CurrentYear, ZeroBudget };
// The "Monthly Distribution" options: the months are spread like a year's, or all the same.
enum class MonthlyDistribution {
  LikeTwoYearsPrior,
  LikeOneYearPrior,
  LikeCurrentYear,
  EachMonthSame
};
// The row of the budget grids holding the figures of the year an option names (1 two years
// before the start, 2 one year before, 3 the current year); std::out_of_range on the options
// that name no year.
int YearRow(TotalFrom option);
int YearRow(MonthlyDistribution option);

// One sub-account of the line with its actuals of the chosen year.
struct ShareSource {
  QString entity, account, enterprise, group, topBottom, typeName, type;
  int typeCode = 0;
  qv::basic::Money sum;
};
struct Share {
  ShareSource key;
  qv::basic::Money whole;  // the actuals of every share together
  bool last = false;       // takes what the others leave
  // The share's fraction of the whole as the work table keeps it (0 for the last).
  double percentage() const;
};

// The shares: a sub-account without actuals gets nothing, the last one takes the remainder.
// Empty when no sub-account has actuals or they add up to 0 (the budget stays on the line).
std::vector<Share> SharesOf(const std::vector<ShareSource>& sources);

// The rows one month gets: each share's part of the amount (its actuals over the whole)
// rounded once to the cent, half away from zero, the last taking what is left, so that the
// rows add up to the month exactly.
std::vector<qv::basic::Money> SplitMonth(qv::basic::Money amount, const std::vector<Share>& shares);

struct UpdateOutcome {
  bool written = false;
  QString message;  // told to the user when not empty
};

// Update of a budget line: its twelve months replace the line's rows of those months only
// (other months, other years and the months set to actual stay). A general line is spread
// over its sub-accounts by the chosen year of actuals; a detailed line is stored on itself.
// One database transaction.
UpdateOutcome StoreLineBudget(qv::db::Database& budget, const BudgetLineKey& line, bool detailed,
                              AccountDistribution choice, const BudgetPeriod& period,
                              const TwelveMonths& months);

QString NoDistributionChoiceMessage();
QString DistributionQuestion(AccountDistribution choice);
QString DistributionTitle();

}  // namespace qv::reports
