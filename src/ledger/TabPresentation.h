#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the transaction screen shows on each of its tabs: the tab click reads it from here and
// only applies it to the controls.
namespace qv::ledger {

// The tabs of the transaction screen, in the strip's order.
enum class Tab {
  Receipts,
  Purchases,
  CreditOnAccount,
  ChargeIt,
  AccountTransfers,
  DebitsAndCredits,
  InventoryAdjustments,
  Depreciation,
  CapitalPurchase,
  Barter,
  NotInstalled,
  Setup,
};
inline constexpr int TabCount = 12;

// The tab at a strip index; nullopt outside 0 to 11.
std::optional<Tab> tabAt(int index);
inline int tabIndex(Tab tab) { return static_cast<int>(tab); }

// The strip's captions, in tab order.
QStringList TabCaptions();
// True for the tabs whose transactions the screen and the posting rule save.
bool isPostingTab(Tab tab);
// The window title after the company caption.
QString TabTitle(Tab tab);

// Whether a transaction is being added or edited when the tab is shown.
enum class TabMode { Browse, Add, Edit };

// The header's account selectors (the entity, account and enterprise boxes).
enum class AccountSelectors { Unchanged, Funding, Hidden, All };
// The header group list the tab fills, and from which entity and account.
enum class HeaderGroups { None, Cash, Liabilities };
// The screen a tab opens in place of the transaction screen.
enum class TabOpens { None, BankDeposits, DebitsAndCredits, CapitalPurchases, Setup };

struct TabPresentation {
  bool NotInstalled = false;        // "This option is not installed." and back to the return tab
  bool PostsLines = false;          // a tab whose transactions this screen saves
  bool KeepsReturnTab = false;      // the tab the set-up screens come back to
  QString Title;                    // the window title after the company caption; set when
                                    // PostsLines or Opens is not None
  std::optional<QString> Message;   // tMessage; nullopt leaves it
  bool ShowCheckPrint = false;      // CheckPrint
  QString NameLabel;                // Label5
  QString ReferenceLabel;           // Label6
  bool ShowAccountBalance = false;  // TAccountBalance
  bool ShowMemo = false;            // Label23 and TextpMemo
  bool Reconciled = false;          // Check1
  bool AmountLocked = false;        // TextpAmount "0.00" and disabled (otherwise left as it is)
  QString Hint;                     // Label22, shown when not empty
  QString LineSide;                 // "CR", "DB" or empty
  bool RefreshBrowseList = false;
  AccountSelectors Selectors = AccountSelectors::Unchanged;
  HeaderGroups Groups = HeaderGroups::None;  // Cash before the group balance, Liabilities after
  bool ProposeLastCashGroup = false;         // ComboGroup takes LastCashGroup
  bool ProposeCashHeader = false;            // entity and account "Cash", enterprise " "
  bool ShowGroupBalance = false;
  TabOpens Opens = TabOpens::None;
  bool EntersCapitalMode = false;
  bool ClearsVendor = false;  // Text13 and the returned vendor emptied
};

// The presentation of a tab in a mode; refreshSuspended is set while the screen sets its tabs
// itself (nothing is read from the books then).
TabPresentation PresentTab(Tab tab, TabMode mode, bool refreshSuspended);

}  // namespace qv::ledger
