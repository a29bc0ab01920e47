// A new record starts clean on the ledger's other entry screens: the journal, the deposits, the
// vendors, the groups and the capital pages. A new record after one was stored or cancelled
// shows what the first new one showed, but for what carries over by design.

#include <gtest/gtest.h>

#include <QPushButton>
#include <functional>

#include "ledger/screens/BankDeposits.h"
#include "ledger/screens/CapitalPurchases.h"
#include "ledger/screens/DBandCR.h"
#include "ledger/screens/TranSetups.h"
#include "ledger/screens/Transactions.h"
#include "ledger_screens/EmptyLedgerTest.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ScriptedPrompter.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/ProgramState.h"
#include "support/qt/NewRecordBoxes.h"

namespace qv::ledger {
namespace {

using qv::forms::Screens;
using qv::test::carriedOver;
using qv::test::newRecordBoxes;

// One screen's new record: how it is opened, started, typed into and ended (stored or left),
// and what carries over to the next by design. An ending that starts the next record itself
// says so.
struct NewRecordCase {
  const char* name;
  // The case's steps are callbacks because the table of cases is built when the suite is
  // registered, before any fixture has run; each callback looks its screen up at the moment it is
  // called.
  std::function<QWidget&()> open;
  std::function<void()> startNew;
  std::function<void()> fill;
  std::function<void()> end;
  // When true, the test does not call startNew a second time and compares the boxes just as end
  // left them, as after storing a vendor or a group.
  bool endStartsNext;
  // Names of the boxes allowed to differ from the first new record. A cancelled journal entry
  // lists only tDate, a stored one tTrans as well, because its number moves on.
  QStringList carryOvers;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NewRecordCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const NewRecordCase& c, std::ostream* os) { *os << c.name; }

// The position in the list is the column, counted from 0, so a blank cell has to be given as " "
// to keep the later ones in place. Columns past the end of the list are left alone.
void fillGrid(qv::forms::FlexGrid* grid, int row, const QStringList& cells) {
  for (int c = 0; c < cells.size(); ++c) grid->setTextMatrix(row, c, cells[c]);
}

DBandCR& journal() {
  auto& t = Screens::get<Transactions>();
  // Each step of a journal case comes through here, so the screen is shown and its tab set only
  // while no journal exists; later calls return the same one with its entry untouched.
  if (!Screens::find<DBandCR>()) {
    t.showForm();
    t.tabStrip->setTab(Tab::DebitsAndCredits);
  }
  // Relies on the tab switch above having created the journal, as the pointer is dereferenced
  // directly.
  return *Screens::find<DBandCR>();
}
BankDeposits& deposits() {
  auto& d = Screens::get<BankDeposits>();
  // Runs at every call, so also while an entry is open, between the typing and the click that ends
  // it.
  d.showForm();
  return d;
}
// Unlike the other accessors this neither shows the screen nor picks a tab; the group cases choose
// theirs in open.
TranSetups& setups() { return Screens::get<TranSetups>(); }
CapitalPurchases& capital() {
  auto& c = Screens::get<CapitalPurchases>();
  c.showForm();
  return c;
}

void fillJournal() {
  auto& j = journal();
  j.dateBox->setText(QStringLiteral("03, 13, 2026"));
  j.nameBox->setText(QStringLiteral("a name typed"));
  // Both lines carry 25.00 in column 6, but the first has its X in column 7 and the second in
  // column 8, so the two sides of the entry are equal.
  fillGrid(j.linesGrid, 1, {"Farm", "Cost Resale Crops/Exp Now", " ", " ", "1.00", "0.00", "25.00", "X", " "});
  fillGrid(j.linesGrid, 2, {"Partnership", "Shares", " ", " ", "1.00", "0.00", "25.00", " ", "X"});
}
void fillDeposit() {
  auto& d = deposits();
  d.dateBox->setText(QStringLiteral("03, 13, 2026"));
  d.referenceBox->setText(QStringLiteral("a reference typed"));
  d.accountCombo->setText(QStringLiteral("Checking"));
  d.cashDepositedBox->setText(QStringLiteral("40"));
  d.cashReceivedBox->setText(QStringLiteral("10"));
}
void fillVendor() {
  auto& s = setups();
  // Each box gets its own object name plus " typed", so text left over in the next record tells
  // which box it was typed into.
  for (qv::forms::TextBox* b :
       {s.vendorNameBox, s.vendorExtensionBox, s.address1Box, s.address2Box, s.cityBox, s.stateBox,
        s.zipBox, s.federalIdBox, s.phone1Box, s.phone2Box, s.faxBox, s.memoBox})
    b->setText(b->objectName() + QStringLiteral(" typed"));
  s.defaultAmountBox->setText(QStringLiteral("100"));
  fillGrid(s.vendorGrid, 1,
           {"Farm", "Cost Resale Crops/Exp Now", " ", " ", "0.00", "0.00", "Yes", "DB"});
}
void fillGroup() {
  auto& s = setups();
  s.groupEntityBox->setText(QStringLiteral("Cash"));
  s.groupAccountBox->setText(QStringLiteral("Cash"));
  s.groupNameBox->setText(QStringLiteral("Savings"));
  s.groupUnitBox->setText(QStringLiteral("EA"));
}
void fillCapital() {
  auto& c = capital();
  for (qv::forms::TextBox* b :
       {c.nameBox, c.address1Box, c.address2Box, c.cityStateZipBox, c.checkNumberBox})
    b->setText(b->objectName() + QStringLiteral(" typed"));
  c.dateBox->setText(QStringLiteral("03, 13, 2026"));
  c.amountBox->setText(QStringLiteral("25.00"));
  c.noteBox->setText(QStringLiteral("a note typed"));
}

// The parameter comes in through WithParamInterface because EmptyLedgerTest already brings the
// GoogleTest base class; TestWithParam would add a second one.
class NewRecordScreensTest : public EmptyLedgerTest,
                             public ::testing::WithParamInterface<NewRecordCase> {
 protected:
  void SetUp() override {
    EmptyLedgerTest::SetUp();
    // The vendors and groups screen works on the books the transaction screen names.
    qv::shell::state().CompanyWork = QString::fromStdString(file("Sample Farm/CompanyDefault.MDB"));
  }
};

TEST_P(NewRecordScreensTest, TheNextNewRecordShowsWhatTheFirstShowed) {
  const NewRecordCase& c = GetParam();
  // The reference is read again after the ending, so storing or cancelling must leave this same
  // window alive.
  QWidget& window = c.open();
  c.startNew();
  // Taken before anything is typed: a typed value that stays, such as the journal's date,
  // therefore differs from it and must be listed in carryOvers.
  const qv::test::BoxTexts first = newRecordBoxes(window);
  c.fill();
  c.end();
  if (!c.endStartsNext) c.startNew();
  // Comparing joined text with "" makes a failure print the differences themselves, followed by
  // the messages the prompter collected, which can show why an ending was refused.
  EXPECT_EQ(carriedOver(first, newRecordBoxes(window), c.carryOvers).join('\n').toStdString(), "")
      << prompter_.texts().join(QLatin1Char('\n')).toStdString();
}

// Case names become part of the test names, so they must be unique and hold only letters, digits
// or underscores. The open lambdas spell out QWidget& because a deduced return type would drop the
// reference and try to copy the screen.
INSTANTIATE_TEST_SUITE_P(
    LedgerScreens, NewRecordScreensTest,
    ::testing::Values(
        // The journal's date box keeps its date; the number is the next one.
        NewRecordCase{"JournalCancelled",
                      []() -> QWidget& { return journal(); },
                      [] { journal().addButton->click(); },
                      fillJournal,
                      [] { journal().cancelButton->click(); },
                      false,
                      {"tDate"}},
        NewRecordCase{"JournalStored",
                      []() -> QWidget& { return journal(); },
                      [] { journal().addButton->click(); },
                      [] {
                        fillJournal();
                        // The cells were written straight into the grid, so this case calls
                        // JournalTotals itself before Update is clicked; the cancelled case goes
                        // without it.
                        journal().JournalTotals();
                      },
                      [] { journal().updateButton->click(); },
                      false,
                      {"tDate", "tTrans"}},
        // A deposit keeps the date and the bank account for the next; its reference is the
        // next number.
        NewRecordCase{"DepositCancelled",
                      []() -> QWidget& { return deposits(); },
                      [] { deposits().addButton->click(); },
                      fillDeposit,
                      [] { deposits().cancelButton->click(); },
                      false,
                      {"Text1", "Combo1"}},
        NewRecordCase{"DepositStored",
                      []() -> QWidget& { return deposits(); },
                      [] { deposits().addButton->click(); },
                      fillDeposit,
                      [] { deposits().updateButton->click(); },
                      false,
                      {"Text1", "Combo1", "Text6"}},
        NewRecordCase{"VendorStored",
                      []() -> QWidget& { return setups(); },
                      [] { setups().vendorAddButton->click(); },
                      fillVendor,
                      [] { setups().vendorUpdateButton->click(); },
                      true,
                      {"ComboVendor"}},
        NewRecordCase{"VendorCancelled",
                      []() -> QWidget& { return setups(); },
                      [] { setups().vendorAddButton->click(); },
                      fillVendor,
                      [] { setups().vendorCancelButton->click(); },
                      false,
                      {}},
        NewRecordCase{"GroupStored",
                      []() -> QWidget& {
                        // Chosen once, before the first snapshot; setups() never changes the tab,
                        // so the later steps stay on the groups.
                        setups().tabStrip->setTab(SetupTab::Groups);
                        return setups();
                      },
                      [] { setups().groupAddButton->click(); },
                      fillGroup,
                      [] { setups().groupUpdateButton->click(); },
                      true,
                      {}},
        NewRecordCase{"GroupCancelled",
                      []() -> QWidget& {
                        // Same tab as for the stored group, but Cancel does not begin another
                        // record, so the test clicks Add again before comparing.
                        setups().tabStrip->setTab(SetupTab::Groups);
                        return setups();
                      },
                      [] { setups().groupAddButton->click(); },
                      fillGroup,
                      [] { setups().groupCancelButton->click(); },
                      false,
                      {}},
        // The capital pages keep the date, the cash account and the choice of purchase or sale.
        NewRecordCase{"CapitalCancelled",
                      []() -> QWidget& { return capital(); },
                      [] { capital().addButtons[0]->click(); },
                      fillCapital,
                      [] { capital().cancelButtons[0]->click(); },
                      false,
                      {"Text1"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::ledger
