#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace qv::forms {

// The cells of a grid that Tab walks, the same for every grid of the layer: the cells a user
// works in, row by row from the first row, each row from its first column. A Tab into the grid
// lands on the first of them (Shift+Tab on the last); Tab goes on to the next one, and from the
// last (Shift+Tab from the first) the grid is left for the next control.
// A grid of lines walks only the lines in use (a working cell holds more than blanks or a nil
// figure, as an empty line shows "0.00") and the one empty line after the last of them, where a
// new line is typed (on a grid with none in use, its first line of working cells): a Tab passes
// the empty lines below. Enter and the arrows go to any line.
struct GridTabWalk {
  int firstRow = 0;
  int rows = 0;  // the rows past the last row are none
  int firstCol = 0;
  int cols = 0;
  std::function<bool(int row, int col)> works;  // a cell a user works in
  // A cell's text; unset, every row is walked (a row that is a record).
  std::function<QString(int row, int col)> text;

  // Text that leaves a cell empty: blanks, or a nil figure ("0", "0.00").
  static bool emptyText(const QString& text);

  // The end of the rows walked: past the first empty row after the last row in use.
  int walkedRows() const;

  // The working cell after (row, col) (back: before it); false when there is none. A place
  // before the first cell (a heading) has the first one after it.
  bool next(bool back, int* row, int* col) const;
  // The first working cell (last: the last one); false when the grid has none.
  bool end(bool last, int* row, int* col) const;
};

// Tells `entered(back)` when `view` takes the focus by Tab (back: Shift+Tab) from another
// control: not when it takes it back from its own editor or list, nor when a control that hid
// passed the focus on.
class GridTabEntry : public QObject {
 public:
  static void watch(QWidget* view, std::function<void(bool back)> entered);

 private:
  GridTabEntry(QWidget* view, std::function<void(bool back)> entered);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusChanged(QWidget* old, QWidget* now);

  QWidget* view_;
  std::function<void(bool back)> entered_;
  int reason_ = -1;  // of the last focus taken
};

}  // namespace qv::forms
