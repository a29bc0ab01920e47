// The capital screen as a user meets it: opened from the transaction screen's tab 8, a purchase
// with a loan and its asset details, a sale at a gain, refusals that keep the pages, edit and
// delete with their guards, and the way back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QTest>

#include "ledger/CapitalPosting.h"
#include "ledger/screens/CapitalPurchases.h"
#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/LookupWindow.h"
#include "ledger/screens/Transactions.h"
#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Screens.h"
#include "platform/forms/SixDigitDateEntry.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"
#include "support/FaultLoop.h"
#include "support/ledger/CapitalScreenFixture.h"
#include "support/qt/NewRecordBoxes.h"

namespace qv::ledger {
namespace {

using qv::db::Value;
using qv::forms::Answer;
using qv::shell::state;
namespace c = capital;

// Drives the capital screen through its own buttons, boxes and grid, then checks both what the
// screen shows and what the books hold. SetUp brings each test to the review list, and the
// overrides turn the base fixture's gestures into widget events. enterTractorPurchase fills in a
// balanced purchase that most tests post first, because a sale, a trade-in, an edit or a delete
// needs something on the books. Group names, amounts and accounts in the later checks depend on
// the figures entered there.
class CapitalPurchasesTest : public qv::test::CapitalScreenFixture {
 protected:
  // The capital screen is reached as the user reaches it, by setting the entry screen's tab. A
  // test therefore starts with CapitalMode on, the entry screen hidden and the review list
  // showing. The base SetUp runs first, before any screen is fetched.
  void SetUp() override {
    CapitalScreenFixture::SetUp();
    auto& entry = qv::forms::Screens::get<Transactions>();
    entry.showForm();
    entry.tabStrip->setTab(Tab::CapitalPurchase);
  }
  // Screens come from a shared registry, so they are dropped here; otherwise the next test would
  // meet this one's half-filled entry. The opener for Command5 is emptied as well, since it too
  // lives outside the fixture. The base TearDown runs last, in the reverse order of SetUp.
  void TearDown() override {
    qv::forms::Screens::reset();
    qv::shell::QvMenu::replaceOpener(QStringLiteral("Command5"), {});
    CapitalScreenFixture::TearDown();
  }

  // The grid worked by the screen's events.
  void clickCell(int row, int col) override {
    // Click carries no cell of its own, so the current cell has to be set before the signal goes
    // out.
    screen().linesGrid->setCell(row, col);
    emit screen().linesGrid->Click();
  }
  // Needs an exact match of the whole entry, so "Tractor" does not find "Tractor 2". Making an
  // item current does not emit itemClicked, which Qt sends for the mouse, so the signal is emitted
  // by hand. A failed ASSERT leaves only this helper; the test goes on with nothing picked.
  void pick(QListWidget* list, const QString& text) override {
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << list->objectName().toStdString() << " " << text.toStdString();
    list->setCurrentItem(items.first());
    emit list->itemClicked(items.first());
  }
  void enterUnits(const QString& units) override {
    screen().unitsEditor->setText(units);
    screen().unitsEditor->clearFocus();
    // Emitted by hand so that the handling of a left editor runs even if the editor never held the
    // real keyboard focus.
    emit screen().unitsEditor->lostFocus();
  }
  void enterAmount(const QString& amount) override {
    screen().amountEditor->setText(amount);
    emit screen().amountEditor->lostFocus();
  }

  // A tractor bought for a market value of 5000: 4000 borrowed, 1000 paid from Checking.
  void enterTractorPurchase() {
    auto& s = screen();
    s.addButtons[0]->click();
    // The kind has to be chosen before setTab below, because the asset and loan pages do not open
    // until it is.
    s.purchaseOption->setChecked(true);
    s.cashAccountCombos[0]->setCurrentIndex(
        s.cashAccountCombos[0]->findText(QStringLiteral("Checking")));
    // Cash and loan have to add up to the price: 1000 + 4000 = 5000. Several tests rely on this
    // sum as the tax basis, so a change to one figure means changing the others.
    s.amountBox->setText(QStringLiteral("1000"));
    s.dateBox->setText(QStringLiteral("03, 15, 2026"));
    s.nameBox->setText(QStringLiteral("Implement Dealer"));
    s.tabStrip->setTab(c::AssetsPurchased);
    enterLine(1, "Farm", "Cap Pur Machinery & Equip", "Tractor", "1", "5000");
    s.tabStrip->setTab(c::LoansUsed);
    // A loan line is entered without a group, hence the nullptr.
    enterLine(1, "Liabilities", "Note Payable", nullptr, "1", "4000");
    // Ends on the summary, where the basis figures are worked out and where updateButtons[1] posts
    // the entry.
    s.tabStrip->setTab(7);
  }

