#pragma once

#include <QString>

#include "platform/basic/Money.h"

namespace qv::reports {

// The twelve months of a budget counted from its first month, and the two years after them:
// row r (1 to 36) is the r-th month from the start.
struct BudgetPeriod {
  int startMonth = 1;  // 1 to 12
  int startYear = 2001;

  int month(int row) const;
  int year(int row) const;
  // "Oct  2002": the short name, a blank, and the year with the blank kept for its sign.
  QString heading(int row) const;
  // "Oct 2002": the month header of the budget reports.
  QString reportHeader(int row) const;
  // Whole calendar months from the budget's first month to the given month.
  int offsetOf(int year, int month) const;

  static QString monthName(int month);  // "Jan" .. "Dec"
};

// "0.00" of an amount cell, and a cell read back by the amount rule (0 for what it refuses: the
// cells hold only figures written by the screen).
QString AmountCell(qv::basic::Money value);
qv::basic::Money CellAmount(const QString& text);

}  // namespace qv::reports
