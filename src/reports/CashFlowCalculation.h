#pragma once

#include <array>

#include "platform/basic/Money.h"

#include "reports/CashFlowWindow.h"

namespace qv::db {
class Database;
}

namespace qv::reports {

// The cash-flow calculation over a company's books: the work tables CFlow and MonthHeaders,
// the cash moves of a twelve-month window classified onto the report's lines, the cash
// balances and total rows, and the four summary queries the report templates read.
class CashFlowCalculation {
 public:
  explicit CashFlowCalculation(qv::db::Database& books) : books_(books) {}

  // Both work tables dropped (when present) and created empty in their current layout.
  void RebuildCashFlowTables();
  void CreateCashFlowTable();
  void CreateMonthHeadersTable();

  // One whole calculation, as one database transaction: both tables emptied, the month
  // headings, the cash moves of the window, their classification, the balance and total rows
  // and the summary queries. A failure leaves the tables as they were before.
  void Calculate(const CashFlowWindow& window);

  // The cash at the end of month m (0: the opening cash) of the last calculation.
  const std::array<qv::basic::Money, 13>& cash() const { return cash_; }

 private:
  void WriteMonthHeaders(const CashFlowWindow& window);
  void CashTransactionSelection(const CashFlowWindow& window);
  void CashBalanceRows(const CashFlowWindow& window);
  void RecreateSummaryQueries();
  void appendBalanceRows(const QString& account, int typeCode,
                         const std::array<qv::basic::Money, 13>& month,
                         const std::array<qv::basic::Money, 5>& quarter);

  qv::db::Database& books_;
  std::array<qv::basic::Money, 13> cash_{};
  // The inflows and outflows of each month (1 to 12) of the cash moves, summed as they are
  // written.
  std::array<qv::basic::Money, 13> in_{}, out_{};
};

}  // namespace qv::reports