  // Keeps the list's order, so the callers can check the fixed entries at its top by position.
  static QStringList entries(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }
};

// Walks the way in, the tabs that are refused and the way out. Tab 7 of the capital screen shows
// the review list while nothing is being entered and the summary during an entry; tab 6 is the
// cash page where Add lands. A refused tab change shows only as an unchanged or reset Tab(), with
// no exception or return value.
TEST_F(CapitalPurchasesTest, TabEightOpensTheReviewListAndExitGoesBackToPurchases) {
  auto& s = screen();
  auto* entry = qv::forms::Screens::find<Transactions>();
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->isHidden());
  EXPECT_TRUE(state().CapitalMode);
  EXPECT_EQ(s.tabStrip->Tab(), 7);
  EXPECT_FALSE(s.reviewFrame->isHidden());
  EXPECT_TRUE(s.summaryFrame->isHidden());
  EXPECT_TRUE(s.addButtons[0]->isEnabled());
  EXPECT_FALSE(s.updateButtons[0]->isEnabled());
  EXPECT_FALSE(s.linesGrid->isEnabled());
  // Nothing chosen: the pages stay shut.
  s.tabStrip->setTab(c::AssetsPurchased);
  // The refusal puts the strip back on 7, so the index is what proves that the page stayed shut.
  EXPECT_EQ(s.tabStrip->Tab(), 7);
  s.addButtons[0]->click();
  EXPECT_EQ(s.tabStrip->Tab(), 6);
  s.saleOption->setChecked(true);
  s.tabStrip->setTab(c::LoansUsed);
  // Loans belong to a purchase. With a sale chosen the strip stays on the cash page, while
  // AssetsSold opens just below.
  EXPECT_EQ(s.tabStrip->Tab(), 6);
  s.tabStrip->setTab(c::AssetsSold);
  EXPECT_EQ(s.tabStrip->Tab(), c::AssetsSold);
  s.cancelButtons[1]->click();
  s.exitButtons[0]->click();
  EXPECT_FALSE(state().CapitalMode);
  EXPECT_FALSE(entry->isHidden());
  // The entry screen comes back on Purchases and not on the capital tab it was left by.
  EXPECT_EQ(entry->tabStrip->Tab(), tabIndex(Tab::Purchases));
}

TEST_F(CapitalPurchasesTest, APurchaseWithALoanPostsStoresItsPagesAndAsksForTheAssetDetails) {
  enterTractorPurchase();
  auto& s = screen();
  EXPECT_EQ(s.taxBasisLabel->text(), "5000.00");
  EXPECT_EQ(s.taxBasisBoxes[1]->text(), "5000.00");
  EXPECT_EQ(s.assetNameLabels[1]->text(), "Tractor");
  // The new group, and its copy on the asset account behind the purchase account.
  EXPECT_EQ(count("Select * from [Group] where [Group] = 'Tractor' and Account = 'Cap Pur "
                  "Machinery & Equip'"),
            1);
  // "Cap Pur Machinery & Equip" is only the account the purchase is entered under. The asset
  // itself is held on "Business Mach & Equip", so the group has to exist there too.
  EXPECT_EQ(count("Select * from [Group] where [Group] = 'Tractor' and Account = 'Business Mach "
                  "& Equip' and Unit = 'EA'"),
            1);
  s.updateButtons[1]->click();
  EXPECT_TRUE(prompter_.errors().isEmpty()) << prompter_.errors().join(";").toStdString();
  const long number = lastCapital();
  ASSERT_GT(number, 0) << messages().join(" | ").toStdString();
  EXPECT_EQ(value("Select Type from Details where [Transaction] = ?", {Value(number)}).toString(),
            "CapitalP");
  // Details holds the cash that left Checking, 1000, and not the price of 5000.
  EXPECT_EQ(value("Select Amount from Details where [Transaction] = ?", {Value(number)}).toDouble(),
            1000);
  // Credits are stored with a minus sign, so the 4000 borrowed reads -4000.
  EXPECT_EQ(value("Select Amount from Records where [Transaction] = ? and Account = 'Note Payable'",
                  {Value(number)})
                .toDouble(),
            -4000);
  // One stored row for each filled page line: the tractor and the loan.
  EXPECT_EQ(count("Select * from CapitalRecords where [Transaction] = ?", {Value(number)}), 2);
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, number);
  // The asset details of the tractor.
  ASSERT_FALSE(s.assetFrame->isHidden());
  // The details are keyed by the asset account, not by the purchase account typed on the page.
  EXPECT_EQ(s.assetKeyBoxes[1]->text(), "Business Mach & Equip");
  EXPECT_EQ(s.assetKeyBoxes[3]->text(), "Tractor");
  // The in-service date starts out as the date of the purchase.
  EXPECT_EQ(s.assetDetailBoxes[0]->text(), "03, 15, 2026");
  s.assetDetailBoxes[1]->setText(QStringLiteral("8R 250"));
  s.assetOkButton->click();
  EXPECT_TRUE(s.assetFrame->isHidden());
  auto rs = books()->openRecordset("Select * from AssetStuff where [Group] = 'Tractor'");
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("Model").toString(), "8R 250");
  // A box left empty is stored as a single blank, not as an empty string or null.
  EXPECT_EQ(rs->field("Serial").toString(), " ");
  EXPECT_EQ(rs->field("UnitOfMeasure").toString(), "EA");
  EXPECT_EQ(rs->field("PurchasePrice").toDouble(), 5000);
  EXPECT_EQ(rs->field("Transaction").toInt(), number);
  // Set because the basis and the market value are both 5000. The trade-in test shows the other
  // case, 7000 against 9000.
  EXPECT_TRUE(rs->field("Same").toBool());
  // Back on the review list, the purchase first.
  EXPECT_FALSE(s.reviewFrame->isHidden());
  EXPECT_FALSE(s.CapitalAdding);
}

// Sells the tractor for 6000 against the 5000 it stands at in the books, which leaves a gain of
// 1000. The purchase has to be posted first, since the basis is read from its records and is not
// typed on the sale.
TEST_F(CapitalPurchasesTest, ASaleAtAGainPostsTheBasisAndTheGain) {
  enterTractorPurchase();
  screen().updateButtons[1]->click();
  screen().assetOkButton->click();
  auto& s = screen();
  s.addButtons[0]->click();
  s.saleOption->setChecked(true);
  s.receiptsBox->setText(QStringLiteral("6000"));
  s.dateBox->setText(QStringLiteral("06, 01, 2026"));
  s.tabStrip->setTab(c::AssetsSold);
  enterLine(1, "Farm", "Cap Sales Machinery & Equip", "Tractor", "1", "6000");
  s.tabStrip->setTab(7);
  EXPECT_EQ(s.summaryCaptions[6]->text(), "Calculated Basis");
  EXPECT_EQ(s.taxBasisLabel->text(), "5000.00");
  EXPECT_EQ(s.summaryCaptions[2]->text(), "- Gain");
  // The summary works back from the receipts to the basis, 6000 - 1000 = 5000, so a gain is shown
  // with a minus sign here although Records keeps it as +1000.
  EXPECT_EQ(s.saleFigureLabels[2]->text(), "-1000.00");
  EXPECT_EQ(s.taxBasisBoxes[1]->text(), "5000.00");
  s.updateButtons[1]->click();
  const long number = lastCapital();
  ASSERT_EQ(value("Select Type from Details where [Transaction] = ?", {Value(number)}).toString(),
            "CapitalS")
      << messages().join(" | ").toStdString();
  EXPECT_EQ(value("Select Amount from Records where [Transaction] = ? and Account = 'Capital Gain'",
                  {Value(number)})
                .toDouble(),
            1000);
  // Only the sold line is stored as a page row; the gain is a ledger record and has no line on a
  // page.
  EXPECT_EQ(count("Select * from CapitalRecords where [Transaction] = ?", {Value(number)}), 1);
  EXPECT_TRUE(s.assetFrame->isHidden());  // a sale asks for no asset details
}

// Two refusals in a row, one for the date and one for the cash account. After both, the counter,
// the tables and the typed pages must be as before, so that mending the one wrong field is enough
// for the same Update button to post.
TEST_F(CapitalPurchasesTest, ARefusedPostingKeepsThePagesAndStoresNothing) {
  enterTractorPurchase();
  auto& s = screen();
  const int before = qv::shell::CompanyContext::current().LastTransactionNumber;
  // An invalid date is told, not replaced.
  s.dateBox->setText(QStringLiteral("02/30/26"));
  s.updateButtons[1]->click();
  EXPECT_EQ(prompter_.last().text, "You entered an invalid date.");
  // No cash account: the transaction screen refuses.
  s.dateBox->setText(QStringLiteral("03, 15, 2026"));
  s.cashAccountCombos[0]->setCurrentIndex(-1);
  s.updateButtons[1]->click();
  // Only the start of the message is compared; the text is printed if it differs.
  EXPECT_TRUE(prompter_.last().text.startsWith(QStringLiteral("You must select a ")))
      << prompter_.last().text.toStdString();
  EXPECT_EQ(count("Select * from Details"), 0);
  EXPECT_EQ(count("Select * from CapitalRecords"), 0);
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, before);
  EXPECT_TRUE(s.CapitalAdding);
  EXPECT_EQ(s.Pages.at(c::AssetsPurchased, 1, c::Group), "Tractor");
  // Mended, it goes.
  s.cashAccountCombos[0]->setCurrentIndex(
      s.cashAccountCombos[0]->findText(QStringLiteral("Checking")));
  // Nothing is typed again besides the cash account. The two stored rows show that the asset and
  // the loan lines came through both refusals.
  s.updateButtons[1]->click();
  EXPECT_EQ(count("Select * from CapitalRecords"), 2);
}

