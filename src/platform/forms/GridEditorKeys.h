#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QKeyEvent;
class QLineEdit;

namespace qv::forms {

class FlexGrid;

// What an in-place editor over a grid does with the keys, given by its screen.
struct GridEditorKeySettings {
  // Enter or Tab (back: Shift+Tab), once the editor has been left and its cell taken: on to the
  // next cell. Unset: the grid's next cell worked in (the one before) is opened as a click on it
  // opens it (a mark cell is made current, not switched); after the last cell Enter leaves the
  // focus in the grid and Tab leaves the grid.
  std::function<void(bool back)> moveOn;
  // Escape, after the editor's text was put back as it was when it opened and the editor was
  // left. Unset: the focus stays in the grid.
  std::function<void()> escaped;
};

// The keys of an in-place editor laid over a grid cell, the same on every screen:
// - Enter or Tab takes what was typed (the editor is left, as a click elsewhere leaves it: the
//   screen's leaving rules format the cell) and opens the next cell; Shift+Tab the one before;
// - Escape puts back the text the editor opened with (the cell as it was) and leaves it, the
//   focus back in the grid.
// The screen's own keys of the editor (the arrows) are its own.
//
//   GridEditorKeys::attach(Grid1, Text8, {.moveOn = [this](bool back) { openNextCell(back); }});
class GridEditorKeys : public QObject {
  Q_OBJECT

 public:
  using Settings = GridEditorKeySettings;

  static GridEditorKeys* attach(FlexGrid* grid, QLineEdit* editor, Settings settings = {});

  // Opens the cell after the grid's current one, as Tab from an editor does (back: before);
  // with none, `leaveAtEnd` leaves the grid for the next control (back: the one before).
  static void openNextCell(FlexGrid* grid, bool back, bool leaveAtEnd = false);

  // While an editor's or a list's moveOn runs: whether Tab (Shift+Tab) moved on rather than
  // Enter. Tab walks only a grid's lines in use and the empty line after them; Enter goes on
  // to any line (FlexGrid::nextCellInSight's allRows).
  static bool movingOnByTab();
  class MovingOn {
   public:
    explicit MovingOn(bool byTab);
    ~MovingOn();
    MovingOn(const MovingOn&) = delete;
    MovingOn& operator=(const MovingOn&) = delete;

   private:
    int was_;
  };

  // The text the editor had when it last opened.
  QString openedText() const { return opened_; }
  // The editor, still shown, was laid over another cell and given that cell's text: Escape now
  // gives that text back.
  void reopened();

 private:
  GridEditorKeys(FlexGrid* grid, QLineEdit* editor, Settings settings);
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool key(const QKeyEvent* event);
  void leave();

  QPointer<FlexGrid> grid_;
  QLineEdit* editor_;
  Settings settings_;
  QString opened_;
};

}  // namespace qv::forms
