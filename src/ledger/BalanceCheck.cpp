#include "ledger/BalanceCheck.h"

#include "ledger/DistributionLineWriter.h"
#include "ledger/LedgerText.h"

namespace qv::ledger {

using qv::basic::Money;

namespace {

// A percent of the header amount: percent / 100 kept exactly (six places) and the product
// rounded once to the cent.
Money percentOf(Money amount, qv::basic::FourPlaces percent) {
  return qv::basic::multiply<2>(amount, qv::basic::Fixed<6>::fromUnits(percent.units()));
}

Money lineTotal(const DistributionLines& lines) {
  Money total;
  for (const DistributionLine& line : lines) total += cents(line.Amount);
  return total;
}

}  // namespace

BalanceCheckResult CheckTransactionBalance(DistributionLines& lines, const QString& headerAmount) {
  DropEmptyLines(lines);
  BalanceCheckResult result;
  result.snapshot.reserve(lines.size());
  for (const DistributionLine& line : lines) {
    result.snapshot.push_back({line.Entity, line.Account, line.Enterprise, line.Group, line.Units,
                               line.Weights, line.Amount});
  }
  const Money toBalance = cents(headerAmount) - lineTotal(lines);
  result.InBalance = toBalance.isZero();
  result.ToBalance = formatMoney(toBalance);
  return result;
}

QString ShowToBalance(DistributionLines& lines, const QString& headerAmount) {
  for (DistributionLine& line : lines) {
    if (line.Amount.isEmpty() || line.Amount == QStringLiteral(" ")) {
      line.Amount = QStringLiteral("0.00");
    }
  }
  return formatMoney(cents(headerAmount) - lineTotal(lines));
}

Money TypedToBalance(const QString& headerAmount, const std::vector<QString>& lineAmounts) {
  Money toBalance = typedCents(headerAmount);
  for (const QString& amount : lineAmounts) toBalance -= typedCents(amount);
  return toBalance;
}

QString ApplyPercentLines(DistributionLines& lines, const QString& headerAmount) {
  const Money amount = cents(headerAmount);
  for (DistributionLine& line : lines) {
    const qv::basic::FourPlaces percent = fourPlaces(line.Percent);
    if (!percent.isZero()) line.Amount = formatMoney(percentOf(amount, percent));
    if (line.Balance == QStringLiteral("Yes")) {
      line.Amount = QStringLiteral("0.00");
      line.Amount = ShowToBalance(lines, headerAmount);
    }
    line.Amount = formatMoney(cents(line.Amount));
  }
  return ShowToBalance(lines, headerAmount);
}

}  // namespace qv::ledger
