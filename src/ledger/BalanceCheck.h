#pragma once

#include <QString>
#include <vector>

#include "ledger/LedgerLine.h"
#include "platform/basic/Money.h"

// The sums of the distribution lines against the header amount: the "To Balance" figure, the
// lines given as a percent of the header amount, and the check that lets a save go on.
namespace qv::ledger {

// What CheckTransactionBalance leaves for the save.
struct BalanceCheckResult {
  bool InBalance = false;
  QString ToBalance;      // the text of "To Balance" (RRunningBalance), "#0.00"
  LineSnapshot snapshot;  // LineSnapshot: columns 0 to 6 of every remaining line
};

// CheckTransactionBalance: drops the empty lines, sums the line amounts, and compares the sum
// with the header amount after rounding both to cents; "To Balance" is header minus lines.
BalanceCheckResult CheckTransactionBalance(DistributionLines& lines, const QString& headerAmount);

// ShowToBalance: every empty (or one-blank) amount cell becomes "0.00"; returns the header amount
// minus the sum of the amount cells, rounded to cents and formatted "#0.00".
QString ShowToBalance(DistributionLines& lines, const QString& headerAmount);

// The "To Balance" of a screen while it is being typed: the header amount less the line amounts,
// each read as its box reads it (the typed-amount rule: "12,345.67" whole) and summed exactly;
// a text the rule refuses counts 0, for the save to name.
qv::basic::Money TypedToBalance(const QString& headerAmount,
                                const std::vector<QString>& lineAmounts);

// ApplyPercentLines: a line with a percent other than 0 takes that share of the header amount;
// the line whose Balance reads "Yes" takes what the lines leave at that moment ("To Balance");
// every amount cell is formatted "#0.00". Returns the final "To Balance".
QString ApplyPercentLines(DistributionLines& lines, const QString& headerAmount);

}  // namespace qv::ledger
