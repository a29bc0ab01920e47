#include "platform/forms/TableTabConvention.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>

#include "platform/forms/GridTabWalk.h"

namespace qv::forms {

namespace {

GridTabWalk walkOf(const QTableWidget* table, const TypedInCells& cells) {
  return {
      0, table->rowCount(), 0, table->columnCount(), [table, works = cells.works](int r, int c) {
        return !table->isColumnHidden(c) && table->columnWidth(c) > 0 && (!works || works(r, c));
      }};
}

bool plainKey(const QKeyEvent* key) {
  return !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
}

// Tab and the opening keys of a typed-in table.
class TypedInKeys : public QObject {
 public:
  TypedInKeys(QTableWidget* table, TypedInCells cells)
      : QObject(table), table_(table), cells_(std::move(cells)) {
    table->installEventFilter(this);
  }

  static TypedInKeys* of(const QTableWidget* table) {
    for (QObject* child : table->children())
      if (auto* keys = dynamic_cast<TypedInKeys*>(child)) return keys;
    return nullptr;
  }

  // The next working cell becomes current; false when there is none.
  bool tabWithin(bool back) {
    int row = table_->currentRow(), col = table_->currentColumn();
    if (row < 0) {
      row = -1;
      col = 0;
    }
    if (!walkOf(table_, cells_).next(back, &row, &col)) return false;
    table_->setCurrentCell(row, col);
    return true;
  }

  void open() {
    const int row = table_->currentRow(), col = table_->currentColumn();
    if (row >= 0 && col >= 0 && cells_.open && walkOf(table_, cells_).works(row, col))
      cells_.open(row, col);
  }

  // Leaves the table for the control after it (back: before it), as Tab from its last cell does.
  void leave(bool back) {
    table_->setFocus(Qt::OtherFocusReason);
    QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                  back ? Qt::ShiftModifier : Qt::NoModifier);
    leaving_ = true;
    QApplication::sendEvent(table_, &tab);
    leaving_ = false;
  }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != table_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        if (leaving_) return false;
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
        return tabWithin(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_F2:
        if (!plainKey(key)) return false;
        open();
        return true;
      default:
        break;
    }
    if (!plainKey(key) || key->text().isEmpty() || !key->text().at(0).isPrint()) return false;
    // A typed key opens the cell and is the editor's first.
    open();
    QWidget* editor = QApplication::focusWidget();
    if (editor && editor != table_ && table_->isAncestorOf(editor)) {
      QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
      QApplication::sendEvent(editor, &typed);
    }
    return true;
  }

  QTableWidget* table_;
  TypedInCells cells_;
  bool leaving_ = false;
};

// The keys of an editor over a typed-in table.
class TypedInEditorKeys : public QObject {
 public:
  TypedInEditorKeys(QTableWidget* table, QLineEdit* editor)
      : QObject(editor), table_(table), editor_(editor) {
    editor->installEventFilter(this);
  }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != editor_) return false;
    if (event->type() == QEvent::Show) {
      opened_ = editor_->text();
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
    switch (key->key()) {
      case Qt::Key_Escape:
        editor_->setText(opened_);
        [[fallthrough]];
      case Qt::Key_Return:
      case Qt::Key_Enter:
        table_->setFocus(Qt::OtherFocusReason);
        return true;
      case Qt::Key_Tab:
      case Qt::Key_Backtab: {
        const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        TypedInKeys* keys = TypedInKeys::of(table_);
        table_->setFocus(Qt::OtherFocusReason);
        if (!keys) return true;
        if (keys->tabWithin(back))
          keys->open();
        else
          keys->leave(back);
        return true;
      }
      default:
        return false;
    }
  }

  QTableWidget* table_;
  QLineEdit* editor_;
  QString opened_;
};

}  // namespace

void listingTable(QAbstractItemView* view) {
  // Tab goes on to the next control, never along the cells.
  view->setTabKeyNavigation(false);
}

void typedInTable(QTableWidget* table, TypedInCells cells) {
  table->setTabKeyNavigation(false);
  new TypedInKeys(table, cells);
  GridTabEntry::watch(table, [table, cells](bool back) {
    int row = 0, col = 0;
    if (walkOf(table, cells).end(back, &row, &col)) table->setCurrentCell(row, col);
  });
}

void typedInEditor(QTableWidget* table, QLineEdit* editor) { new TypedInEditorKeys(table, editor); }

}  // namespace qv::forms
