#include "ledger/BalanceCheck.h"

#include "ledger/DistributionLineWriter.h"
#include "ledger/LedgerText.h"
#include "shell/Module1.h"

namespace qv::ledger {

using qv::shell::RoundCents;

namespace {

// A money value passes through its text form before it is rounded, as the screen's cells do.
double roundedCents(double value) { return RoundCents(numberText(value)); }

}  // namespace

BalanceCheckResult CheckTransactionBalance(DistributionLines& lines, const QString& headerAmount) {
  DropEmptyLines(lines);
  BalanceCheckResult result;
  double lineTotal = 0;
  result.snapshot.reserve(lines.size());
  for (const DistributionLine& line : lines) {
    lineTotal += number(line.Amount);
    result.snapshot.push_back({line.Entity, line.Account, line.Enterprise, line.Group, line.Units,
                               line.Weights, line.Amount});
  }
  const double headerTotal = RoundCents(headerAmount);
  lineTotal = roundedCents(lineTotal);
  result.InBalance = headerTotal == lineTotal;
  result.ToBalance = formatMoney(headerTotal - lineTotal);
  return result;
}

QString ShowToBalance(DistributionLines& lines, const QString& headerAmount) {
  double sum = 0;
  for (DistributionLine& line : lines) {
    if (line.Amount.isEmpty() || line.Amount == QStringLiteral(" ")) {
      line.Amount = QStringLiteral("0.00");
    }
    sum += number(line.Amount);
  }
  return formatMoney(roundedCents(number(headerAmount) - sum));
}

QString ApplyPercentLines(DistributionLines& lines, const QString& headerAmount) {
  const double amount = number(headerAmount);
  for (DistributionLine& line : lines) {
    const double percent = number(line.Percent);
    if (percent != 0) line.Amount = formatMoney(roundedCents(percent * amount / 100));
    if (line.Balance == QStringLiteral("Yes")) {
      line.Amount = QStringLiteral("0.00");
      line.Amount = ShowToBalance(lines, headerAmount);
    }
    line.Amount = formatMoney(number(line.Amount));
  }
  return ShowToBalance(lines, headerAmount);
}

}  // namespace qv::ledger
