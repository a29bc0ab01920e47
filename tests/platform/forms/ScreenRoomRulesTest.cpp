// The layer's rules that keep texts whole and controls in place: a grid column never narrower
// than its heading, a maximised screen measured at the size it is shown at, a window as wide as
// its title, a long input prompt read whole, and lists whose width does not follow their lines.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <numeric>

#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Form.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextRoom.h"

namespace {

using namespace qv::forms;

int roomTaken(const std::vector<int>& widths) {
  return std::accumulate(widths.begin(), widths.end(), 0);
}

TEST(ScreenRoomRules, ColumnsAreWidenedToTheirHeadingsFromTheWidestColumns) {
  struct Case {
    const char* what;
    std::vector<int> given, floors;
    int available;
    std::vector<int> widths;
  };
  const Case cases[] = {
      {"room to spare: the narrow column takes it",
       {100, 15, 15},
       {40, 20, 20},
       200,
       {100, 20, 20}},
      {"no room: the widest gives what the narrow need",
       {100, 15, 15},
       {40, 20, 20},
       130,
       {90, 20, 20}},
      {"the widest give way together", {80, 80, 10}, {20, 20, 40}, 170, {65, 65, 40}},
      {"none below its floor, even past the room", {30, 30}, {40, 40}, 60, {40, 40}},
      {"out of sight stays out of sight", {100, 0, 15}, {0, 0, 20}, 115, {95, 0, 20}},
  };
  for (const Case& c : cases) {
    const std::vector<int> widths = fitColumns(c.given, c.floors, c.available);
    EXPECT_EQ(widths, c.widths) << c.what;
    for (std::size_t i = 0; i < widths.size(); ++i) EXPECT_GE(widths[i], c.floors[i]) << c.what;
    if (roomTaken(c.floors) <= c.available) {
      EXPECT_LE(roomTaken(widths), c.available) << c.what;
    }
  }
}

// A journal's lines: the two mark columns get 2% of the width each, less than "D" and "C" need
// in the grid's 12-point text.
TEST(ScreenRoomRules, AGridColumnIsNeverNarrowerThanItsHeading) {
  QWidget window;
  auto* grid = makeControl<FlexGrid>(&window, "Grid1");
  QFont big = grid->font();
  big.setPointSize(12);
  grid->setFont(big);
  grid->setGeometry(0, 0, 760, 300);
  grid->setCols(5);
  const char* headings[] = {"Entity", "Account", "Amount", "D", "C"};
  const double shares[] = {0.30, 0.38, 0.28, 0.02, 0.02};
  constexpr int width = 11400;
  for (int c = 0; c < 5; ++c) {
    grid->setTextMatrix(0, c, QString::fromLatin1(headings[c]));
    grid->setColWidth(c, static_cast<int>(shares[c] * width));
  }
  window.show();
  QApplication::processEvents();
  const QTableView* table = grid->table();
  const QFontMetrics metrics(table->font());
  int total = 0;
  for (int c = 0; c < 5; ++c) {
    EXPECT_GE(table->columnWidth(c),
              metrics.horizontalAdvance(QString::fromLatin1(headings[c])) + kCellMargins)
        << headings[c];
    EXPECT_EQ(grid->ColWidth(c), static_cast<int>(shares[c] * width)) << "as set";
    total += table->columnWidth(c);
  }
  // The room came from the widest column: the columns still fit the grid.
  EXPECT_LE(total, fromTwips(width));
  EXPECT_LT(table->columnWidth(1), fromTwips(static_cast<int>(0.38 * width)));
  // A heading written after the widths are set is seen whole too; a column of one twip stays
  // out of sight whatever its heading.
  grid->setTextMatrix(0, 3, QStringLiteral("Debit"));
  grid->setColWidth(4, 1);
  EXPECT_GE(table->columnWidth(3), metrics.horizontalAdvance(QStringLiteral("Debit")));
  EXPECT_EQ(table->columnWidth(4), 0);
}

// A screen that opens maximised, and notes the width its load finds its controls at.
class RoomMaximisedScreen : public Form {
 public:
  RoomMaximisedScreen() {
    setWindowState(Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(this);
    wide = new QLabel(this);
    layout->addWidget(wide);
    // Screens give themselves a design size in their constructor; it does not count.
    resize(800, 600);
  }
  int widthAtLoad = 0;
  QLabel* wide;

 protected:
  void load() override { widthAtLoad = wide->width(); }
};

class RoomTitledScreen : public Form {
 public:
  RoomTitledScreen() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Start"), this));
  }

