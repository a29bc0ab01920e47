// A new record starts clean: on every tab of the transaction screen, a new transaction after one
// was stored, cancelled or edited shows what the first new one of the tab showed, but for what
// carries over by design (the last date, the number, the check number, the last cash group, the
// last liability account and group, the balances that follow a save).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "ledger/VendorFile.h"
#include "ledger/screens/Transactions.h"
#include "ledger_screens/TransactionsScreenTest.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/UnsavedWork.h"
#include "shell/ProgramState.h"
#include "support/qt/NewRecordBoxes.h"

namespace qv::ledger {
namespace {

using qv::shell::state;
using qv::test::carriedOver;
using qv::test::newRecordBoxes;

enum class Ending { Store, Cancel, EditCancel };

struct NewTransactionCase {
  const char* name;
  Tab tab;
  Ending ending;
  QStringList carryOvers;
};

void PrintTo(const NewTransactionCase& c, std::ostream* os) { *os << c.name; }

// What follows a save: its number, its date, the balance of the account it moved.
const QStringList kAfterASave = {"TransNumber", "Text1", "TAccountBalance"};

class NewTransactionTest : public TransactionsScreenTest,
                           public ::testing::WithParamInterface<NewTransactionCase> {
 protected:
  void SetUp() override {
    TransactionsScreenTest::SetUp();
    VendorRecord vendor;
    vendor.VName = QStringLiteral("Feed Store");
    vendor.vType = QStringLiteral(" ");
    vendor.VAddress1 = QStringLiteral("1 Main");
    ASSERT_TRUE(saveNewVendor(*books(), vendor, {{}}).saved());
  }
  // Every box the user types in, a line, and a note.
  void fillEverything() {
    auto& s = screen();
    // A vendor chosen fills the payee.
    if (s.vendorCombo->isEnabled()) s.vendorKeyBox->setText(QStringLiteral("Feed Store"));
    type("Text1", QStringLiteral("3/13/2026"));
    for (auto* b :
         {s.referenceBox, s.nameBox, s.address1Box, s.address2Box, s.cityStateZipBox, s.memoBox})
      b->setText(b->objectName() + QStringLiteral(" typed"));
    if (s.amountBox->isEnabled()) s.amountBox->setText(QStringLiteral("25.00"));
    s.noteBox->setText(QStringLiteral("a note typed"));
    setLine(1, QStringLiteral("Partnership"), QStringLiteral("Shares"), QStringLiteral("25.00"));
    s.distributionGrid->setTextMatrix(1, 10, QStringLiteral("a comment"));
  }
};

TEST_P(NewTransactionTest, TheNextNewTransactionShowsWhatTheFirstShowed) {
  const NewTransactionCase& c = GetParam();
  auto& s = screen();
  s.tabStrip->setTab(c.tab);
  click("RAdd");
  const qv::test::BoxTexts first = newRecordBoxes(s);
  fillEverything();
  if (c.ending == Ending::Store) {
    // Purchases pay from a bank group of the user's choice; it is proposed again.
    if (c.tab == Tab::Purchases) s.groupCombo->setEditText(QStringLiteral("Checking"));
    // A charge is to a liability of the user's choice; it is proposed again.
    if (c.tab == Tab::ChargeIt) {
      chooseLiabilityAccount(QStringLiteral("Principle Payable - ST"));
      s.groupCombo->setEditText(QStringLiteral("Operating Loan"));
    }
    click("RUpdate");
    ASSERT_TRUE(state().TransactionAddMode) << messages().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(count("SELECT * FROM Details"), 1)
        << messages().join(QLatin1Char('\n')).toStdString();
  } else {
    click("RCancel");
    if (c.ending == Ending::EditCancel) {
      // A stored one shown and edited, then left: the next Add starts clean all the same.
      enterReceipt(QStringLiteral("30.00"));
      click("RCancel");
      s.tabStrip->setTab(c.tab);
      click("REdit");
      fillEverything();
      click("RCancel");
    }
    click("RAdd");
  }
  EXPECT_EQ(carriedOver(first, newRecordBoxes(s), c.carryOvers).join('\n').toStdString(), "");
  click("RCancel");
}

// A vendor chosen while adding does not replace lines typed on the Add without a question: No
// (the default) keeps the lines and the amount, the vendor filling the payee; asked once for
// those lines, not at each letter typed into the vendor box. Template lines of the vendor
// chosen before are replaced without a question.
TEST_F(NewTransactionTest, AVendorChosenOverTypedLinesAsksFirst) {
  auto& s = screen();
  s.tabStrip->setTab(Tab::Purchases);
  click("RAdd");
  s.amountBox->setText(QStringLiteral("25.00"));
  setLine(1, QStringLiteral("Partnership"), QStringLiteral("Shares"), QStringLiteral("25.00"));
  s.vendorCombo->setEditText(QStringLiteral("F"));
  ASSERT_EQ(messages(), QStringList{qv::forms::UnsavedWork::question()});
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  s.vendorCombo->setEditText(QStringLiteral("Feed"));
  EXPECT_EQ(messages().size(), 1);  // the same lines kept: not asked again
  EXPECT_EQ(s.distributionGrid->TextMatrix(1, 1), QStringLiteral("Shares"));
  EXPECT_EQ(s.amountBox->text(), QStringLiteral("25.00"));
  EXPECT_EQ(s.address1Box->text(), QStringLiteral("1 Main"));
  // Another line typed, another vendor choice: Yes takes the vendor's lines.
  setLine(2, QStringLiteral("Partnership"), QStringLiteral("Shares"), QStringLiteral("5.00"));
  prompter_.queueAnswer(qv::forms::Answer::Yes);
  s.vendorCombo->setEditText(QStringLiteral("Fe"));
  EXPECT_EQ(messages().size(), 2);
  EXPECT_NE(s.distributionGrid->TextMatrix(1, 1), QStringLiteral("Shares"));
  click("RCancel");
}

INSTANTIATE_TEST_SUITE_P(
    EveryTab, NewTransactionTest,
    ::testing::Values(
        NewTransactionCase{"ReceiptStored", Tab::Receipts, Ending::Store, kAfterASave},
        NewTransactionCase{"ReceiptCancelled", Tab::Receipts, Ending::Cancel, {}},
        NewTransactionCase{"ReceiptEditedAndLeft", Tab::Receipts, Ending::EditCancel, kAfterASave},
        NewTransactionCase{"PurchaseStored", Tab::Purchases, Ending::Store,
                           kAfterASave + QStringList{"Text7", "ComboGroup"}},
        NewTransactionCase{"PurchaseCancelled", Tab::Purchases, Ending::Cancel, {}},
        NewTransactionCase{"CreditOnAccountCancelled", Tab::CreditOnAccount, Ending::Cancel, {}},
        NewTransactionCase{"ChargeItCancelled", Tab::ChargeIt, Ending::Cancel, {}},
        NewTransactionCase{"ChargeItStored", Tab::ChargeIt, Ending::Store,
                           kAfterASave + QStringList{"ComboAccount", "ComboGroup"}},
        NewTransactionCase{
            "InventoryAdjustmentCancelled", Tab::InventoryAdjustments, Ending::Cancel, {}},
        NewTransactionCase{"DepreciationCancelled", Tab::Depreciation, Ending::Cancel, {}},
        NewTransactionCase{"BarterCancelled", Tab::Barter, Ending::Cancel, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::ledger
