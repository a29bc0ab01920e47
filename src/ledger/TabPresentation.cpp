#include "ledger/TabPresentation.h"

namespace qv::ledger {

std::optional<Tab> tabAt(int index) {
  if (index < 0 || index >= TabCount) return std::nullopt;
  return static_cast<Tab>(index);
}

QStringList TabCaptions() {
  return {QStringLiteral("Receipts"),
          QStringLiteral("Purchases"),
          QStringLiteral("Credit On Account"),
          QStringLiteral("Charge It"),
          QStringLiteral("Banking"),
          QStringLiteral("DB / CR Screen"),
          QStringLiteral("Inventory Adjustments"),
          QStringLiteral("Depreciation"),
          QStringLiteral("Cap Pur/Sale"),
          QStringLiteral("Barter"),
          QStringLiteral("Tab 10"),
          QStringLiteral("Setup")};
}

QString TabTitle(Tab tab) {
  switch (tab) {
    case Tab::CreditOnAccount:
      return QStringLiteral("Charge Back to Liability Accounts");
    case Tab::AccountTransfers:
      return QStringLiteral("Account Transfers");
    case Tab::DebitsAndCredits:
      return QStringLiteral("DB/CR Screen");
    case Tab::CapitalPurchase:
      return QStringLiteral("Capital Purchase");
    case Tab::NotInstalled:
      return {};
    default:
      return TabCaptions().value(tabIndex(tab));
  }
}

bool isPostingTab(Tab tab) {
  switch (tab) {
    case Tab::Receipts:
    case Tab::Purchases:
    case Tab::CreditOnAccount:
    case Tab::ChargeIt:
    case Tab::InventoryAdjustments:
    case Tab::Depreciation:
    case Tab::Barter:
      return true;
    default:
      return false;
  }
}

namespace {

QString hintOf(Tab tab) {
  switch (tab) {
    case Tab::InventoryAdjustments:
      return QStringLiteral(
          "Enter the item you want to adjust with positive or negative numbers.  You adjust one "
          "item at a time.");
    case Tab::Depreciation:
      return QStringLiteral(
          "Enter the asset account you want to depreciate, and the amount.  Enter depreciation "
          "one item at a time.");
    case Tab::Barter:
      return QStringLiteral(
          "Enter the items you received as positive numbers and what you traded away as "
          "negative numbers");
    default:
      return {};
  }
}

TabOpens opensOf(Tab tab) {
  switch (tab) {
    case Tab::AccountTransfers:
      return TabOpens::BankDeposits;
    case Tab::DebitsAndCredits:
      return TabOpens::DebitsAndCredits;
    case Tab::CapitalPurchase:
      return TabOpens::CapitalPurchases;
    case Tab::Setup:
      return TabOpens::Setup;
    default:
      return TabOpens::None;
  }
}

}  // namespace

TabPresentation PresentTab(Tab tab, TabMode mode, bool refreshSuspended) {
  TabPresentation p;
  p.ShowCheckPrint = tab == Tab::Purchases || tab == Tab::ChargeIt;
  if (tab == Tab::NotInstalled) {
    p.NotInstalled = true;
    return p;
  }
  p.NameLabel =
      tab == Tab::Receipts ? QStringLiteral("Recieved From:") : QStringLiteral("Paid To:");
  if (tab == Tab::InventoryAdjustments || tab == Tab::Depreciation)
    p.NameLabel = QStringLiteral("Account");
  p.ReferenceLabel = QStringLiteral("Reference");
  p.KeepsReturnTab =
      tab != Tab::AccountTransfers && tab != Tab::DebitsAndCredits && tab != Tab::Setup;
  p.PostsLines = isPostingTab(tab);
  p.Opens = opensOf(tab);
  if (p.PostsLines || p.Opens != TabOpens::None) p.Title = TabTitle(tab);
  if (tab != Tab::Setup) p.Message = TabCaptions().value(tabIndex(tab));

  if (p.PostsLines) {
    const bool paying =
        tab == Tab::Purchases || tab == Tab::CreditOnAccount || tab == Tab::ChargeIt;
    p.RefreshBrowseList = !refreshSuspended;
    p.Selectors = paying ? AccountSelectors::Funding : AccountSelectors::Hidden;
    p.ShowAccountBalance = paying;
    p.LineSide = tab == Tab::Receipts || tab == Tab::CreditOnAccount ? QStringLiteral("CR")
                                                                     : QStringLiteral("DB");
    p.ShowGroupBalance = paying;
    if (tab == Tab::Purchases) {
      p.ReferenceLabel = QStringLiteral("Check #");
      p.ShowMemo = true;
      p.ProposeLastCashGroup = true;
      p.ProposeCashHeader = mode == TabMode::Browse;
      if (!refreshSuspended) p.Groups = HeaderGroups::Cash;
    } else if (paying && !refreshSuspended) {
      p.Groups = HeaderGroups::Liabilities;
    }
    p.Hint = hintOf(tab);
    p.Reconciled = p.AmountLocked = !p.Hint.isEmpty();
  } else {
    switch (tab) {
      case Tab::AccountTransfers:
        p.Selectors = AccountSelectors::All;
        break;
      case Tab::DebitsAndCredits:
        p.Selectors = AccountSelectors::Hidden;
        break;
      case Tab::CapitalPurchase:
        p.EntersCapitalMode = true;
        break;
      case Tab::Setup:
        p.ClearsVendor = true;
        p.Selectors = AccountSelectors::Hidden;
        break;
      default:
        break;
    }
  }
  return p;
}

}  // namespace qv::ledger
