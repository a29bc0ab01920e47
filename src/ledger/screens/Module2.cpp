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
  for (QWidget* w : std::initializer_list<QWidget*>{
           s.entityLabel, s.accountLabel, s.enterpriseLabel, s.groupLabel, s.entityCombo,
           s.accountCombo, s.enterpriseCombo, s.groupCombo})
    w->setVisible(false);
}

void ShowAccountSelectors(Transactions& s) {
  s.entityLabel->setVisible(true);
  s.accountLabel->setVisible(true);
  s.enterpriseLabel->setVisible(true);
  s.groupLabel->setText(QStringLiteral("Group"));
  s.groupLabel->setVisible(true);
  for (QComboBox* box : {s.entityCombo, s.accountCombo, s.enterpriseCombo, s.groupCombo})
    box->setVisible(true);
}

void ShowFundingAccountSelector(Transactions& s) {
  const Tab tab = s.currentTab();
  const bool liability = tab == Tab::CreditOnAccount || tab == Tab::ChargeIt;
  if (tab == Tab::Purchases) s.groupLabel->setText(QStringLiteral("Cash Account"));
  if (liability) s.groupLabel->setText(QStringLiteral("Liability Account"));
  s.entityCombo->setVisible(false);
  s.entityCombo->setEnabled(false);
  s.accountCombo->setVisible(liability);
  s.accountCombo->setEnabled(false);
  s.enterpriseCombo->setVisible(liability);
  s.enterpriseCombo->setEnabled(false);
  s.groupCombo->setVisible(true);
  s.accountLabel->setVisible(liability);
  s.entityLabel->setVisible(false);
  s.enterpriseLabel->setVisible(false);
  s.groupLabel->setVisible(true);
}

namespace {

// What the user enters a transaction with: outside Add and Edit none of it takes typing, since
// nothing typed there would be kept.
std::vector<QWidget*> entryControls(Transactions& s) {
  return {s.dateBox,     s.amountBox,    s.referenceBox,     s.nameBox,
          s.address1Box, s.address2Box,  s.cityStateZipBox,  s.memoBox,
          s.entityCombo, s.accountCombo, s.enterpriseCombo,  s.groupCombo,
          s.noteBox,     s.vendorCombo,  s.distributionGrid, s.reconciledCheck};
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
      s.vendorCombo->setEnabled(false);
      [[fallthrough]];
    case Tab::Barter:
      s.amountBox->setText(QStringLiteral("0.00"));
      s.amountBox->setEnabled(false);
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
