// The entry, journal, deposit and reconciliation screens on displays of 1600 x 1200 and
// 1280 x 1024: no text is cut while room sits empty beside it, and nothing moves when a list or
// a panel appears.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>
#include <functional>

#include "ledger/screens/BankDeposits.h"
#include "ledger/screens/DBandCR.h"
#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/Reconciliation.h"
#include "ledger/screens/Transactions.h"
#include "ledger_screens/EmptyLedgerTest.h"
#include "platform/db/Database.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/TextRoom.h"
#include "shell/ProgramState.h"
#include "support/qt/LayoutCheck.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::ledger::screen_room {
namespace {

using namespace qv::test;
using qv::db::Value;
using qv::forms::Screens;

// The same name goes into the Group row, the purchase and the reconciliation screen's account box,
// so the three agree.
const QString BankAccount = QStringLiteral("First National Checking");

// Puts a bank account and two cash lines into the books, so that the grids have text which could
// be cut.
class LedgerScreenRoomTest : public EmptyLedgerTest {
 protected:
  void SetUp() override {
    EmptyLedgerTest::SetUp();
    auto db = books();
    // Group is a reserved word in SQL, so the table and the column of that name stand in brackets.
    db->execute(
        "Insert Into [Group] (Entity, Account, [Group], Unit) Values ('Cash', 'Cash', ?, ' ')",
        {Value(BankAccount.toStdString())});
    // A purchase of 10 paid from the bank account: it is a credit to cash, so the adjustment is
    // -10. It is not yet reconciled.
    db->execute(
        "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, "
        "Account, Enterprise, [Group], Indicator, DRorCR, Adjustment, Reconciled) VALUES (7, "
        "'Purchases', #3/1/2026#, '101', 'Feed Store', 10, 'Cash', 'Cash', ' ', ?, 'DB', 'CR', "
        "-10, False)",
        {Value(BankAccount.toStdString())});
    // A receipt of 100 held in "Undistributed Cash": a debit to cash, so the adjustment is +100.
    // Deposited is False, so the money has not gone to the bank yet.
    db->execute(
        "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, "
        "Account, Enterprise, [Group], Indicator, DRorCR, Adjustment, Reconciled, Deposited) "
        "VALUES (8, 'Receipts', #3/2/2026#, 'R', 'Smith', 100, 'Cash', 'Cash', ' ', "
        "'Undistributed Cash', 'DB', 'DB', 100, True, False)");
  }
  // Closes every screen and starts the program's state afresh, as for a new run.
  static void closeScreens() {
    // The loops below open screens many times within one test, where SetUp and TearDown run only
    // once, so each round has to clean up for itself.
    Screens::reset();
    qv::shell::resetState();
  }
};

// Every case is opened afresh on every display. cutTextsIn gives back an empty string when no text
// is cut in the controls named, so a failure prints what was found.
TEST_F(LedgerScreenRoomTest, NoTextIsCutWhileRoomSitsEmpty) {
  struct Case {
    const char* what;
    // The window belongs to the Screens registry; the reference is good until closeScreens runs.
    std::function<QWidget&()> open;
    // Qt object names, which differ from the members' names: "Grid1" is what the code calls
    // distributionGrid or linesGrid.
    QStringList controls;
  };
  const std::vector<Case> cases = {
      {"the line grid of a purchase",
       [] {
         auto& t = openOnDisplay<Transactions>();
         t.tabStrip->setTab(Tab::Purchases);
         t.addButton->click();
         settle();
         // A lambda with no stated return type drops references, and a QWidget cannot be copied.
         // std::ref keeps the reference, and naming QWidget turns the screen into the base type
         // that open returns.
         return std::ref<QWidget>(t);
       },
       {QStringLiteral("Grid1")}},
      {"the journal's lines and their D and C",
       [] {
         // Choosing tab 5 of Transactions makes the journal available, so this must come before
         // find, whose result is used without a check.
         openOnDisplay<Transactions>().tabStrip->setTab(5);
         auto* journal = Screens::find<DBandCR>();
         showOnDisplay(*journal);
         return std::ref<QWidget>(*journal);
       },
       {QStringLiteral("Grid1")}},
      {"the deposits made, CashReceived in sight",
       [] { return std::ref<QWidget>(openOnDisplay<BankDeposits>()); },
       {QStringLiteral("DBGrid1")}},
      {"the bank account of a new statement",
       [] {
         auto& rec = openOnDisplay<Reconciliation>();
         rec.newStatementButton->click();
         rec.accountCombo->setText(BankAccount);
         settle();
         return std::ref<QWidget>(rec);
       },
       {QStringLiteral("Combo1")}},
  };
  for (const DisplaySize& display : kDisplays) {
    for (const Case& c : cases) {
      // The display has to be in force before the screen is opened. It lasts to the end of the
      // loop body, so closeScreens runs while it still holds.
      ScopedDisplay on(display.width, display.height);
      QWidget& window = c.open();
      keepPicture(window, c.what, display);
      EXPECT_EQ(cutTextsIn(window, c.controls), "") << c.what << " at " << displayName(display);
      closeScreens();
    }
  }
}

// The comment of a line is typed in an editor as wide as its column, which holds its heading.
TEST_F(LedgerScreenRoomTest, TheCommentEditorHasTheCommentColumnsRoom) {
  for (const DisplaySize& display : kDisplays) {
    ScopedDisplay on(display.width, display.height);
    auto& t = openOnDisplay<Transactions>();
    t.tabStrip->setTab(Tab::Purchases);
    t.addButton->click();
    t.distributionGrid->setCell(1, 10);
    emit t.distributionGrid->Click();
    ASSERT_FALSE(t.commentEditor->isHidden());
    // The cells are drawn by the table inside the grid, so the text is measured with that table's
    // font.
    const QFontMetrics metrics(t.distributionGrid->table()->font());
    EXPECT_GE(t.commentEditor->width(),
              metrics.horizontalAdvance(QStringLiteral("Comment")) + qv::forms::kCellMargins)
        << displayName(display);
    // A comment of a dozen letters is seen whole: the column is no scrap at the grid's end.
    EXPECT_GE(t.commentEditor->width(), 12 * metrics.averageCharWidth()) << displayName(display);
    closeScreens();
  }
}

// Each case opens a screen and runs its changes one after another. movedBy looks at the watched
// widgets around each change and gives back an empty string when none has moved.
TEST_F(LedgerScreenRoomTest, NothingMovesWhenAListOrAPanelAppears) {
  struct Case {
    const char* what;
    std::function<QWidget&()> open;
    std::function<std::vector<const QWidget*>(QWidget&)> watched;
    // Run in order on the same window, so each change starts from the state the last one left.
    std::vector<std::function<void(QWidget&)>> changes;
  };
  const std::vector<Case> cases = {
      {"the buttons of Transactions when Add hides the list of transactions",
       [] {
         auto& t = openOnDisplay<Transactions>();
         t.tabStrip->setTab(Tab::Purchases);
         return std::ref<QWidget>(t);
       },
       [](QWidget& w) {
         // The cast holds because a case's functions are only given the window that its own open
         // returned.
         auto& t = static_cast<Transactions&>(w);
         return std::vector<const QWidget*>{t.addButton, t.updateButton, t.exitButton,
                                            t.distributionGrid};
       },
       {[](QWidget& w) {
         auto& t = static_cast<Transactions&>(w);
         t.addButton->click();
         // Shows that the change took place. If the list were still in sight, buttons that had not
         // moved would prove nothing.
         EXPECT_TRUE(t.browseGrid->isHidden());
       }}},
      {"the statement panel whatever its caption",
       [] {
         auto& rec = openOnDisplay<Reconciliation>();
         rec.newStatementButton->click();
         return std::ref<QWidget>(rec);
       },
       [](QWidget& w) {
         auto& rec = static_cast<Reconciliation&>(w);
         return std::vector<const QWidget*>{rec.statementFrame, rec.accountCombo};
       },
       {[](QWidget& w) {
          auto& rec = static_cast<Reconciliation&>(w);
          // The screen was opened with a new statement under way, which is cancelled before the
          // old one is asked for.
          rec.cancelButton->click();
          rec.oldStatementButton->click();
          EXPECT_EQ(rec.statementFrame->title(), QStringLiteral("Old Statement"));
        },
        [](QWidget& w) {
          auto& rec = static_cast<Reconciliation&>(w);
          // The old statement from the change before is still open here, so it is cancelled first.
          rec.cancelButton->click();
          rec.reportButton->click();
          EXPECT_TRUE(rec.unclearedFrame->isHidden());
        }}},
  };
  for (const DisplaySize& display : kDisplays) {
    for (const Case& c : cases) {
      ScopedDisplay on(display.width, display.height);
      QWidget& window = c.open();
      settle();
      for (const auto& change : c.changes)
        EXPECT_EQ(movedBy(window, c.watched(window), [&] { change(window); }), "")
            << c.what << " at " << displayName(display);
      // Taken after the changes, so the picture shows the last state and not the opening one.
      keepPicture(window, c.what, display);
      closeScreens();
    }
  }
}

}  // namespace
}  // namespace qv::ledger::screen_room
