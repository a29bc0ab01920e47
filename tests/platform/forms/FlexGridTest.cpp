#include <gtest/gtest.h>

#include "platform/forms/QtPrinting.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "support/qt/Wait.h"

using namespace qv::forms;

namespace {

// A distribution grid as the entry screen lays it out: 11 columns, headings in row 0.
class FlexGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(900, 400);
    grid = makeControl<FlexGrid>(&window, "Grid1");
    grid->setGeometry(20, 30, 800, 300);
    grid->setCols(11);
    grid->setRows(3);
    const char* headings[] = {"Entity", "Account",   "Enterprise", "Group", "Units",  "Weights",
                              "Amount", "% or Flat", "Balance",    "",      "Comment"};
    for (int c = 0; c < 11; ++c) grid->setTextMatrix(0, c, headings[c]);
    for (int c = 0; c < 11; ++c) grid->setColWidth(c, 900);
    for (int c = 7; c <= 9; ++c) grid->setColWidth(c, 1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, qv::test::kWaitLimitMs));
  }

  // The centre of a cell, in the coordinates of the table's viewport.
  QPoint cellCentre(int row, int col) const {
    QTableView* table = grid->table();
    return table->visualRect(table->model()->index(row, col)).center();
  }

  QWidget window;
  FlexGrid* grid = nullptr;
};

}  // namespace

TEST_F(FlexGridTest, TextMatrixHoldsTheCellsAndTextFollowsTheCurrentCell) {
  EXPECT_EQ(grid->Rows(), 3);
  EXPECT_EQ(grid->Cols(), 11);
  EXPECT_EQ(grid->TextMatrix(0, 6), "Amount");
  EXPECT_EQ(grid->TextMatrix(1, 6), "");

  grid->setTextMatrix(1, 0, "Farm");
  grid->setRow(1);
  grid->setCol(0);
  EXPECT_EQ(grid->Text(), "Farm");
  grid->setCol(6);
  grid->setText("12.50");
  EXPECT_EQ(grid->TextMatrix(1, 6), "12.50");

  // Headings are written the same way, through a fixed cell made current by code.
  grid->setRow(0);
  grid->setCol(9);
  grid->setText("Side");
  EXPECT_EQ(grid->TextMatrix(0, 9), "Side");

  EXPECT_THROW(grid->TextMatrix(3, 0), std::out_of_range);
  EXPECT_THROW(grid->setCol(11), std::out_of_range);
}

