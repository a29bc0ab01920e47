#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace qv::forms {

class FlexGrid;
class TextBox;

// What one in-place editor adds to the plain copy.
struct GridCellEditorSettings {
  // Numeric cells: when the editor is left, the cell it was opened on becomes "0.00" when it
  // holds no number, is formatted with `format` and its column is right-aligned.
  bool numeric = false;
  QString format = QStringLiteral("#0.00");
  QString notNumber = QStringLiteral("0.00");
  // Copies only while the grid's current column is this one (-1: any column).
  int ownColumn = -1;
  // Copies only while the text has at most this many characters (-1: no limit); a longer
  // text leaves the cell with the last text that fitted.
  int maxLength = -1;
  // Runs after every copy, with the editor's text (the screen's follow-up: To Balance,
  // mirrored lines, totals).
  std::function<void(const QString& text)> afterCopy;
  // Runs after the editor was left and its cell formatted.
  std::function<void(int row, int col)> afterLeave;
  // Enter or Tab in the editor (back: Shift+Tab), after it was left: on to the next cell. Unset:
  // the grid's next cell in sight opens as a click on it does (GridEditorKeys).
  std::function<void(bool back)> moveOn;
};

// An in-place editor of a grid: a text box laid over the grid's current cell whose text is
// copied into that cell at every change (each keystroke, and text set by code). Its keys are
// the grid editors' own (GridEditorKeys): Enter or Tab goes on to the next cell, Escape leaves
// the cell as it was.
//
//   auto* units = GridCellEditorSync::attach(Grid1, Text8, {.numeric = true});
//   ...in the grid's Click handler, for the units column: units->open();
class GridCellEditorSync : public QObject {
  Q_OBJECT

 public:
  using Settings = GridCellEditorSettings;

  static GridCellEditorSync* attach(FlexGrid* grid, TextBox* editor, Settings settings);
  static GridCellEditorSync* attach(FlexGrid* grid, TextBox* editor);

  // Opens the editor on the grid's current cell: it is laid over the cell, takes the cell's
  // text with all of it selected, is shown and takes the focus.
  void open();
  // Lays the editor over the grid's current cell (in its parent's coordinates).
  void placeOverCell();
  // The cell the editor was opened on last.
  int EditRow() const { return editRow_; }
  int EditCol() const { return editCol_; }

  TextBox* editor() const { return editor_; }

  // A numeric cell put in shape: "0.00" (notNumber) when it holds no number, then formatted,
  // and its column right-aligned. The grid's current cell is left as it is.
  static void formatNumericCell(FlexGrid* grid, int row, int col,
                                const QString& format = QStringLiteral("#0.00"),
                                const QString& notNumber = QStringLiteral("0.00"));

 private:
  GridCellEditorSync(FlexGrid* grid, TextBox* editor, Settings settings);
  void onChanged(const QString& text);
  void onLeft();

  FlexGrid* grid_;
  TextBox* editor_;
  Settings settings_;
  int editRow_ = -1;
  int editCol_ = -1;
};

}  // namespace qv::forms
