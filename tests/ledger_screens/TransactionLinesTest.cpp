// The distribution lines of the Transactions screen as a user works them: the cells' figures,
// the pick lists of a line, the editor's keys and the balance proposed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include "ledger/GridLayout.h"
#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/TranSetups.h"
#include "ledger/screens/Transactions.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Desktop.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"
#include "support/DatabaseTestSupport.h"
#include "support/FaultLoop.h"
#include "support/shell/ShellProgramFolder.h"

#include "ledger_screens/TransactionsScreenTest.h"
#include "support/qt/Keys.h"
#include "support/qt/Wait.h"

namespace qv::ledger {
namespace {

using qv::forms::Answer;
using qv::shell::state;

// Each figure cell of a line reads by the typed-amount rule, as a user meets it: what it refuses
// is told once, when the cell is left (by Enter, an arrow, Tab or a click elsewhere), naming
// the line and the column, and stays as typed; Update refuses it and posts nothing. A figure
// is read whole.
TEST_F(TransactionsScreenTest, ALineCellNamesWhatIsNoAmountWhenItIsLeft) {
  screen().showForm();
  screen().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&screen(), qv::test::kWaitLimitMs));
  auto* grid = control<qv::forms::FlexGrid>("Grid1");
  const QString notAnAmount = QStringLiteral("\" is not an amount.");
  const QString tooLarge =
      QStringLiteral("The number you entered is too large to be kept to the cent.");
  enum class Leave { Enter, Down, Up, Tab, Click };
  const struct {
    int col;
    const char* typed;
    Leave leave;
    const char* shown;
    QString told;     // empty: nothing told, and the receipt is posted
    const char* sql;  // the posted line, when posted
  } cases[] = {
      {4, "abc", Leave::Enter, "abc", QStringLiteral("Line 1 Units: \"abc") + notAnAmount},
      {5, "12abc", Leave::Tab, "12abc", QStringLiteral("Line 1 Weights: \"12abc") + notAnAmount},
      {6, "100000000000000000000", Leave::Click, "100000000000000000000",
       QStringLiteral("Line 1 Amount: ") + tooLarge},
      {6, "abc", Leave::Down, "abc", QStringLiteral("Line 1 Amount: \"abc") + notAnAmount},
      {6, "NaN", Leave::Up, "NaN", QStringLiteral("Line 1 Amount: \"NaN") + notAnAmount},
      // No exponent, and thousands commas only in groups of three: "1,5" is a decimal comma.
      {6, "1e3", Leave::Tab, "1e3", QStringLiteral("Line 1 Amount: \"1e3") + notAnAmount},
      {4, "1,5", Leave::Enter, "1,5", QStringLiteral("Line 1 Units: \"1,5") + notAnAmount},
      {4,
       "12,345.67",
       Leave::Enter,
       "12345.67",
       {},
       "SELECT * FROM Records WHERE Units = 12345.67"},
      {6,
       "$5",
       Leave::Up,
       "5.00",
       {},
       "SELECT * FROM Records WHERE [Transaction] = 2 AND Amount = 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const long posted = count("SELECT * FROM Details");
    screen().tabStrip->setTab(Tab::Receipts);
    click("RAdd");
    type("Text1", QStringLiteral("3/4/2026"));
    type("TextpAmount", QStringLiteral("5.00"));
    type("TextpName", QStringLiteral("Smith"));
    setLine(1, QStringLiteral("Partnership"), QStringLiteral("Shares"), QStringLiteral("5.00"));
    clickCell(1, c.col);
    auto* editor = c.col == 4   ? screen().unitsEditor
                   : c.col == 5 ? screen().weightsEditor
                                : screen().amountEditor;
    ASSERT_TRUE(editor->hasFocus());
    const qsizetype before = messages().size();
    editor->selectAll();
    QTest::keyClicks(editor, QString::fromLatin1(c.typed));
    EXPECT_EQ(messages().size(), before);  // nothing is told while the cell is typed
    switch (c.leave) {
      case Leave::Enter:
        QTest::keyClick(editor, Qt::Key_Return);
        break;
      case Leave::Down:
        QTest::keyClick(editor, Qt::Key_Down);
        break;
      case Leave::Up:
        QTest::keyClick(editor, Qt::Key_Up);
        break;
      case Leave::Tab:
        QTest::keyClick(editor, Qt::Key_Tab);
        break;
      case Leave::Click:
        QTest::mouseClick(screen().nameBox, Qt::LeftButton);
        break;
    }
    EXPECT_TRUE(editor->isHidden());
    EXPECT_EQ(grid->TextMatrix(1, c.col), QString::fromLatin1(c.shown));
    expectTold(before, c.told);
    // The next cell opens as the key asks, after the message.
    if (c.leave == Leave::Enter) {
      EXPECT_FALSE(screen().weightsEditor->isHidden());
    } else if (c.leave == Leave::Down) {
      EXPECT_FALSE(screen().entityList->isHidden());
    }
    click("RUpdate");
    if (c.told.isEmpty()) {
      EXPECT_EQ(count(c.sql), 1) << messages().join(u'|').toStdString();
      EXPECT_EQ(count("SELECT * FROM Details"), posted + 1);
    } else {
      EXPECT_EQ(messages().last(), c.told + QStringLiteral("\rNothing was posted."));
      EXPECT_EQ(count("SELECT * FROM Details"), posted);
      EXPECT_EQ(count("SELECT * FROM Records"), posted);
      EXPECT_TRUE(state().TransactionAddMode);
      click("RCancel");
    }
  }
}

// "To Balance" reads each line as its box reads it, while it is typed, and sums the cents
// exactly: "1,000.00" is a thousand, and one cent over shows as one cent.
TEST_F(TransactionsScreenTest, ToBalanceReadsTypedLinesWholeAndToTheCent) {
  screen().tabStrip->setTab(Tab::Receipts);
  click("RAdd");
  type("Text1", QStringLiteral("3/4/2026"));
  type("TextpAmount", QStringLiteral("1,840.20"));
  emit screen().amountBox->lostFocus();
  setLine(1, QStringLiteral("Partnership"), QStringLiteral("Shares"), QStringLiteral("0.00"));
  setLine(2, QStringLiteral("Partnership"), QStringLiteral("Shares"), QStringLiteral("840.21"));
  clickCell(1, 6);
  for (auto [typed, toBalance] :
       {std::pair{"1,000.00", "-0.01"}, std::pair{"$999.99", "0.00"}, std::pair{"999.985", "0.00"},
        std::pair{"abc", "999.99"}, std::pair{"1e308", "999.99"}}) {
    screen().amountEditor->setText(QString::fromLatin1(typed));
    EXPECT_EQ(screen().toBalanceBox->text(), QString::fromLatin1(toBalance)) << typed;
  }
  click("RCancel");
}

// A line's amount is read by the same rule; a figure too large to be kept to the cent stays as
// typed and Update refuses it.
TEST_F(TransactionsScreenTest, ALineAmountTakesThousandsCommasAndOneTooLargeIsRefused) {
  screen().tabStrip->setTab(Tab::Receipts);
  click("RAdd");
  type("Text1", QStringLiteral("3/4/2026"));
  type("TextpAmount", QStringLiteral("1,500.00"));
  emit screen().amountBox->lostFocus();
  setLine(1, QStringLiteral("Partnership"), QStringLiteral("Shares"), QStringLiteral(" "));
  const QString huge = QStringLiteral("99999999999999999999");
  for (const QString& typed : {huge, QStringLiteral("$1,500")}) {
    clickCell(1, 6);
    screen().amountEditor->setText(typed);
    emit screen().amountEditor->lostFocus();
  }
  EXPECT_EQ(screen().distributionGrid->TextMatrix(1, 6).trimmed(), QStringLiteral("1500.00"));
  click("RUpdate");
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 1 AND Amount = 1500"), 1)
      << messages().join(u'|').toStdString();

  click("RAdd");
  type("Text1", QStringLiteral("3/4/2026"));
  type("TextpAmount", huge);
  emit screen().amountBox->lostFocus();
  setLine(1, QStringLiteral("Partnership"), QStringLiteral("Shares"), QStringLiteral(" "));
  clickCell(1, 6);
  screen().amountEditor->setText(huge);
  emit screen().amountEditor->lostFocus();
  EXPECT_EQ(screen().distributionGrid->TextMatrix(1, 6).trimmed(), huge);
  click("RUpdate");
  // The refusal names the box.
  EXPECT_EQ(messages().last(),
            QStringLiteral("Amount: The number you entered is too large to be kept to the cent.\r"
                           "Nothing was posted."));
  EXPECT_EQ(count("SELECT * FROM Details"), 1);
  EXPECT_TRUE(state().TransactionAddMode);
  click("RCancel");
}

TEST_F(TransactionsScreenTest, GridLinesArePickedAndTheAmountProposedBalances) {
  screen().tabStrip->setTab(Tab::Receipts);
  click("RAdd");
  type("Text1", QStringLiteral("3/5/2026"));
  type("TextpAmount", QStringLiteral("60.00"));
  clickCell(1, 0);
  EXPECT_FALSE(screen().entityList->isHidden());
  EXPECT_EQ(entries(screen().entityList).mid(0, 2),
            (QStringList{QStringLiteral(" Blank"), QStringLiteral(" Load Lookup")}));
  pick("List1", QStringLiteral("Liabilities"));
  EXPECT_TRUE(screen().entityList->isHidden());
  EXPECT_EQ(screen().distributionGrid->TextMatrix(1, 0), QStringLiteral("Liabilities"));
  clickCell(1, 1);
  const QStringList accounts = entries(screen().accountList);
  EXPECT_TRUE(accounts.contains(QStringLiteral("*******Liabilities*******")));
  // A heading row is no choice.
  pick("List2", QStringLiteral("*******Liabilities*******"));
  EXPECT_FALSE(screen().accountList->isHidden());
  pick("List2", QStringLiteral("Principle Payable - ST"));
  EXPECT_EQ(screen().distributionGrid->TextMatrix(1, 1), QStringLiteral("Principle Payable - ST"));
  EXPECT_EQ(screen().distributionGrid->TextMatrix(1, 9), QStringLiteral("CR"));
  screen().ShowToBalance();
  EXPECT_EQ(screen().toBalanceBox->text(), QStringLiteral("60.00"));
  clickCell(1, 6);
  EXPECT_EQ(screen().distributionGrid->TextMatrix(1, 6).trimmed(), QStringLiteral("60.00"));
  EXPECT_EQ(screen().toBalanceBox->text(), QStringLiteral("0.00"));
  screen().amountEditor->setText(QStringLiteral("45"));
  EXPECT_EQ(screen().toBalanceBox->text(), QStringLiteral("15.00"));
  screen().amountEditor->setText(QStringLiteral("60"));
  click("RUpdate");
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 1 AND Amount = 60"), 1);
  click("RCancel");
}

// A line's comment keeps 10 characters: the box takes no more, so what is typed is what is
// kept, and a pasted text is cut to them.
TEST_F(TransactionsScreenTest, TheCommentBoxStopsAtTheTenCharactersKept) {
  auto* grid = control<qv::forms::FlexGrid>("Grid1");
  screen().tabStrip->setTab(Tab::Receipts);
  click("RAdd");
  setLine(1, QStringLiteral("Partnership"), QStringLiteral("Shares"), QStringLiteral("5"));
  clickCell(1, 10);
  auto* comment = screen().commentEditor;
  ASSERT_FALSE(comment->isHidden());
  comment->clear();
  QTest::keyClicks(comment, QStringLiteral("Fertilizer applied"));
  EXPECT_EQ(comment->text(), QStringLiteral("Fertilizer"));
  EXPECT_EQ(grid->TextMatrix(1, 10), QStringLiteral("Fertilizer"));
  comment->clear();
  comment->insert(QStringLiteral("Seed for the south field"));
  EXPECT_EQ(comment->text(), QStringLiteral("Seed for t"));
  EXPECT_EQ(grid->TextMatrix(1, 10), QStringLiteral("Seed for t"));
}

TEST_F(TransactionsScreenTest, EditorKeysMoveAlongTheLine) {
  auto press = [](QWidget* w, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
  };
  auto* grid = control<qv::forms::FlexGrid>("Grid1");
  screen().tabStrip->setTab(Tab::Receipts);
  click("RAdd");
  type("TextpAmount", QStringLiteral("60.00"));
  setLine(1, QStringLiteral("Partnership"), QStringLiteral("Shares"), QString());
  clickCell(1, 4);
  ASSERT_FALSE(screen().unitsEditor->isHidden());
  screen().unitsEditor->setText(QStringLiteral("3"));
  press(screen().unitsEditor, Qt::Key_Return);  // Units, Enter: Weights
  EXPECT_TRUE(screen().unitsEditor->isHidden());
  EXPECT_FALSE(screen().weightsEditor->isHidden());
  EXPECT_EQ(grid->Col(), 5);
  EXPECT_EQ(grid->TextMatrix(1, 4), QStringLiteral("3.00"));  // the cell left is formatted
  press(screen().weightsEditor, Qt::Key_Down);  // Weights, Down: Amount, proposed to balance
  EXPECT_FALSE(screen().amountEditor->isHidden());
  EXPECT_EQ(screen().amountEditor->text(), QStringLiteral("60.00 "));
  press(screen().amountEditor, Qt::Key_Return);  // Enter in the amount takes it: the comment
  EXPECT_TRUE(screen().amountEditor->isHidden());
  EXPECT_FALSE(screen().commentEditor->isHidden());
  EXPECT_EQ(grid->Col(), 10);
  EXPECT_EQ(grid->TextMatrix(1, 6), QStringLiteral("60.00"));
  clickCell(1, 6);
  EXPECT_FALSE(screen().amountEditor->isHidden());
  press(screen().amountEditor, Qt::Key_Up);  // Amount, Up: Weights of the same line
  EXPECT_FALSE(screen().weightsEditor->isHidden());
  EXPECT_TRUE(screen().amountEditor->isHidden());
  EXPECT_EQ(grid->TextMatrix(1, 6), QStringLiteral("60.00"));
  press(screen().weightsEditor, Qt::Key_Up);  // Weights, Up: Units
  EXPECT_FALSE(screen().unitsEditor->isHidden());
  press(screen().unitsEditor, Qt::Key_Up);  // Units, Up: the group list
  EXPECT_FALSE(screen().groupList->isHidden());
  EXPECT_EQ(grid->Col(), 3);
  clickCell(1, 6);
  press(screen().amountEditor, Qt::Key_Down);  // Amount, Down: the entity list of the next line
  EXPECT_FALSE(screen().entityList->isHidden());
  EXPECT_TRUE(screen().amountEditor->isHidden());
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(grid->Col(), 0);
  EXPECT_GE(grid->Rows(), 4);  // an empty line stays below
  clickCell(1, 10);
  press(screen().commentEditor, Qt::Key_Down);  // the comment keeps its keys
  EXPECT_EQ(grid->Col(), 10);
  EXPECT_EQ(grid->Row(), 1);
}

TEST_F(TransactionsScreenTest, AmountOfALineWithoutAccountMovesUp) {
  auto* grid = control<qv::forms::FlexGrid>("Grid1");
  screen().tabStrip->setTab(Tab::Receipts);
  click("RAdd");
  type("TextpAmount", QStringLiteral("60.00"));
  // Line 1 has no account yet: its entity is asked for.
  clickCell(1, 6);
  EXPECT_FALSE(screen().entityList->isHidden());
  EXPECT_TRUE(screen().amountEditor->isHidden());
  EXPECT_EQ(grid->Col(), 0);
  EXPECT_EQ(grid->Row(), 1);
  // Further down the amount of the line above is entered instead, up to a line with an
  // account.
  setLine(1, QStringLiteral("Partnership"), QStringLiteral("Shares"), QString());
  grid->setRows(5);
  clickCell(3, 6);
  EXPECT_FALSE(screen().amountEditor->isHidden());
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Col(), 6);
  EXPECT_EQ(screen().amountEditor->text(), QStringLiteral("60.00 "));
}

