// The entity lists of the transaction screen and of the vendors screen offer " Load Lookup":
// it shows the look-up window, and does nothing else to the entry under way.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include "ledger/TabPresentation.h"
#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/LookupWindow.h"
#include "ledger/screens/TranSetups.h"
#include "ledger/screens/Transactions.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::ledger {
namespace {

class LookupEntryTest : public qv::test::ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    registerLedgerScreens();
    setLookupWindow([this] { ++shown_; });
  }
  void TearDown() override {
    setLookupWindow({});
    qv::forms::Screens::reset();
    qv::shell::QvMenu::replaceOpener(QStringLiteral("Command5"), {});
    ShellProgramFolder::TearDown();
  }
  static void pick(QListWidget* list, const QString& text) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << text.toStdString();
    list->setCurrentItem(items.first());
    emit list->itemClicked(items.first());
  }
  int shown_ = 0;
};

TEST_F(LookupEntryTest, TheTransactionLineListShowsTheWindowAndLeavesTheLine) {
  Transactions& t = qv::forms::Screens::get<Transactions>();
  t.tabStrip->setTab(Tab::Receipts);
  t.findChild<QPushButton*>(QStringLiteral("RAdd"))->click();
  t.distributionGrid->setCell(1, 0);
  emit t.distributionGrid->Click();
  pick(t.entityList, QStringLiteral(" Load Lookup"));
  EXPECT_EQ(shown_, 1);
  EXPECT_EQ(t.distributionGrid->TextMatrix(1, 0), QStringLiteral(" "));
  EXPECT_TRUE(qv::shell::state().TransactionAddMode);
}

TEST_F(LookupEntryTest, TheVendorLineListShowsTheWindow) {
  qv::shell::state().CompanyWork = QString::fromStdString(file("Sample Farm/CompanyDefault.MDB"));
  TranSetups& s = qv::forms::Screens::get<TranSetups>();
  ASSERT_EQ(s.entityList->List(1), QStringLiteral(" Load Lookup"));
  s.entityList->setListIndex(1);
  EXPECT_EQ(shown_, 1);
}

}  // namespace
}  // namespace qv::ledger