// The check of a capital purchase carries the number typed into its box: one another check of
// the bank account carries is asked about before anything is stored, No by default; No leaves
// the pages as they are with the next free number in the box.
TEST_F(CapitalPurchasesTest, ATypedCheckNumberAnotherCheckCarriesIsAskedAbout) {
  // An ordinary purchase check of the same bank group, Checking, is put in by hand. Its reference
  // is the number that is typed for the capital purchase below.
  books()->execute(
      "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, Account, "
      "Enterprise, [Group], Adjustment) VALUES (1, 'Purchases', '2026-03-04', '1011', "
      "'Elsewhere', 10, 'Cash', 'Cash', ' ', 'Checking', -10)");
  // Moves the counter along with the row inserted as transaction 1, so that the books and the
  // counter agree before anything is posted.
  qv::shell::CompanyContext::current().LastTransactionNumber = 1;
  enterTractorPurchase();
  auto& s = screen();
  s.checkNumberBox->setText(QStringLiteral("1011"));
  // Drops what was asked while the purchase was entered, so the count below covers the posting
  // alone.
  prompter_.clear();
  s.updateButtons[1]->click();
  // Exactly one question, and no answer is queued for it, so the default, No, is taken.
  ASSERT_EQ(prompter_.prompts().size(), 1u) << messages().join(" | ").toStdString();
  EXPECT_EQ(prompter_.last().text,
            "Another check of Checking already carries number 1011.\rStore this check with the "
            "same number?");
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_EQ(count("Select * from CapitalRecords"), 0);
  // The one row is the check inserted above; the refused purchase added none.
  EXPECT_EQ(count("Select * from Details"), 1);
  EXPECT_TRUE(s.CapitalAdding);
  // 1011 is taken, so the box moves on to 1011 + 1 = 1012. The second Update then posts under that
  // number.
  EXPECT_EQ(s.checkNumberBox->text(), "1012");
  prompter_.clear();
  s.updateButtons[1]->click();
  EXPECT_EQ(count("Select * from CapitalRecords"), 2);
  EXPECT_EQ(count("Select * from Details where Type = 'CapitalP' and Reference = '1012'"), 1);
}

// A sale at a gain needs the Capital Gain account, which is removed here. The combine stands at
// 2000 and is sold for 2500, so 500 of gain has no account to go to. The sale has to be refused as
// a whole, without storing the part that could be posted.
TEST_F(CapitalPurchasesTest, ASaleToAnAccountTheChartLacksIsRefusedNamingIt) {
  books()->execute("DELETE * FROM Accounts WHERE Entity = 'Farm' AND Account = 'Capital Gain'");
  // Puts one combine with a basis of 2000 on the asset account without posting a purchase. Without
  // this row the sale would have no basis in the books.
  books()->execute(
      "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Units, "
      "Amount, UnitAdjustment, AmountAdjustment, AccountType, DBorCR, ShowMe) VALUES (900, 1, "
      "'Farm', 'Business Mach & Equip', ' ', 'Combine', 1, 2000, 1, 2000, 'DB', 'DB', True)");
  // The combine is also made a group of the sales account, since that is the account the sale line
  // is entered under.
  books()->execute(
      "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Farm', 'Cap Sales Machinery "
      "& Equip', 'Combine', ' ')");
  auto& s = screen();
  s.addButtons[0]->click();
  s.saleOption->setChecked(true);
  s.receiptsBox->setText(QStringLiteral("2500"));
  s.dateBox->setText(QStringLiteral("06, 01, 2026"));
  s.tabStrip->setTab(c::AssetsSold);
  enterLine(1, "Farm", "Cap Sales Machinery & Equip", "Combine", "1", "2500");
  s.tabStrip->setTab(7);
  s.updateButtons[1]->click();
  EXPECT_TRUE(prompter_.last().text.contains(QStringLiteral("\"Capital Gain\"")))
      << prompter_.last().text.toStdString();
  // Details and CapitalRecords are counted, not Records, which already holds the row inserted
  // above.
  EXPECT_EQ(count("Select * from Details"), 0);
  EXPECT_EQ(count("Select * from CapitalRecords"), 0);
  EXPECT_TRUE(s.CapitalAdding);
}

// Posts, loads and edits one purchase, paying the whole 5000 in cash instead of 1000 plus a loan.
// The edit must replace the stored rows under the same transaction number and not add to them.
TEST_F(CapitalPurchasesTest, EditingReplacesTheStoredPages) {
  enterTractorPurchase();
  auto& s = screen();
  s.updateButtons[1]->click();
  s.assetOkButton->click();
  const long number = lastCapital();
  // Shown again from the review list, then edited: the loan goes, all paid in cash.
  s.LoadCapitalTransaction();
  EXPECT_EQ(s.amountBox->text(), "1000");
  EXPECT_EQ(s.Pages.at(c::LoansUsed, 1, c::Account), "Note Payable");
  s.editButtons[0]->click();
  ASSERT_TRUE(s.CapitalEditing);
  // The line is emptied in Pages directly, past the grid. The summary does not learn of it until
  // the tab is left and entered again, which is why tabs 6 and 7 follow.
  s.Pages.resetLine(c::LoansUsed, 1);
  s.amountBox->setText(QStringLiteral("5000"));
  s.tabStrip->setTab(6);
  s.tabStrip->setTab(7);
  // The basis is unchanged, as 5000 cash + 0 loan equals the earlier 1000 + 4000.
  EXPECT_EQ(s.taxBasisLabel->text(), "5000.00");
  s.updateButtons[1]->click();
  // One row, the tractor. Two would mean that the loan line survived, three that the new pages
  // were added to the old ones.
  EXPECT_EQ(count("Select * from CapitalRecords where [Transaction] = ?", {Value(number)}), 1);
  EXPECT_EQ(value("Select Amount from Details where [Transaction] = ?", {Value(number)}).toDouble(),
            5000);
  EXPECT_EQ(count("Select * from Details"), 1);
  EXPECT_TRUE(s.assetFrame->isHidden());  // the tractor has its row already
}

