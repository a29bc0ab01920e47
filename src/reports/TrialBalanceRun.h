#pragma once

#include <QString>
#include <map>

#include "platform/basic/Date.h"

namespace qv::db {
class Database;
}

// The trial balance: for every account key the before-year, before-period and period figures
// side by side, folded into TrialBalData of the settings database.
namespace qv::reports {

struct TrialBalanceDates {
  qv::basic::Date reportStart, reportEnd;
  qv::basic::Date yearStart;        // Text5: the business-year start on or before the report
  qv::basic::Date beforePeriodEnd;  // Text6: the day before the report start (or the year start)
  qv::basic::Date dayBeforeYear;    // Text7
  bool startsAtYearStart = false;   // the before-period window is empty
  QString Text5() const;            // "m/d/yy" texts of the headings
  QString Text6() const;
  QString Text7() const;
};

// The year start is the business-year start moved into the report start's calendar year, one
// year earlier when that would fall after the report start (a business year that does not begin
// on 1 January), so that the three windows follow one another without overlapping.
TrialBalanceDates ComputeTrialBalanceDates(const qv::basic::Date& businessYearStart,
                                           const qv::basic::Date& reportStart,
                                           const qv::basic::Date& reportEnd);

// The run: the six base queries pointed at the three windows (before-period in the plain
// pair, period in the T pair, before-year in the BT pair), PreTrialBal refilled with the rows
// and figures the three Sum2 totals give over them (the before-period window skipped when the
// report starts the year; all three read in one pass over the ledger) and TrialBalData
// re-created. Both files change whole or not at all.
void RunTrialBalance(qv::db::Database& books, qv::db::Database& settings,
                     const TrialBalanceDates& dates);

// The report screen's period put back into the six base queries.
void RestoreReportWindows(qv::db::Database& books, const qv::basic::Date& begin,
                          const qv::basic::Date& end);

// The heading of the before-period columns: its window, or that it has none.
QString BeforePeriodFormula(const TrialBalanceDates& dates);
// Formulas 0 to 5 of the trial-balance templates.
std::map<int, QString> TrialBalanceFormulas(const QString& company, const TrialBalanceDates& dates,
                                            const QString& myDate1, const QString& myDate2,
                                            const qv::basic::Date& now);

// The text of TrialBalData.
extern const char* const kTrialBalDataSql;

}  // namespace qv::reports