TEST_F(TransactionsScreenTest, PickListsLieOverTheHeaderAndEditorsOverTheirCells) {
  auto* grid = control<qv::forms::FlexGrid>("Grid1");
  // The grid's columns follow its width; the lists' sizes follow the header's height.
  const DistributionGridLayout layout = LayoutDistributionGrid(qv::forms::toTwips(grid->width()));
  // The account column takes from the comment's room what the chart's longest name needs.
  for (int c = 0; c < 11; ++c) {
    if (c != 1 && c != 10) {
      EXPECT_EQ(grid->ColWidth(c), layout.columnWidths[c]) << c;
    }
  }
  EXPECT_GE(grid->ColWidth(1), layout.columnWidths[1]);
  EXPECT_EQ(grid->ColWidth(1) + grid->ColWidth(10),
            layout.columnWidths[1] + layout.columnWidths[10]);
  EXPECT_GT(state().LookupListRows, 0);
  EXPECT_EQ(state().LookupListHeight % 200, 0);
  EXPECT_EQ(state().LookupListRows, state().LookupListHeight / 200 - 1);

  screen().tabStrip->setTab(Tab::Receipts);
  click("RAdd");
  ASSERT_TRUE(screen().printChecksCheck->isHidden());  // not a field of receipts
  clickCell(1, 0);
  auto* list = screen().entityList;
  ASSERT_FALSE(list->isHidden());
  // The fields the list covers make room for it; the rest of the header stays in sight.
  for (QWidget* w : std::initializer_list<QWidget*>{screen().nameBox, screen().dateBox,
                                                    screen().amountBox, screen().vendorLabel,
                                                    screen().dateLabel, screen().nameLabel})
    EXPECT_EQ(w->isHidden(), w->geometry().intersects(list->geometry()))
        << w->objectName().toStdString();
  EXPECT_FALSE(screen().amountBox->isHidden());
  const QRect cell = grid->cellRect(&screen());
  EXPECT_EQ(list->geometry().bottom(), cell.bottom());
  EXPECT_EQ(list->geometry().left(), cell.left());
  const int expected = qv::forms::fromTwips(
      PickListHeight(list->count(), {state().LookupListHeight, state().LookupListRows}));
  EXPECT_EQ(list->height(), std::min(expected, cell.bottom() + 1));
  pick("List1", QStringLiteral("Liabilities"));
  EXPECT_TRUE(list->isHidden());
  EXPECT_FALSE(screen().nameBox->isHidden());
  EXPECT_FALSE(screen().vendorLabel->isHidden());
  EXPECT_TRUE(screen().printChecksCheck->isHidden());  // hidden by its tab, it stays hidden

  // The account list starts at its own column and reaches over the next.
  clickCell(1, 1);
  EXPECT_EQ(screen().accountList->geometry().left(), grid->cellRect(&screen()).left());
  EXPECT_EQ(screen().accountList->width(), qv::forms::fromTwips(layout.listWidths[1]));
  pick("List2", QStringLiteral("Principle Payable - ST"));
  EXPECT_FALSE(screen().nameBox->isHidden());

  clickCell(1, 4);
  EXPECT_EQ(screen().unitsEditor->geometry(), grid->cellRect(&screen()));
}

