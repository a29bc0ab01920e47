/*
 * Builds the queries and report formulas of a monthly register for one group, either of cash or of
 * the short-term loan principle. The listing and the opening balance both take their SQL from one
 * private builder, so the same row filters apply to both and only the dates and columns differ.
 * RegisterMonthWindow supplies the window that the rows, the date range text and the selection
 * formula expect. RegisterRows returns SQL and parameters without running them, while the account
 * list and opening balance query the database directly. Nothing is kept between calls.
 */
#include "ledger/RegisterRules.h"

#include "ledger/BankingValues.h"
#include "ledger/LedgerText.h"
#include "platform/basic/Format.h"
#include "platform/basic/ListOrder.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/report/ReportControl.h"

namespace qv::ledger {

using banking::bound;
using qv::db::Value;

namespace {

// The headers of the register's money account and group: entity "Cash" (any account) for the
// check register, the short-term principle of "Liabilities" for the loan register.
QString accountCondition(RegisterKind kind, const char* table) {
  const QString t = QLatin1String(table);
  // The table name is put before each field because the second half of the union joins Records to
  // Details, where a bare field name could belong to either table.
  return kind == RegisterKind::Check ? t + QStringLiteral(".[Entity] = 'Cash'")
                                     : t + QStringLiteral(".[Entity] = 'Liabilities' and ") + t +
                                           QStringLiteral(".[Account] = 'Principle Payable - ST'");
}

// The lines of the money account itself: a line of the same entity and group on another
// account (the other side of an opening balance, on "Year To Date Income") is no movement of
// the bank.
QString lineCondition(RegisterKind kind) {
  return kind == RegisterKind::Check
             ? QStringLiteral("Records.[Entity] = 'Cash' and Records.[Account] = 'Cash'")
             : accountCondition(kind, "Records");
}

// The movements of the money account and group: its transaction headers and its distribution
// lines (an opening balance and a loan payment are lines), each with an amount, as one list.
// `dates` is the date condition written once per table.
// The balance reads the two amounts alone, so that the headers come from the register's
// covering index (group, date, then the rest) without a visit to their rows.
enum class MovementFields { Listed, Balance };

// Each half takes its parameters in the order group, then dates, with the Details half first;
// callers must bind them in that order. The date conditions must name their table and may hold
// their own placeholders. A row whose Amount is Null is left out as well as a zero one, since Null
// <> 0 is not true in SQL.
QString movements(RegisterKind kind, const QString& detailsDates, const QString& recordsDates,
                  MovementFields fields = MovementFields::Listed) {
  const bool listed = fields == MovementFields::Listed;
  // Both halves must list the same number of columns in the same order, so a column added to one
  // needs its partner in the other. The names come from the first half. Union All keeps equal
  // rows: in the balance form two movements of 50 look identical, and a plain Union would count
  // them once.
  return QStringLiteral("Select ") +
         (listed ? QStringLiteral(
                       "Details.[Transaction] AS [Transaction], 0 AS Line, Details.[Date] AS "
                       "[Date], Details.Type AS Type, Details.Reference AS Reference, Details.Name "
                       "AS Name, Details.CheckMemo AS CheckMemo, Details.[Note] AS [Note], "
                       "Details.Amount AS Amount, ")
                 : QString()) +
         QStringLiteral(
             "Details.Adjustment AS Adjustment, Details.AmountAdjustment AS "
             "AmountAdjustment") +
         (listed ? QStringLiteral(", Details.Entity AS Entity, Details.Account AS Account, "
                                  "Details.Enterprise AS Enterprise, Details.[Group] AS [Group], "
                                  "Details.DRorCR AS DRorCR")
                 : QString()) +
         QStringLiteral(" from Details where ") + accountCondition(kind, "Details") +
         QStringLiteral(" and Details.[Group] = ? and Details.Amount <> 0 and ") + detailsDates +
         QStringLiteral(" Union All Select ") +
         (listed ? QStringLiteral("Records.[Transaction], Records.Line, Records.[Date], "
                                  "Details.Type, Details.Reference, Details.Name, "
                                  "Details.CheckMemo, Details.[Note], Records.Amount, ")
                 : QString()) +
         QStringLiteral("Records.Adjustment, Records.AmountAdjustment") +
         (listed ? QStringLiteral(", Records.Entity, Records.Account, Records.Enterprise, "
                                  "Records.[Group], Records.DBorCR")
                 : QString()) +
         QStringLiteral(
             " from Records Inner Join Details On Records.[Transaction] = "
             "Details.[Transaction] where ") +
         lineCondition(kind) +
         QStringLiteral(" and Records.[Group] = ? and Records.Amount <> 0 and ") + recordsDates;
}

QString formulaDate(const qv::basic::Date& d) {
  return QStringLiteral("Date (") + banking::formatDate(d, "yyyy") + QStringLiteral(", ") +
         banking::formatDate(d, "mm") + QStringLiteral(", ") + banking::formatDate(d, "dd") +
         QStringLiteral(")");
}

}  // namespace

QStringList RegisterAccountList(qv::db::Database& books, RegisterKind kind) {
  QStringList groups;
  auto rs = books.openRecordset(
      kind == RegisterKind::Check
          ? "Select * From [Group] where [Entity] = 'Cash'"
          : "Select * From [Group] where [Entity] = 'Liabilities' and Account = 'Principle "
            "Payable - ST'");
  for (; !rs->EOF(); rs->MoveNext()) {
    const QString group = text(rs->field("Group"));
    // The comparison is exact, including case.
    if (group == QLatin1String("Undistributed Cash")) continue;
    groups << group;
  }
  qv::basic::sortForLists(groups);
  return groups;
}

MonthWindow RegisterMonthWindow(const qv::basic::Date& anyDay) {
  MonthWindow w;
  w.Start = qv::basic::DateSerial(anyDay.year, anyDay.month, 1);
  // Going forward a month and back a day finds the last day whatever the month's length: 2/1/2024
  // becomes 3/1/2024, then 2/29/2024.
  w.End = qv::basic::DateAdd("d", -1, qv::basic::DateAdd("m", 1, w.Start)).dateOnly();
  return w;
}

RegisterSource RegisterRows(RegisterKind kind, const QString& group, const MonthWindow& window) {
  RegisterSource s;
  // Both ends of the window are included. A line is tested by its own date, not its header's. The
  // header's Line of 0 sorts it ahead of the lines numbered from 1 in the same transaction.
  s.Sql = movements(kind, QStringLiteral("Details.[Date] >= ? and Details.[Date] <= ?"),
                    QStringLiteral("Records.[Date] >= ? and Records.[Date] <= ?")) +
          QStringLiteral(" Order By [Transaction], Line");
  // Six values for six placeholders: the first three serve the Details half, the last three the
  // Records half.
  s.Params = {bound(group), bound(window.Start), bound(window.End),
              bound(group), bound(window.Start), bound(window.End)};
  return s;
}

qv::basic::Money RegisterOpeningBalance(qv::db::Database& books, RegisterKind kind,
                                        const QString& group, const qv::basic::Date& start) {
  // Each Null is turned to 0 before adding, because 100 + Null is Null and Sum would then skip the
  // whole row, losing the 100.
  const QString sql =
      QStringLiteral(
          "Select Sum(IIf(IsNull([Adjustment]), 0, [Adjustment]) + "
          "IIf(IsNull([AmountAdjustment]), 0, [AmountAdjustment])) AS Total1 from (") +
      movements(kind, QStringLiteral("Details.[Date] < ?"), QStringLiteral("Records.[Date] < ?"),
                MovementFields::Balance) +
      QStringLiteral(")");
  // The time of day is dropped so that the strict "<" leaves out the start day itself; with a
  // start of 10:00, rows dated that day at midnight would be counted.
  const qv::db::Value before = bound(start.dateOnly());
  auto rs = books.openRecordset(sql.toStdString(), {bound(group), before, bound(group), before});
  // Sum over no rows gives Null, as for a group with no earlier movement.
  return banking::sumOrZero(rs->field("Total1"));
}

QString RegisterBalanceFormula(qv::basic::Money openingBalance) {
  return QStringLiteral("BeginningBalanceCatcher= '") +
         QString::fromStdString(qv::basic::Str(openingBalance.toDouble())) + QStringLiteral("'");
}

QString RegisterTitleFormula(RegisterKind kind, const QString& group) {
  const QString title = kind == RegisterKind::Check ? QStringLiteral("Check Register for ")
                                                    : QStringLiteral("Draws and Payments for ");
  // The group name comes from the books and may hold a quote mark, so the title goes through
  // quotedFormulaText rather than between plain quotes.
  return QStringLiteral("Title= ") + qv::report::quotedFormulaText(title + group);
}

QString RegisterDateRangeFormula(const MonthWindow& window) {
  return QStringLiteral("DateRange= '") + banking::formatDate(window.Start, "dddd,  mmm. d, yyyy") +
         QStringLiteral(" To ") + banking::formatDate(window.End, "dddd,  mmm. d, yyyy") +
         QStringLiteral("'");
}

QString RegisterTimeStampFormula(const qv::basic::Date& now) {
  return QStringLiteral("TimeStamp= 'Created on ") +
         banking::formatDate(now, "dddd,  mmm. d, yyyy") + QStringLiteral(" At ") +
         banking::formatDate(now, "hh:mm AMPM") + QStringLiteral("'");
}

QString RegisterSelectionFormula(const QString& group, const MonthWindow& window) {
  // Uses the same inclusive window as RegisterRows, but written as report syntax with the values
  // in the text, for example {Details.Date} >= Date (2024, 03, 01), instead of bound parameters.
  return QStringLiteral("{Details.Group} = ") + qv::report::quotedFormulaText(group) +
         QStringLiteral(" And {Details.Date} >= ") + formulaDate(window.Start) +
         QStringLiteral(" And {Details.Date} <= ") + formulaDate(window.End);
}

QString RegisterTemplate(RegisterKind kind) {
  return kind == RegisterKind::Check ? QStringLiteral("CheckRegister.Rpt")
                                     : QStringLiteral("LiabilityRegister.Rpt");
}

}  // namespace qv::ledger
