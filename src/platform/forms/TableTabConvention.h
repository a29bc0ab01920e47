#pragma once

#include <functional>

class QAbstractItemView;
class QLineEdit;
class QTableWidget;

namespace qv::forms {

// The keys of every grid (GridTabWalk) for a plain Qt table that is not one of the layer's grids.

// A table that only lists: one Tab passes it (Shift+Tab back), its current row kept; the arrows
// move in it.
void listingTable(QAbstractItemView* view);

// A table whose cells are typed in through an editor of the screen's own. A Tab from another
// control lands on the first cell `works` (Shift+Tab on the last), Tab goes on from cell to cell
// and leaves the table after the last one; Enter, F2 or a typed key calls `open` for the current
// cell (the typed key then goes to the editor it opened). The table stands in a widget of its own,
// as the layer's grids do, so that a Tab from another control is told from the focus its editor
// gives back (GridTabEntry).
struct TypedInCells {
  std::function<bool(int row, int col)> works;
  std::function<void(int row, int col)> open;
};
void typedInTable(QTableWidget* table, TypedInCells cells);

// The keys of `editor`, open over a cell of such a table: Enter takes what was typed, Escape gives
// the cell back as it was when the editor opened (the editor's text put back), both with the focus
// back in the table; Tab takes it and opens the next cell, and leaves the table after the last
// one (Shift+Tab: before, and from the first).
void typedInEditor(QTableWidget* table, QLineEdit* editor);

}  // namespace qv::forms
