#pragma once

#include <QString>

#include "ledger/PostTransaction.h"

namespace qv::bench {

// One purchase of 100.00 from the checking account to a farm account, as a user enters it on
// the Transactions screen, under the check number given (none by default).
inline qv::ledger::Posting purchase(const QString& farmAccount,
                                    const QString& checkNumber = QString()) {
  qv::ledger::Posting p;
  p.Tab = qv::ledger::Tab::Purchases;
  p.Date = QStringLiteral("6/1/2026");
  p.Amount = QStringLiteral("100.00");
  p.Reference = checkNumber;
  p.Name = QStringLiteral("Farm Supply Co");
  p.Entity = QStringLiteral("Cash");
  p.Account = QStringLiteral("Cash");
  p.Enterprise = QStringLiteral(" ");
  p.Group = QStringLiteral("Checking");
  qv::ledger::DistributionLine line;
  line.Entity = QStringLiteral("Farm");
  line.Account = farmAccount;
  line.Enterprise = QStringLiteral(" ");
  line.Group = QStringLiteral(" ");
  line.Amount = QStringLiteral("100");
  p.Lines = {line};
  return p;
}

}  // namespace qv::bench
