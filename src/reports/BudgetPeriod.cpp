/*
 * Converts between row numbers of a budget and calendar months, and between amounts and the text
 * of their cells. Rows count from 1 while the arithmetic counts months from 0, hence the
 * subtractions of 1.
 */
#include "reports/BudgetPeriod.h"

#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "shell/TypedAmount.h"

namespace qv::reports {

// With a start in October 2002, row 4 gives (9 + 3) % 12 + 1 = 1, January, and year() adds 12 / 12
// = 1 for 2003.
int BudgetPeriod::month(int row) const { return (startMonth - 1 + row - 1) % 12 + 1; }

int BudgetPeriod::year(int row) const { return startYear + (startMonth - 1 + row - 1) / 12; }

QString BudgetPeriod::heading(int row) const {
  return monthName(month(row)) + QLatin1Char(' ') +
         QString::fromStdString(qv::basic::Str(year(row)));
}

QString BudgetPeriod::reportHeader(int row) const {
  return monthName(month(row)) + QString::fromStdString(qv::basic::Str(year(row)));
}

// The first month gives 0, so the matching row is the offset plus 1; earlier months give negative
// numbers.
int BudgetPeriod::offsetOf(int y, int m) const {
  return (y * 12 + m) - (startYear * 12 + startMonth);
}

QString BudgetPeriod::monthName(int m) {
  static const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return m >= 1 && m <= 12 ? QString::fromLatin1(names[m - 1]) : QString();
}

QString AmountCell(qv::basic::Money value) {
  return QString::fromStdString(qv::basic::Format(value, "0.00"));
}

qv::basic::Money CellAmount(const QString& text) {
  const qv::shell::AmountReading reading = qv::shell::ReadTypedAmount(text);
  return reading ? *reading.figure : qv::basic::Money();
}

}  // namespace qv::reports
