// The one keyboard convention of the grids and tab strips: a cell opens by Enter, F2, F4,
// Alt+Down, space or a typed character as a click opens it, the character going on into what
// opened; an editor goes on by Enter or Tab and gives the cell back as it was by Escape; a tab
// strip moves by Ctrl+Tab and Ctrl+PgDn, and its arrows mark without choosing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/GridCellEditorSync.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "support/qt/Keys.h"

using namespace qv::forms;
using qv::test::pressKey;
using qv::test::typeKeys;

namespace {

// A grid of five columns: the third out of sight, the fifth a mark that a click switches; a
// click on any other cell opens the editor.
class GridKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(600, 300);
    grid = makeControl<FlexGrid>(&window, "Grid1");
    grid->setGeometry(10, 10, 500, 200);
    grid->setCols(5);
    grid->setRows(4);
    for (int c = 0; c < 5; ++c) grid->setColWidth(c, 1200);
    grid->setColWidth(2, 1);  // out of sight
    grid->setMarkCol(4);
    editor = makeControl<TextBox>(&window, "Text1");
    sync = GridCellEditorSync::attach(grid, editor);
    QObject::connect(grid, &FlexGrid::Click, [this] {
      clicks.push_back({grid->Row(), grid->Col()});
      if (grid->Col() == 4)
        grid->setText(grid->Text() == "X" ? QString() : QStringLiteral("X"));
      else
        sync->open();
    });
    ASSERT_TRUE(qv::test::activate(&window));
    grid->setCell(1, 0);
    grid->setFocus();
  }

  struct Cell {
    int row, col;
    bool operator==(const Cell&) const = default;
  };
  QWidget window;
  FlexGrid* grid = nullptr;
  TextBox* editor = nullptr;
  GridCellEditorSync* sync = nullptr;
  std::vector<Cell> clicks;
};

TEST_F(GridKeysTest, EachOpeningKeyOpensTheCurrentCellAsAClickDoes) {
  const std::pair<int, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Return, Qt::NoModifier},
                                                        {Qt::Key_F2, Qt::NoModifier},
                                                        {Qt::Key_F4, Qt::NoModifier},
                                                        {Qt::Key_Down, Qt::AltModifier},
                                                        {Qt::Key_Space, Qt::NoModifier}};
  for (const auto& [key, modifiers] : keys) {
    clicks.clear();
    grid->setFocus();
    pressKey(key, modifiers);
    EXPECT_EQ(clicks, (std::vector<Cell>{{1, 0}})) << key;
    EXPECT_EQ(grid->MouseRow(), 1);
    EXPECT_EQ(QApplication::focusWidget(), editor) << key;
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), grid->table());
  }
  // The arrows still move the current cell, and open nothing.
  clicks.clear();
  pressKey(Qt::Key_Down);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_TRUE(clicks.empty());
}

// The page keys and Ctrl+Home and Ctrl+End move the grid's own current cell: what they mark
// is what Enter opens.
TEST_F(GridKeysTest, ThePageKeysMoveTheCurrentRowThatEnterOpens) {
  grid->setRows(60);
  grid->setCell(59, 1);
  grid->setFocus();
  pressKey(Qt::Key_PageUp);
  EXPECT_LT(grid->Row(), 59);
  for (int i = 0; i < 30 && grid->Row() > 1; ++i) pressKey(Qt::Key_PageUp);
  EXPECT_EQ(grid->Row(), 1);
  pressKey(Qt::Key_PageDown);
  EXPECT_GT(grid->Row(), 1);
  pressKey(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(grid->Row(), 59);
  pressKey(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Col(), 0);
  pressKey(Qt::Key_Return);
  EXPECT_EQ(clicks, (std::vector<Cell>{{1, 0}}));
}

// A grid whose rows all stand in sight, with room below them, pages to its last row and back
// to its first, as a longer grid pages a screenful.
TEST_F(GridKeysTest, ThePageKeysOfAShortGridReachItsEnds) {
  pressKey(Qt::Key_PageDown);
  EXPECT_EQ(grid->Row(), 3);
  pressKey(Qt::Key_PageUp);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Col(), 0);
}

TEST_F(GridKeysTest, ATypedCharacterStartsTheEditorsText) {
  grid->setTextMatrix(1, 0, "old");
  typeKeys("Ne");
  EXPECT_EQ(clicks, (std::vector<Cell>{{1, 0}}));
  EXPECT_EQ(editor->text(), "Ne");
  EXPECT_EQ(grid->TextMatrix(1, 0), "Ne");
}

