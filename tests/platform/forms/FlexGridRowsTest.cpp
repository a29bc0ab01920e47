#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/FlexGridCellPainter.h"
#include "platform/forms/FlexGridTexts.h"
#include "platform/forms/TextRoom.h"
#include "support/qt/Wait.h"

using namespace qv::forms;

namespace {

// Row r's texts: a number, a name of a length that varies from row to row, an empty text, a
// text beyond Latin-1 and a null one.
QStringList packedRowTexts(int r) {
  return {QString::number(r), QStringLiteral("Payee ") + QString(r % 37, QLatin1Char('x')), "",
          QStringLiteral("Z\u00fcrich \u20ac%1").arg(r), QString()};
}

class PackedRowsGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(700, 300);
    grid = makeControl<FlexGrid>(&window, "Grid1");
    grid->setGeometry(10, 10, 660, 260);
    grid->setCols(6);
    for (int c = 0; c < 6; ++c) grid->setTextMatrix(0, c, QStringLiteral("Heading %1").arg(c));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, qv::test::kWaitLimitMs));
  }

  // Every cell of the rows from `first` as the grid and its view give it back, against the
  // texts it was given.
  void expectRows(int first, int count) {
    const QAbstractItemModel* model = grid->table()->model();
    for (int r = first; r < first + count; ++r) {
      const QStringList texts = packedRowTexts(r);
      for (int c = 0; c < 5; ++c) {
        ASSERT_EQ(grid->TextMatrix(r, c), texts[c]) << r << " " << c;
        // A text written empty is a text; a null one is a cell never written.
        ASSERT_EQ(model->data(model->index(r, c)).isValid(), !texts[c].isNull()) << r << " " << c;
      }
      ASSERT_FALSE(model->data(model->index(r, 5)).isValid());
    }
  }

  QWidget window;
  FlexGrid* grid = nullptr;
};

}  // namespace

// Rows packed by the caller and handed over whole read back as the lists they were packed from,
// across the blocks the list grew into, and the grid's own changes to them afterwards (a cell
// written, a row added or removed among them, a row given fewer cells than it has) touch
// nothing else.
TEST_F(PackedRowsGrid, RowsHandedOverWholeReadBackAsGiven) {
  const int n = 5000;  // some 80,000 characters: many blocks
  FlexGridRows rows;
  for (int r = 1; r <= n; ++r) {
    if (r % 2) {
      rows.append(packedRowTexts(r));
    } else {
      const QStringList t = packedRowTexts(r);
      rows.append({t[0], t[1], t[2], t[3], t[4]});
    }
  }
  EXPECT_EQ(rows.size(), n);
  EXPECT_EQ(rows.widest(), 5);
  grid->setRows(n + 1);
  grid->setRowTexts(1, std::move(rows));
  EXPECT_TRUE(rows.empty());  // NOLINT(bugprone-use-after-move): handed over, it holds none
  expectRows(1, n);
  EXPECT_EQ(grid->TextMatrix(0, 3), "Heading 3");

  grid->setTextMatrix(2500, 1, "written");
  EXPECT_EQ(grid->TextMatrix(2500, 1), "written");
  EXPECT_EQ(grid->TextMatrix(2500, 3), packedRowTexts(2500)[3]);
  expectRows(2499, 1);
  expectRows(2501, 1);

  grid->RemoveItem(10);
  grid->AddItem("added\trow", 10);
  EXPECT_EQ(grid->TextMatrix(10, 0), "added");
  EXPECT_EQ(grid->TextMatrix(10, 1), "row");
  expectRows(11, 100);

  // A row given fewer cells than it keeps keeps its later cells.
  FlexGridRows narrower;
  narrower.append({u"first"});
  narrower.append(QStringList{});
  grid->setRowTexts(20, std::move(narrower));
  EXPECT_EQ(grid->TextMatrix(20, 0), "first");
  EXPECT_EQ(grid->TextMatrix(20, 1), packedRowTexts(20)[1]);
  expectRows(21, 1);  // a row given no cells keeps what it has

  // Filled again over the same rows, and shrunk: the rows left read as the last fill.
  FlexGridRows again;
  for (int r = 1; r <= 100; ++r) again.append(packedRowTexts(r));
  grid->setRowTexts(1, std::move(again));
  grid->setRows(101);
  expectRows(1, 100);

  FlexGridRows tooWide;
  tooWide.append(QStringList(7, QStringLiteral("x")));
  EXPECT_THROW(grid->setRowTexts(1, std::move(tooWide)), std::out_of_range);
  FlexGridRows tooLong;
  for (int r = 0; r < 101; ++r) tooLong.append({u"x"});
  EXPECT_THROW(grid->setRowTexts(1, std::move(tooLong)), std::out_of_range);
}

