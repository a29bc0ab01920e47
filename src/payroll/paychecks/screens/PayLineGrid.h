#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "payroll/paychecks/PaycheckControllerLines.h"

namespace qv::forms {
class FlexGrid;
class GridCellEditorSync;
class ListBox;
class TextBox;
}  // namespace qv::forms

namespace qv::payroll {

// One line grid of a paycheck or batch time sheet on its tab: the grid that shows a
// PayLineTable, its in-place editor and its pick lists. A click on a cell opens the editor or
// the list of its column; what is typed or picked goes to the screen's hooks, which change the
// table through their rules, and the grid shows the table again.
//
//   regularGrid = new PayLineGrid(page, &paycheck.lines(PayGrid::Regular),
//                                 {"RegPayGrid", "TextRegInput", "ListRegType", "ListRegCode"},
//                                 hooks);
//
// The screens differ only in their hooks: a guard before anything opens (the batch screen's
// open sheet), what a pick and a keystroke do, and what leaving the editor does.
class PayLineGrid : public QObject {
  Q_OBJECT

 public:
  struct Names {
    QString grid, editor, typeList, codeList;  // typeList empty: none (deductions)
  };
  struct Hooks {
    // False: the click opens nothing.
    std::function<bool()> canOpen;
    // Typing over a cell; the result says what the editor shows.
    std::function<EditorTyping(int row, int col, const QString& text)> typed;
    std::function<void(int row, const QString& item)> typePicked;
    // A labor code (pay grids) or a deduction (the deduction grid) picked.
    std::function<void(int row, const QString& item)> codePicked;
    // The type list left without a pick (the regular grid prices its row).
    std::function<void(int row)> typeListLeft;
    // The editor left, with its last text.
    std::function<void(int row, int col, const QString& text)> editorLeft;
    // A cell was clicked (before anything opens).
    std::function<void(int row, int col)> clicked;
  };

  PayLineGrid(QWidget* page, PayLineTable* table, const Names& names, Hooks hooks);

  qv::forms::FlexGrid* grid() const { return grid_; }
  qv::forms::TextBox* editor() const { return editor_; }
  qv::forms::ListBox* typeList() const { return typeList_; }
  qv::forms::ListBox* codeList() const { return codeList_; }
  PayLineTable* table() const { return table_; }

  void setTypeItems(const QStringList& items);
  void setCodeItems(const QStringList& items);

  // Shows the table's cells in the grid (the current cell too).
  void refresh();
  // Lays the grid out over `width` pixels: column widths by the screen's units, hidden columns
  // out of sight.
  void layoutColumns(int width);
  // The grid's font grown by the screen's ratio (its design size times the ratio, cut to whole
  // points), with its rows, editor and lists to match, so that no figure is cut.
  void scaleToScreen(double ratio);
  // The height that shows every row, the heading included.
  int allRowsHeight() const;

  // Where the editor and the lists open, as the paycheck screen places them: the left edge of
  // each visible column's editor or list, in the page's pixels; the editor lies on the clicked
  // row, the lists' top follows the nine-row rule (listTop). Without lefts the editor and the
  // lists open at the clicked cell.
  void setColumnLefts(std::vector<int> pixels);
  // The lists' top in the page's pixels for a click on `row`: when the row lies fewer than
  // nine rows below the first row in sight, the top of that first row (regular pay) or the
  // grid's top plus the row number times a twentieth of the grid's height (other pay,
  // deductions); otherwise the top of the row nine below the first row in sight.
  int listTop(int row) const;

  // What a click on a cell does: the editor or the column's list opens over the cell.
  void clickCell(int row, int col);
  // The editor's cell, as the last click left it.
  int editRow() const { return editRow_; }
  int editCol() const { return editCol_; }

 private:
  void openList(qv::forms::ListBox* list);
  void openEditor(int col);
  void listPicked(qv::forms::ListBox* list);
  // Escape in a list: closed as leaving it closes it, the cell as it was.
  void leaveList(qv::forms::ListBox* list);
  // On from a list chosen by the keys: the row's next cell opens (back: the one before).
  void moveOn(bool back);

  // The top of a row in the grid's pixels, as the rows lie scrolled now.
  int rowTop(int row) const;

  PayLineTable* table_;
  Hooks hooks_;
  std::vector<int> columnLefts_;
  qv::forms::FlexGrid* grid_ = nullptr;
  qv::forms::TextBox* editor_ = nullptr;
  qv::forms::GridCellEditorSync* editorSync_ = nullptr;
  qv::forms::ListBox* typeList_ = nullptr;
  qv::forms::ListBox* codeList_ = nullptr;
  int editRow_ = 1;
  int editCol_ = 0;
  unsigned long shownRevision_ = ~0ul;
  bool refreshing_ = false;
  bool picking_ = false;
};

}  // namespace qv::payroll