 protected:
  void load() override { setWindowTitle(QStringLiteral("Trial Balance Report For - ") + name); }

 public:
  static inline QString name = QStringLiteral("A Company Of Thirty Characters");
};

TEST(ScreenRoomRules, AMaximisedScreenIsMeasuredAtTheSizeItOpensAt) {
  for (const QSize display : {QSize(1600, 1200), QSize(1280, 1024)}) {
    setDisplaySize(display);
    auto& screen = Screens::get<RoomMaximisedScreen>();
    EXPECT_GT(screen.widthAtLoad, display.width() - 40) << display.width();
    EXPECT_TRUE(opensMaximized(&screen));
    screen.showForm();
    QApplication::processEvents();
    EXPECT_TRUE(screen.windowState() & Qt::WindowMaximized);
    Screens::reset();
  }
  setDisplaySize(std::nullopt);
}

TEST(ScreenRoomRules, AWindowIsAsWideAsItsTitle) {
  auto& screen = Screens::get<RoomTitledScreen>();
  screen.showForm();
  QApplication::processEvents();
  EXPECT_GE(screen.width(), widthForTitle(screen.windowTitle()));
  // A longer title given while it is shown widens it again.
  screen.setWindowTitle(screen.windowTitle() + QStringLiteral(" and its second business"));
  EXPECT_GE(screen.width(), widthForTitle(screen.windowTitle()));
  Screens::reset();
}

TEST(ScreenRoomRules, ALongInputPromptIsReadWholeInsideTheScreen) {
  const QString prompt = QStringLiteral(
      "Enter the last date to include uncleared checks.  As an Example, on a reconciliation "
      "dated Dec. 15, 2001, you also want to see all uncleared checks written on or before "
      "Dec. 31, 2001, enter the date as six digits  123101");
  const auto box = makeInputBox(prompt, QStringLiteral("Enter The Date As Six Digits"), {});
  box->show();
  QApplication::processEvents();
  auto* label = box->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_LE(box->width(), 1280);
  EXPECT_TRUE(label->wordWrap());
  // Every line of the prompt, the example at its end included, lies inside the label.
  EXPECT_GE(label->height(), label->heightForWidth(label->width()));
  EXPECT_TRUE(box->rect().contains(QRect(label->mapTo(box.get(), QPoint()), label->size())));
  box->hide();
}

TEST(ScreenRoomRules, AListForNamesKeepsItsWidthWhateverItHolds) {
  QWidget window;
  auto* list = makeControl<QListWidget>(&window, "List1");
  auto* combo = makeControl<QComboBox>(&window, "Combo1");
  widenForCharacters(list, 30);
  widenForCharacters(combo, 30);
  const int listWidth = list->width(), comboWidth = combo->width();
  const QString name = QStringLiteral("First National Checking");
  list->addItem(name);
  combo->addItem(name);
  list->addItem(QStringLiteral("WIDE MEADOW MOUNTAIN WHOLESALE MARKET AND MORE"));
  EXPECT_EQ(list->width(), listWidth);
  EXPECT_EQ(combo->width(), comboWidth);
  EXPECT_EQ(list->minimumWidth(), list->maximumWidth());
  const QFontMetrics metrics(combo->font());
  EXPECT_GE(comboWidth, metrics.horizontalAdvance(QString(30, QLatin1Char('W'))) / 2);
  EXPECT_GT(comboWidth, metrics.horizontalAdvance(name) + 20);
}

}  // namespace