// Takes the delete through each guard in turn: a reconciled transaction, one in a deposit, No to
// the second question, and at last Yes to both. Each obstacle is removed before the next one is
// set up, so that a refusal can only come from the guard being tested.
TEST_F(CapitalPurchasesTest, DeleteGuardsAndTheDeleteOfAPurchaseWithItsAssetRow) {
  enterTractorPurchase();
  auto& s = screen();
  s.updateButtons[1]->click();
  s.assetOkButton->click();
  const long number = lastCapital();
  s.LoadCapitalTransaction();
  // Reconciled: refused, naming the account and the date.
  books()->execute(
      "UPDATE Details SET Reconciled = True, RecDate = #4/30/2026# WHERE "
      "[Transaction] = ?",
      {Value(number)});
  s.deleteButtons[0]->click();
  EXPECT_TRUE(prompter_.last().text.startsWith(
      QStringLiteral("This transaction has been reconciled for account Checking\ron 04/30/2026")));
  // Clears the first guard; otherwise the deposit check below could be answered by the reconciled
  // message.
  books()->execute("UPDATE Details SET Reconciled = False WHERE [Transaction] = ?",
                   {Value(number)});
  // Taken into a deposit: Edit and Delete are refused alike.
  books()->execute(
      "INSERT INTO DepositSecondary ([Transaction], Line, TransactionChanged) VALUES (99, 1, ?)",
      {Value(number)});
  s.editButtons[0]->click();
  EXPECT_TRUE(prompter_.last().text.startsWith(QStringLiteral("The edit is cancelled")));
  EXPECT_FALSE(s.CapitalEditing);
  s.deleteButtons[0]->click();
  EXPECT_TRUE(prompter_.last().text.startsWith(QStringLiteral("The edit is cancelled")));
  books()->execute("DELETE * FROM DepositSecondary");
  // No to the second question keeps everything.
  prompter_.queueAnswer(Answer::Yes);
  // Answers are used in the order they are queued: Yes to the first question, No to the second.
  prompter_.queueAnswer(Answer::No);
  s.deleteButtons[0]->click();
  EXPECT_EQ(count("Select * from Details"), 1);
  EXPECT_EQ(count("Select * from CapitalRecords"), 2);
  // The second question defaults to No, so a mere Enter on it keeps the transaction.
  EXPECT_EQ(prompter_.prompts().back().defaultButton, qv::forms::DefaultButton::Second);
  // Yes to both: the transaction, its pages and the asset row it made go.
  prompter_.queueAnswer(Answer::Yes);
  prompter_.queueAnswer(Answer::Yes);
  s.deleteButtons[0]->click();
  EXPECT_EQ(count("Select * from Details"), 0);
  EXPECT_EQ(count("Select * from Records"), 0);
  EXPECT_EQ(count("Select * from CapitalRecords"), 0);
  // The asset row was made by this purchase, so it goes with it. Deleting a later sale of the
  // tractor leaves the row in place, as the test of the edited sale shows.
  EXPECT_EQ(count("Select * from AssetStuff where [Group] = 'Tractor'"), 0);
  // Nothing is left to delete.
  s.deleteButtons[0]->click();
  EXPECT_EQ(prompter_.last().text, "There is no capital transaction to delete.");
}

// Every failure of a posting, a re-posting or a delete (thrown after the rollback) leaves the
// books, the number counter and the entry screen's state as they were.
TEST_F(CapitalPurchasesTest, PostingRepostingAndDeletingInTheFaultLoop) {
  enterTractorPurchase();
  auto& s = screen();
  // Held for the whole test, because the fault loop is given the bare pointer.
  auto db = books();
  // Reads the boxes as text at the moment of the call, so the second call further down starts from
  // the same entry and changes only the cash paid.
  auto header = [&] {
    CapitalHeaderBoxes h;
    h.Date = s.dateBox->text();
    h.Name = s.nameBox->text();
    h.Reference = s.checkNumberBox->text();
    h.CashPaid = s.amountBox->text();
    h.CashReceived = s.receiptsBox->text();
    h.CashGroup = s.cashAccountCombos[0]->currentText();
    return h;
  };
  // Puts what lives outside the database into one string, the number counter and the two entry
  // modes. A rollback of the tables alone would not restore these.
  auto observe = [&] {
    return std::to_string(qv::shell::CompanyContext::current().LastTransactionNumber) + ";" +
           std::to_string(state().TransactionAddMode) + std::to_string(state().TransactionEditMode);
  };
  // Planned once, outside the loop, so each attempt posts the same plan and only the storing is
  // put under failure.
  const CapitalPostingPlan plan = PlanCapitalPosting(s.Pages, s.Kind, header());
  // The lower bound keeps the test from passing on a loop that hardly met a database call to fail.
  EXPECT_GT(qv::test::runFaultLoop(
                {db.get()}, [&] { s.PostToLedger(plan, false, 0); }, observe),
            10);
  const long number = lastCapital();
  ASSERT_GT(number, 0);
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, number);
  EXPECT_EQ(count("Select * from CapitalRecords"), 2);
  // One asset waits for its details. An attempt that failed but left its asset behind would show
  // up as a second entry.
  ASSERT_EQ(s.PendingAssets.size(), 1u);

  // Re-posted with the loan paid in cash.
  CapitalPages cash = s.Pages;
  // Works on a copy, so the screen keeps its own pages. With the loan gone, the cash has to rise
  // from 1000 to 5000 to cover the price.
  cash.resetLine(c::LoansUsed, 1);
  CapitalHeaderBoxes paid = header();
  paid.CashPaid = QStringLiteral("5000");
  const CapitalPostingPlan edit = PlanCapitalPosting(cash, CapitalKind::Purchase, paid);
  // True and the number make this a replacement of the stored transaction, where the first posting
  // passed false and 0. The counter must stay where it is.
  EXPECT_GT(qv::test::runFaultLoop(
                {db.get()}, [&] { s.PostToLedger(edit, true, number); }, observe),
            10);
  EXPECT_EQ(count("Select * from CapitalRecords"), 1);
  EXPECT_EQ(value("Select Amount from Details where [Transaction] = ?", {Value(number)}).toDouble(),
            5000);
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, number);

  EXPECT_GT(qv::test::runFaultLoop(
                {db.get()},
                [&] {
                  // Inside the lambda because it runs once for each attempt, and each attempt asks
                  // again. One Yes is enough when DeleteFromLedger is called directly, while the
                  // Delete button takes two.
                  prompter_.clear();
                  prompter_.queueAnswer(Answer::Yes);
                  ASSERT_TRUE(s.DeleteFromLedger(number, Tab::Purchases).Done);
                },
                observe),
            3);
  EXPECT_EQ(count("Select * from Details"), 0);
  EXPECT_EQ(count("Select * from Records"), 0);
  EXPECT_EQ(count("Select * from CapitalRecords"), 0);
  // Deleting the newest transaction gives its number back, so the counter returns to 0.
  EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 0);
}

