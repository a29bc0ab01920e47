// Tab walks a grid's lines in use and the one empty line after them, then leaves the grid;
// Shift+Tab into the grid lands on that empty line's last cell. The arrows reach every line.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "support/qt/GridWalk.h"
#include "support/qt/Keys.h"

using namespace qv::forms;

namespace {

// Five lines under a heading, of three columns: the first and the last worked in, the middle
// one only shown.
class GridTabRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(600, 400);
    auto* layout = new QVBoxLayout(&window);
    before = new QLineEdit(&window);
    grid = makeControl<FlexGrid>(&window, "Grid1");
    after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(grid);
    layout->addWidget(after);
    grid->setCols(3);
    grid->setRows(6);
    for (int c = 0; c < 3; ++c) grid->setColWidth(c, 1200);
    grid->setEditableCells([](int, int col) { return col != 1; });
    ASSERT_TRUE(qv::test::activate(&window));
  }

  QWidget window;
  QLineEdit* before = nullptr;
  FlexGrid* grid = nullptr;
  QLineEdit* after = nullptr;
};

TEST_F(GridTabRowsTest, TabWalksTheLinesInUseAndTheEmptyLineAfterThem) {
  struct Text {
    int row, col;
    const char* text;
  };
  const struct {
    std::vector<Text> texts;
    qv::test::GridWalkCase walk;
  } cases[] = {
      {{}, {"no line in use: the first line only", {1, 0}, {1, 2}, false}},
      {{{1, 0, "Hay"}, {2, 2, "4.00"}},
       {"two lines in use, then the third", {1, 0}, {3, 2}, false}},
      {{{2, 0, "Hay"}}, {"an empty line before a line in use", {1, 0}, {3, 2}, false}},
      {{{1, 0, "   "}, {1, 2, " "}}, {"blanks are no use", {1, 0}, {1, 2}, false}},
      {{{1, 1, "shown"}}, {"a cell only shown is no use", {1, 0}, {1, 2}, false}},
      {{{1, 0, "0.00"}, {1, 2, "0"}, {2, 0, " .00"}},
       {"nil figures are no use", {1, 0}, {1, 2}, false}},
      {{{1, 0, "0.50"}, {2, 2, "No"}}, {"a figure or a word is in use", {1, 0}, {3, 2}, false}},
      {{{5, 0, "Hay"}}, {"every line in use", {1, 0}, {5, 2}, false}},
  };
  for (const auto& c : cases) {
    for (int r = 1; r < grid->Rows(); ++r)
      for (int col = 0; col < grid->Cols(); ++col) grid->setTextMatrix(r, col, QString());
    for (const Text& t : c.texts) grid->setTextMatrix(t.row, t.col, QString::fromUtf8(t.text));
    grid->setCell(1, 0);
    qv::test::walkGrid(qv::test::keyed(grid), c.walk);
  }
}

TEST_F(GridTabRowsTest, TheArrowsReachTheLinesTabPasses) {
  before->setFocus();
  ASSERT_TRUE(qv::test::tabTo(grid->table()));
  ASSERT_EQ(grid->Row(), 1);
  for (int r = 2; r < grid->Rows(); ++r) {
    qv::test::pressKey(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), r);
  }
  // From a line past the walk Tab leaves the grid, Shift+Tab goes back to the walk's end.
  qv::test::pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), grid->table());
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Col(), 2);
}

}  // namespace
