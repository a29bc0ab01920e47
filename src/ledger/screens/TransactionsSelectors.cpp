#include "ledger/screens/Transactions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "platform/forms/FlexGrid.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"

namespace qv::ledger {

// Visibility, enabled state and captions of the header controls, by the tab the screen is on.

void Transactions::HideAccountSelectors() {
  for (QWidget* w :
       std::initializer_list<QWidget*>{entityLabel, accountLabel, enterpriseLabel, groupLabel,
                                       entityCombo, accountCombo, enterpriseCombo, groupCombo})
    w->setVisible(false);
}

void Transactions::ShowAccountSelectors() {
  entityLabel->setVisible(true);
  accountLabel->setVisible(true);
  enterpriseLabel->setVisible(true);
  groupLabel->setText(QStringLiteral("Group"));
  groupLabel->setVisible(true);
  for (QComboBox* box : {entityCombo, accountCombo, enterpriseCombo, groupCombo})
    box->setVisible(true);
}

void Transactions::ShowFundingAccountSelector() {
  const Tab tab = currentTab();
  const bool liability = tab == Tab::CreditOnAccount || tab == Tab::ChargeIt;
  if (tab == Tab::Purchases) groupLabel->setText(QStringLiteral("Cash Account"));
  if (liability) groupLabel->setText(QStringLiteral("Liability Account"));
  entityCombo->setVisible(false);
  entityCombo->setEnabled(false);
  accountCombo->setVisible(liability);
  accountCombo->setEnabled(false);
  enterpriseCombo->setVisible(liability);
  enterpriseCombo->setEnabled(false);
  groupCombo->setVisible(true);
  accountLabel->setVisible(liability);
  entityLabel->setVisible(false);
  enterpriseLabel->setVisible(false);
  groupLabel->setVisible(true);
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

void Transactions::LockEntryControls() {
  for (QWidget* w : entryControls(*this)) w->setEnabled(false);
}

void Transactions::UnlockEntryControls() {
  for (QWidget* w : entryControls(*this)) w->setEnabled(true);
  switch (currentTab()) {
    case Tab::InventoryAdjustments:
    case Tab::Depreciation:
      vendorCombo->setEnabled(false);
      [[fallthrough]];
    case Tab::Barter:
      amountBox->setText(QStringLiteral("0.00"));
      amountBox->setEnabled(false);
      break;
    case Tab::Purchases:
    case Tab::ChargeIt:
      ShowFundingAccountSelector();
      break;
    default:
      break;
  }
}

}  // namespace qv::ledger
