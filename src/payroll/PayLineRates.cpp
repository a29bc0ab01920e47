#include "payroll/PayLineRates.h"

#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "shell/Module1.h"

namespace qv::payroll {

namespace {

using qv::basic::CStr;
using qv::basic::Format;
using qv::basic::IsNumeric;
using qv::basic::Val;
using qv::shell::RoundCents;
using qv::shell::RoundFourPlaces;

QString q(const std::string& text) { return QString::fromStdString(text); }
std::string s(const QString& text) { return text.toStdString(); }

// The employee's rate of a pay type; none for bonus, payment in kind and unlisted types.
double defaultRateOf(PayKind kind, const WithholdingSnapshot& w) {
  switch (kind) {
    case PayKind::Hourly:
      return w.HourlyRate;
    case PayKind::Overtime1:
      return w.HourlyRate * w.OT1;
    case PayKind::Overtime2:
      return w.HourlyRate * w.OT2;
    case PayKind::PerUnit:
      return w.PerUnit;
    case PayKind::Salary:
      return w.Salary;
    default:
      return 0;
  }
}

// Hours and units: a text that is not a number reads 0, an unlisted type forces 0; then the
// cell is rounded to cents and shown with two decimals.
QString quantityCell(const QString& cell, PayKind kind) {
  QString text = cell;
  if (!IsNumeric(s(text))) text = QStringLiteral("0");
  if (kind == PayKind::None) text = QStringLiteral("0.00");
  return q(Format(RoundCents(text), "0.00"));
}

}  // namespace

PayKind PayKindOf(const QString& payType) {
  if (payType == QLatin1String("Hourly")) return PayKind::Hourly;
  if (payType == QLatin1String("Overtime 1")) return PayKind::Overtime1;
  if (payType == QLatin1String("Overtime 2")) return PayKind::Overtime2;
  if (payType == QLatin1String("Bonus")) return PayKind::Bonus;
  if (payType == QLatin1String("Payment In Kind") || payType == QLatin1String("Payment in Kind"))
    return PayKind::PaymentInKind;
  if (payType == QLatin1String("Per Unit")) return PayKind::PerUnit;
  if (payType == QLatin1String("Salary")) return PayKind::Salary;
  return PayKind::None;
}

bool PaidByUnits(PayKind kind) {
  return kind == PayKind::Bonus || kind == PayKind::PaymentInKind || kind == PayKind::PerUnit ||
         kind == PayKind::Salary;
}

PricedPayLine RecomputePayLine(const PayLineCells& cells, const WithholdingSnapshot& wages) {
  PricedPayLine line;
  line.Cells = cells;
  PayLineCells& c = line.Cells;
  if (c.PayType == QLatin1String(" Blank")) {
    c.LaborCode = QStringLiteral(" ");
    c.PayType = QStringLiteral(" ");
  }
  const PayKind kind = PayKindOf(c.PayType);

  if (!IsNumeric(s(c.Rate)) || kind == PayKind::None) c.Rate = QStringLiteral("0");
  // A rate that reads anything but 0 is the user's and stays, whatever the pay type.
  if (Val(s(c.Rate)) == 0) c.Rate = q(CStr(defaultRateOf(kind, wages)));
  c.Rate = q(Format(RoundFourPlaces(c.Rate), "0.0000"));
  const double rate = Val(s(c.Rate));

  c.Hours = quantityCell(c.Hours, kind);
  line.Hours = Val(s(c.Hours));
  c.Units = quantityCell(c.Units, kind);
  const double units = Val(s(c.Units));

  line.Product = rate * (PaidByUnits(kind) ? units : line.Hours);
  c.Amount = q(Format(RoundCents(q(CStr(line.Product))), "0.00"));
  return line;
}

RegularPayTotals RegularPayTotalsOf(const std::vector<RegularPayRow>& rows, double minimumWage) {
  RegularPayTotals totals;
  for (const RegularPayRow& row : rows) {
    totals.TotalPay += row.Amount;
    totals.TotalHours += row.Hours;
  }
  const QString err = QStringLiteral("ERR");
  if (totals.TotalHours == 0) {
    totals.TotalRegularPay = totals.RatePerHour = totals.ToMinimumWage = err;
    return totals;
  }
  totals.TotalRegularPay = q(Format(totals.TotalPay, "0.00"));
  totals.RatePerHour = q(Format(totals.TotalPay / totals.TotalHours, "0.0000"));
  const double minimumPay = minimumWage * totals.TotalHours;
  totals.ToMinimumWage =
      totals.TotalPay < minimumPay ? q(Format(minimumPay - totals.TotalPay, "0.00")) : "0.00";
  return totals;
}

RegularPayTotals RecountRegularRows(RegularRowRecords& amounts, RegularRowRecords& hours,
                                    double minimumWage) {
  std::vector<RegularPayRow> rows;
  for (size_t r = 1; r < amounts.size(); ++r) rows.push_back({amounts[r], hours[r]});
  const RegularPayTotals totals = RegularPayTotalsOf(rows, minimumWage);
  amounts[0] = totals.TotalPay;
  hours[0] = totals.TotalHours;
  return totals;
}

}  // namespace qv::payroll
