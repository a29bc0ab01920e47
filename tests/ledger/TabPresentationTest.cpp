#include <gtest/gtest.h>

#include "ledger/TabPresentation.h"

namespace {

using namespace qv::ledger;
using S = AccountSelectors;
using G = HeaderGroups;
using O = TabOpens;
using M = TabMode;

struct Row {
  Tab tab;
  M mode;
  bool suspended;
  const char* title;
  const char* nameLabel;
  const char* referenceLabel;
  bool checkPrint, accountBalance, memo, locked;
  const char* lineSide;
  S selectors;
  G groups;
  bool proposeCash, groupBalance, refresh;
  O opens;
};

// Reconciled, the amount lock and the hint go together; the message is the strip's caption.
const Row kRows[] = {
    {Tab::Receipts, M::Browse, false, "Receipts", "Recieved From:", "Reference", false, false,
     false, false, "CR", S::Hidden, G::None, false, false, true, O::None},
    {Tab::Purchases, M::Browse, false, "Purchases", "Paid To:", "Check #", true, true, true, false,
     "DB", S::Funding, G::Cash, true, true, true, O::None},
    {Tab::Purchases, M::Add, false, "Purchases", "Paid To:", "Check #", true, true, true, false,
     "DB", S::Funding, G::Cash, false, true, true, O::None},
    {Tab::Purchases, M::Edit, true, "Purchases", "Paid To:", "Check #", true, true, true, false,
     "DB", S::Funding, G::None, false, true, false, O::None},
    {Tab::CreditOnAccount, M::Browse, false, "Charge Back to Liability Accounts",
     "Paid To:", "Reference", false, true, false, false, "CR", S::Funding, G::Liabilities, false,
     true, true, O::None},
    {Tab::ChargeIt, M::Add, false, "Charge It", "Paid To:", "Reference", true, true, false, false,
     "DB", S::Funding, G::Liabilities, false, true, true, O::None},
    {Tab::ChargeIt, M::Browse, true, "Charge It", "Paid To:", "Reference", true, true, false, false,
     "DB", S::Funding, G::None, false, true, false, O::None},
    {Tab::AccountTransfers, M::Browse, false, "Account Transfers", "Paid To:", "Reference", false,
     false, false, false, "", S::All, G::None, false, false, false, O::BankDeposits},
    {Tab::DebitsAndCredits, M::Browse, false, "DB/CR Screen", "Paid To:", "Reference", false, false,
     false, false, "", S::Hidden, G::None, false, false, false, O::DebitsAndCredits},
    {Tab::InventoryAdjustments, M::Browse, false, "Inventory Adjustments", "Account", "Reference",
     false, false, false, true, "DB", S::Hidden, G::None, false, false, true, O::None},
    {Tab::Depreciation, M::Edit, false, "Depreciation", "Account", "Reference", false, false, false,
     true, "DB", S::Hidden, G::None, false, false, true, O::None},
    {Tab::CapitalPurchase, M::Browse, false, "Capital Purchase", "Paid To:", "Reference", false,
     false, false, false, "", S::Unchanged, G::None, false, false, false, O::CapitalPurchases},
    {Tab::Barter, M::Add, false, "Barter", "Paid To:", "Reference", false, false, false, true, "DB",
     S::Hidden, G::None, false, false, true, O::None},
    {Tab::Setup, M::Browse, false, "Setup", "Paid To:", "Reference", false, false, false, false, "",
     S::Hidden, G::None, false, false, false, O::Setup},
};

TEST(TabPresentation, EachTabAndModeShowsItsControls) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(testing::Message() << "tab " << tabIndex(r.tab) << " mode "
                                    << static_cast<int>(r.mode) << " suspended " << r.suspended);
    const TabPresentation p = PresentTab(r.tab, r.mode, r.suspended);
    EXPECT_FALSE(p.NotInstalled);
    EXPECT_EQ(p.Title, r.title);
    EXPECT_EQ(p.NameLabel, r.nameLabel);
    EXPECT_EQ(p.ReferenceLabel, r.referenceLabel);
    EXPECT_EQ(p.ShowCheckPrint, r.checkPrint);
    EXPECT_EQ(p.ShowAccountBalance, r.accountBalance);
    EXPECT_EQ(p.ShowMemo, r.memo);
    EXPECT_EQ(p.AmountLocked, r.locked);
    EXPECT_EQ(p.Reconciled, r.locked);
    EXPECT_EQ(p.Hint.isEmpty(), !r.locked);
    EXPECT_EQ(p.LineSide, r.lineSide);
    EXPECT_EQ(p.Selectors, r.selectors);
    EXPECT_EQ(p.Groups, r.groups);
    EXPECT_EQ(p.ProposeCashHeader, r.proposeCash);
    EXPECT_EQ(p.ProposeLastCashGroup, r.tab == Tab::Purchases);
    EXPECT_EQ(p.ShowGroupBalance, r.groupBalance);
    EXPECT_EQ(p.RefreshBrowseList, r.refresh);
    EXPECT_EQ(p.Opens, r.opens);
    EXPECT_EQ(p.PostsLines, r.opens == O::None);
    EXPECT_EQ(p.EntersCapitalMode, r.tab == Tab::CapitalPurchase);
    EXPECT_EQ(p.ClearsVendor, r.tab == Tab::Setup);
    EXPECT_EQ(p.KeepsReturnTab, r.tab != Tab::AccountTransfers && r.tab != Tab::DebitsAndCredits &&
                                    r.tab != Tab::Setup);
    if (r.tab == Tab::Setup)
      EXPECT_FALSE(p.Message.has_value());
    else
      EXPECT_EQ(p.Message, TabCaptions().value(tabIndex(r.tab)));
  }
}

TEST(TabPresentation, TheTabNotInstalledOnlySendsTheUserBack) {
  for (M mode : {M::Browse, M::Add, M::Edit}) {
    const TabPresentation p = PresentTab(Tab::NotInstalled, mode, false);
    EXPECT_TRUE(p.NotInstalled);
    EXPECT_FALSE(p.PostsLines);
    EXPECT_FALSE(p.KeepsReturnTab);
    EXPECT_FALSE(p.Message.has_value());
    EXPECT_EQ(p.Opens, O::None);
  }
}

TEST(TabPresentation, StripIndicesOutsideTheTabsNameNoTab) {
  EXPECT_FALSE(tabAt(-1));
  EXPECT_FALSE(tabAt(TabCount));
  for (int i = 0; i < TabCount; ++i) EXPECT_EQ(tabIndex(*tabAt(i)), i);
  EXPECT_EQ(TabCaptions().size(), TabCount);
}

}  // namespace
