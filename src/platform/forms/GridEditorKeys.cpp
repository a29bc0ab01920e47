#include "platform/forms/GridEditorKeys.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "platform/forms/FlexGrid.h"
#include "platform/forms/HandlerGuard.h"
#include "platform/forms/TextBox.h"

namespace qv::forms {

namespace {

bool plain(const QKeyEvent* event) {
  return !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
}

bool isTake(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
         key == Qt::Key_Backtab;
}

// The key that moves on while a moveOn runs: -1 none, 0 Enter, 1 Tab.
int movingBy = -1;

}  // namespace

bool GridEditorKeys::movingOnByTab() { return movingBy == 1; }

GridEditorKeys::MovingOn::MovingOn(bool byTab) : was_(movingBy) { movingBy = byTab ? 1 : 0; }

GridEditorKeys::MovingOn::~MovingOn() { movingBy = was_; }

GridEditorKeys* GridEditorKeys::attach(FlexGrid* grid, QLineEdit* editor, Settings settings) {
  return new GridEditorKeys(grid, editor, std::move(settings));
}

GridEditorKeys::GridEditorKeys(FlexGrid* grid, QLineEdit* editor, Settings settings)
    : QObject(editor), grid_(grid), editor_(editor), settings_(std::move(settings)) {
  editor->installEventFilter(this);
}

void GridEditorKeys::openNextCell(FlexGrid* grid, bool back, bool leaveAtEnd) {
  int row = 0, col = 0;
  // Enter goes on to any line; Tab only along the lines it walks.
  const bool allRows = !leaveAtEnd || movingBy == 0;
  if (!grid->nextCellInSight(back, &row, &col, allRows)) {
    if (leaveAtEnd) grid->leaveGrid(back);
    return;
  }
  grid->setCell(row, col);
  // A mark is switched by space alone: passing it on the way to the next cell leaves it as it is.
  if (grid->isMarkCol(col)) {
    grid->setFocus();
    return;
  }
  grid->openCell();
}

void GridEditorKeys::reopened() { opened_ = editor_->text(); }

bool GridEditorKeys::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::FocusIn:
      // The text it opens with, before any proposal made on entering it.
      if (event->type() == QEvent::Show || opened_.isNull()) opened_ = editor_->text();
      return false;
    case QEvent::Hide:
      opened_ = QString();
      return false;
    case QEvent::ShortcutOverride: {
      // Enter, Tab and Escape are the editor's while it is open, before any button's shortcut.
      const auto* key = static_cast<QKeyEvent*>(event);
      if (plain(key) && (isTake(key->key()) || key->key() == Qt::Key_Escape)) {
        event->accept();
        return true;
      }
      return false;
    }
    case QEvent::KeyPress: {
      bool taken = true;
      // A failure in the screen's rules is told; the key is spent.
      runGuarded([&] { taken = key(static_cast<QKeyEvent*>(event)); });
      return taken;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

void GridEditorKeys::leave() {
  // Its leaving rules run as the focus goes (they may show the grid again), then the grid takes
  // the focus.
  if (editor_->hasFocus()) {
    editor_->clearFocus();
  } else if (auto* box = qobject_cast<TextBox*>(editor_); box && !box->isHidden()) {
    // In a window that is not the active one no focus change is told: its leaving rules run
    // all the same.
    emit box->lostFocus();
  }
  if (grid_->isVisible()) grid_->setFocus();
  editor_->hide();
}

bool GridEditorKeys::key(const QKeyEvent* event) {
  if (!plain(event) || !grid_) return false;
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    const QString opened = opened_;
    if (editor_->text() != opened) editor_->setText(opened);
    // Left as a click elsewhere leaves it, the cell as it was.
    leave();
    if (settings_.escaped) settings_.escaped();
    return true;
  }
  if (!isTake(key)) return false;
  const bool back = key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
  // The editor is left first, so that its cell is taken and formatted before the next opens,
  // also when the next cell opens the same editor.
  leave();
  const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
  if (settings_.moveOn) {
    const MovingOn moving(tab);
    settings_.moveOn(back);
  } else {
    openNextCell(grid_, back, tab);
  }
  return true;
}

}  // namespace qv::forms
