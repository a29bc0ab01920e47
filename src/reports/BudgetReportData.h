#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <map>

#include "platform/basic/Date.h"
#include "reports/BudgetPeriod.h"

namespace qv::db {
class Database;
}

namespace qv::reports {

// The report table, dropped (when there) and created empty at every opening of the screen.
void CreateRefinedBudgetTable(qv::db::Database& budget);

// Reports: marks the budget and actual rows of the twelve months, writes the month headers and
// fills RefinedBudget with one row per line and month of each kind. One transaction.
void PrepareBudgetReportData(qv::db::Database& budget, const BudgetPeriod& period);
// "Budget Reports Beginning  10/1/ 2002"
QString BudgetReportsCaption(const BudgetPeriod& period);
bool HasBudget(qv::db::Database& budget);
QString NoBudgetMessage();

// The opening cash of the bank accounts plus budgeted inflows less budgeted outflows before
// the budget's first day, to the cent. An opening balance without a line adds nothing.
qv::basic::Money StartingCashProposal(qv::db::Database& books, qv::db::Database& budget,
                                      const qv::basic::Date& budgetStart);
QString StartingCashPrompt();
QString StartingCashTitle();
// The starting cash after the input box: the answer to the cent, half away from zero, or the
// current value when the answer is not a number (empty and Cancel included). An answer too
// large to be kept to the cent keeps the current value too, with the refusal to tell.
struct StartingCashAnswer {
  qv::basic::Money cash;
  QString refusal;
};
StartingCashAnswer AcceptedStartingCash(const QString& answer, qv::basic::Money current);

// "Header2= 'Created on Tuesday,  Dec. 15, 2026 At 10:05 AM'"
QString BudgetReportStamp(const qv::basic::Date& now);

// The eight budget reports.
struct BudgetReport {
  const char* option;  // the option button
  const char* caption;
  const char* fileName;  // template in the program folder
  const char* title;     // formula 0's text before the company name
  bool quarterly;
  bool budgetOnly;  // passes the starting cash
};
const std::array<BudgetReport, 8>& BudgetReports();

// Entries 0 to 26 of a report, each a formula text or empty (passes nothing). Texts reach the
// formulas quoted, an apostrophe doubled. `headers` are the twelve ReportHeader texts in month
// order.
std::map<int, QString> BudgetReportFormulas(const BudgetReport& report, const QString& company,
                                            const QString& stamp, const QStringList& headers,
                                            qv::basic::Money startingCash);
// The twelve ReportHeader texts of CFHeaders in month order.
QStringList ReportHeaders(qv::db::Database& budget);

}  // namespace qv::reports