TEST_F(CapitalPurchasesTest, PickListsAndEditorsOfThePages) {
  auto& s = screen();
  s.addButtons[0]->click();
  s.purchaseOption->setChecked(true);
  s.tabStrip->setTab(c::AssetsPurchased);
  clickCell(1, c::Entity);
  const QStringList entities = entries(s.entityList);
  ASSERT_GE(entities.size(), 3);
  // Two fixed entries come before the entities of the chart. Cash and Liabilities are left out, as
  // they are no assets to buy.
  EXPECT_EQ(entities.mid(0, 2), (QStringList{"Blank", "Load Lookup"}));
  EXPECT_TRUE(entities.contains(QStringLiteral("Farm")));
  EXPECT_FALSE(entities.contains(QStringLiteral("Cash")));
  EXPECT_FALSE(entities.contains(QStringLiteral("Liabilities")));
  // While a list is open the tabs are locked, so the page cannot change under a pick that is still
  // to come. The pick unlocks them.
  EXPECT_FALSE(s.tabStrip->isEnabled());
  pick(s.entityList, QStringLiteral("Farm"));
  EXPECT_TRUE(s.tabStrip->isEnabled());
  clickCell(1, c::Account);
  const QStringList accounts = entries(s.accountList);
  EXPECT_EQ(accounts.first(), "Blank");
  // Skips "Blank"; each of the others must be a purchase account.
  for (const QString& a : accounts.mid(1))
    EXPECT_TRUE(a.startsWith(QStringLiteral("Cap Pur"))) << a.toStdString();
  // The two lists run in parallel: a row in one gives the account and the same row in the other
  // its type. A different length would pair accounts with the wrong DB or CR.
  EXPECT_EQ(s.accountTypeList->count(), s.accountList->count());
  pick(s.accountList, QStringLiteral("Cap Pur Machinery & Equip"));
  EXPECT_EQ(s.Pages.at(c::AssetsPurchased, 1, c::AccountType), "DB");
  // Picking the account also fills in the units, with 1.00, before anything is typed.
  EXPECT_EQ(s.Pages.at(c::AssetsPurchased, 1, c::Units), "1.00");
  EXPECT_EQ(s.linesGrid->TextMatrix(1, c::Account), "Cap Pur Machinery & Equip");

  // A new group: a name with "#" is refused and asked again; leading blanks go.
  clickCell(1, c::Group);
  EXPECT_EQ(entries(s.groupList).mid(0, 2), (QStringList{"Blank", "ADD NEW GROUP"}));
  // Queued in the order they are asked for: the refused name, the good one with its leading
  // blanks, then an empty text for the question that follows the name.
  prompter_.queueText(QStringLiteral("Bale#r"));
  prompter_.queueText(QStringLiteral("  Baler"));
  prompter_.queueText(QString());
  pick(s.groupList, QStringLiteral("ADD NEW GROUP"));
  EXPECT_TRUE(
      messages().contains(QStringLiteral("You can not use # or ' in a group name.  Try again")));
  EXPECT_EQ(s.Pages.at(c::AssetsPurchased, 1, c::Group), "Baler");
  EXPECT_EQ(count("Select * from [Group] where Account = 'Cap Pur Machinery & Equip' and [Group] = "
                  "'Baler'"),
            1);

  // "Load Lookup" shows the look-up window and leaves the line as it was.
  int shown = 0;
  // Stands in for the real window with a counter, so nothing opens that would have to be closed.
  setLookupWindow([&] { ++shown; });
  clickCell(1, c::Entity);
  pick(s.entityList, QStringLiteral("Load Lookup"));
  // The function above holds a reference to the local counter, so it has to be taken out before
  // the test ends.
  setLookupWindow({});
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(s.Pages.at(c::AssetsPurchased, 1, c::Account), "Cap Pur Machinery & Equip");

  // Units typed 12.5 are kept as 12.50, letters as typed, told once when the editor is left.
  clickCell(1, c::Units);
  s.unitsEditor->setText(QStringLiteral("12.5"));
  // The page follows each change of the text, without waiting for the editor to be left.
  EXPECT_EQ(s.Pages.at(c::AssetsPurchased, 1, c::Units), "12.50");
  // Remembers how many messages there were, to show that typing letters adds none and leaving the
  // editor adds exactly one.
  const qsizetype told = messages().size();
  s.unitsEditor->setText(QStringLiteral("abc"));
  EXPECT_EQ(s.Pages.at(c::AssetsPurchased, 1, c::Units), "abc");
  EXPECT_EQ(messages().size(), told);
  emit s.unitsEditor->lostFocus();
  ASSERT_EQ(messages().size(), told + 1);
  EXPECT_EQ(messages().last(), QStringLiteral("Line 1 Units: \"abc\" is not an amount."));
  clickCell(1, c::Units);
  // Puts a valid number back before the page is left for the loans.
  s.unitsEditor->setText(QStringLiteral("1"));
  emit s.unitsEditor->lostFocus();

  // Loans: only the liabilities entity, and its accounts.
  s.tabStrip->setTab(c::LoansUsed);
  clickCell(1, c::Entity);
  // The list is compared as a whole here, because on this page nothing else may be offered.
  EXPECT_EQ(entries(s.entityList), (QStringList{"Blank", "Load Lookup", "Liabilities"}));
  pick(s.entityList, QStringLiteral("Liabilities"));
  clickCell(1, c::Account);
  EXPECT_TRUE(entries(s.accountList).contains(QStringLiteral("Note Payable")));
  pick(s.accountList, QStringLiteral("Note Payable"));
  // A loan account is a credit, where the purchase account above was a debit.
  EXPECT_EQ(s.Pages.at(c::LoansUsed, 1, c::AccountType), "CR");
  // "Blank" as the entity empties the line.
  clickCell(1, c::Entity);
  pick(s.entityList, QStringLiteral("Blank"));
  EXPECT_EQ(s.Pages.line(c::LoansUsed, 1), ResetCapitalLine());

  // A traded asset's amount is worked out, not typed.
  s.tabStrip->setTab(c::AssetsTraded);
  clickCell(1, c::Entity);
  pick(s.entityList, QStringLiteral("Farm"));
  clickCell(1, c::Amount);
  s.amountEditor->setText(QStringLiteral("500"));
  // The 500 never reaches the page. The amount of a traded asset is its basis in the books, as the
  // trade-in test shows by entering 0 and getting 5000.
  EXPECT_EQ(s.Pages.at(c::AssetsTraded, 1, c::Amount), "0.00");
}

