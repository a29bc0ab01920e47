#include "books/screens/BooksScreens.h"

#include "books/screens/AL.h"
#include "books/screens/AccountVisibility.h"
#include "books/screens/AddAccounts.h"
#include "books/screens/BeginningBalances.h"
#include "books/screens/BusinessYear.h"
#include "books/screens/ChangeCompany.h"
#include "books/screens/ConvertMarket.h"
#include "books/screens/Enterprises.h"
#include "books/screens/MarketValues.h"
#include "books/screens/NewSet.h"
#include "books/screens/QvPrinterSetUp.h"
#include "ledger/screens/LookupWindow.h"
#include "platform/forms/Screens.h"
#include "reports/screens/MarketValuesHook.h"
#include "shell/screens/QvMenu.h"

namespace qv::books {

namespace {

template <class Screen>
qv::shell::QvMenu::Opener opener() {
  return [] { return qv::forms::Screens::get<Screen>().showForm(); };
}

}  // namespace

void registerBooksScreens() {
  using qv::shell::QvMenu;
  QvMenu::replaceOpener(QStringLiteral("Command4"), opener<NewSet>());
  QvMenu::replaceOpener(QStringLiteral("Command2"), opener<AddAccounts>());
  QvMenu::replaceOpener(QStringLiteral("Command1"), opener<AccountVisibility>());
  QvMenu::replaceOpener(QStringLiteral("Command3"), opener<Enterprises>());
  QvMenu::replaceOpener(QStringLiteral("Command8"), opener<ChangeCompany>());
  QvMenu::replaceOpener(QStringLiteral("Command14"), opener<QvPrinterSetUp>());
  QvMenu::replaceOpener(QStringLiteral("Command21"), opener<BusinessYear>());
  QvMenu::replaceOpener(QStringLiteral("Command7"), opener<BeginningBalances>());
  qv::ledger::setLookupWindow(ShowLookupWindow);
  QvMenu::replaceOpener(QStringLiteral("Command22"), opener<ConvertMarket>());
  qv::reports::setMarketValuesScreen(
      [] { return qv::forms::Screens::get<MarketValues>().showForm(); });
}

}  // namespace qv::books
