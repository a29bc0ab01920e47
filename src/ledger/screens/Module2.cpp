#include "ledger/screens/Module2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "ledger/screens/Transactions.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"

namespace qv::ledger {

void HideAccountSelectors(Transactions& s) {
  for (QWidget* w :
       std::initializer_list<QWidget*>{s.Label1, s.Label3, s.Label19, s.Label20, s.ComboEntity,
                                       s.ComboAccount, s.ComboEnterprise, s.ComboGroup})
    w->setVisible(false);
}

void ShowAccountSelectors(Transactions& s) {
  s.Label1->setVisible(true);
  s.Label3->setVisible(true);
  s.Label19->setVisible(true);
  s.Label20->setText(QStringLiteral("Group"));
  s.Label20->setVisible(true);
  for (QComboBox* box : {s.ComboEntity, s.ComboAccount, s.ComboEnterprise, s.ComboGroup})
    box->setVisible(true);
}

void ShowFundingAccountSelector(Transactions& s) {
  const Tab tab = s.currentTab();
  const bool liability = tab == Tab::CreditOnAccount || tab == Tab::ChargeIt;
  if (tab == Tab::Purchases) s.Label20->setText(QStringLiteral("Cash Account"));
  if (liability) s.Label20->setText(QStringLiteral("Liability Account"));
  s.ComboEntity->setVisible(false);
  s.ComboEntity->setEnabled(false);
  s.ComboAccount->setVisible(liability);
  s.ComboAccount->setEnabled(false);
  s.ComboEnterprise->setVisible(liability);
  s.ComboEnterprise->setEnabled(false);
  s.ComboGroup->setVisible(true);
  s.Label3->setVisible(liability);
  s.Label1->setVisible(false);
  s.Label19->setVisible(false);
  s.Label20->setVisible(true);
}

namespace {

// What the user enters a transaction with: outside Add and Edit none of it takes typing, since
// nothing typed there would be kept.
std::vector<QWidget*> entryControls(Transactions& s) {
  return {s.Text1,         s.TextpAmount,   s.Text7,           s.TextpName,
          s.TextpAddress1, s.TextpAddress2, s.TextpCSZ,        s.TextpMemo,
          s.ComboEntity,   s.ComboAccount,  s.ComboEnterprise, s.ComboGroup,
          s.tNote,         s.RComboVendor,  s.Grid1,           s.Check1};
}

}  // namespace

void LockEntryControls(Transactions& s) {
  for (QWidget* w : entryControls(s)) w->setEnabled(false);
}

void UnlockEntryControls(Transactions& s) {
  for (QWidget* w : entryControls(s)) w->setEnabled(true);
  switch (s.currentTab()) {
    case Tab::InventoryAdjustments:
    case Tab::Depreciation:
      s.RComboVendor->setEnabled(false);
      [[fallthrough]];
    case Tab::Barter:
      s.TextpAmount->setText(QStringLiteral("0.00"));
      s.TextpAmount->setEnabled(false);
      break;
    case Tab::Purchases:
    case Tab::ChargeIt:
      ShowFundingAccountSelector(s);
      break;
    default:
      break;
  }
}

}  // namespace qv::ledger
