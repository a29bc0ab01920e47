#include "ledger/LedgerScreens.h"

#include <QComboBox>

#include "ledger/CheckPrinting.h"
#include "ledger/TranSetups.h"
#include "ledger/Transactions.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/ProgramState.h"
#include "shell/QvMenu.h"

namespace qv::ledger {

namespace {

using qv::forms::Screens;

// The way back from the vendors and groups screen: its values go into the transaction screen,
// which comes back on the tab it was left on.
void returnFromSetups(const TranSetups::ReturnValues& values) {
  auto* screen = Screens::find<Transactions>();
  if (!screen) return;
  auto& st = qv::shell::state();
  if (values.fromGroups) {
    if (screen->Grid1->Col() == 3 && screen->Grid1->Row() > 0)
      screen->Grid1->setTextMatrix(screen->Grid1->Row(), 3, values.groupName);
    if (screen->ComboGroup->currentText() == QLatin1String("ADD NEW GROUP"))
      screen->ComboGroup->setEditText(values.groupName);
  } else if (values.setVendor) {
    screen->RComboVendor->setEditText(values.vendor);
    if (st.TransactionEditMode) screen->Text13->clear();
  }
  screen->SSTab1->setTab(st.TransactionsReturnTab);
  screen->showForm();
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
}

}  // namespace qv::ledger
