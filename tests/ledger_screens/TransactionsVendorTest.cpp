/*
 * Drives the real transactions and vendor setup screens against a ledger that starts empty,
 * checking how a chosen vendor fills a transaction. Text put in the vendor picker selects a vendor
 * record; its name and address go to the header, its default amount to the amount box and its
 * template lines to the distribution grid, split over the header amount. The vendor screen acts
 * back on an open transaction when a vendor is saved, returned or deleted there. Tests share the
 * two vendors stored by the fixture and program-wide mode flags, so each one ends by cancelling
 * the entry it opened.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ledger/VendorFile.h"
#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/TranSetups.h"
#include "ledger/screens/Transactions.h"
#include "ledger_screens/EmptyLedgerTest.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"
#include "support/qt/LayoutCheck.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::ledger {
namespace {

using qv::db::Value;
using qv::shell::state;

const QString kExpense = QStringLiteral("Cost Resale Crops/Exp Now");

// One template line of a Farm expense: amount, percent, balance mark.
DistributionLine templateRow(const QString& amount, const QString& percent,
                             const QString& balance) {
  DistributionLine row;
  row.Entity = QStringLiteral("Farm");
  row.Account = kExpense;
  // Enterprise and group hold one space rather than empty text, as the blank fields of the vendor
  // records below also do.
  row.Enterprise = QStringLiteral(" ");
  row.Group = QStringLiteral(" ");
  row.Amount = amount;
  row.Percent = percent;
  row.Balance = balance;
  row.Side = QStringLiteral("DB");
  return row;
}

// Stores two contrasting vendors before each test: one with an address, default amount and
// template lines, one with little more than a name. That lets a test tell values taken from a
// vendor from values left alone.
class TransactionsVendorTest : public EmptyLedgerTest {
 protected:
  void SetUp() override {
    EmptyLedgerTest::SetUp();
    // Acme Feed: a fixed line of 10, a line of 40 percent and the balance line (the save makes
    // the last line the balance line); a default amount of 100.
    VendorRecord acme;
    acme.VName = QStringLiteral("Acme Feed");
    acme.vType = QStringLiteral(" ");
    acme.VAddress1 = QStringLiteral("1 Main");
    acme.VAddress2 = QStringLiteral(" ");
    acme.VCity = QStringLiteral("Ames");
    acme.VState = QStringLiteral("IA");
    acme.VZIP = QStringLiteral("50010");
    acme.VDefault = qv::basic::Money::whole(100);
    // The empty fourth row does not count as the last line: the third row goes in marked No, yet
    // the tests read it back as the balance line, marked Yes.
    const VendorGridRows rows = {templateRow("10.00", "0.00", "No"),
                                 templateRow("0.00", "40.00", "No"),
                                 templateRow("0.00", "0.00", "No"),
                                 {}};
    ASSERT_TRUE(saveNewVendor(*books(), acme, rows).saved());
    // The lower-case first letter makes the list checks cover case too: this name has to sort
    // right after Acme Feed and before Evans Hardware.
    VendorRecord beta;
    beta.VName = QStringLiteral("beta Seed");
    beta.vType = QStringLiteral(" ");
    ASSERT_TRUE(saveNewVendor(*books(), beta, {{}}).saved());
  }
  void TearDown() override {
    EmptyLedgerTest::TearDown();
    // These handlers are set through the class, not through one screen object, so they would
    // outlast the test. Replacing each with an empty one keeps a callback from reaching into a
    // later test.
    TranSetups::setReturnHandler({});
    TranSetups::setVendorPickersHandler({});
    TranSetups::setVendorDeletedHandler({});
    TranSetups::setHeaderVendorHandler({});
  }

  // A purchase from Checking is being added.
  void addPurchase() {
    // The tab is chosen before Add because the new entry depends on it: under Barter the same
    // steps take no default amount. The vendor is left for the test to choose, since several tests
    // set other fields first.
    screen().showForm();
    screen().tabStrip->setTab(Tab::Purchases);
    screen().addButton->click();
    screen().groupCombo->setEditText(QStringLiteral("Checking"));
    screen().dateBox->setText(QStringLiteral("3/5/2026"));
  }
  void leaveAmount(const QString& text) {
    // Setting the text alone does not count as leaving the box, so a focus-out event follows.
    // sendEvent delivers it at once, without real window focus, and the grid can be checked on the
    // next line.
    screen().amountBox->setText(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(screen().amountBox, &out);
  }
  // Grid rows 1 to the last: entity | amount | percent | balance.
  std::vector<std::string> gridRows() {
    // Row 0 holds the headings. Amount, percent and balance sit in columns 6 to 8 here, but in
    // columns 4 to 6 of the vendor screen's grid, so column numbers cannot be carried from one to
    // the other.
    std::vector<std::string> rows;
    auto* g = screen().distributionGrid;
    for (int r = 1; r < g->Rows(); ++r)
      rows.push_back((g->TextMatrix(r, 0) + "|" + g->TextMatrix(r, 6) + "|" + g->TextMatrix(r, 7) +
                      "|" + g->TextMatrix(r, 8))
                         .toStdString());
    return rows;
  }
  // Keeps the list order, so comparing the result checks sorting as well as content.
  static QStringList entries(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    return texts;
  }
};

// The split of 100: the fixed line keeps 10, the percent line takes 40 percent of the whole
// amount, not of the 90 left, and the balance line gets 100 - 10 - 40 = 50. The last entry is the
// empty row kept below the lines.
const std::vector<std::string> kAcmeLinesOf100 = {"Farm|10.00|0|No", "Farm|40.00|40|No",
                                                  "Farm|50.00|0|Yes", "|0.00||"};

TEST_F(TransactionsVendorTest, PurchaseTakesTheVendorsLinesAndSaves) {
  addPurchase();
  EXPECT_EQ(entries(screen().vendorCombo),
            (QStringList{" ", " ADD NEW VENDOR", "Acme Feed", "beta Seed"}));
  // Choosing " " changes nothing.
  screen().vendorCombo->setEditText(QStringLiteral(" "));
  EXPECT_EQ(screen().nameBox->text(), QStringLiteral(" "));
  // A partial text picks the first vendor it begins, letters case-blind.
  screen().vendorCombo->setEditText(QStringLiteral("acm"));
  // The key box keeps the text as typed, while the name box and LinesVendor show the full name of
  // the vendor it matched.
  EXPECT_EQ(screen().vendorKeyBox->text(), QStringLiteral("acm"));
  EXPECT_EQ(screen().nameBox->text(), QStringLiteral("Acme Feed"));
  EXPECT_EQ(screen().address1Box->text(), QStringLiteral("1 Main"));
  EXPECT_EQ(screen().cityStateZipBox->text(), QStringLiteral("Ames, IA  50010"));
  EXPECT_EQ(screen().memoBox->text(), QStringLiteral(" "));
  EXPECT_EQ(screen().amountBox->text(), QStringLiteral("100.00"));
  EXPECT_EQ(gridRows(), kAcmeLinesOf100);
  EXPECT_EQ(screen().toBalanceBox->text(), QStringLiteral("0.00"));
  // LinesVendor names the vendor whose template lines stand in the grid. It is emptied once the
  // entry is saved or that vendor is deleted.
  EXPECT_EQ(screen().LinesVendor, QStringLiteral("Acme Feed"));

  screen().updateButton->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
  auto header = books()->openRecordset("SELECT * FROM Details WHERE [Transaction] = 1");
  // Stops the test here if nothing was saved, as the field reads below need a current row. The
  // number 1 in the query holds because the ledger had no transactions before.
  ASSERT_FALSE(header->EOF());
  EXPECT_EQ(header->field("Name").toString(), "Acme Feed");
  EXPECT_DOUBLE_EQ(header->field("Amount").toDouble(), 100.0);
  auto lines = books()->openRecordset(
      "SELECT * FROM Records WHERE [Transaction] = 1 AND ShowMe = True ORDER BY Line");
  std::vector<double> amounts;
  for (; !lines->EOF(); lines->MoveNext()) amounts.push_back(lines->field("Amount").toDouble());
  EXPECT_EQ(amounts, (std::vector<double>{10, 40, 50}));
  // The next Add starts with an empty picker and grid.
  EXPECT_TRUE(state().TransactionAddMode);
  EXPECT_TRUE(screen().LinesVendor.isEmpty());
  // Saving leaves the screen in add mode, ready for another entry, so a cancel is still needed to
  // end it.
  screen().cancelButton->click();
}

TEST_F(TransactionsVendorTest, AmountChangeResplitsThePercentLines) {
  addPurchase();
  // Typed before the vendor is chosen, so that the vendor's default of 100 has an amount to
  // compete with.
  screen().amountBox->setText(QStringLiteral("80"));
  screen().vendorCombo->setEditText(QStringLiteral("Acme Feed"));
  // A header amount already typed stays.
  EXPECT_EQ(screen().amountBox->text(), QStringLiteral("80.00"));
  // For 80: 10 fixed, 40 percent is 32, and 80 - 10 - 32 leaves 38.
  EXPECT_EQ(gridRows(), (std::vector<std::string>{"Farm|10.00|0|No", "Farm|32.00|40|No",
                                                  "Farm|38.00|0|Yes", "|0.00||"}));
  leaveAmount(QStringLiteral("200"));
  // For 200: the fixed line stays 10, 40 percent is 80, and the balance line takes 110.
  EXPECT_EQ(gridRows(), (std::vector<std::string>{"Farm|10.00|0|No", "Farm|80.00|40|No",
                                                  "Farm|110.00|0|Yes", "|0.00||"}));
  EXPECT_EQ(screen().toBalanceBox->text(), QStringLiteral("0.00"));
  // Once the user works on the grid, the lines no longer follow the amount.
  screen().distributionGrid->setCell(1, 6);
  emit screen().distributionGrid->Click();
  leaveAmount(QStringLiteral("300"));
  // The lines still add up to 200, so raising the header to 300 leaves 100 to balance.
  EXPECT_EQ(screen().distributionGrid->TextMatrix(2, 6), QStringLiteral("80.00"));
  EXPECT_EQ(screen().toBalanceBox->text(), QStringLiteral("100.00"));
  screen().cancelButton->click();
}

TEST_F(TransactionsVendorTest, EditingKeepsTheAmountAndLines) {
  addPurchase();
  screen().vendorCombo->setEditText(QStringLiteral("Acme Feed"));
  screen().updateButton->click();
  // Ends the add mode that follows the save; only then is the stored purchase opened for editing.
  screen().cancelButton->click();
  screen().editButton->click();
  ASSERT_TRUE(state().TransactionEditMode);
  screen().vendorCombo->setEditText(QStringLiteral("beta"));
  EXPECT_EQ(screen().nameBox->text(), QStringLiteral("beta Seed"));
  // With no city, state or zip the line is wholly empty, without a stray comma. A vendor with just
  // a city does get one, as the New Mill test shows.
  EXPECT_EQ(screen().cityStateZipBox->text(), QString());
  EXPECT_EQ(screen().amountBox->text().trimmed(), QStringLiteral("100.00"));
  // The second vendor has neither a default amount nor filled template lines, so a header or grid
  // refilled from it would show here.
  EXPECT_EQ(screen().distributionGrid->TextMatrix(1, 6), QStringLiteral("10.00"));
  EXPECT_EQ(screen().toBalanceBox->text(), QStringLiteral("0.00"));
  screen().cancelButton->click();
}

TEST_F(TransactionsVendorTest, VendorAddedOnTheSetupsScreenComesBackIntoTheHeader) {
  addPurchase();
  screen().vendorCombo->setEditText(QStringLiteral(" ADD NEW VENDOR"));
  auto* setups = qv::forms::Screens::find<TranSetups>();
  // Choosing the entry must itself have brought up the vendor screen; find gives a pointer that
  // can be null, hence the check before it is used.
  ASSERT_NE(setups, nullptr);
  EXPECT_FALSE(screen().isVisible());
  EXPECT_TRUE(setups->isVisible());
  EXPECT_EQ(setups->tabStrip->Tab(), 0);
  EXPECT_TRUE(setups->AddVendorMode);
  EXPECT_TRUE(setups->vendorNameBox->isEnabled());

  setups->vendorNameBox->setText(QStringLiteral("New Mill"));
  setups->cityBox->setText(QStringLiteral("Boone"));
  setups->defaultAmountBox->setText(QStringLiteral("25"));
  // Three rows: the headings, the one line filled below, and an empty row after it.
  setups->vendorGrid->setRows(3);
  // Columns: entity, account, enterprise, group, amount, percent, balance, side.
  const QString line[] = {"Farm", kExpense, " ", " ", "0.00", "0.00", "Yes", "DB"};
  for (int c = 0; c < 8; ++c) setups->vendorGrid->setTextMatrix(1, c, line[c]);
  setups->vendorUpdateButton->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
  // The save filled the header of the purchase being added and refilled the picker.
  EXPECT_EQ(screen().nameBox->text(), QStringLiteral("New Mill"));
  EXPECT_EQ(screen().amountBox->text(), QStringLiteral("25.00"));
  EXPECT_TRUE(entries(screen().vendorCombo).contains(QStringLiteral("New Mill")));

  setups->vendorReturnButton->click();
  EXPECT_TRUE(screen().isVisible());
  EXPECT_FALSE(setups->isVisible());
  EXPECT_EQ(screen().tabStrip->Tab(), tabIndex(Tab::Purchases));
  EXPECT_EQ(screen().vendorCombo->currentText(), QStringLiteral("New Mill"));
  EXPECT_EQ(screen().vendorKeyBox->text(), QStringLiteral("New Mill"));
  EXPECT_EQ(screen().nameBox->text(), QStringLiteral("New Mill"));
  // Same layout as "Ames, IA  50010": the comma and space, nothing for the state, then the two
  // spaces before an absent zip, which makes three spaces after the comma.
  EXPECT_EQ(screen().cityStateZipBox->text(), QStringLiteral("Boone,   "));
  // The single line is the balance line, so it takes the whole default amount of 25.
  EXPECT_EQ(gridRows(), (std::vector<std::string>{"Farm|25.00|0|Yes", "|0.00||"}));
  EXPECT_EQ(screen().toBalanceBox->text(), QStringLiteral("0.00"));
  screen().cancelButton->click();
}

TEST_F(TransactionsVendorTest, DeletingTheVendorDropsItsUnsavedLines) {
  addPurchase();
  screen().vendorCombo->setEditText(QStringLiteral("Acme Feed"));
  ASSERT_EQ(gridRows(), kAcmeLinesOf100);
  // A line of the user's own stays.
  auto* g = screen().distributionGrid;
  // Row 4 is the empty row below the vendor's three lines, so this entry belongs to the user and
  // not to the template.
  g->setTextMatrix(4, 0, QStringLiteral("Assets"));
  g->setTextMatrix(4, 1, QStringLiteral("Inventory Adjustments"));
  g->setTextMatrix(4, 6, QStringLiteral("5.00"));

  auto& setups = qv::forms::Screens::get<TranSetups>();
  // Emptying the box first makes the next text a real change even if the box already held this
  // name, so the vendor is loaded before Delete is pressed.
  setups.vendorKeyBox->setText(QString());
  setups.vendorKeyBox->setText(QStringLiteral("Acme Feed"));
  ASSERT_EQ(setups.vendorIndexBox->text(), QStringLiteral("Acme Feed"));
  setups.vendorDeleteButton->click();
  EXPECT_EQ(books()
                ->openRecordset("SELECT Count(*) AS n FROM VendorDescription WHERE vIndex = ?",
                                {Value(std::string("Acme Feed"))})
                ->field("n")
                .toInt(),
            0);
  // The three template lines go and the user's line moves up to row 1, its percent and balance
  // mark still blank.
  EXPECT_EQ(gridRows(), (std::vector<std::string>{"Assets|5.00||", "|||"}));
  EXPECT_TRUE(screen().LinesVendor.isEmpty());
  // The header amount stays at 100, and the remaining line covers 5 of it.
  EXPECT_EQ(screen().toBalanceBox->text(), QStringLiteral("95.00"));
  EXPECT_EQ(entries(screen().vendorCombo), (QStringList{" ", " ADD NEW VENDOR", "beta Seed"}));
  screen().cancelButton->click();
}

TEST_F(TransactionsVendorTest, PickerIsFilledFromATidiedVendorFile) {
  // A key with a number sign, a point-of-sale vendor and a row without a name.
  const char* sql = "INSERT INTO VendorDescription (vIndex, VName, vType) VALUES (?, ?, ?)";
  // These rows are inserted directly, not through saveNewVendor, so the odd key and the nameless
  // row reach the table as they are and it is opening the screen that has to deal with them.
  books()->execute(
      sql, {Value(std::string("Farm #2")), Value(std::string("Farm #2")), Value(std::string(" "))});
  books()->execute(sql, {Value(std::string("Till")), Value(std::string("Till")),
                         Value(std::string("POS Vendor"))});
  books()->execute(sql,
                   {Value(std::string(" ")), Value(std::string(" ")), Value(std::string(" "))});
  screen().showForm();
  // The number sign has become a slash, and the point-of-sale vendor is not offered.
  EXPECT_EQ(entries(screen().vendorCombo),
            (QStringList{" ", " ADD NEW VENDOR", "Acme Feed", "beta Seed", "Farm /2"}));
  auto& setups = qv::forms::Screens::get<TranSetups>();
  EXPECT_EQ(setups.vendorCombo->ListCount(), 3);
  // Five rows were stored and four remain: the nameless one is removed, while Till stays in the
  // table though the picker leaves it out.
  EXPECT_EQ(
      books()->openRecordset("SELECT Count(*) AS n FROM VendorDescription")->field("n").toInt(), 4);
  // The arrow keys leave the picker instead of walking its list.
  addPurchase();
  screen().vendorCombo->setEditText(QStringLiteral(" "));
  // From the blank entry, a step down the list would land on " ADD NEW VENDOR", which opens
  // another screen; the unchanged text shows that no step was taken.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(screen().vendorCombo, &down);
  EXPECT_EQ(screen().vendorCombo->currentText(), QStringLiteral(" "));
  EXPECT_EQ(screen().nameBox->text(), QStringLiteral(" "));
  screen().cancelButton->click();
}

// The picker lists names as the vendors screen does: an accented letter beside its plain one,
// not after Z; and a chosen name is shown from its first letter, the box as wide as its
// longest name.
TEST_F(TransactionsVendorTest, PickerListsNamesAsTheyAreReadAndShowsThemWhole) {
  const QString emile = QString::fromUtf8("Émile Grain & Fertilizer Co-op");
  for (const QString& name :
       {QStringLiteral("Zeller Trucking"), emile, QStringLiteral("Evans Hardware")}) {
    VendorRecord v;
    v.VName = name;
    v.vType = QStringLiteral(" ");
    ASSERT_TRUE(saveNewVendor(*books(), v, {{}}).saved()) << name.toStdString();
  }
  screen().showForm();
  qv::test::showOnDisplay(screen());
  EXPECT_EQ(entries(screen().vendorCombo),
            (QStringList{" ", " ADD NEW VENDOR", "Acme Feed", "beta Seed", emile, "Evans Hardware",
                         "Zeller Trucking"}));
  // The Setup screen's picker reads alike.
  auto& setups = qv::forms::Screens::get<TranSetups>();
  QStringList setupNames;
  for (int i = 0; i < setups.vendorCombo->ListCount(); ++i)
    setupNames << setups.vendorCombo->List(i);
  // The accented name must stand directly before Evans Hardware, not merely somewhere ahead of it.
  EXPECT_EQ(setupNames.indexOf(emile) + 1, setupNames.indexOf(QStringLiteral("Evans Hardware")));
  addPurchase();
  QComboBox* picker = screen().vendorCombo;
  const int row = picker->findText(emile);
  ASSERT_GE(row, 0);
  // In Qt, setting the index from code does not emit activated, so the signal is emitted by hand
  // to stand for a user's choice.
  picker->setCurrentIndex(row);
  emit picker->activated(row);
  EXPECT_EQ(screen().nameBox->text(), emile);
  ASSERT_NE(picker->lineEdit(), nullptr);
  // A cursor at position 0 keeps the start of a long name in view; the width check then makes sure
  // that the rest fits as well.
  EXPECT_EQ(picker->lineEdit()->cursorPosition(), 0);
  EXPECT_GE(picker->lineEdit()->width(),
            picker->lineEdit()->fontMetrics().horizontalAdvance(emile));
  screen().cancelButton->click();
}

TEST_F(TransactionsVendorTest, ReturnWhileEditingAppliesTheVendorAgain) {
  addPurchase();
  screen().vendorCombo->setEditText(QStringLiteral("Acme Feed"));
  screen().updateButton->click();
  screen().cancelButton->click();
  screen().editButton->click();
  ASSERT_TRUE(state().TransactionEditMode);
  screen().vendorCombo->setEditText(QStringLiteral("Acme Feed"));
  // A name that differs from the vendor's makes the refill visible; without it the check below
  // would pass even if Return did nothing.
  screen().nameBox->setText(QStringLiteral("Someone Else"));
  auto& setups = qv::forms::Screens::get<TranSetups>();
  setups.vendorCombo->setText(QStringLiteral("Acme Feed"));
  setups.vendorReturnButton->click();
  // The key box was emptied first, so the same vendor filled the header again.
  EXPECT_EQ(screen().vendorKeyBox->text(), QStringLiteral("Acme Feed"));
  EXPECT_EQ(screen().nameBox->text(), QStringLiteral("Acme Feed"));
  EXPECT_EQ(screen().amountBox->text().trimmed(), QStringLiteral("100.00"));
  screen().cancelButton->click();
}

TEST_F(TransactionsVendorTest, BarterTakesNoAmountFromTheVendor) {
  screen().showForm();
  screen().tabStrip->setTab(Tab::Barter);
  screen().addButton->click();
  ASSERT_TRUE(state().TransactionAddMode);
  screen().vendorCombo->setEditText(QStringLiteral("Acme"));
  // The vendor's default is 100, so 0.00 shows that it was held back, while the name is still
  // filled in.
  EXPECT_EQ(screen().amountBox->text(), QStringLiteral("0.00"));
  EXPECT_EQ(screen().nameBox->text(), QStringLiteral("Acme Feed"));
  screen().cancelButton->click();
}

}  // namespace
}  // namespace qv::ledger
