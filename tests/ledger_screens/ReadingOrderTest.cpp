// The entry screen is tabbed through in the order it is read: on every tab that enters a
// transaction, Tab from the date walks the header row by row, each row from the left, then the
// line grid, then what lies under it (the marks, the note, the buttons), as they stand on the
// screen; the account boxes are walked from the top one down, and the grid is reached from the
// header's last box without passing a button.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "ledger_screens/TransactionsScreenTest.h"
#include "support/qt/Keys.h"
#include "support/qt/TabReach.h"

namespace qv::ledger {
namespace {

class ReadingOrderTest : public TransactionsScreenTest {};

TEST_F(ReadingOrderTest, EachEntryTabIsTabbedInTheOrderItIsRead) {
  struct Case {
    Tab tab;
    // The header's last box, from which Tab goes to the grid.
    const char* lastBox;
    // Header boxes in sight, top to bottom, as the user reads their captions.
    std::vector<const char*> boxes;
  };
  const std::vector<Case> cases = {
      {Tab::Receipts,
       "TextpCSZ",
       {"Text1", "RComboVendor", "TextpAmount", "Text7", "TextpName", "TextpAddress1",
        "TextpAddress2", "TextpCSZ"}},
      // The bank account before the check number it numbers.
      {Tab::Purchases,
       "TextpMemo",
       {"Text1", "ComboGroup", "RComboVendor", "TextpAmount", "Text7", "TextpName", "TextpAddress1",
        "TextpAddress2", "TextpCSZ", "TextpMemo"}},
      // Type of Liability, its enterprise, then the liability account (the group) under them.
      {Tab::CreditOnAccount,
       "TextpCSZ",
       {"Text1", "ComboAccount", "ComboEnterprise", "ComboGroup", "RComboVendor", "TextpAmount",
        "Text7", "TextpName", "TextpAddress1", "TextpAddress2", "TextpCSZ"}},
      {Tab::ChargeIt,
       "TextpCSZ",
       {"Text1", "ComboAccount", "ComboEnterprise", "ComboGroup", "RComboVendor", "TextpAmount",
        "Text7", "TextpName", "TextpAddress1", "TextpAddress2", "TextpCSZ"}},
      {Tab::InventoryAdjustments,
       "TextpCSZ",
       {"Text1", "Text7", "TextpName", "TextpAddress1", "TextpAddress2", "TextpCSZ"}},
      {Tab::Depreciation,
       "TextpCSZ",
       {"Text1", "Text7", "TextpName", "TextpAddress1", "TextpAddress2", "TextpCSZ"}},
      {Tab::Barter,
       "TextpCSZ",
       {"Text1", "RComboVendor", "Text7", "TextpName", "TextpAddress1", "TextpAddress2",
        "TextpCSZ"}},
  };
  Transactions& s = screen();
  s.showForm();
  ASSERT_TRUE(qv::test::activate(&s));
  for (const Case& c : cases) {
    SCOPED_TRACE(Transactions::tabCaptions().value(tabIndex(c.tab)).toStdString());
    s.showTab(c.tab);
    qv::test::pressKey(Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), s.dateBox);

    const QList<QWidget*> round = qv::test::tabRound();
    const QList<QWidget*> read = qv::test::inReadingOrder(s, qv::test::tabStopsInSight(s));
    EXPECT_EQ(qv::test::namesOf(round).toStdString(), qv::test::namesOf(read).toStdString());

    // The header as its captions are read, then the grid, then the controls under it.
    const qsizetype grid = round.indexOf(s.distributionGrid->table());
    ASSERT_GT(grid, 0) << qv::test::namesOf(round).toStdString();
    QStringList boxes;
    for (const char* box : c.boxes) boxes << QString::fromLatin1(box);
    EXPECT_EQ(qv::test::namesOf(round.mid(0, grid)).toStdString(), boxes.join(u' ').toStdString());
    EXPECT_EQ(round.at(grid - 1)->objectName().toStdString(), c.lastBox);
    for (QWidget* after : round.mid(grid + 1)) {
      const int top = after->mapTo(&s, QPoint(0, 0)).y();
      EXPECT_GE(top, s.distributionGrid->mapTo(&s, QPoint(0, s.distributionGrid->height())).y())
          << after->objectName().toStdString() << " is not under the grid";
    }

    // A space typed at each stop on the way from the last address line to the grid presses
    // nothing: the Add stays open, nothing is told.
    s.cityStateZipBox->setFocus();
    QWidget* table = s.distributionGrid->table();
    for (int i = 0; i < 12 && QApplication::focusWidget() != table; ++i) {
      qv::test::pressKey(Qt::Key_Tab);
      if (QApplication::focusWidget() != table) qv::test::pressKey(Qt::Key_Space);
    }
    EXPECT_EQ(QApplication::focusWidget(), table);
    EXPECT_TRUE(qv::shell::state().TransactionAddMode);
    s.cancelButton->click();
    ASSERT_FALSE(qv::shell::state().TransactionAddMode);
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

}  // namespace
}  // namespace qv::ledger
