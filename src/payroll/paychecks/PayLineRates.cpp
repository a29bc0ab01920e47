/*
 * Prices pay lines and totals them. RecomputePayLine turns the cell texts into fixed-point
 * figures, picks the rate and quantity by pay type, and writes the results back as formatted texts
 * beside the unrounded product. The totals add those six-place products, not the amounts shown, so
 * cent roundings do not pile up across lines. RecountRegularRows feeds the grid's stored rows
 * through the same totals and puts the sums in row 0.
 */
#include "payroll/paychecks/PayLineRates.h"

#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/DbError.h"
#include "shell/TypedAmount.h"

namespace qv::payroll {

namespace {

using qv::basic::Format;
using qv::basic::FourPlaces;
using qv::basic::IsNumeric;
using qv::basic::Money;
using qv::basic::multiply;

QString q(const std::string& text) { return QString::fromStdString(text); }
std::string s(const QString& text) { return text.toStdString(); }

// The employee's rate of a pay type; none for bonus, payment in kind and unlisted types.
FourPlaces defaultRateOf(PayKind kind, const WithholdingSnapshot& w) {
  // Overtime is derived from the hourly rate: with HourlyRate 12.0000 and OT1 1.5 the rate is
  // 18.0000. Salary and PerUnit have rates of their own.
  switch (kind) {
    case PayKind::Hourly:
      return w.HourlyRate;
    case PayKind::Overtime1:
      return multiply<4>(w.HourlyRate, w.OT1);
    case PayKind::Overtime2:
      return multiply<4>(w.HourlyRate, w.OT2);
    case PayKind::PerUnit:
      return w.PerUnit;
    case PayKind::Salary:
      return w.Salary;
    default:
      return FourPlaces();
  }
}

// A cell's figure as the rule reads it: a text that is not a number reads 0; a number is read
// by the typed-amount rule (to four places for the rate, to the cent for hours and units); one
// too large to be kept is refused, named after its column.
template <int Places>
std::optional<qv::basic::Fixed<Places>> cellFigure(const QString& text, const char* column,
                                                   QString& refusal) {
  // Tested first so that an empty or half-typed cell counts as 0 instead of refusing the line.
  if (!IsNumeric(s(text))) return qv::basic::Fixed<Places>();
  qv::shell::TypedFigure<Places> reading;
  if constexpr (Places == 4)
    reading = qv::shell::ReadTypedRate(text, QString::fromLatin1(column));
  else
    reading = qv::shell::ReadTypedAmount(text, QString::fromLatin1(column));
  if (reading.figure) return reading.figure;
  if (reading.refused == qv::shell::AmountRefusal::NotAnAmount) return qv::basic::Fixed<Places>();
  // The caller passes one refusal text through its three reads, so the first column refused, in
  // the order Rate, Hours, Units, is the one named.
  if (refusal.isEmpty()) refusal = reading.refusal;
  return std::nullopt;
}

}  // namespace

PayKind PayKindOf(const QString& payType) {
  if (payType == QLatin1String("Hourly")) return PayKind::Hourly;
  if (payType == QLatin1String("Overtime 1")) return PayKind::Overtime1;
  if (payType == QLatin1String("Overtime 2")) return PayKind::Overtime2;
  if (payType == QLatin1String("Bonus")) return PayKind::Bonus;
  // Both spellings are accepted, since the comparison tells capitals apart.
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
  // The result starts with the cells as given, and the work is done on a copy. An early return
  // therefore hands back the original texts, even a " Blank" type.
  line.Cells = cells;
  PayLineCells c = cells;
  if (c.PayType == QLatin1String(" Blank")) {
    c.LaborCode = QStringLiteral(" ");
    c.PayType = QStringLiteral(" ");
  }
  const PayKind kind = PayKindOf(c.PayType);
  const bool listed = kind != PayKind::None;

  QString refusal;
  // A rate that reads anything but 0 is the user's and stays, whatever the pay type.
  std::optional<FourPlaces> rate = listed ? cellFigure<4>(c.Rate, "Rate", refusal) : FourPlaces();
  // A typed 0 cannot stand against a default: for an Hourly line with HourlyRate 12.5000, a rate
  // of 0 becomes 12.5000. Bonus and payment in kind have no default and stay 0.
  if (rate && rate->isZero()) rate = defaultRateOf(kind, wages);
  const std::optional<Money> hours = listed ? cellFigure<2>(c.Hours, "Hours", refusal) : Money();
  const std::optional<Money> units = listed ? cellFigure<2>(c.Units, "Units", refusal) : Money();
  // A figure is missing here only when cellFigure refused it, so the refusal text is filled.
  if (!rate || !hours || !units) {
    line.Refusal = refusal;
    return line;
  }
  try {
    // Kept at six places: 7.3333 x 7.25 gives 53.166425, and the cell below shows 53.17.
    line.Product = multiply<6>(*rate, PaidByUnits(kind) ? *units : *hours);
  } catch (const qv::db::DbError&) {
    line.Refusal = QStringLiteral("Amount: ") + qv::shell::TooLargeAmountMessage();
    // Tells the caller that no single cell is to blame; the product is what does not fit.
    line.AmountTooLarge = true;
    return line;
  }
  c.Rate = q(Format(*rate, "0.0000"));
  c.Hours = q(Format(*hours, "0.00"));
  c.Units = q(Format(*units, "0.00"));
  c.Amount = q(Format(line.Product.to<2>(), "0.00"));
  line.Cells = c;
  line.Hours = *hours;
  return line;
}

RegularPayTotals RegularPayTotalsOf(const std::vector<RegularPayRow>& rows,
                                    FourPlaces minimumWage) {
  RegularPayTotals totals;
  for (const RegularPayRow& row : rows) {
    totals.TotalPay += row.Amount;
    totals.TotalHours += row.Hours;
  }
  const QString err = QStringLiteral("ERR");
  // Without hours there is nothing to divide by, so the three texts take the marker while TotalPay
  // keeps its sum.
  if (totals.TotalHours.isZero()) {
    totals.TotalRegularPay = totals.RatePerHour = totals.ToMinimumWage = err;
    return totals;
  }
  totals.TotalRegularPay = q(Format(totals.TotalPay.to<2>(), "0.00"));
  totals.RatePerHour =
      q(Format(qv::basic::ratio<4>(totals.TotalPay, totals.TotalHours.to<6>()), "0.0000"));
  // At a minimum wage of 7.25, 40.00 hours need 290.00: pay of 250.00 leaves "40.00" to make up,
  // and pay of 290.00 or more gives "0.00".
  const LineProduct minimumPay = multiply<6>(minimumWage, totals.TotalHours);
  totals.ToMinimumWage = totals.TotalPay < minimumPay
                             ? q(Format((minimumPay - totals.TotalPay).to<2>(), "0.00"))
                             : QStringLiteral("0.00");
  return totals;
}

QString ShownRegularPayTotal(const QString& figure) {
  return figure == QLatin1String("ERR") ? QString() : figure;
}

RegularPayTotals RecountRegularRows(RegularRowAmounts& amounts, RegularRowHours& hours,
                                    FourPlaces minimumWage) {
  std::vector<RegularPayRow> rows;
  // Starts at row 1 because row 0 holds the previous totals; counting it would double them. This
  // also lets the recount be repeated with the same result.
  for (size_t r = 1; r < amounts.size(); ++r) rows.push_back({amounts[r], hours[r]});
  const RegularPayTotals totals = RegularPayTotalsOf(rows, minimumWage);
  amounts[0] = totals.TotalPay;
  hours[0] = totals.TotalHours;
  return totals;
}

}  // namespace qv::payroll
