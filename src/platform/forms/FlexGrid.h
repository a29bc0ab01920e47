#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "platform/forms/FlexGridTexts.h"

class QFontMetrics;
class QKeyEvent;
class QTableView;

namespace qv::forms {

class FlexGridCells;
class FlexGridHeadings;

// The entry grid: a table of text cells with a current cell, the way the screens' code
// drives it. Rows and columns count from 0; the first FixedRows rows and FixedCols columns
// are fixed (headings: row 0 holds the column headings). Every cell holds text.
//
// - Row/Col is the current cell. Code may set it to any cell, fixed ones included (that is
//   how headings are written: setRow(0); setCol(2); setText("Enterprise")); a user can only
//   make a non-fixed cell current. A change of the current cell, by code or by the user,
//   emits RowColChange() and SelChange().
// - A mouse click sets MouseRow/MouseCol and, on a non-fixed cell, the current cell BEFORE
//   Click() is emitted, so the handler reads the clicked Row and Col.
// - The keys open the current cell as a click does (the screen's Click handler decides what
//   opens and what follows): Enter, F2, F4, Alt+Down and space give Click() on the current
//   cell; so does a typed character, which is then handed on to the editor or pick list that
//   the click opened (so it starts the editor's text, or searches the list). A cell that opens
//   nothing keeps the focus in the grid and the character is dropped. A mark column (a cell a
//   click switches, such as a cleared mark) takes no typed character: space or Enter switches
//   it. The arrows, Home and End move the current cell. KeyDown() comes first and may cancel
//   any of these.
// - Tab and Shift+Tab walk the cells a user works in (setEditableCells; unset, every non-fixed
//   cell in sight): a Tab from another control makes the first of them current, Shift+Tab the
//   last; Tab in the grid goes on to the next one, and from the last the grid is left for the
//   next control (Shift+Tab from the first for the one before). An editor's Tab takes its text
//   and opens the next of them (GridEditorKeys), leaving the grid after the last. Tab walks the
//   rows in use (a cell worked in holds more than blanks or a nil figure) and the first empty row
//   after them, no further; Enter and the arrows reach every row.
// - Sizes and positions are in twips, as the screens' layout code computes them; a column
//   of 0 (or 1) twip is out of sight and cannot be clicked. A column in sight is shown at
//   least as wide as its fixed texts (its headings, and the labels of a fixed column) need:
//   the room it takes comes from the widest columns, so the columns keep the room they were
//   given while the grid has none to spare. ColWidth() is the width as set.
// - Out-of-range rows and columns throw std::out_of_range.
// - Fixed rows stay in place at the top while the other rows scroll under them; TopRow is
//   the first non-fixed row in sight.
// - The views are given the cells when the grid is first shown or a view is asked for: a grid
//   that stays hidden (a twin that only keeps texts) costs no more than its cells.
class FlexGrid : public QWidget {
  Q_OBJECT

 public:
  enum class Alignment { Left = 0, Right = 1, Center = 2 };
  static constexpr int DefaultColWidth = 975;   // twips
  static constexpr int DefaultRowHeight = 240;  // twips

  // Starts with 2 rows, 2 columns, 1 fixed row and no fixed column.
  explicit FlexGrid(QWidget* parent = nullptr);
  ~FlexGrid() override;

  int Rows() const;
  void setRows(int rows);  // at least FixedRows; the current row is kept inside the grid
  int Cols() const;
  void setCols(int cols);
  int FixedRows() const { return fixedRows_; }
  void setFixedRows(int rows);
  int FixedCols() const { return fixedCols_; }
  void setFixedCols(int cols);

  int Row() const { return row_; }
  void setRow(int row);
  int Col() const { return col_; }
  void setCol(int col);
  // Both at once, with one RowColChange.
  void setCell(int row, int col);
  // The cell under the mouse at the last click or press.
  int MouseRow() const { return mouseRow_; }
  int MouseCol() const { return mouseCol_; }

  QString Text() const;  // of the current cell
  void setText(const QString& text);
  QString TextMatrix(int row, int col) const;
  void setTextMatrix(int row, int col, const QString& text);
  // The cells of many rows at once, from `firstRow` and column 0 on (a grid filled from a
  // list): the views are told of the change once, not cell by cell.
  void setRowTexts(int firstRow, const std::vector<QStringList>& rows);
  // The same for rows packed as the grid keeps them: the grid takes them over as they are.
  void setRowTexts(int firstRow, FlexGridRows&& rows);

  int ColWidth(int col) const;  // twips, as set
  void setColWidth(int col, int twips);
  int RowHeight(int row) const;  // twips, as set
  void setRowHeight(int row, int twips);
  // Alignment of the non-fixed cells of a column (headings stay left-aligned).
  Alignment ColAlignment(int col) const;
  void setColAlignment(int col, Alignment alignment);

  // The first row shown at the top of the grid.
  int TopRow() const;
  void setTopRow(int row);

