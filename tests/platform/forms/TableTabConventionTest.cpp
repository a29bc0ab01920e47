// A plain table under the keys of every grid: a listing one is passed by one Tab, a typed-in one
// is entered on its first working cell, opened by Enter, F2 or a typed key, given back by Escape
// and left by Tab after its last working cell.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/forms/TableTabConvention.h"
#include "support/qt/GridWalk.h"
#include "support/qt/Keys.h"

using qv::test::pressKey;
using qv::test::typeKeys;

namespace {

class TableTabConventionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(600, 400);
    auto* layout = new QVBoxLayout(&window);
    before = new QPushButton(QStringLiteral("Before"), &window);
    layout->addWidget(before);
    auto* band = new QWidget(&window);
    layout->addWidget(band, 1);
    table = new QTableWidget(3, 3, band);
    table->setGeometry(0, 0, 500, 200);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        table->setItem(r, c, new QTableWidgetItem(QString::number(r * 10 + c)));
    after = new QPushButton(QStringLiteral("After"), &window);
    layout->addWidget(after);
    editor = new QLineEdit(table->viewport());
    editor->hide();
    QObject::connect(editor, &QLineEdit::textChanged, [this](const QString& t) {
      if (QTableWidgetItem* cell = table->item(editRow, editCol)) cell->setText(t);
    });
    editor->installEventFilter(&hider);
  }

  // The screen's editor: opened over a cell, it writes each change into it and hides when left.
  void typedIn() {
    qv::forms::typedInTable(table,
                            {[](int, int col) { return col != 1; },
                             [this](int row, int col) {
                               editRow = row;
                               editCol = col;
                               editor->setGeometry(table->visualItemRect(table->item(row, col)));
                               const QSignalBlocker quiet(editor);
                               editor->setText(table->item(row, col)->text());
                               editor->selectAll();
                               editor->show();
                               editor->setFocus();
                             }});
    qv::forms::typedInEditor(table, editor);
    ASSERT_TRUE(qv::test::activate(&window));
  }

  struct Hider : QObject {
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::FocusOut) static_cast<QWidget*>(watched)->hide();
      return false;
    }
  } hider;
  QWidget window;
  QPushButton* before = nullptr;
  QPushButton* after = nullptr;
  QTableWidget* table = nullptr;
  QLineEdit* editor = nullptr;
  int editRow = -1, editCol = -1;
};

TEST_F(TableTabConventionTest, AListingTableIsPassedByOneTab) {
  qv::forms::listingTable(table);
  ASSERT_TRUE(qv::test::activate(&window));
  table->setCurrentCell(2, 1);
  qv::test::passListing(qv::test::keyed(table), "listing");
  EXPECT_EQ(table->currentRow(), 2);
  EXPECT_EQ(table->currentColumn(), 1);
}

TEST_F(TableTabConventionTest, ATypedInTableIsWalkedByTheKeysOfEveryGrid) {
  typedIn();
  qv::test::walkGrid(qv::test::keyed(table), {"typed in", {0, 0}, {2, 2}});
}

TEST_F(TableTabConventionTest, TheEditorTakesEnterGivesBackByEscapeAndGoesOnByTab) {
  typedIn();
  table->setFocus();
  table->setCurrentCell(1, 0);
  typeKeys(QStringLiteral("7"));
  ASSERT_EQ(QApplication::focusWidget(), editor);
  EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("7"));
  pressKey(Qt::Key_Escape);
  EXPECT_EQ(QApplication::focusWidget(), table);
  EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("10"));
  pressKey(Qt::Key_F2);
  ASSERT_EQ(QApplication::focusWidget(), editor);
  editor->selectAll();
  typeKeys(QStringLiteral("8"));
  pressKey(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), table);
  EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("8"));
  // Tab takes the figure and opens the next working cell, passing the one not typed in.
  pressKey(Qt::Key_Return);
  pressKey(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), editor);
  EXPECT_EQ(table->currentColumn(), 2);
  // From the last cell Tab leaves the table.
  table->setCurrentCell(2, 2);
  table->setFocus();
  pressKey(Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), editor);
  pressKey(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), after);
}

}  // namespace
