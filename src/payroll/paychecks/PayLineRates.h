#pragma once

#include <QString>
#include <array>
#include <vector>

#include "payroll/paychecks/WithholdingSnapshot.h"
#include "platform/basic/Money.h"

namespace qv::payroll {

// A line's rate (four places) times its hours or units (two), exactly, before it is rounded
// to the cent.
using LineProduct = qv::basic::Fixed<6>;

// The pay types of the pay lines, compared exactly.
enum class PayKind { Hourly, Overtime1, Overtime2, Bonus, PaymentInKind, PerUnit, Salary, None };

// The kind of a pay-type text; any text not listed (" ", "", a lost type) is None.
PayKind PayKindOf(const QString& payType);
// Whether the line's amount is units x rate (the others are hours x rate).
bool PaidByUnits(PayKind kind);

// The visible cells of one pay line that the rate rule reads and writes, as texts.
struct PayLineCells {
  QString PayType = QStringLiteral(" ");
  QString LaborCode = QStringLiteral(" ");
  QString Rate = QStringLiteral("0.0000");
  QString Hours = QStringLiteral("0.00");
  QString Units = QStringLiteral("0.00");
  QString Amount = QStringLiteral("0.00");

  friend bool operator==(const PayLineCells&, const PayLineCells&) = default;
};

// A line brought into a consistent state by the rate rule.
struct PricedPayLine {
  PayLineCells Cells;      // rate "0.0000", hours, units and amount "0.00"
  LineProduct Product;     // rate x quantity before rounding to cents (the row's recorded amount)
  qv::basic::Money Hours;  // the rounded hours shown in the cell
  QString Refusal;         // a cell's figure too large to be kept: the cells are as given
  // The refusal is of the amount the line's figures make together (each figure stands alone).
  bool AmountTooLarge = false;
};

// The rate and amount rule of a regular or other pay line: " Blank" clears the type and the
// labor code; a rate that reads 0 takes the employee's rate of the pay type; rate, hours and
// units are rounded and formatted; the amount is rate x hours or rate x units, rounded once.
// A line without a listed pay type becomes all zeros. A rate, hours or units, or an amount,
// past what a figure holds leaves the line as it was, with the refusal.
PricedPayLine RecomputePayLine(const PayLineCells& cells, const WithholdingSnapshot& wages);

// The regular-pay boxes of the time-sheet tab.
struct RegularPayTotals {
  LineProduct TotalPay;
  qv::basic::Money TotalHours;
  QString TotalRegularPay;  // "0.00", or "ERR" without hours
  QString RatePerHour;      // "0.0000", or "ERR"
  QString ToMinimumWage;    // "0.00", or "ERR"
};

// One line of the check's regular pay as the totals count it.
struct RegularPayRow {
  LineProduct Amount;  // the recorded (unrounded) amount
  qv::basic::Money Hours;
};

// The totals of the regular-pay lines of the check and what is still needed to reach the
// minimum wage for its hours. Only the lines given count: the caller passes the lines of the
// check on the screen (or of the stored paycheck of the same date).
RegularPayTotals RegularPayTotalsOf(const std::vector<RegularPayRow>& rows,
                                    qv::basic::FourPlaces minimumWage);
// A regular-pay total as its box shows it: a check without regular hours has no totals to
// show, so the boxes stay empty rather than show the marker of a division by no hours.
QString ShownRegularPayTotal(const QString& figure);

// The regular grid's per-row records (amount and hours by row; row 0 holds the totals) counted
// again: row 0 takes the new totals, which are returned.
using RegularRowAmounts = std::array<LineProduct, 100>;
using RegularRowHours = std::array<qv::basic::Money, 100>;
RegularPayTotals RecountRegularRows(RegularRowAmounts& amounts, RegularRowHours& hours,
                                    qv::basic::FourPlaces minimumWage);

}  // namespace qv::payroll