// Heights of rows of their own stay with their rows as rows come and go; every other row, however
// many there are, has the default height without being given one.
TEST_F(PackedRowsGrid, RowHeightsOfTheirOwnFollowTheirRows) {
  grid->setRows(100001);
  EXPECT_EQ(grid->RowHeight(100000), FlexGrid::DefaultRowHeight);
  grid->setRowHeight(5, 500);
  grid->AddItem("new", 2);
  EXPECT_EQ(grid->RowHeight(6), 500);
  EXPECT_EQ(grid->RowHeight(5), FlexGrid::DefaultRowHeight);
  EXPECT_EQ(grid->table()->rowHeight(6), fromTwips(500));
  grid->RemoveItem(0);
  EXPECT_EQ(grid->RowHeight(5), 500);
  grid->setRowHeight(5, -1);  // back to the default
  EXPECT_EQ(grid->RowHeight(5), FlexGrid::DefaultRowHeight);
  EXPECT_EQ(grid->table()->rowHeight(5), fromTwips(FlexGrid::DefaultRowHeight));
  grid->setRowHeight(8, 700);
  grid->setRows(5);  // cut off with its row, and not back when rows are added again
  grid->setRows(20);
  EXPECT_EQ(grid->RowHeight(8), FlexGrid::DefaultRowHeight);
  EXPECT_EQ(grid->table()->rowHeight(8), fromTwips(FlexGrid::DefaultRowHeight));
}

// The grids' cell painter draws a plain text cell pixel for pixel as the style's own painting
// of an item view's cell does: left, right and centred, selected, current, cut short with an
// ellipsis, and written anew.
TEST(CellTextPainter, PaintsTextCellsAsTheStyleDoes) {
  QStandardItemModel model(6, 3);
  const QString texts[] = {
      "Cash", "1,234.56",           "A payee whose name is far too long to fit",
      "",     "Z\u00fcrich \u20ac", "Deposit"};
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 3; ++c) {
      auto* item = new QStandardItem(texts[(r + c) % 6]);
      item->setTextAlignment(c == 1   ? Qt::AlignRight | Qt::AlignVCenter
                             : c == 2 ? Qt::AlignHCenter | Qt::AlignVCenter
                                      : Qt::AlignLeft | Qt::AlignVCenter);
      model.setItem(r, c, item);
    }
  QWidget window;
  window.resize(700, 260);
  QTableView styles(&window), ours(&window);
  ours.setItemDelegate(new CellTextPainter(&ours));
  int x = 0;
  for (QTableView* view : {&styles, &ours}) {
    view->setModel(&model);
    view->setWordWrap(false);
    view->setGeometry(x, 0, 340, 250);
    for (int c = 0; c < 3; ++c) view->setColumnWidth(c, 100);
    view->setCurrentIndex(model.index(3, 1));  // selected, with a text
    x += 350;
  }
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, qv::test::kWaitLimitMs));
  for (int pass = 0; pass < 2; ++pass) {
    // Each grabbed with the focus: the current cell's frame too.
    auto image = [](QTableView& view) {
      view.setFocus();
      QApplication::processEvents();
      return view.viewport()->grab().toImage();
    };
    const QImage a = image(styles), b = image(ours);
    ASSERT_EQ(a.size(), b.size());
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int px = 0; px < a.width(); ++px)
        if (a.pixel(px, y) != b.pixel(px, y)) ++differing;
    EXPECT_EQ(differing, 0) << "pass " << pass;
    model.item(4, 0)->setText("Written anew");  // a text not laid out before
  }
}

// A fixed column is as wide as its widest label needs, its room measured as labels are written:
// a wider label widens it, the widest written narrower narrows it back. In a list longer than
// can be measured at once, the labels in sight and those written later are measured, and one
// scrolled into sight widens the column when it comes.
TEST_F(PackedRowsGrid, AFixedColumnTakesTheRoomOfItsLabels) {
  grid->setFixedCols(1);
  grid->setColWidth(0, 300);
  grid->setRows(11);
  QTableView* table = grid->table();
  const int given = table->columnWidth(0);
  const QString wide = QStringLiteral("A label far wider than its column");
  const int wideRoom = table->fontMetrics().horizontalAdvance(wide) + kCellMargins;
  ASSERT_GT(wideRoom, given);
  grid->setTextMatrix(4, 0, "short");
  grid->setTextMatrix(5, 0, wide);
  EXPECT_EQ(table->columnWidth(0), wideRoom);
  grid->setTextMatrix(6, 0, "short too");
  EXPECT_EQ(table->columnWidth(0), wideRoom);
  grid->setTextMatrix(5, 0, "narrow");
  EXPECT_EQ(table->columnWidth(0),
            std::max(given, table->fontMetrics().horizontalAdvance(QStringLiteral("short too")) +
                                kCellMargins));

  const int n = 20000;
  grid->setRows(n + 1);
  FlexGridRows labels;
  for (int r = 1; r <= n; ++r) labels.append({r == 15004 ? QStringView(wide) : u"x"});
  grid->setRowTexts(1, std::move(labels));
  grid->setTextMatrix(3, 0, "x");
  const int narrow = table->columnWidth(0);
  EXPECT_LT(narrow, wideRoom);  // the wide label lies outside what was measured
  grid->setTopRow(15000);
  QApplication::processEvents();
  EXPECT_EQ(table->columnWidth(0), wideRoom);
  grid->setTextMatrix(15004, 0, "x");
  EXPECT_EQ(table->columnWidth(0), narrow);
  grid->setTextMatrix(19000, 0, wide);  // written out of sight: measured as it is written
  EXPECT_EQ(table->columnWidth(0), wideRoom);
}