TEST_F(TransactionsScreenTest, BlankDeletesALineAndCashIsRefusedOnReceipts) {
  screen().tabStrip->setTab(Tab::Receipts);
  click("RAdd");
  setLine(1, QStringLiteral("Partnership"), QStringLiteral("Shares"), QStringLiteral("5"));
  setLine(2, QStringLiteral("Assets"), QStringLiteral("Inventory Adjustments"),
          QStringLiteral("7"));
  clickCell(1, 0);
  pick("List1", QStringLiteral("Cash"));
  EXPECT_TRUE(messages().contains(QStringLiteral("Cash may not be adjusted on this screen.")));
  EXPECT_EQ(screen().distributionGrid->TextMatrix(1, 0), QStringLiteral("Partnership"));
  pick("List1", QStringLiteral(" Blank"));
  EXPECT_EQ(screen().distributionGrid->TextMatrix(1, 0), QStringLiteral("Assets"));
  click("RCancel");
}

TEST_F(TransactionsScreenTest, NewGroupFromALineIsAddedThroughTheGroupAdd) {
  screen().tabStrip->setTab(Tab::Receipts);
  click("RAdd");
  setLine(1, QStringLiteral("Liabilities"), QStringLiteral("Principle Payable - ST"),
          QStringLiteral("5"));
  clickCell(1, 3);
  prompter_.queueText(QStringLiteral("  Bob's Loan"));
  prompter_.queueText(QString());
  pick("List4", QStringLiteral(" ADD NEW GROUP"));
  EXPECT_EQ(screen().distributionGrid->TextMatrix(1, 3), QStringLiteral("Bobs Loan"));
  EXPECT_EQ(count("SELECT * FROM [Group] WHERE Entity = 'Liabilities' AND Account = "
                  "'Principle Payable - ST' AND [Group] = 'Bobs Loan'"),
            1);
  // A line without an account asks nothing.
  clickCell(2, 3);
  pick("List4", QStringLiteral(" ADD NEW GROUP"));
  EXPECT_EQ(screen().distributionGrid->TextMatrix(2, 3), QStringLiteral(" "));
  EXPECT_EQ(prompter_.pending(), 0u);
  click("RCancel");
}

}  // namespace
}  // namespace qv::ledger