// A capital line's new group is the name as the group file keeps it: cleaned and cut to its
// 30 characters, or the spelling the account has already.
TEST_F(CapitalPurchasesTest, ALinesNewGroupIsTheNameKept) {
  // The spelling already on the account, which the typed "BALER" has to give way to.
  books()->execute(
      "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Farm', 'Cap Pur Machinery & "
      "Equip', 'Baler', 'EA')");
  auto& s = screen();
  s.addButtons[0]->click();
  s.purchaseOption->setChecked(true);
  s.tabStrip->setTab(c::AssetsPurchased);
  clickCell(1, c::Entity);
  pick(s.entityList, QStringLiteral("Farm"));
  clickCell(1, c::Account);
  pick(s.accountList, QStringLiteral("Cap Pur Machinery & Equip"));
  // The first case differs from the stored group only in case. In the second the double blank is
  // closed up before the cut: "Mower of the North Quarter Section" has 34 characters and its first
  // 30 end in "Sec". Cutting first would have ended it in "Se".
  struct Case {
    QString typed, kept;
  } cases[] = {
      {QStringLiteral("BALER"), QStringLiteral("Baler")},
      {QStringLiteral("Mower  of the North Quarter Section"),
       QStringLiteral("Mower of the North Quarter Sec")},
  };
  // The loop variable hides the namespace alias c, yet c::Group still works, as a name before "::"
  // is looked up among namespaces and types only.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    clickCell(1, c::Group);
    prompter_.queueText(c.typed);
    prompter_.queueText(QStringLiteral("EA"));
    pick(s.groupList, QStringLiteral("ADD NEW GROUP"));
    EXPECT_EQ(s.Pages.at(c::AssetsPurchased, 1, c::Group), c.kept);
    EXPECT_EQ(s.linesGrid->TextMatrix(1, c::Group), c.kept);
    // StrComp with 0 compares exactly, including case. A plain "=" ignores case in this SQL, so it
    // would also accept a row stored as "BALER".
    EXPECT_EQ(count("Select * from [Group] where Account = 'Cap Pur Machinery & Equip' and "
                    "StrComp([Group], ?, 0) = 0",
                    {Value(c.kept.toStdString())}),
              1);
  }
}

// The header boxes tidy their text at different moments: the check number and the date when the
// box is left, the name as soon as it is set. The amount box complains already on being entered if
// no cash account is chosen.
TEST_F(CapitalPurchasesTest, HeaderFieldRules) {
  auto& s = screen();
  s.addButtons[0]->click();
  s.checkNumberBox->setText(QStringLiteral(" ab'c"));
  emit s.checkNumberBox->lostFocus();
  // The leading blank and the apostrophe go, and the letters become capitals.
  EXPECT_EQ(s.checkNumberBox->text(), "ABC");
  s.nameBox->setText(QString(35, QLatin1Char('x')));
  // 35 characters are put in and 30 stay.
  EXPECT_EQ(s.nameBox->text().size(), 30);
  s.purchaseOption->setChecked(true);
  emit s.amountBox->gotFocus();
  EXPECT_EQ(prompter_.last().text, "You must select a cash account before you can enter an amount");
  s.dateBox->setText(QStringLiteral("031526"));
  emit s.dateBox->lostFocus();
  // Six digits are read as month, day and two-digit year: 03, 15 and 26 become "03, 15, 2026".
  EXPECT_EQ(s.dateBox->text(), "03, 15, 2026");
}

