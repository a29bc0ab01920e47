#include "ledger/SignRule.h"

#include "ledger/LedgerLine.h"
#include "ledger/LedgerText.h"

namespace qv::ledger {

QString OtherSide(const QString& side) { return side == SideDB ? SideCR : SideDB; }

QString LineSideForTab(Tab tab) {
  switch (tab) {
    case Tab::Receipts:
    case Tab::CreditOnAccount:
      return SideCR;
    case Tab::Purchases:
    case Tab::ChargeIt:
    case Tab::InventoryAdjustments:
    case Tab::Depreciation:
    case Tab::Barter:
      return SideDB;
    default:
      return {};
  }
}

QString LineSideForLine(Tab tab, const QString& lineSide, const QString& entity) {
  if (tab != Tab::InventoryAdjustments) return lineSide;
  return entity == QStringLiteral("Liabilities") ? SideCR : SideDB;
}

QString StoredSide(const QString& side, qv::basic::Money amount) {
  return amount.sign() < 0 ? OtherSide(side) : side;
}

bool SetHeaderSide(Tab tab, const QString& amountText, HeaderSide& header) {
  // The nominal side of the header is the other side of the lines; the normal side is that of
  // a cash account on Receipts and Purchases and of a liability on the two charge tabs.
  QString normal;
  switch (tab) {
    case Tab::Receipts:
    case Tab::Purchases:
      normal = SideDB;
      break;
    case Tab::CreditOnAccount:
    case Tab::ChargeIt:
      normal = SideCR;
      break;
    default:
      return false;
  }
  const QString side = OtherSide(LineSideForTab(tab));
  const qv::basic::Money amount = cents(amountText);
  header.Indicator = normal;
  header.DRorCR = StoredSide(side, amount);
  header.Adjustment = SignedEffect(amount, side, normal);
  return true;
}

QString TransactionTypeForTab(Tab tab, bool capitalMode, bool payrollMode) {
  switch (tab) {
    case Tab::Receipts:
      return capitalMode ? QStringLiteral("CapitalS") : QStringLiteral("Receipts");
    case Tab::Purchases:
      if (payrollMode) return QStringLiteral("Payroll");
      return capitalMode ? QStringLiteral("CapitalP") : QStringLiteral("Purchases");
    case Tab::CreditOnAccount:
      return QStringLiteral("Credit On Account");
    case Tab::ChargeIt:
      return payrollMode ? QStringLiteral("Payroll") : QStringLiteral("Charge It");
    case Tab::InventoryAdjustments:
      return QStringLiteral("Inv");
    case Tab::Depreciation:
      return QStringLiteral("Depreciation");
    case Tab::Barter:
      return QStringLiteral("Barter");
    default:
      return {};
  }
}

}  // namespace qv::ledger