namespace qv::ledger {

// Tab walks the header of an Add in the order it is read: the date, the account boxes the tab
// shows (the account, its enterprise, the group), the vendor picker, the amount, the reference,
// the name and the address lines, the memo; the boxes that only show a figure are passed over.
TEST_F(TransactionsScreenTest, TabWalksTheHeaderInItsFieldOrder) {
  const QStringList names = {"Text1",        "ComboAccount",  "ComboEnterprise", "ComboGroup",
                             "RComboVendor", "TextpAmount",   "Text7",           "ComboEntity",
                             "TextpName",    "TextpAddress1", "TextpAddress2",   "TextpCSZ",
                             "TextpMemo"};
  const struct {
    Tab tab;
    QStringList skipped;  // the header boxes the tab does not show
  } cases[] = {
      {Tab::Purchases, {"ComboEntity", "ComboEnterprise", "ComboAccount"}},
      {Tab::Receipts,
       {"ComboEntity", "ComboGroup", "ComboEnterprise", "ComboAccount", "TextpMemo"}},
      {Tab::ChargeIt, {"ComboEntity", "TextpMemo"}},
  };
  auto& t = screen();
  t.showForm();
  ASSERT_TRUE(qv::test::activate(&t));
  for (const auto& c : cases) {
    SCOPED_TRACE(tabIndex(c.tab));
    t.tabStrip->setTab(c.tab);
    click("RAdd");
    t.dateBox->setFocus();
    QStringList expected, walked;
    for (const QString& name : names)
      if (!c.skipped.contains(name)) expected << name;
    for (int i = 0; i < expected.size(); ++i) {
      QWidget* focus = QApplication::focusWidget();
      walked << (focus ? focus->objectName() : QStringLiteral("none"));
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(walked.join(' ').toStdString(), expected.join(' ').toStdString());
    click("RCancel");
  }
}

}  // namespace qv::ledger
