// The line pickers of the entry grids worked by the keys alone: typing marks, the arrows move
// in the open list (never the grid's row), Enter or Tab takes the entry and opens the next
// cell, Escape closes the list with the cell as it was.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "ledger/screens/DBandCR.h"
#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/TranSetups.h"
#include "ledger/screens/Transactions.h"
#include "ledger_screens/EmptyLedgerTest.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"
#include "support/qt/Wait.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::ledger {
namespace {

void press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent event(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(w, &event);
}

void typeInto(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    const int key = c.isLetter() ? static_cast<int>(Qt::Key_A) + (c.toUpper().unicode() - 'A')
                                 : static_cast<int>(c.unicode());
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &event);
  }
}

QString marked(const QListWidget* list) {
  return list->currentItem() && list->currentItem()->isSelected() ? list->currentItem()->text()
                                                                  : QString();
}

class PickListKeysTest : public EmptyLedgerTest {
 protected:
  // The journal's new entry, its first line's entity cell opened.
  DBandCR& journalAtFirstEntity() {
    screen().showForm();
    screen().tabStrip->setTab(5);
    DBandCR& j = *qv::forms::Screens::find<DBandCR>();
    j.addButton->click();
    j.linesGrid->setCell(1, 0);
    j.Grid1_Click();
    return j;
  }
  void clickCell(qv::forms::FlexGrid* grid, int row, int col) {
    grid->setCell(row, col);
    emit grid->Click();
  }
};

TEST_F(PickListKeysTest, ATransactionLineIsPickedByTheKeysAlone) {
  Transactions& t = screen();
  t.tabStrip->setTab(Tab::Receipts);
  t.findChild<QPushButton*>(QStringLiteral("RAdd"))->click();
  t.amountBox->setText(QStringLiteral("60.00"));
  auto* grid = t.distributionGrid;
  clickCell(grid, 1, 0);
  ASSERT_FALSE(t.entityList->isHidden());
  typeInto(t.entityList, QStringLiteral("Liab"));
  EXPECT_EQ(marked(t.entityList), QStringLiteral("Liabilities"));
  // The arrows move in the list, not along the grid; nothing is chosen yet.
  press(t.entityList, Qt::Key_Down);
  press(t.entityList, Qt::Key_Up);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_FALSE(t.entityList->isHidden());
  EXPECT_TRUE(grid->TextMatrix(1, 0).trimmed().isEmpty());
  EXPECT_EQ(marked(t.entityList), QStringLiteral("Liabilities"));
  // Enter takes it and opens the account list of the line.
  press(t.entityList, Qt::Key_Return);
  EXPECT_EQ(grid->TextMatrix(1, 0), QStringLiteral("Liabilities"));
  EXPECT_TRUE(t.entityList->isHidden());
  ASSERT_FALSE(t.accountList->isHidden());
  EXPECT_EQ(grid->Col(), 1);
  typeInto(t.accountList, QStringLiteral("Principle Payable - S"));
  EXPECT_EQ(marked(t.accountList), QStringLiteral("Principle Payable - ST"));
  press(t.accountList, Qt::Key_Tab);
  EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Principle Payable - ST"));
  EXPECT_EQ(grid->TextMatrix(1, 9), QStringLiteral("CR"));
  ASSERT_FALSE(t.enterpriseList->isHidden());
  // Escape leaves the enterprise as it was.
  const QString enterprise = grid->TextMatrix(1, 2);
  press(t.enterpriseList, Qt::Key_Down);
  press(t.enterpriseList, Qt::Key_Escape);
  EXPECT_TRUE(t.enterpriseList->isHidden());
  EXPECT_EQ(grid->TextMatrix(1, 2), enterprise);
  EXPECT_EQ(grid->Row(), 1);
  // Tab on the group list goes on to the units.
  clickCell(grid, 1, 3);
  ASSERT_FALSE(t.groupList->isHidden());
  press(t.groupList, Qt::Key_Home);
  press(t.groupList, Qt::Key_Tab);
  EXPECT_EQ(grid->TextMatrix(1, 3), QStringLiteral(" "));
  EXPECT_FALSE(t.unitsEditor->isHidden());
  EXPECT_EQ(grid->Col(), 4);
}

