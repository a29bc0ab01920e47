#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "platform/db/Value.h"

class QTableWidget;

namespace qv::forms {

class DataControl;

// The data-bound browse grid: the rows of a data control's recordset, one line each, with a
// heading line of captions. It only shows, unless its cells are allowed to change in place
// (setAllowUpdate).
//
// - Columns are the recordset's fields in order, or the ones given to setColumns() (field,
//   caption, width in twips, Format text).
// - It re-reads the rows when the data control opens a new recordset or saves a record, and
//   its current row follows the data control's current record.
// - A row picked by the user (click or arrow keys) moves the data control to that record (its
//   bound controls follow). RowColChange() comes whenever the current row or column changes
//   while the data control has a current record: by the user, and when the data control moves.
// - With AllowUpdate a double click, F2 or a key typed on a cell opens an editor over it; when
//   the editor is left (Enter, another cell, the focus elsewhere) the text is read into the
//   field's value and written to that row's record at once. A text the reader refuses, or a
//   value the database refuses, is told and the cell keeps what the record holds. Rows are
//   neither added nor deleted through the grid.
// - The keys are those of every grid (GridTabWalk): a Tab from another control lands on the
//   first cell that can change (Shift+Tab on the last), Tab goes on from cell to cell and
//   leaves the grid after the last one; Enter, F2 or a typed key opens a cell, Enter takes
//   what was typed, Tab takes it and opens the next cell, Escape gives the cell back. A grid
//   that only shows has no such cells: Tab passes it at once, its current row kept. Every row
//   is a stored record, so Tab walks them all, blank cells or not (a grid of lines stops at
//   its first empty line).
class DbGrid : public QWidget {
  Q_OBJECT

 public:
  struct Column {
    QString field;
    QString caption;  // the field's name when empty
    int width = -1;   // twips; -1 the default width; 0 hides the column
    QString format;   // Format text for numbers and dates
    // Room for a text of that many characters (TextRoom.h), heading included: the columns of
    // a grid whose columns give it take that room, and what is left of the grid's width goes
    // to its stretch column. 0: the width above.
    int characters = 0;
  };

  // A cell's text as the value its field is to get, or why it is refused.
  struct CellReading {
    std::optional<db::Value> value;
    QString refusal;
  };
  // col is the grid's column; without a reader a text is read as a bound control's text is.
  using CellReader = std::function<CellReading(int col, const QString& text)>;

  explicit DbGrid(QWidget* parent = nullptr);
  ~DbGrid() override;

  using CellTest = std::function<bool(int row, int col)>;

  bool AllowUpdate() const { return allowUpdate_; }
  void setAllowUpdate(bool allow, CellReader reader = {});
  // What leaving a cell's editor does: the text read and written to the row's record; false,
  // with the refusal told, when it was not written.
  bool writeCell(int row, int col, const QString& text);
  // Which cells can change, as the screen says; unset, every column in sight of a grid that
  // allows updates. A grid that only shows has none.
  void setEditableCells(CellTest editable);
  bool isEditableCell(int row, int col) const;

  void setDataSource(DataControl* data);
  DataControl* dataSource() const { return data_; }
  // An empty list shows every field.
  void setColumns(const std::vector<Column>& columns);
  // The column that takes the room left over by the others (see Column::characters).
  void setStretchColumn(int col);

  // The current row among the data rows (0-based, the record's AbsolutePosition); -1 none.
  int Row() const { return row_; }
  // Moves the data control to the record shown on that row.
  void setRow(int row);
  int Col() const { return col_; }
  void setCol(int col);
  int rowCount() const;
  int colCount() const;
  QString caption(int col) const;
  // The text shown in a cell of a data row.
  QString cellText(int row, int col) const;

  // Reads the rows again from the data control's recordset.
  void reload();

  QTableWidget* table() const { return table_; }

 signals:
  void RowColChange();

 private:
  friend class DbGridTable;
  void followRecord();
  // Puts the grid's current row on the data control's record; true when it has one.
  bool showRecord();
  void userPick(int row, int col);
  void fitColumns();
  // Tab in the grid: the next cell that can change becomes current; false when there is none.
  bool tabWithin(bool back);
  void goTo(int row, int col);

  QTableWidget* table_ = nullptr;
  DataControl* data_ = nullptr;
  std::vector<Column> columns_;
  std::vector<Column> shown_;  // the columns of the last reload
  int row_ = -1;
  int col_ = 0;
  bool picking_ = false;
  int stretch_ = -1;
  bool allowUpdate_ = false;
  CellReader reader_;
  CellTest editable_;
};

}  // namespace qv::forms
