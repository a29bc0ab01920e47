/*
 * Replaces the budget before a cut-off date with the actual amounts of those months.
 * SetToActualCutOff turns the chosen month and typed year into the first day of that month, or
 * into nothing when they do not make a date; the question shows that date, and SetBudgetToActual
 * does the replacement.
 */
#include "reports/BudgetToActual.h"

#include <cmath>

#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::reports {

using qv::db::Value;

std::optional<qv::basic::Date> SetToActualCutOff(int month, const QString& yearText) {
  const std::string t = yearText.trimmed().toStdString();
  if (month < 1 || month > 12 || !qv::basic::IsNumeric(t)) return std::nullopt;
  const double year = qv::basic::Val(t);
  // A year with a fraction, such as 2025.5, is refused rather than cut to 2025, and the range is
  // checked before the conversion to int.
  if (year != std::floor(year) || year < 1900 || year > 9999) return std::nullopt;
  return qv::basic::DateSerial(static_cast<int>(year), month, 1);
}

QString InvalidSetToActualYearMessage() {
  return QStringLiteral("The Set To Actual year must be a year of four digits, such as 2025.");
}

QString SetToActualQuestion(const qv::basic::Date& cutOff) {
  return QStringLiteral(
             "You Have chosen set all budget amounts to actual amounts for all dates "
             "prior to ") +
         QString::fromStdString(qv::basic::Format(cutOff, "Short Date")) +
         QStringLiteral(
             " If you have all budget versus actual reports before this date "
             "completed, choose Yes. ") +
         QStringLiteral(
             "If you need to run some reports based on your budget numbers before "
             "converting the budget, choose No. ") +
         QStringLiteral(
             "After conversion, the only way to revert to the budgeted numbers is to "
             "enter the budget again.  Do you want to continue?");
}

QString SetToActualTitle() { return QStringLiteral("This Process Can Only Be Reversed Manually."); }

void SetBudgetToActual(qv::db::Database& budget, const qv::basic::Date& cutOff) {
  const std::string day = cutOff.isoText();
  qv::db::TransactionGuard guard(budget);
  // The flags must follow the cut-off before ActualDetails is read below. PrepareBudgetReportData
  // sets the same flags to its own twelve months, so they reflect whichever ran last.
  budget.execute(
      "Update ActualData Set UseMe = IIf([Date] < ?, True, False) Where UseMe <> IIf([Date] < "
      "?, True, False)",
      {day, day});
  // The old rows go before the new ones are written, since those also lie before the cut-off and
  // would be deleted with them. The test is strict: a cut-off of March 1 replaces February and
  // leaves March as budgeted.
  budget.execute("Delete * from Budgets where [Date] < ?", {day});
  // The month's actual cash is the query's sum of the books' cents, read back to the cent.
  for (auto rs = budget.openRecordset("Select * from ActualDetails"); !rs->EOF(); rs->MoveNext()) {
    const int m = static_cast<int>(rs->field("TheMonth").toInt());
    const int y = static_cast<int>(rs->field("TheYear").toInt());
    // Each row is dated the first of its month, whatever days the actual amounts fell on.
    budget.execute(
        "Insert Into Budgets (TheMonth, TheYear, [Date], TypeCodeName, TopBottom, Entity, Account, "
        "Enterprise, [Group], Type, TypeCode, Amount, UseMe) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?)",
        {Value(m), Value(y), qv::basic::DateSerial(y, m, 1).isoText(), rs->field("TypeCodeName"),
         rs->field("TopBottom"), rs->field("Entity"), rs->field("Account"), rs->field("Enterprise"),
         rs->field("Group"), rs->field("Type"), rs->field("TypeCode"),
         Value(rs->field("SumOfAmount").toMoney()), rs->field("UseMe")});
  }
  guard.commit();
}

}  // namespace qv::reports