// The last day of 2025 lies one day before the business year. The first Update has no answer
// queued and takes the default, No, so nothing is stored and the entry stays open. The second is
// answered Yes and stores the same entry.
TEST_F(CapitalPurchasesTest, ADateOutsideTheBusinessYearIsAskedAboutNoByDefault) {
  enterTractorPurchase();
  auto& s = screen();
  s.dateBox->setText(QStringLiteral("12, 31, 2025"));
  s.updateButtons[1]->click();
  const auto question = prompter_.last();
  EXPECT_EQ(question.text,
            "The Date you have entered is before 01, 01, 2026\rDo you want to save this "
            "transaction ?");
  EXPECT_EQ(question.title, "Date is outside current business year!");
  EXPECT_EQ(question.defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_EQ(count("Select * from Details"), 0);
  EXPECT_TRUE(s.CapitalAdding);
  prompter_.queueAnswer(Answer::Yes);
  s.updateButtons[1]->click();
  EXPECT_EQ(count("Select * from Details"), 1);
}

// Edit is refused as long as nothing has been posted. After two purchases, the newer one is shown
// and the older one is reached through the review list.
TEST_F(CapitalPurchasesTest, EditWithNothingSavedAndChoosingFromTheReviewList) {
  auto& s = screen();
  s.editButtons[0]->click();
  EXPECT_EQ(prompter_.last().text,
            "You can not edit until a transaction has been updated.  Use Add.");
  EXPECT_FALSE(s.CapitalEditing);
  enterTractorPurchase();
  s.updateButtons[1]->click();
  s.assetOkButton->click();
  const long first = lastCapital();
  enterTractorPurchase();
  s.nameBox->setText(QStringLiteral("Second Dealer"));
  s.updateButtons[1]->click();
  const long second = lastCapital();
  ASSERT_GT(second, first);
  // The newest is shown after the posting; choosing the older one loads it.
  EXPECT_EQ(s.transactionNumberBox->text().toLong(), second);
  // Changing the row is enough to load the transaction; no click is sent.
  s.reviewGrid->setRow(1);
  EXPECT_EQ(s.transactionNumberBox->text().toLong(), first);
  EXPECT_EQ(s.nameBox->text(), "Implement Dealer");
  EXPECT_EQ(s.Pages.at(c::AssetsPurchased, 1, c::Group), "Tractor");
  // A transaction picked from the list is only shown. Its lines stay locked until Edit is pressed.
  EXPECT_FALSE(s.linesGrid->isEnabled());
}

// Gives the tractor, standing at 5000, and 2000 in cash for a combine. The tractor must leave the
// books with units and basis, and the combine takes on the basis of what was given, not its market
// value.
TEST_F(CapitalPurchasesTest, ATradeInTakesTheTradedAssetsBasisOffTheBooks) {
  enterTractorPurchase();
  auto& s = screen();
  s.updateButtons[1]->click();
  s.assetOkButton->click();
  // Sums what the asset account holds for the tractor. The column name is joined into the text
  // because a parameter can stand for a value only.
  auto onHand = [&](const char* column) {
    return value(std::string("Select Sum(") + column +
                 ") from Records where Entity = 'Farm' and Account = 'Business Mach & Equip' and "
                 "[Group] = 'Tractor'")
        .toDouble();
  };
  ASSERT_EQ(onHand("AmountAdjustment"), 5000);
  ASSERT_EQ(onHand("UnitAdjustment"), 1);
  // A combine with a market value of 9000: the tractor traded in, 2000 paid.
  s.addButtons[0]->click();
  s.purchaseOption->setChecked(true);
  s.cashAccountCombos[0]->setCurrentIndex(
      s.cashAccountCombos[0]->findText(QStringLiteral("Checking")));
  s.amountBox->setText(QStringLiteral("2000"));
  s.dateBox->setText(QStringLiteral("09, 01, 2026"));
  s.tabStrip->setTab(c::AssetsPurchased);
  enterLine(1, "Farm", "Cap Pur Machinery & Equip", "Combine", "1", "9000");
  s.tabStrip->setTab(c::AssetsTraded);
  // The amount is entered as 0, since the screen fills in the traded asset's basis itself.
  enterLine(1, "Farm", "Cap Pur Machinery & Equip", "Tractor", "1", "0");
  s.tabStrip->setTab(7);
  EXPECT_EQ(s.assetsTradedLabel->text(), "5000.00");
  // 5000 for the tractor + 2000 cash = 7000. The market value of 9000 does not enter the basis.
  EXPECT_EQ(s.taxBasisLabel->text(), "7000.00");
  EXPECT_EQ(s.taxBasisBoxes[1]->text(), "7000.00");
  s.updateButtons[1]->click();
  const long number = lastCapital();
  ASSERT_EQ(count("Select * from CapitalRecords where [Transaction] = ?", {Value(number)}), 2)
      << messages().join(" | ").toStdString();
  // The purchase put in 5000 and 1 unit, and the trade takes out the same, so both sums come to 0.
  EXPECT_EQ(onHand("AmountAdjustment"), 0);
  EXPECT_EQ(onHand("UnitAdjustment"), 0);
  ASSERT_FALSE(s.assetFrame->isHidden());
  EXPECT_EQ(s.assetKeyBoxes[3]->text(), "Combine");
  EXPECT_EQ(s.assetKeyBoxes[7]->text(), "7000.00");
  EXPECT_FALSE(s.sameCheck->isChecked());  // basis 7000, market value 9000
  s.assetOkButton->click();
  EXPECT_EQ(value("Select PurchasePrice from AssetStuff where [Group] = 'Combine'").toDouble(),
            7000);
  EXPECT_EQ(value("Select MarketValue from AssetStuff where [Group] = 'Combine'").toDouble(), 9000);
}

// A stored sale has Reconciled set from the start, the mark that blocks the delete of a purchase
// in the test of the guards. Edit and Delete must therefore let a sale through in spite of it. On
// the way the sale changes from a loss to a gain.
TEST_F(CapitalPurchasesTest, ASaleIsEditedAndDeletedThoughItCarriesTheReconciledMark) {
  enterTractorPurchase();
  auto& s = screen();
  s.updateButtons[1]->click();
  s.assetOkButton->click();
  s.addButtons[0]->click();
  s.saleOption->setChecked(true);
  s.receiptsBox->setText(QStringLiteral("4000"));
  s.dateBox->setText(QStringLiteral("06, 01, 2026"));
  s.tabStrip->setTab(c::AssetsSold);
  enterLine(1, "Farm", "Cap Sales Machinery & Equip", "Tractor", "1", "4000");
  s.tabStrip->setTab(7);
  // 4000 received against a basis of 5000 is a loss of 1000, which the summary adds back to reach
  // the basis. In Records the loss is kept as -1000.
  EXPECT_EQ(s.summaryCaptions[2]->text(), "+ Loss");
  s.updateButtons[1]->click();
  const long sale = lastCapital();
  EXPECT_EQ(value("Select Amount from Records where [Transaction] = ? and Account = 'Capital Loss'",
                  {Value(sale)})
                .toDouble(),
            -1000);
  EXPECT_TRUE(
      value("Select Reconciled from Details where [Transaction] = ?", {Value(sale)}).toBool());
  // Edited: sold for 5500 instead, a gain.
  s.LoadCapitalTransaction();
  ASSERT_EQ(s.Kind, CapitalKind::Sale);
  s.editButtons[0]->click();
  s.receiptsBox->setText(QStringLiteral("5500"));
  // Receipts and the sold line have to be changed together. The page is written directly, so the
  // amount is given in the two-decimal form that the page keeps.
  s.Pages.at(c::AssetsSold, 1, c::Amount) = QStringLiteral("5500.00");
  s.tabStrip->setTab(6);
  s.tabStrip->setTab(7);
  EXPECT_EQ(s.summaryCaptions[2]->text(), "- Gain");
  EXPECT_EQ(s.taxBasisLabel->text(), "5000.00");  // its own lines do not count as on hand
  s.updateButtons[1]->click();
  // 5500 - 5000 = 500.
  EXPECT_EQ(value("Select Amount from Records where [Transaction] = ? and Account = 'Capital Gain'",
                  {Value(sale)})
                .toDouble(),
            500);
  // The edit has to remove the loss record of the first version; otherwise the sale would carry
  // both a loss and a gain.
  EXPECT_EQ(count("Select * from Records where [Transaction] = ? and Account = 'Capital Loss'",
                  {Value(sale)}),
            0);
  // Deleted after both questions.
  s.LoadCapitalTransaction();
  prompter_.queueAnswer(Answer::Yes);
  prompter_.queueAnswer(Answer::Yes);
  s.deleteButtons[0]->click();
  EXPECT_EQ(count("Select * from Details where [Transaction] = ?", {Value(sale)}), 0);
  EXPECT_EQ(count("Select * from CapitalRecords where [Transaction] = ?", {Value(sale)}), 0);
  EXPECT_EQ(count("Select * from AssetStuff where [Group] = 'Tractor'"), 1);  // the purchase's
}

// Covers the notes panel, which locks the rest of the screen while it is open, and closing the
// window in the middle of an entry. The note must survive the refused close and end up in Details.
TEST_F(CapitalPurchasesTest, NotesAndTheWindowBox) {
  enterTractorPurchase();
  auto& s = screen();
  s.noteButtons[1]->click();
  EXPECT_FALSE(s.notesFrame->isHidden());
  EXPECT_FALSE(s.dateBox->isEnabled());
  EXPECT_FALSE(s.tabStrip->isEnabled());
  EXPECT_TRUE(s.noteBox->isEnabled());
  s.noteBox->setText(QStringLiteral("Paid off at the bank"));
  s.notesDoneButton->click();
  EXPECT_TRUE(s.notesFrame->isHidden());
  EXPECT_FALSE(s.summaryFrame->isHidden());
  EXPECT_TRUE(s.dateBox->isEnabled());
  // Closing the window during the entry asks first; No, the default, keeps the entry.
  s.close();
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_TRUE(s.CapitalAdding);
  s.updateButtons[1]->click();
  s.assetOkButton->click();
  EXPECT_EQ(value("Select Note from Details").toString(), "Paid off at the bank");
  // Queued ahead for the question that closing asks; with Yes the entry is dropped and the
  // transaction screen comes back.
  prompter_.queueAnswer(Answer::Yes);
  s.addButtons[0]->click();
  s.close();
  EXPECT_FALSE(state().CapitalMode);
  EXPECT_FALSE(qv::forms::Screens::find<Transactions>()->isHidden());
}

// Stored pages with a line number they cannot have are refused as a whole. The message says so,
// and the pages are left blank, not partly filled.
TEST_F(CapitalPurchasesTest, DamagedStoredPagesAreRefusedOnLoad) {
  enterTractorPurchase();
  auto& s = screen();
  s.updateButtons[1]->click();
  s.assetOkButton->click();
  books()->execute("UPDATE CapitalRecords SET GridLine = 42");
  s.LoadCapitalTransaction();
  EXPECT_TRUE(prompter_.last().text.contains(QStringLiteral("damaged")));
  // A single blank is what an empty cell of the pages holds.
  EXPECT_EQ(s.Pages.at(c::AssetsPurchased, 1, c::Entity), " ");
}

}  // namespace
}  // namespace qv::ledger