TEST_F(FlexGridTest, CurrentCellSetByCodeSignalsRowColChangeButNoClick) {
  int rowColChanges = 0;
  int clicks = 0;
  QObject::connect(grid, &FlexGrid::RowColChange, [&] { ++rowColChanges; });
  QObject::connect(grid, &FlexGrid::Click, [&] { ++clicks; });
  grid->setCell(2, 4);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(grid->Col(), 4);
  grid->setCell(2, 4);  // no change, no event
  EXPECT_EQ(rowColChanges, 1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(FlexGridTest, AClickSetsRowAndColBeforeTheClickHandlerRuns) {
  grid->setTextMatrix(2, 3, "Field 7");
  int seenRow = -1;
  int seenCol = -1;
  QString seenText;
  QObject::connect(grid, &FlexGrid::Click, [&] {
    seenRow = grid->Row();
    seenCol = grid->Col();
    seenText = grid->Text();
  });
  QTest::mouseClick(grid->table()->viewport(), Qt::LeftButton, {}, cellCentre(2, 3));
  EXPECT_EQ(seenRow, 2);
  EXPECT_EQ(seenCol, 3);
  EXPECT_EQ(seenText, "Field 7");
  EXPECT_EQ(grid->MouseRow(), 2);

  // A click on a heading leaves the current cell where it was.
  QTableView* headings = grid->headingView();
  QTest::mouseClick(headings->viewport(), Qt::LeftButton, {},
                    headings->visualRect(headings->model()->index(0, 5)).center());
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->MouseRow(), 0);
  EXPECT_EQ(grid->MouseCol(), 5);
}

TEST_F(FlexGridTest, DoubleClickAndKeysReachTheirHandlers) {
  int doubleClicks = 0;
  QObject::connect(grid, &FlexGrid::DblClick, [&] { ++doubleClicks; });
  QTest::mouseDClick(grid->table()->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
  EXPECT_EQ(doubleClicks, 1);

  grid->setCell(1, 1);
  grid->setFocus();
  QList<int> keys;
  QObject::connect(grid, &FlexGrid::KeyDown, [&](int key, Qt::KeyboardModifiers) {
    keys << key;
    if (key == Qt::Key_Right) grid->cancelKey();
  });
  QTest::keyClick(grid->table(), Qt::Key_Down);
  EXPECT_EQ(grid->Row(), 2);
  QTest::keyClick(grid->table(), Qt::Key_Right);  // dropped by the handler
  EXPECT_EQ(grid->Col(), 1);
  QTest::keyClick(grid->table(), Qt::Key_Up);
  QTest::keyClick(grid->table(), Qt::Key_Up);  // not into the headings
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(keys, (QList<int>{Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Up}));
}

TEST_F(FlexGridTest, ColumnsOfOneTwipAreOutOfSightAndCannotBeClicked) {
  EXPECT_EQ(grid->ColWidth(7), 1);
  EXPECT_EQ(grid->table()->columnWidth(7), 0);
  EXPECT_EQ(grid->table()->columnWidth(6), fromTwips(900));
  grid->setColWidth(8, 0);
  EXPECT_EQ(grid->table()->columnWidth(8), 0);

  // Where column 7 would be, column 10 lies.
  QTableView* table = grid->table();
  EXPECT_EQ(table->columnViewportPosition(10),
            table->columnViewportPosition(6) + table->columnWidth(6));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                    QPoint(table->columnViewportPosition(10) + 2, cellCentre(1, 10).y()));
  EXPECT_EQ(grid->Col(), 10);
}

TEST_F(FlexGridTest, CellGeometryInTwipsLiesOverTheCell) {
  grid->setColWidth(0, 1500);
  grid->setColWidth(1, 1200);
  grid->setRowHeight(0, 300);
  grid->setRowHeight(1, 285);
  grid->setCell(2, 1);
  EXPECT_EQ(grid->CellWidth(), toTwips(fromTwips(1200)));
  EXPECT_EQ(grid->CellHeight(), toTwips(fromTwips(240)));
  // Row 2 starts below rows 0 and 1; column 1 right of column 0.
  const int frame = grid->table()->viewport()->mapTo(grid, QPoint(0, 0)).x();
  EXPECT_EQ(grid->CellLeft(), toTwips(frame + fromTwips(1500)));
  EXPECT_EQ(grid->CellTop(), toTwips(frame + fromTwips(300) + fromTwips(285)));

  // In the window's coordinates the rectangle is shifted by the grid's place.
  const QRect inWindow = grid->cellRect(&window);
  EXPECT_EQ(inWindow.left(), 20 + frame + fromTwips(1500));
  EXPECT_EQ(inWindow.top(), 30 + frame + fromTwips(300) + fromTwips(285));
}

TEST_F(FlexGridTest, RowsKeepTheirHeightsWhenTheGridGrowsAndShrinks) {
  grid->setRowHeight(1, 400);
  grid->setRows(60000);  // a long list must fill in a moment, not row by row
  grid->setRowHeight(59999, 500);
  grid->setRows(5);
  grid->setRows(8);
  QTableView* table = grid->table();
  EXPECT_EQ(grid->RowHeight(1), 400);
  EXPECT_EQ(table->rowHeight(1), fromTwips(400));
  for (int r = 2; r < 8; ++r) {
    EXPECT_EQ(grid->RowHeight(r), FlexGrid::DefaultRowHeight) << r;
    EXPECT_EQ(table->rowHeight(r), fromTwips(FlexGrid::DefaultRowHeight)) << r;
  }
  // The fixed heading row stays out of the table's rows, in the headings above them.
  EXPECT_TRUE(table->isRowHidden(0));
  EXPECT_FALSE(table->isRowHidden(1));
}

TEST_F(FlexGridTest, AddItemRemoveItemAndClear) {
  grid->AddItem("Cash\tCash\t \tFarm Checking");
  ASSERT_EQ(grid->Rows(), 4);
  EXPECT_EQ(grid->TextMatrix(3, 3), "Farm Checking");
  grid->AddItem("Farm\tSeed", 1);
  ASSERT_EQ(grid->Rows(), 5);
  EXPECT_EQ(grid->TextMatrix(1, 1), "Seed");
  EXPECT_EQ(grid->TextMatrix(4, 0), "Cash");

  grid->RemoveItem(1);
  EXPECT_EQ(grid->Rows(), 4);
  EXPECT_EQ(grid->TextMatrix(3, 0), "Cash");

  grid->setCell(3, 0);
  grid->RemoveItem(3);  // the current row goes: the current cell stays inside the grid
  EXPECT_EQ(grid->Row(), 2);

  grid->Clear();
  EXPECT_EQ(grid->Rows(), 3);
  EXPECT_EQ(grid->TextMatrix(0, 0), "");
}

TEST_F(FlexGridTest, ColAlignmentAndTopRow) {
  grid->setColAlignment(6, FlexGrid::Alignment::Right);
  EXPECT_EQ(grid->ColAlignment(6), FlexGrid::Alignment::Right);
  EXPECT_EQ(grid->ColAlignment(5), FlexGrid::Alignment::Left);

  grid->setRows(40);
  EXPECT_EQ(grid->TopRow(), 1);
  grid->setTopRow(5);
  EXPECT_EQ(grid->TopRow(), 5);
  grid->setTopRow(1);
  EXPECT_EQ(grid->TopRow(), 1);
}

TEST_F(FlexGridTest, HeadingsStayInSightWhenTheLinesScroll) {
  grid->setRows(40);
  grid->setTopRow(20);
  ASSERT_EQ(grid->TopRow(), 20);
  EXPECT_TRUE(grid->headingView()->isVisible());

  // The heading lies above the first line in sight, and line 20 right under it.
  grid->setCell(0, 2);
  const QRect heading = grid->cellRect(grid);
  grid->setCell(20, 2);
  const QRect line = grid->cellRect(grid);
  EXPECT_EQ(line.top(), heading.bottom() + 1);
  EXPECT_EQ(heading.left(), line.left());

  // A click on the first line in sight reaches row 20.
  QTest::mouseClick(grid->table()->viewport(), Qt::LeftButton, {}, cellCentre(20, 1));
  EXPECT_EQ(grid->Row(), 20);
  EXPECT_EQ(grid->Col(), 1);
}

namespace {

// Rows of the grid's eleven columns, each text naming its row and column.
std::vector<QStringList> namedRows(int first, int count, int cols = 11) {
  std::vector<QStringList> rows;
  for (int r = first; r < first + count; ++r) {
    QStringList texts;
    for (int c = 0; c < cols; ++c) texts << QStringLiteral("r%1c%2").arg(r).arg(c);
    rows.push_back(texts);
  }
  return rows;
}

}  // namespace

TEST_F(FlexGridTest, ALongListFilledAtOnceReadsBackCellByCell) {
  const int n = 50000;
  grid->setRows(n + 1);
  std::vector<QStringList> rows = namedRows(1, n);
  rows[7].resize(3);  // a short row leaves its last cells empty
  grid->setRowTexts(1, rows);
  for (int r = 1; r <= n; r += 997)
    for (int c = 0; c < 11; ++c)
      EXPECT_EQ(grid->TextMatrix(r, c), QStringLiteral("r%1c%2").arg(r).arg(c)) << r << " " << c;
  EXPECT_EQ(grid->TextMatrix(n, 10), QStringLiteral("r%1c10").arg(n));
  EXPECT_EQ(grid->TextMatrix(8, 2), "r8c2");
  EXPECT_EQ(grid->TextMatrix(8, 3), "");
  EXPECT_EQ(grid->TextMatrix(0, 6), "Amount");  // the headings stay

  // The grid keeps its own texts: a change on either side leaves the other as it was.
  grid->setTextMatrix(2, 4, "edited");
  EXPECT_EQ(rows[1][4], "r2c4");
  rows[2][4] = "changed";
  EXPECT_EQ(grid->TextMatrix(3, 4), "r3c4");

  // A second, narrower fill writes only its own columns.
  grid->setRowTexts(2, {{"a", "b"}});
  EXPECT_EQ(grid->TextMatrix(2, 0), "a");
  EXPECT_EQ(grid->TextMatrix(2, 1), "b");
  EXPECT_EQ(grid->TextMatrix(2, 4), "edited");

  // What the view shows is what was written.
  const QAbstractItemModel* model = grid->table()->model();
  EXPECT_EQ(model->rowCount(), n + 1);
  EXPECT_EQ(model->data(model->index(n, 10)).toString(), QStringLiteral("r%1c10").arg(n));
  EXPECT_EQ(model->data(model->index(2, 0)).toString(), "a");

  EXPECT_THROW(grid->setRowTexts(n, namedRows(n, 2)), std::out_of_range);
  EXPECT_THROW(grid->setRowTexts(1, namedRows(1, 1, 12)), std::out_of_range);
}

// Each row keeps its texts in one block: a cell written empty stays apart from one never
// written, and any text (beyond Latin-1, longer than a block's counts of 16 bits) reads back
// as it was written, after a change of another cell of its row too.
TEST_F(FlexGridTest, EveryTextReadsBackAsWritten) {
  grid->setRows(3);
  const QString wide = QString(70000, QChar(u'\u00e9')) + QStringLiteral("\u20ac end");
  grid->setRowTexts(1, {{"", wide, QString(), "Z\u00fcrich"}});
  const QAbstractItemModel* model = grid->table()->model();
  EXPECT_TRUE(model->data(model->index(1, 0)).isValid());  // written empty
  EXPECT_EQ(model->data(model->index(1, 0)).toString(), "");
  EXPECT_FALSE(model->data(model->index(1, 2)).isValid());  // never written
  EXPECT_FALSE(model->data(model->index(1, 5)).isValid());
  EXPECT_EQ(grid->TextMatrix(1, 1), wide);
  grid->setTextMatrix(1, 2, "between");
  EXPECT_EQ(grid->TextMatrix(1, 1), wide);
  EXPECT_EQ(grid->TextMatrix(1, 2), "between");
  EXPECT_EQ(grid->TextMatrix(1, 3), QStringLiteral("Z\u00fcrich"));
  grid->setTextMatrix(1, 9, "far");
  EXPECT_EQ(grid->TextMatrix(1, 9), "far");
  EXPECT_FALSE(model->data(model->index(1, 8)).isValid());
  grid->Clear();
  EXPECT_EQ(grid->TextMatrix(1, 1), "");
  EXPECT_EQ(grid->TextMatrix(0, 6), "");
}

TEST_F(FlexGridTest, RowsAddedAndRemovedInTheMiddleTakeTheirTextsAndHeightsAlong) {
  grid->setRows(6);
  grid->setRowTexts(1, namedRows(1, 5));
  grid->setRowHeight(3, 400);
  QTableView* table = grid->table();

  grid->AddItem("new\tline", 2);
  ASSERT_EQ(grid->Rows(), 7);
  EXPECT_EQ(grid->TextMatrix(1, 0), "r1c0");
  EXPECT_EQ(grid->TextMatrix(2, 0), "new");
  EXPECT_EQ(grid->TextMatrix(2, 1), "line");
  EXPECT_EQ(grid->TextMatrix(2, 2), "");
  EXPECT_EQ(grid->TextMatrix(3, 0), "r2c0");
  EXPECT_EQ(grid->TextMatrix(6, 10), "r5c10");
  // The row of 400 twips moved down with its texts; the new row has the default height.
  EXPECT_EQ(grid->RowHeight(4), 400);
  EXPECT_EQ(table->rowHeight(4), fromTwips(400));
  EXPECT_EQ(grid->RowHeight(2), FlexGrid::DefaultRowHeight);
  EXPECT_EQ(table->rowHeight(2), fromTwips(FlexGrid::DefaultRowHeight));

  grid->RemoveItem(3);
  ASSERT_EQ(grid->Rows(), 6);
  EXPECT_EQ(grid->TextMatrix(3, 0), "r3c0");
  EXPECT_EQ(grid->RowHeight(3), 400);
  EXPECT_EQ(table->rowHeight(3), fromTwips(400));
  EXPECT_EQ(table->rowHeight(4), fromTwips(FlexGrid::DefaultRowHeight));

  // A row added among the fixed rows is a heading; the rows below are lines.
  const QAbstractItemModel* headings = grid->headingView()->model();
  grid->AddItem("top", 0);
  EXPECT_EQ(grid->TextMatrix(0, 0), "top");
  EXPECT_EQ(grid->TextMatrix(1, 0), "Entity");
  EXPECT_EQ(headings->rowCount(), 1);
  EXPECT_EQ(headings->data(headings->index(0, 0)).toString(), "top");
  EXPECT_TRUE(table->isRowHidden(0));
  EXPECT_FALSE(table->isRowHidden(1));
  grid->RemoveItem(0);
  EXPECT_EQ(grid->TextMatrix(0, 0), "Entity");
  EXPECT_EQ(headings->data(headings->index(0, 0)).toString(), "Entity");
  EXPECT_TRUE(table->isRowHidden(0));
  EXPECT_FALSE(table->isRowHidden(1));
}

TEST_F(FlexGridTest, FixedRowsChangedByCodeAreHiddenFromTheLinesAndShownAsHeadings) {
  grid->setRows(10);
  QTableView* table = grid->table();
  grid->setTextMatrix(2, 1, "second heading");
  grid->setFixedRows(3);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(table->isRowHidden(r), r < 3) << r;
  EXPECT_EQ(grid->headingView()->height(), 3 * fromTwips(FlexGrid::DefaultRowHeight));
  QTableView* headings = grid->headingView();
  EXPECT_EQ(headings->model()->rowCount(), 3);
  EXPECT_EQ(headings->model()->data(headings->model()->index(2, 1)).toString(), "second heading");
  grid->setRowHeight(1, 400);  // a heading row's height is the headings' too
  EXPECT_EQ(headings->rowHeight(1), fromTwips(400));
  EXPECT_EQ(headings->height(), 2 * fromTwips(FlexGrid::DefaultRowHeight) + fromTwips(400));
  grid->setTextMatrix(1, 1, "typed");  // a heading written by code shows at once
  EXPECT_EQ(headings->model()->data(headings->model()->index(1, 1)).toString(), "typed");
  grid->setFixedRows(1);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(table->isRowHidden(r), r < 1) << r;
  EXPECT_EQ(grid->headingView()->height(), fromTwips(FlexGrid::DefaultRowHeight));
  EXPECT_EQ(table->rowHeight(1), fromTwips(400));  // a line again, with its height
  grid->setFixedRows(0);
  EXPECT_FALSE(table->isRowHidden(0));
  EXPECT_FALSE(grid->headingView()->isVisible());
}

TEST_F(FlexGridTest, ColumnsRemovedLoseTheirTextsAndComeBackEmpty) {
  grid->setRowTexts(1, namedRows(1, 2));
  grid->setCols(4);
  EXPECT_EQ(grid->TextMatrix(1, 3), "r1c3");
  EXPECT_THROW(grid->TextMatrix(1, 4), std::out_of_range);
  grid->setCols(11);
  EXPECT_EQ(grid->TextMatrix(1, 3), "r1c3");
  EXPECT_EQ(grid->TextMatrix(1, 4), "");
  EXPECT_EQ(grid->TextMatrix(0, 6), "");
  QTableView* headings = grid->headingView();
  EXPECT_EQ(headings->model()->columnCount(), 11);
  EXPECT_EQ(headings->model()->data(headings->model()->index(0, 3)).toString(), "Group");
  for (int c = 0; c < 11; ++c) EXPECT_EQ(headings->columnWidth(c), grid->table()->columnWidth(c));
}

TEST_F(FlexGridTest, ClearEmptiesACellsFilledAtOnce) {
  grid->setRows(1001);
  grid->setRowTexts(1, namedRows(1, 1000));
  grid->Clear();
  EXPECT_EQ(grid->Rows(), 1001);
  EXPECT_EQ(grid->TextMatrix(500, 5), "");
  EXPECT_EQ(grid->TextMatrix(0, 0), "");
  grid->setTextMatrix(500, 5, "again");
  EXPECT_EQ(grid->TextMatrix(500, 5), "again");
}

TEST_F(FlexGridTest, TheCurrentCellStaysInsideWhenTheListShrinks) {
  grid->setRows(5001);
  grid->setCell(4000, 6);
  int changes = 0;
  QObject::connect(grid, &FlexGrid::RowColChange, [&] { ++changes; });
  grid->setRows(11);
  EXPECT_EQ(grid->Row(), 10);
  EXPECT_EQ(grid->Col(), 6);
  EXPECT_EQ(grid->table()->currentIndex().row(), 10);
  EXPECT_EQ(grid->table()->currentIndex().column(), 6);
  grid->setRows(1);  // only the headings: the current cell is the last row left
  EXPECT_EQ(grid->Row(), 0);
  grid->setRows(4);
  grid->setCell(3, 2);
  EXPECT_EQ(changes, 1);
}

TEST_F(FlexGridTest, AColumnKeepsItsAlignmentWhenTheListIsFilledAgain) {
  grid->setColAlignment(6, FlexGrid::Alignment::Right);
  QTableView* table = grid->table();
  // Where in its cell the text of a cell is drawn: the first and last columns of pixels that
  // differ from the cell's background.
  auto inked = [&](int row, int col) {
    QApplication::processEvents();
    const QImage image = table->viewport()->grab().toImage();
    const QRect cell = table->visualRect(table->model()->index(row, col)).adjusted(1, 1, -2, -2);
    const QRgb paper = image.pixel(cell.topLeft());
    int left = -1, right = -1;
    for (int x = cell.left(); x <= cell.right(); ++x)
      for (int y = cell.top(); y <= cell.bottom(); ++y)
        if (image.pixel(x, y) != paper) {
          if (left < 0) left = x - cell.left();
          right = x - cell.left();
        }
    return std::pair{left, right};
  };
  for (int refill = 0; refill < 2; ++refill) {
    grid->setRows(2);
    grid->setRows(201);
    std::vector<QStringList> rows(200, QStringList{"Cash", "", "", "", "", "", "1.00"});
    grid->setRowTexts(1, rows);
    const int width = table->columnWidth(6);
    const auto [left, right] = inked(2, 6);  // row 2: not the current cell, not highlighted
    ASSERT_GE(left, 0) << "no text drawn";
    // Right-aligned: the text ends at the cell's right edge, well away from its left.
    EXPECT_GE(right, width - 10) << refill;
    EXPECT_GE(left, 12) << refill;
    const auto [firstLeft, firstRight] = inked(2, 0);
    ASSERT_GE(firstLeft, 0);
    EXPECT_LT(firstLeft, 8) << refill;  // left-aligned
  }
  EXPECT_EQ(grid->ColAlignment(6), FlexGrid::Alignment::Right);
}

// A grid filled and shaped while its window is hidden shows that shape when it is first shown.
TEST(FlexGridHidden, AGridShapedBeforeItIsShownShowsItsShape) {
  QWidget window;
  window.resize(600, 300);
  auto* hidden = makeControl<FlexGrid>(&window, "Grid2");
  hidden->setGeometry(10, 10, 560, 260);
  hidden->setCols(3);
  hidden->setRows(30);
  hidden->setFixedRows(1);
  hidden->setColWidth(0, 2000);
  hidden->setColWidth(2, 1);
  hidden->setRowHeight(2, 600);
  for (int r = 0; r < 30; ++r) hidden->setTextMatrix(r, 1, QString::number(r));
  hidden->setRow(5);
  hidden->setCol(1);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, qv::test::kWaitLimitMs));

  QTableView* table = hidden->table();
  ASSERT_EQ(table->model()->rowCount(), 30);
  EXPECT_EQ(table->columnWidth(0), fromTwips(2000));
  EXPECT_EQ(table->columnWidth(2), fromTwips(1));
  EXPECT_EQ(table->rowHeight(2), fromTwips(600));
  EXPECT_EQ(table->rowHeight(3), fromTwips(FlexGrid::DefaultRowHeight));
  EXPECT_TRUE(table->isRowHidden(0));  // the fixed row is shown as a heading
  EXPECT_TRUE(hidden->headingView()->isVisible());
  EXPECT_EQ(table->currentIndex().row(), 5);
  EXPECT_EQ(table->currentIndex().column(), 1);
  EXPECT_EQ(hidden->TextMatrix(29, 1), "29");
}
