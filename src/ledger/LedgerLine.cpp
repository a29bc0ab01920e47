#include "ledger/LedgerLine.h"

#include <stdexcept>

namespace qv::ledger {

QString& DistributionLine::cell(int column) {
  return const_cast<QString&>(static_cast<const DistributionLine&>(*this).cell(column));
}

const QString& DistributionLine::cell(int column) const {
  switch (column) {
    case 0:
      return Entity;
    case 1:
      return Account;
    case 2:
      return Enterprise;
    case 3:
      return Group;
    case 4:
      return Units;
    case 5:
      return Weights;
    case 6:
      return Amount;
    case 7:
      return Percent;
    case 8:
      return Balance;
    case 9:
      return Side;
    case 10:
      return Comment;
    default:
      throw std::out_of_range("distribution grid column out of range");
  }
}

}  // namespace qv::ledger
