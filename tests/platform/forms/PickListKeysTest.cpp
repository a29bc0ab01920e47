/*
 * Sends key and mouse events to pick lists and compares what the list marks with what the attached
 * callbacks are told. The fixture builds a six-item list whose callbacks write into shared
 * records, so a test can tell moving the mark from taking it, closing the list or moving on. The
 * tests after it build their own windows: a plain list widget, a text box that filters a list as
 * it is typed in, and a button's access key beside a text box. Where the focus matters, the window
 * is shown and active before any key is sent.
 */
#include <gtest/gtest.h>

#include "platform/forms/QtPrinting.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/forms/Controls.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/PickListKeys.h"
#include "platform/forms/TextBox.h"
#include "support/qt/Wait.h"

using namespace qv::forms;

namespace {

// A pick list over a grid cell, worked by the keys alone: what its screen is told.
class PickListKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    cell = makeControl<TextBox>(&window, "Cell");
    list = makeControl<ListBox>(&window, "List1");
    layout->addWidget(cell);
    layout->addWidget(list);
    // The items overlap on purpose: two begin with "Cost Re", so only a longer search tells them
    // apart, and two begin with F, so a repeated letter has somewhere to go.
    for (const char* item : {" Blank", "Cash", "Cost Rent", "Cost Repairs", "Farm", "Feed"})
      list->AddItem(QString::fromLatin1(item));
    QObject::connect(list, &ListBox::Click, [this] { clicks << list->Text(); });
    // The choose and close callbacks both hide the list, so a test that sends more keys afterwards
    // must show it and focus it again.
    PickListKeys::attach(list, {.choose =
                                    [this] {
                                      chosen << list->Text();
                                      list->hide();
                                      return true;
                                    },
                                .close =
                                    [this] {
                                      ++closed;
                                      list->hide();
                                    },
                                .moveOn = [this](bool back) { moves << back; }});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, qv::test::kWaitLimitMs));
    list->setFocus();
  }

  QWidget window;
  TextBox* cell = nullptr;
  ListBox* list = nullptr;
  // Click signals are kept apart from the choose calls, so a test can show that a mark taken by
  // key reaches the callback without a Click.
  QStringList clicks;
  QStringList chosen;
  // One entry for each move on: false is forward (Enter, Tab), true is back (Shift+Tab).
  QList<bool> moves;
  int closed = 0;
};

TEST_F(PickListKeysTest, TypingMarksWithoutChoosingAndEnterTakesTheMark) {
  // The eight keys make one search. "cost re" still fits Cost Rent in row 2, and only the p leads
  // on to Cost Repairs in row 3. The space counts as a letter of the search here and chooses
  // nothing.
  QTest::keyClicks(list, QStringLiteral("cost rep"));
  EXPECT_EQ(list->Text(), QStringLiteral("Cost Repairs"));
  QTest::keyClick(list, Qt::Key_Up);
  EXPECT_EQ(list->Text(), QStringLiteral("Cost Rent"));
  // From Cost Rent in row 2, two steps down pass Cost Repairs and reach Farm in row 4.
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->Text(), QStringLiteral("Farm"));
  // Nothing was chosen while the mark moved.
  EXPECT_TRUE(clicks.isEmpty());
  EXPECT_TRUE(chosen.isEmpty());
  EXPECT_TRUE(list->isVisible());
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(chosen, QStringList{QStringLiteral("Farm")});
  EXPECT_EQ(moves, QList<bool>{false});
}

TEST_F(PickListKeysTest, TabTakesTheMarkAndShiftTabGoesBack) {
  QTest::keyClick(list, Qt::Key_F);
  EXPECT_EQ(list->Text(), QStringLiteral("Farm"));
  QTest::keyClick(list, Qt::Key_F);  // the same letter again: the next that begins with it
  EXPECT_EQ(list->Text(), QStringLiteral("Feed"));
  QTest::keyClick(list, Qt::Key_Tab);
  EXPECT_EQ(chosen, QStringList{QStringLiteral("Feed")});
  list->show();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Home);
  // Going back takes the mark as well, and only the direction differs: Home marked row 0, so "
  // Blank" is chosen and true is recorded.
  QTest::keyClick(list, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(chosen, (QStringList{QStringLiteral("Feed"), QStringLiteral(" Blank")}));
  EXPECT_EQ(moves, (QList<bool>{false, true}));
  // The focus never left for the next control by itself.
  EXPECT_TRUE(clicks.isEmpty());
}

TEST_F(PickListKeysTest, EscapeClosesAndEnterWithNothingMarkedOnlyMovesOn) {
  // Nothing has been marked since the list was filled. Escape closes it and moves nowhere.
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(chosen.isEmpty());
  EXPECT_TRUE(moves.isEmpty());
  list->show();
  list->setFocus();
  // With no mark there is nothing to choose, so Enter closes the list, taking the count from 1 to
  // 2, and still moves forward once.
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_TRUE(chosen.isEmpty());
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(moves, QList<bool>{false});
}