TEST_F(GridKeysTest, EnterOrTabGoesOnToTheNextCellInSightAndOnToTheNextRow) {
  pressKey(Qt::Key_Return);
  typeKeys("a");
  pressKey(Qt::Key_Tab);
  EXPECT_EQ(grid->TextMatrix(1, 0), "a");
  typeKeys("b");
  pressKey(Qt::Key_Return);  // past the column out of sight
  EXPECT_EQ(grid->TextMatrix(1, 1), "b");
  EXPECT_EQ(grid->Col(), 3);
  typeKeys("c");
  pressKey(Qt::Key_Tab);  // on to the mark cell, which only space switches
  EXPECT_EQ(grid->TextMatrix(1, 3), "c");
  EXPECT_EQ(grid->TextMatrix(1, 4), "");
  EXPECT_EQ(grid->Col(), 4);
  EXPECT_EQ(QApplication::focusWidget(), grid->table());
  EXPECT_EQ(clicks, (std::vector<Cell>{{1, 0}, {1, 1}, {1, 3}}));
  // Shift+Tab from an editor goes back a cell.
  grid->setCell(2, 1);
  pressKey(Qt::Key_Return);
  pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(grid->Col(), 0);
  EXPECT_EQ(QApplication::focusWidget(), editor);
}

TEST_F(GridKeysTest, EscapeLeavesTheCellAsItWas) {
  grid->setTextMatrix(1, 1, "kept");
  grid->setCell(1, 1);
  typeKeys("gone");
  EXPECT_EQ(grid->TextMatrix(1, 1), "gone");
  pressKey(Qt::Key_Escape);
  EXPECT_EQ(grid->TextMatrix(1, 1), "kept");
  EXPECT_TRUE(editor->isHidden());
  EXPECT_EQ(QApplication::focusWidget(), grid->table());
  EXPECT_EQ(grid->Col(), 1);
}

TEST_F(GridKeysTest, AMarkCellSwitchesBySpaceAndTakesNoTypedCharacter) {
  grid->setCell(2, 4);
  typeKeys("q");
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(grid->TextMatrix(2, 4).isEmpty());
  pressKey(Qt::Key_Space);
  EXPECT_EQ(grid->TextMatrix(2, 4), "X");
  pressKey(Qt::Key_Space);
  EXPECT_TRUE(grid->TextMatrix(2, 4).isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), grid->table());
}

class TabStripKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(600, 300);
    auto* layout = new QVBoxLayout(&window);
    strip = new TabStrip(&window, {"&Receipts", "&Purchases", "Credit &On Account", "C&harge It"});
    layout->addWidget(strip);
    box = makeControl<TextBox>(strip->page(1), "Text1");
    other = makeControl<TextBox>(&window, "Text2");
    layout->addWidget(other);
    QObject::connect(strip, &TabStrip::Click, [this](int) { chosen.push_back(strip->Tab()); });
    ASSERT_TRUE(qv::test::activate(&window));
    other->setFocus();
  }
  QWidget window;
  TabStrip* strip = nullptr;
  TextBox* box = nullptr;
  TextBox* other = nullptr;
  std::vector<int> chosen;
};

TEST_F(TabStripKeysTest, CtrlTabAndCtrlPageKeysChooseTheNextTabFromAnywhereInTheWindow) {
  pressKey(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(strip->Tab(), 1);
  pressKey(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(strip->Tab(), 2);
  strip->setTabEnabled(3, false);
  pressKey(Qt::Key_Tab, Qt::ControlModifier);  // round the strip past the disabled tab
  EXPECT_EQ(strip->Tab(), 0);
  pressKey(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(strip->Tab(), 2);
  pressKey(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(strip->Tab(), 1);
  EXPECT_EQ(chosen, (std::vector<int>{1, 2, 0, 2, 1}));
}

TEST_F(TabStripKeysTest, ArrowsMarkWithoutChoosingAndEnterOrSpaceChoosesTheMarkedTab) {
  strip->tabBar()->setFocus();
  pressKey(Qt::Key_Right);
  pressKey(Qt::Key_Right);
  EXPECT_EQ(strip->markedTab(), 2);
  EXPECT_EQ(strip->Tab(), 0);
  EXPECT_TRUE(chosen.empty());
  pressKey(Qt::Key_Return);
  EXPECT_EQ(strip->Tab(), 2);
  pressKey(Qt::Key_Home);
  EXPECT_EQ(strip->markedTab(), 0);
  pressKey(Qt::Key_End);
  EXPECT_EQ(strip->markedTab(), 3);
  pressKey(Qt::Key_Space);
  EXPECT_EQ(strip->Tab(), 3);
  pressKey(Qt::Key_Left);
  EXPECT_EQ(strip->Tab(), 3);
  EXPECT_EQ(chosen, (std::vector<int>{2, 3}));
  // An access key chooses its tab.
  pressKey(Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(strip->Tab(), 1);
}

}  // namespace