TEST_F(PickListKeysTest, AHeadingRowTakenByEnterLeavesTheListOpen) {
  Transactions& t = screen();
  t.tabStrip->setTab(Tab::Receipts);
  t.findChild<QPushButton*>(QStringLiteral("RAdd"))->click();
  auto* grid = t.distributionGrid;
  grid->setTextMatrix(1, 0, QStringLiteral("Liabilities"));
  clickCell(grid, 1, 1);
  ASSERT_FALSE(t.accountList->isHidden());
  typeInto(t.accountList, QStringLiteral("*"));
  ASSERT_TRUE(marked(t.accountList).startsWith(QLatin1Char('*')));
  press(t.accountList, Qt::Key_Return);
  EXPECT_FALSE(t.accountList->isHidden());
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_TRUE(grid->TextMatrix(1, 1).trimmed().isEmpty());
}

TEST_F(PickListKeysTest, TheJournalGoesOnFromListToListByTab) {
  DBandCR& j = journalAtFirstEntity();
  typeInto(j.entityList, QStringLiteral("Far"));
  press(j.entityList, Qt::Key_Tab);
  EXPECT_EQ(j.linesGrid->TextMatrix(1, 0), QStringLiteral("Farm"));
  EXPECT_TRUE(j.entityList->isHidden());
  EXPECT_FALSE(j.accountList->isHidden());
  EXPECT_EQ(j.linesGrid->Col(), 1);
  // Shift+Tab with nothing marked goes back to the entity, the account as it was.
  j.accountList->markIndex(-1);
  press(j.accountList, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(j.accountList->isHidden());
  EXPECT_FALSE(j.entityList->isHidden());
  EXPECT_EQ(j.linesGrid->Col(), 0);
  EXPECT_TRUE(j.linesGrid->TextMatrix(1, 1).trimmed().isEmpty());
}

// The journal's entity list opened by a click stays open without the focus while another line's
// cell is opened; a click in it then chooses the entity of the line it was opened for, and
// writes nothing into the other line's cell.
TEST_F(PickListKeysTest, TheJournalsEntityListChoosesForItsOwnLine) {
  DBandCR& j = journalAtFirstEntity();
  ASSERT_FALSE(j.entityList->isHidden());
  j.linesGrid->setCell(2, 4);
  j.Grid1_Click();
  ASSERT_FALSE(j.entityList->isHidden());
  const QString units = j.linesGrid->TextMatrix(2, 4);
  const auto farm = j.entityList->findItems(QStringLiteral("Farm"), Qt::MatchExactly);
  ASSERT_EQ(farm.size(), 1);
  j.entityList->setListIndex(j.entityList->row(farm.first()));
  EXPECT_EQ(j.linesGrid->TextMatrix(1, 0), QStringLiteral("Farm"));
  EXPECT_EQ(j.linesGrid->TextMatrix(2, 4), units);
  EXPECT_TRUE(j.linesGrid->TextMatrix(2, 0).trimmed().isEmpty());
}

// While an entry is open its Add is greyed; Alt+A then types nothing into the box that has the
// focus, on the entry screen and on the vendor screen alike.
TEST_F(PickListKeysTest, AGreyedAddTypesNothingInTheFirstBox) {
  Transactions& t = screen();
  t.showForm();
  t.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&t, qv::test::kWaitLimitMs));
  t.tabStrip->setTab(Tab::Purchases);
  auto* add = t.findChild<QPushButton*>(QStringLiteral("RAdd"));
  add->click();
  ASSERT_FALSE(add->isEnabled());
  t.dateBox->setFocus();
  const QString date = t.dateBox->text();
  QTest::keyClick(t.dateBox, Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(t.dateBox->text(), date);

  qv::shell::state().CompanyWork = QString::fromStdString(file("Sample Farm/CompanyDefault.MDB"));
  TranSetups& v = qv::forms::Screens::get<TranSetups>();
  v.showForm();
  v.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&v, qv::test::kWaitLimitMs));
  v.vendorAddButton->click();
  ASSERT_FALSE(v.vendorAddButton->isEnabled());
  v.vendorNameBox->setFocus();
  v.vendorNameBox->clear();
  QTest::keyClick(v.vendorNameBox, Qt::Key_A, Qt::AltModifier);
  QTest::keyClicks(v.vendorNameBox, QStringLiteral("Eaton Tools"));
  EXPECT_EQ(v.vendorNameBox->text(), QStringLiteral("Eaton Tools"));
}

}  // namespace
}  // namespace qv::ledger
