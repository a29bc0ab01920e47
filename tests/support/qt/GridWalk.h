#pragma once

// A grid walked by the keys of every grid: a Tab into it lands on its first cell a user works
// in, Enter opens that cell and Escape gives it back, Shift+Tab from the first cell and Tab from
// the last leave the grid, and Shift+Tab into it lands on the last cell.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTableView>
#include <QTableWidget>
#include <functional>
#include <ostream>
#include <string>

#include "platform/forms/DbGrid.h"
#include "platform/forms/FlexGrid.h"
#include "support/qt/Keys.h"

namespace qv::test {

struct GridCell {
  int row = -1;
  int col = -1;
  bool operator==(const GridCell&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const GridCell& cell) {
  return out << "(" << cell.row << ", " << cell.col << ")";
}

// A grid as the keys meet it: the view that takes the focus, its current cell and its text.
struct KeyedGrid {
  QWidget* view = nullptr;
  std::function<GridCell()> current;
  std::function<QString()> text;
};

inline KeyedGrid keyed(qv::forms::FlexGrid* grid) {
  return {grid->table(),
          [grid] {
            return GridCell{grid->Row(), grid->Col()};
          },
          [grid] { return grid->Text(); }};
}

inline KeyedGrid keyed(qv::forms::DbGrid* grid) {
  QTableWidget* table = grid->table();
  return {table,
          [table] {
            return GridCell{table->currentRow(), table->currentColumn()};
          },
          [table] {
            const QTableWidgetItem* item = table->currentItem();
            return item ? item->text() : QString();
          }};
}

inline KeyedGrid keyed(QTableView* table) {
  return {table,
          [table] {
            const QModelIndex at = table->currentIndex();
            return at.isValid() ? GridCell{at.row(), at.column()} : GridCell{};
          },
          [table] { return table->currentIndex().data().toString(); }};
}

// One grid of the walk: where a Tab into it lands, and where Shift+Tab into it lands. A grid
// whose cells open an editor or a list `opens`: Enter opens the first cell and Escape gives it
// back as it was.
struct GridWalkCase {
  std::string name;
  GridCell first;
  GridCell last;
  bool opens = true;
};

inline bool inGrid(const KeyedGrid& grid) { return QApplication::focusWidget() == grid.view; }

// The control before the grid in the window's Tab order.
inline QWidget* controlBefore(const KeyedGrid& grid) {
  QWidget* grid_ = grid.view->parentWidget();
  for (QWidget* w = grid.view->previousInFocusChain(); w && w != grid.view;
       w = w->previousInFocusChain())
    if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
        !grid_->isAncestorOf(w) && w != grid_)
      return w;
  return nullptr;
}

// Walks `grid` from the control before it in the window's Tab order.
inline void walkGrid(const KeyedGrid& grid, const GridWalkCase& c, int most = 100) {
  SCOPED_TRACE(c.name);
  QWidget* before = controlBefore(grid);
  ASSERT_NE(before, nullptr);
  before->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == before; }));
  ASSERT_TRUE(tabTo(grid.view)) << "Tab never reaches the grid";
  EXPECT_EQ(grid.current(), c.first) << "a Tab into the grid";
  if (c.opens) {
    const QString held = grid.text();
    pressKey(Qt::Key_Return);
    EXPECT_FALSE(inGrid(grid)) << "Enter opens nothing";
    pressKey(Qt::Key_Escape);
    EXPECT_TRUE(inGrid(grid)) << "Escape leaves the focus elsewhere";
    EXPECT_EQ(grid.text(), held) << "Escape changed the cell";
    EXPECT_EQ(grid.current(), c.first);
  }
  pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_FALSE(inGrid(grid)) << "Shift+Tab from the first cell stays in the grid";
  pressKey(Qt::Key_Tab);
  ASSERT_TRUE(inGrid(grid)) << "Tab from the control before does not come back";
  EXPECT_EQ(grid.current(), c.first) << "a Tab into the grid again";
  GridCell left;
  int presses = 0;
  while (inGrid(grid) && presses < most) {
    left = grid.current();
    pressKey(Qt::Key_Tab);
    ++presses;
  }
  ASSERT_FALSE(inGrid(grid)) << "Tab never leaves the grid";
  EXPECT_EQ(left, c.last) << "the cell Tab left the grid from";
  pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(inGrid(grid)) << "Shift+Tab from the control after does not come back";
  EXPECT_EQ(grid.current(), c.last) << "a Shift+Tab into the grid";
}

// A grid that only lists, as the keys meet it: one Tab from the control before it lands in it,
// the next Tab leaves it and Shift+Tab comes back, its current cell kept all the way.
inline void passListing(const KeyedGrid& grid, const std::string& name) {
  SCOPED_TRACE(name);
  QWidget* before = nullptr;
  for (QWidget* w = grid.view->previousInFocusChain(); w && w != grid.view;
       w = w->previousInFocusChain())
    if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
        !grid.view->isAncestorOf(w)) {
      before = w;
      break;
    }
  ASSERT_NE(before, nullptr);
  before->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == before; }));
  const GridCell kept = grid.current();
  pressKey(Qt::Key_Tab);
  ASSERT_TRUE(inGrid(grid)) << "one Tab does not reach the grid";
  const GridCell entered = grid.current();
  if (kept.row >= 0) {
    EXPECT_EQ(entered, kept) << "a Tab into the grid moved its current cell";
  }
  pressKey(Qt::Key_Tab);
  EXPECT_FALSE(inGrid(grid)) << "a second Tab stays in the grid";
  pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(inGrid(grid)) << "Shift+Tab from the control after does not come back";
  EXPECT_EQ(grid.current(), entered);
  pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), before) << "Shift+Tab from the grid";
}

}  // namespace qv::test