  // The current cell's place, in twips from the grid's top-left corner: where an editor or a
  // pick list is laid over the cell.
  int CellLeft() const;
  int CellTop() const;
  int CellWidth() const;
  int CellHeight() const;
  // The current cell in pixels, in the coordinates of `parent` (a widget that holds the grid).
  QRect cellRect(const QWidget* parent) const;

  // Empties every cell; the shape stays.
  void Clear();
  // Adds a row whose cells are the tab-separated parts of `text`, at `index` (-1: at the end).
  void AddItem(const QString& text, int index = -1);
  // Removes a row; the rows below move up.
  void RemoveItem(int index);

  // Called from a KeyDown() handler: the key is dropped instead of moving the current cell.
  void cancelKey() { keyCancelled_ = true; }

  // A column whose cells are marks that a click switches (see the keys above).
  void setMarkCol(int col, bool mark = true);
  bool isMarkCol(int col) const;

  // Opens the current cell as a click on it does: MouseRow/MouseCol become the current cell and
  // Click() is emitted. The keys, and an editor's move to the next cell, come through here.
  void openCell();
  // True while the Click of a cell opened by the keys runs (a screen whose click leaves a list
  // without the focus gives it the focus then, for the keys to go on in it).
  bool openedByKeys() const { return openedByKeys_; }
  // The next cell a user works in after the current one, along the row and on to the first
  // cell of the next row (back: the one before); false when there is none. Tab's walk stops
  // after the first empty row; `allRows` (an editor's Enter) goes on to any row.
  bool nextCellInSight(bool back, int* row, int* col, bool allRows = false) const;
  // Which cells a user works in, as the screen says (a cell that a click opens or switches);
  // the others are passed over by Tab. Only non-fixed cells in sight are ever worked in.
  using CellTest = std::function<bool(int row, int col)>;
  void setEditableCells(CellTest editable);
  bool isEditableCell(int row, int col) const;
  // The first cell a user works in (last: the last one); false when there is none.
  bool endCell(bool last, int* row, int* col) const;
  // The focus goes on to the control after the grid in the window's Tab order (back: before).
  void leaveGrid(bool back);

  // The table of the non-fixed rows, and the view that shows the fixed rows above it.
  QTableView* table() const;
  QTableView* headingView() const;

 signals:
  void Click();
  void DblClick();
  void KeyDown(int key, Qt::KeyboardModifiers modifiers);
  void SelChange();
  void RowColChange();

 private:
  friend class FlexGridTable;
  friend class FlexGridDelegate;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Gives the views the cells and the shape kept so far; until then only the cells change.
  void attachViews() const;
  void layoutHeadings(int rowsToCheck = 0);
  void checkRow(int row) const;
  void checkCol(int col) const;
  bool isFixed(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }
  // Shows every column at the width set, widened for its fixed texts.
  void applyColWidths();
  // The room the fixed texts of a column need in the grid's font; 0 when it has none.
  int fixedTextRoom(int col) const;
  void measureFixedText(const QFontMetrics& metrics, int row, int col) const;
  void fixedTextsChanged();
  // Labels of the fixed columns written (or come into sight) in rows first..last.
  void labelsChanged(int first, int last);
  void labelsInSightChanged();
  // The fixed columns widened for the labels of rows first..last.
  void widenForLabels(int first, int last);
  // The first and last row in sight (the first rows while the grid is not shown).
  std::pair<int, int> rowsInSight() const;
  void applyRowHeight(int row);
  void showCurrent();
  void userPress(int row, int col);
  void userClick(int row, int col);
  void userDoubleClick(int row, int col);
  bool userKey(const QKeyEvent* event);
  // Tab in the grid: the next cell worked in becomes current; false when there is none.
  bool tabWithin(bool back);
  // Makes a cell current and brings it into sight.
  void goTo(int row, int col);

  FlexGridCells* cells_ = nullptr;
  FlexGridHeadings* headingCells_ = nullptr;
  QTableView* table_ = nullptr;
  QTableView* headings_ = nullptr;
  int fixedRows_ = 1;
  int fixedCols_ = 0;
  int row_ = 1;
  int col_ = 0;
  int mouseRow_ = -1;
  int mouseCol_ = -1;
  bool keyCancelled_ = false;
  bool openedByKeys_ = false;
  mutable bool viewsAttached_ = false;
  std::vector<int> colWidths_;
  mutable std::vector<int> fixedTextRooms_;   // empty until measured
  mutable std::vector<int> fixedTextWidest_;  // the row of each column's widest fixed text
  // The heights of the first rows, up to the last one given a height of its own; every row
  // past them has the default height.
  std::vector<int> rowHeights_;
  int heightOf(int row) const {
    return static_cast<std::size_t>(row) < rowHeights_.size()
               ? rowHeights_[static_cast<std::size_t>(row)]
               : DefaultRowHeight;
  }
  std::vector<Alignment> colAlignments_;
  std::vector<bool> markCols_;
  CellTest editable_;
};

}  // namespace qv::forms
