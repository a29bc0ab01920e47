#include "ledger/SignRule.h"

#include "ledger/LedgerLine.h"
#include "platform/basic/Strings.h"

namespace qv::ledger {

QString OtherSide(const QString& side) { return side == SideDB ? SideCR : SideDB; }

QString LineSideForTab(int tab) {
  switch (tab) {
    case tabs::Receipts:
    case tabs::CreditOnAccount:
      return SideCR;
    case tabs::Purchases:
    case tabs::ChargeIt:
    case tabs::InventoryAdjustments:
    case tabs::Depreciation:
    case tabs::Barter:
      return SideDB;
    default:
      return {};
  }
}

QString LineSideForLine(int tab, const QString& lineSide, const QString& entity) {
  if (tab != tabs::InventoryAdjustments) return lineSide;
  return entity == QStringLiteral("Liabilities") ? SideCR : SideDB;
}

double SignedEffect(double value, const QString& side, const QString& normalSide) {
  if (value == 0) return 0;
  return side == normalSide ? value : -value;
}

QString StoredSide(const QString& side, double amount) {
  return amount < 0 ? OtherSide(side) : side;
}

bool SetHeaderSide(int tab, const QString& amountText, HeaderSide& header) {
  // The nominal side of the header is the other side of the lines; the normal side is that of
  // a cash account on Receipts and Purchases and of a liability on the two charge tabs.
  QString normal;
  switch (tab) {
    case tabs::Receipts:
    case tabs::Purchases:
      normal = SideDB;
      break;
    case tabs::CreditOnAccount:
    case tabs::ChargeIt:
      normal = SideCR;
      break;
    default:
      return false;
  }
  const QString side = OtherSide(LineSideForTab(tab));
  const double amount = qv::basic::Val(amountText.toStdString());
  header.Indicator = normal;
  header.DRorCR = StoredSide(side, amount);
  header.Adjustment = side == normal ? amount : -amount;
  if (header.Adjustment == 0) header.Adjustment = 0;  // no negative zero in the books
  return true;
}

QString TransactionTypeForTab(int tab, bool capitalMode, bool payrollMode) {
  switch (tab) {
    case tabs::Receipts:
      return capitalMode ? QStringLiteral("CapitalS") : QStringLiteral("Receipts");
    case tabs::Purchases:
      if (payrollMode) return QStringLiteral("Payroll");
      return capitalMode ? QStringLiteral("CapitalP") : QStringLiteral("Purchases");
    case tabs::CreditOnAccount:
      return QStringLiteral("Credit On Account");
    case tabs::ChargeIt:
      return payrollMode ? QStringLiteral("Payroll") : QStringLiteral("Charge It");
    case tabs::InventoryAdjustments:
      return QStringLiteral("Inv");
    case tabs::Depreciation:
      return QStringLiteral("Depreciation");
    case tabs::Barter:
      return QStringLiteral("Barter");
    default:
      return {};
  }
}

}  // namespace qv::ledger
