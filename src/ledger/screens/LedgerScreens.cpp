#include "ledger/screens/LedgerScreens.h"

#include <QComboBox>
#include <QPushButton>

#include "ledger/screens/BankingScreens.h"
#include "ledger/screens/CapitalPurchases.h"
#include "ledger/screens/CheckPrinting.h"
#include "ledger/screens/TranSetups.h"
#include "ledger/screens/Transactions.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"

namespace qv::ledger {

namespace {

using qv::forms::Screens;

// The way back from the vendors and groups screen: its values go into the transaction screen,
// which comes back on the tab it was left on.
void returnFromSetups(const TranSetups::ReturnValues& values) {
  auto* screen = Screens::find<Transactions>();
  if (!screen) return;
  if (values.fromGroups)
    screen->ApplyReturnedGroup(values.groupName);
  else if (values.setVendor)
    screen->ApplyReturnedVendor(values.vendor);
  screen->showReturnTab();
  screen->showForm();
}

// " ADD NEW VENDOR" on the transaction header: the vendors screen in vendor add mode.
void openNewVendor() {
  auto& setups = Screens::get<TranSetups>();
  setups.showTab(SetupTab::Vendors);
  setups.showForm();
  setups.StartVendorAdd();
}

}  // namespace

void registerLedgerScreens() {
  qv::shell::QvMenu::replaceOpener(QStringLiteral("Command5"),
                                   [] { return Screens::get<Transactions>().showForm(); });
  Transactions::companionsLoader() = [] { Screens::get<TranSetups>(); };
  Transactions::companionsUnloader() = [] { Screens::unload<TranSetups>(); };
  Transactions::setupOpener() = [] { Screens::get<TranSetups>().showForm(); };
  Transactions::checkPrinter() = [](const TransactionHeader& header,
                                    const DistributionLines& lines) {
    const auto* screen = Screens::find<Transactions>();
    PrintSavedCheck(header, lines, screen ? screen->CheckLineOffset : 0);
  };
  TranSetups::setReturnHandler(returnFromSetups);
  Transactions::newVendorOpener() = openNewVendor;
  Transactions::vendorKeysLoaded() = [](const QStringList& keys) {
    if (auto* setups = Screens::find<TranSetups>()) {
      setups->ListVendorKeys(keys);
    }
  };
  TranSetups::setVendorPickersHandler([](const QStringList& keys) {
    if (auto* screen = Screens::find<Transactions>()) screen->ReloadVendorPicker(keys);
  });
  TranSetups::setHeaderVendorHandler([](const QString& name) {
    if (auto* screen = Screens::find<Transactions>()) screen->ApplySavedVendor(name);
  });
  TranSetups::setVendorDeletedHandler([](const QString& key) {
    if (auto* screen = Screens::find<Transactions>()) screen->DropDeletedVendorLines(key);
  });
  // Tab 8: the capital screen opens on its review list (an Add at once cancelled).
  Transactions::capitalPurchasesOpener() = [] {
    auto& capital = Screens::get<CapitalPurchases>();
    if (!capital.showForm()) return;
    capital.OpenOnReviewList();
  };
  registerBankingScreens();
}

}  // namespace qv::ledger