namespace qv::ledger {
namespace {

// Leaving a page and coming back shows the page's lines as they were, the first under the
// headings (the grid is hidden on the cash and summary tabs).
TEST_F(CapitalPurchasesTest, APageLooksTheSameWhenShownAgain) {
  auto& s = screen();
  s.addButtons[0]->click();
  s.purchaseOption->setChecked(true);
  s.tabStrip->setTab(c::AssetsPurchased);
  enterLine(1, "Farm", "Cap Pur Machinery & Equip", "Tractor", "1", "5000");
  // Lets pending layout and paint events run, so that the picture shows the settled grid. The same
  // is done after each tab change.
  QApplication::processEvents();
  const QImage before = s.linesGrid->grab().toImage();
  // Makes sure the strip of 60 pixels compared below lies inside the picture.
  ASSERT_GT(before.height(), 60);
  s.tabStrip->setTab(7);
  QApplication::processEvents();
  s.tabStrip->setTab(c::AssetsPurchased);
  QApplication::processEvents();
  const QImage after = s.linesGrid->grab().toImage();
  // The headings and the first lines; the grid's height may change with the help text above.
  const QRect top(0, 0, before.width(), 60);
  EXPECT_EQ(after.copy(top), before.copy(top));
}

// An in-service date that is no date is told once as its box is left, which takes back the
// date it held: the asset is stored with that one.
TEST_F(CapitalPurchasesTest, AnInvalidInServiceDateIsToldOnceAndTheBoxTakesBackItsDate) {
  enterTractorPurchase();
  auto& s = screen();
  s.updateButtons[1]->click();
  ASSERT_FALSE(s.assetFrame->isHidden()) << messages().join(" | ").toStdString();
  // Leaves only the messages of the date box to be compared below.
  prompter_.clear();
  qv::forms::TextBox* box = s.assetDetailBoxes[0];
  box->setFocus();
  const QString held = box->text();
  // Read as a date before the typing, to be compared later with what the table holds.
  const auto heldDate = qv::forms::SixDigitDateEntry::read(held);
  ASSERT_TRUE(heldDate.has_value()) << held.toStdString();
  box->selectAll();
  // The selected text is replaced by real key presses, as a user would do it. February has no
  // 30th, so the text is no date.
  QTest::keyClicks(box, QStringLiteral("02/30/26"));
  emit box->lostFocus();
  // The whole list is compared, so a second telling of the same message would fail the test.
  EXPECT_EQ(messages(), QStringList{"You entered an invalid date."});
  EXPECT_EQ(box->text(), held);
  s.assetOkButton->click();
  // The first ten characters are the yyyy-mm-dd part, so a time behind the date does not matter.
  EXPECT_EQ(value("Select PurchaseDate from AssetStuff where [Group] = 'Tractor'")
                .toString()
                .substr(0, 10),
            qv::basic::Format(*heldDate, "yyyy-mm-dd"));
}

// A new capital entry after one was posted shows what the first new one showed, but for what
// the pages keep by design: the date, the cash account and the choice of purchase or sale (the
// help line of the page last shown and the wait message are no part of an entry).
TEST_F(CapitalPurchasesTest, ANewEntryAfterAPostedOneStartsClean) {
  auto& s = screen();
  s.addButtons[0]->click();
  s.purchaseOption->setChecked(true);
  // Taken before anything has been posted, as the picture of a clean entry.
  const qv::test::BoxTexts first = qv::test::newRecordBoxes(s);
  s.cancelButtons[0]->click();
  enterTractorPurchase();
  // The note and the model below are typed on purpose, so that there is something that could
  // wrongly be carried over.
  s.noteBox->setText(QStringLiteral("a note typed"));
  s.updateButtons[1]->click();
  ASSERT_GT(lastCapital(), 0) << messages().join(" | ").toStdString();
  s.assetDetailBoxes[1]->setText(QStringLiteral("8R 250"));
  s.assetOkButton->click();
  s.addButtons[0]->click();
  // Joined into one text, so a failure names each box that kept something. The listed names are
  // the exceptions described above; a box that is meant to keep its value has to be added there.
  EXPECT_EQ(qv::test::carriedOver(first, qv::test::newRecordBoxes(s),
                                  {"Text1", "Combo1(0)", "Option1", "Option2", "Label2", "Label24"})
                .join('\n')
                .toStdString(),
            "");
  s.cancelButtons[0]->click();
}

// A new entry after a stored purchase starts with its kind to choose, as the first entry does:
// the purchase shown before is no choice of the new entry, so choosing a sale for it asks
// nothing and keeps the name typed.
TEST_F(CapitalPurchasesTest, ANewEntryStartsWithItsKindToChoose) {
  auto& s = screen();
  enterTractorPurchase();
  s.updateButtons[1]->click();
  ASSERT_GT(lastCapital(), 0) << messages().join(" | ").toStdString();
  s.assetOkButton->click();
  ASSERT_TRUE(s.purchaseOption->isChecked());  // the stored purchase is what the screen shows
  prompter_.clear();
  s.addButtons[0]->click();
  EXPECT_FALSE(s.purchaseOption->isChecked());
  EXPECT_FALSE(s.saleOption->isChecked());
  s.tabStrip->setTab(c::AssetsPurchased);  // no page opens before the kind is chosen
  EXPECT_EQ(s.tabStrip->Tab(), 6);
  s.nameBox->setText(QStringLiteral("Sale Barn"));
  // A real click and not setChecked, so that whatever the screen does on a user's choice,
  // questions included, takes place.
  s.saleOption->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
  EXPECT_TRUE(s.saleOption->isChecked());
  EXPECT_EQ(s.nameBox->text(), QStringLiteral("Sale Barn"));
  // The kind decides which money box is open: receipts for a sale, the amount paid for a purchase.
  EXPECT_TRUE(s.receiptsBox->isEnabled());
  EXPECT_FALSE(s.amountBox->isEnabled());
  s.tabStrip->setTab(c::AssetsSold);
  EXPECT_EQ(s.tabStrip->Tab(), c::AssetsSold);
  s.cancelButtons[1]->click();
}

}  // namespace
}  // namespace qv::ledger
