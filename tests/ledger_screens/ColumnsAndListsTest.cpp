// What the entry, journal and reconciliation screens show in their lists and grids: every
// heading and name whole, accents not clipped, no placeholder offered as a choice.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

#include "ledger/screens/BrowseList.h"
#include "ledger/screens/DBandCR.h"
#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/Reconciliation.h"
#include "ledger/screens/Transactions.h"
#include "ledger_screens/EmptyLedgerTest.h"
#include "platform/db/Database.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "support/qt/LayoutCheck.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::ledger {
namespace {

using qv::db::Value;
using qv::forms::Screens;

// Adds nothing to its base, which closes the screens after each test, so each test here opens its
// own.
class ColumnsAndListsTest : public EmptyLedgerTest {};

// Repeated for each display size, since the room for the columns changes with it. Widths are
// measured in the heading's own font, and their sum must fit the list without scrolling.
TEST_F(ColumnsAndListsTest, TheBrowseListShowsEveryHeadingWhole) {
  for (const qv::test::DisplaySize& display : qv::test::kDisplays) {
    SCOPED_TRACE(qv::test::displayName(display));
    qv::test::ScopedDisplay shown(display.width, display.height);
    Transactions& t = qv::test::openOnDisplay<Transactions>();
    QTableView* list = t.browseGrid;
    const QFontMetrics metrics(list->horizontalHeader()->font());
    int right = 0;
    for (int c = 0; c < list->model()->columnCount(); ++c) {
      const QString heading = list->model()->headerData(c, Qt::Horizontal).toString();
      EXPECT_GE(list->columnWidth(c), metrics.horizontalAdvance(heading)) << heading.toStdString();
      right += list->columnWidth(c);
    }
    // The last heading ("Note") ends inside the list.
    EXPECT_LE(right, list->viewport()->width());
    // Closes the screen so that the next size gets one newly built for it.
    Screens::reset();
  }
}

// The reserved tab keeps its number but is not shown: no tab reads "Tab 10".
TEST_F(ColumnsAndListsTest, NoPlaceholderTabIsShown) {
  Transactions& t = Screens::get<Transactions>();
  t.showForm();
  EXPECT_FALSE(t.tabStrip->TabVisible(10));
  // Checks the captions as well as the tab number, so the placeholder cannot show up under another
  // index.
  for (int tab = 0; tab < t.tabStrip->Tabs(); ++tab) {
    if (t.tabStrip->TabVisible(tab)) {
      EXPECT_NE(t.tabStrip->TabCaption(tab), QStringLiteral("Tab 10"));
    }
  }
}

// The new entity gets a copy of Farm's accounts, and both are stored before the screen opens, so
// the journal finds them when it loads.
TEST_F(ColumnsAndListsTest, TheJournalShowsALongEntityWhole) {
  auto db = books();
  db->execute("INSERT INTO Entities (Entity) VALUES ('Birchwood Shop')");
  db->execute(
      "INSERT INTO Accounts (Entity, Account, Type, Indicator, Visible) SELECT 'Birchwood Shop', "
      "Account, Type, Indicator, Visible FROM Accounts WHERE Entity = 'Farm'");
  // Lets go of this test's hold on the books before the screens open them.
  db.reset();
  Screens::get<Transactions>().showForm();
  // Choosing this tab opens the journal as a screen of its own, which is why it is looked up and
  // not created here.
  Screens::get<Transactions>().tabStrip->setTab(5);
  DBandCR& j = *Screens::find<DBandCR>();
  const QFontMetrics metrics(j.linesGrid->font());
  EXPECT_GE(qv::forms::fromTwips(j.linesGrid->ColWidth(0)),
            metrics.horizontalAdvance(QStringLiteral("Birchwood Shop")));
  // Widening the entity column must not be paid for by the others: each of the nine still holds
  // its heading, and the sum stays within the grid. Column widths are in twips and font metrics in
  // pixels, hence the conversion.
  int total = 0;
  for (int c = 0; c < 9; ++c) {
    total += j.linesGrid->ColWidth(c);
    EXPECT_GE(qv::forms::fromTwips(j.linesGrid->ColWidth(c)),
              metrics.horizontalAdvance(j.linesGrid->TextMatrix(0, c)))
        << c;
  }
  // The columns stay in the grid.
  EXPECT_LE(qv::forms::fromTwips(total), j.linesGrid->width());
}

// The accented capital is the tallest text a row has to hold. Row 2 stays empty and must be as
// high, so the height comes from the font and not from the content; row 0 is the heading.
TEST_F(ColumnsAndListsTest, TheReconciliationRowsTakeTheFontsWholeHeight) {
  Reconciliation& rec = Screens::get<Reconciliation>();
  rec.showForm();
  qv::forms::FlexGrid* grid = rec.unclearedGrid;
  grid->setRows(3);
  grid->setTextMatrix(1, 4, QStringLiteral("Émile Tremblay"));
  const int needed = QFontMetrics(grid->font()).height();
  EXPECT_GE(grid->table()->rowHeight(1), needed);
  EXPECT_GE(grid->table()->rowHeight(2), needed);
  EXPECT_GE(qv::forms::fromTwips(grid->RowHeight(0)), needed);
}

}  // namespace
}  // namespace qv::ledger