TEST_F(PickListKeysTest, AClickStillChooses) {
  QTest::keyClick(list, Qt::Key_End);
  EXPECT_TRUE(clicks.isEmpty());
  // The item's rectangle is in viewport coordinates, so the click has to go to the viewport and
  // not to the list itself.
  const QRect cash = list->visualItemRect(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cash.center());
  EXPECT_EQ(clicks, QStringList{QStringLiteral("Cash")});
}

// The keys of a plain list are the same, and a mark set by code is the list's current item.
TEST(PickListKeysPlainList, MarksTheCurrentItem) {
  QWidget window;
  auto* list = new QListWidget(&window);
  list->addItems({QStringLiteral(" Blank"), QStringLiteral("Farm"), QStringLiteral("Home")});
  QString chosen;
  // Only choose is given; this list has no close or moveOn callback. It reads the current item,
  // which the mark set below makes sure exists.
  PickListKeys::attach(list, {.choose = [&] {
                         chosen = list->currentItem()->text();
                         return true;
                       }});
  window.show();
  list->setFocus();
  PickListKeys::mark(list, 1);
  EXPECT_TRUE(list->item(1)->isSelected());
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Enter);
  EXPECT_EQ(chosen, QStringLiteral("Home"));
}

// A box that types ahead in its list: the box keeps the letters, the arrows move the mark.
TEST(PickListKeysTypeAhead, TheBoxTypesAndTheArrowsMoveInTheList) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* box = makeControl<TextBox>(&window, "Text12");
  auto* list = makeControl<ListBox>(&window, "List1");
  // The list never takes the focus, so the box goes on receiving each key, arrows included.
  list->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(box);
  layout->addWidget(list);
  const QStringList items = {QStringLiteral("Tune-up"), QStringLiteral("Tires"),
                             QStringLiteral("Towing")};
  // Each change of the text refills the list, which drops the old mark, so the first match is
  // marked anew. For "T" the rows are " Blank", Tune-up, Tires and Towing, and the mark lands on
  // row 1, past the blank entry.
  QObject::connect(box, &QLineEdit::textChanged, [&](const QString& text) {
    list->Clear();
    list->AddItem(QStringLiteral(" Blank"));
    for (const QString& i : items)
      if (i.startsWith(text.trimmed(), Qt::CaseInsensitive)) list->AddItem(i);
    PickListKeys::markFirstMatch(list, text);
  });
  QString chosen;
  int moved = 0;
  PickListKeys::attachTypeAhead(box, list,
                                {.choose =
                                     [&] {
                                       chosen = list->Text();
                                       return true;
                                     },
                                 .moveOn = [&](bool) { ++moved; }});
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window, qv::test::kWaitLimitMs));
  box->setFocus();
  QTest::keyClicks(box, QStringLiteral("T"));
  EXPECT_EQ(box->text(), QStringLiteral("T"));
  EXPECT_EQ(list->Text(), QStringLiteral("Tune-up"));
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(list->Text(), QStringLiteral("Tires"));
  // The arrow moved the mark but left "T" in the box, so these letters make "Tun". Only Tune-up
  // still matches, and the mark returns to it from Tires.
  QTest::keyClicks(box, QStringLiteral("un"));
  EXPECT_EQ(list->Text(), QStringLiteral("Tune-up"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(chosen, QStringLiteral("Tune-up"));
  EXPECT_EQ(moved, 1);
}

// An access key that no enabled control takes types nothing; an enabled one still clicks.
TEST(AccessKeys, AGreyedAccessKeyTypesNothing) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* box = makeControl<QLineEdit>(&window, "Text1");
  auto* add = makeControl<QPushButton>(&window, "cAdd", "&Add");
  layout->addWidget(box);
  layout->addWidget(add);
  int adds = 0;
  QObject::connect(add, &QPushButton::clicked, [&] { ++adds; });
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window, qv::test::kWaitLimitMs));
  box->setFocus();
  box->setText(QString());
  add->setEnabled(false);
  // The button is disabled, so its access key finds no taker; the letter must not end up in the
  // focused box instead.
  QTest::keyClick(box, Qt::Key_A, Qt::AltModifier);
  QTest::keyClick(box, Qt::Key_Z, Qt::AltModifier);  // no control has it at all
  EXPECT_EQ(box->text(), QString());
  EXPECT_EQ(adds, 0);
  // Plain keys still reach the box after the two refused ones. The text also gives the last check
  // something that a stray letter would change.
  QTest::keyClicks(box, QStringLiteral("030426"));
  EXPECT_EQ(box->text(), QStringLiteral("030426"));
  add->setEnabled(true);
  QTest::keyClick(box, Qt::Key_A, Qt::AltModifier);
  // A button pressed by its access key shows itself pressed a moment before it clicks.
  qv::test::waitFor([&] { return adds > 0; });
  EXPECT_EQ(adds, 1);
  EXPECT_EQ(box->text(), QStringLiteral("030426"));
}

}  // namespace
