#include <gtest/gtest.h>

#include "platform/forms/QtPrinting.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <stdexcept>

#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/TextBox.h"
#include "support/qt/Wait.h"

using namespace qv::forms;

namespace {

QStringList itemsOf(const ListBox& list) {
  QStringList items;
  for (int i = 0; i < list.ListCount(); ++i) items << list.List(i);
  return items;
}

QStringList itemsOf(const ComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.ListCount(); ++i) items << box.List(i);
  return items;
}

class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    before = makeControl<TextBox>(&window, "Text1");
    list = makeControl<ListBox>(&window, "List1");
    combo = makeControl<ComboBox>(&window, "Combo1");
    after = makeControl<TextBox>(&window, "Text2");
    for (QWidget* w : std::initializer_list<QWidget*>{before, list, combo, after}) {
      layout->addWidget(w);
    }
    QObject::connect(list, &ListBox::Click, [this] { listClicks << list->Text(); });
    QObject::connect(combo, &ComboBox::Click, [this] { comboClicks << combo->Text(); });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, qv::test::kWaitLimitMs));
  }

  QWidget window;
  TextBox* before = nullptr;
  ListBox* list = nullptr;
  ComboBox* combo = nullptr;
  TextBox* after = nullptr;
  QStringList listClicks;
  QStringList comboClicks;
};

}  // namespace

TEST_F(ListBoxTest, SortedListsInsertCaseBlindWithBlankEntriesFirst) {
  list->setSorted(true);
  for (const char* item : {"cherry", "apple", " Blank", "Banana", " ADD NEW GROUP", "Apple"}) {
    list->AddItem(item);
  }
  EXPECT_EQ(itemsOf(*list),
            (QStringList{" ADD NEW GROUP", " Blank", "apple", "Apple", "Banana", "cherry"}));
  list->AddItem("banana");
  EXPECT_EQ(list->NewIndex(), 5);  // after the equal item

  combo->setSorted(true);
  for (const char* item : {"Wheat", "corn", " Blank", "Alfalfa"}) combo->AddItem(item);
  EXPECT_EQ(itemsOf(*combo), (QStringList{" Blank", "Alfalfa", "corn", "Wheat"}));
}

// An accented letter sorts beside its plain one, not after Z.
TEST_F(ListBoxTest, SortedListsPutAccentedNamesBesideThePlainOnes) {
  list->setSorted(true);
  for (const QString& item : {QStringLiteral("Zimmer"), QStringLiteral("Émile"),
                              QStringLiteral("Frank"), QStringLiteral("emile")})
    list->AddItem(item);
  EXPECT_EQ(itemsOf(*list), (QStringList{"emile", "Émile", "Frank", "Zimmer"}));
  combo->setSorted(true);
  for (const QString& item :
       {QStringLiteral("Ötzi Farm"), QStringLiteral("Pine Ridge"), QStringLiteral("Oak Hill")})
    combo->AddItem(item);
  EXPECT_EQ(itemsOf(*combo), (QStringList{"Oak Hill", "Ötzi Farm", "Pine Ridge"}));
}

TEST_F(ListBoxTest, UnsortedListsKeepTheOrderAndTakeAnIndex) {
  list->AddItem(" Blank");
  list->AddItem(" Load Lookup");
  list->AddItem("Farm");
  list->AddItem("Cash", 2);
  EXPECT_EQ(itemsOf(*list), (QStringList{" Blank", " Load Lookup", "Cash", "Farm"}));
  EXPECT_EQ(list->NewIndex(), 2);
  list->setItemData(2, 42);
  EXPECT_EQ(list->ItemData(2), 42);
  list->RemoveItem(0);
  EXPECT_EQ(list->ListCount(), 3);
  EXPECT_EQ(list->ItemData(1), 42);
  EXPECT_THROW(list->RemoveItem(3), std::out_of_range);
  list->Clear();
  EXPECT_EQ(list->ListCount(), 0);
  EXPECT_EQ(list->ListIndex(), -1);
  EXPECT_EQ(list->List(0), "");
}

TEST_F(ListBoxTest, ListIndexSetByCodeFiresClickAtOnce) {
  for (const char* item : {" Blank", "Cash", "Farm"}) list->AddItem(item);
  EXPECT_EQ(list->ListIndex(), -1);  // adding chooses nothing
  EXPECT_TRUE(listClicks.isEmpty());

  list->setListIndex(2);
  EXPECT_EQ(listClicks, QStringList{"Farm"});
  EXPECT_EQ(list->Text(), "Farm");
  list->setListIndex(2);  // no change
  list->setSelected(1, true);
  EXPECT_EQ(listClicks, (QStringList{"Farm", "Cash"}));
  EXPECT_TRUE(list->Selected(1));
  list->setListIndex(-1);
  EXPECT_EQ(list->Text(), "");
  EXPECT_EQ(listClicks.size(), 2);
}

TEST_F(ListBoxTest, UserClicksFireClickAlsoOnTheChosenItemButTakingTheFocusDoesNot) {
  for (const char* item : {" Blank", "Cash", "Farm"}) list->AddItem(item);
  list->setFocus();
  EXPECT_TRUE(listClicks.isEmpty());
  EXPECT_EQ(list->ListIndex(), -1);

  const QPoint farm = list->visualItemRect(list->item(2)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, farm);
  EXPECT_EQ(listClicks, QStringList{"Farm"});
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, farm);
  EXPECT_EQ(listClicks, (QStringList{"Farm", "Farm"}));
  // An arrow only marks; Enter chooses what it marked.
  QTest::keyClick(list, Qt::Key_Up);
  EXPECT_EQ(listClicks, (QStringList{"Farm", "Farm"}));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(listClicks, (QStringList{"Farm", "Farm", "Cash"}));
}

// A list that frames only its choice takes the focus with nothing chosen framing no item; the
// first arrow, or space, chooses its first item (Qt framed the first and its Down went on to
// the second, so with one item only space chose it).
TEST_F(ListBoxTest, TheFirstKeyOnAListWithNothingChosenChoosesItsFirstItem) {
  list->setFramesOnlyTheChoice(true);
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Space}) {
    list->Clear();
    for (const char* item : {"Acme", "Sample Farm"}) list->AddItem(item);
    listClicks.clear();
    before->setFocus();
    list->setFocus();
    EXPECT_EQ(list->currentRow(), -1) << key;
    QTest::keyClick(list, key);
    EXPECT_EQ(list->Text(), "Acme") << key;
    if (key != Qt::Key_Space) {
      EXPECT_TRUE(listClicks.isEmpty()) << key;  // marked only
      QTest::keyClick(list, Qt::Key_Return);
    }
    EXPECT_EQ(listClicks, QStringList{"Acme"}) << key;
    // The next arrow goes on from the item chosen.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->Text(), "Sample Farm") << key;
    // A list that keeps its choice frames it again when it comes back.
    before->setFocus();
    list->setFocus();
    EXPECT_EQ(list->ListIndex(), 1) << key;
  }
}

// Tabbed into with nothing chosen, a list stands on its first item: the first arrow chooses the
// item it stands on (Home and End the first and the last), never passing the first by, so a list
// of one item is chosen by any arrow. A list of many choices only moves.
TEST_F(ListBoxTest, TheFirstArrowChoosesTheItemTheFocusStandsOn) {
  struct Case {
    QStringList items;
    std::vector<Qt::Key> keys;
    QStringList clicks;
  };
  const QStringList three = {"Cash", "Farm", "Hogs"};
  const Case cases[] = {
      {{"Cash"}, {Qt::Key_Down}, {"Cash"}}, {{"Cash"}, {Qt::Key_Up}, {"Cash"}},
      {{"Cash"}, {Qt::Key_End}, {"Cash"}},  {three, {Qt::Key_Down, Qt::Key_Down}, {"Cash", "Farm"}},
      {three, {Qt::Key_Up}, {"Cash"}},      {three, {Qt::Key_End, Qt::Key_Home}, {"Hogs", "Cash"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items.join(',').toStdString() + " " + std::to_string(c.keys.front()));
    list->Clear();
    for (const QString& item : c.items) list->AddItem(item);
    listClicks.clear();
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_TRUE(listClicks.isEmpty());
    for (const Qt::Key key : c.keys) QTest::keyClick(list, key);
    // The arrows mark the item; Enter chooses the item marked.
    EXPECT_TRUE(listClicks.isEmpty());
    EXPECT_EQ(list->Text(), c.clicks.last());
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(listClicks, QStringList{c.clicks.last()});
  }
  list->Clear();
  for (const QString& item : three) list->AddItem(item);
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  before->setFocus();
  QTest::keyClick(before, Qt::Key_Tab);
  QTest::keyClick(list, Qt::Key_Home);
  EXPECT_TRUE(list->selectedItems().isEmpty());
}

// Each key that moves, pressed first on a list with nothing chosen, marks the item it names,
// whether the list stands on its first item or on none: Home and PgUp the first, End the last
// (Home never the last), Down and Up the first, PgDn a page on, which in a short list is its
// last; Enter then chooses it.
TEST_F(ListBoxTest, EachMoveKeyPressedFirstOnAListWithNothingChosenMarksTheItemItNames) {
  const struct {
    Qt::Key key;
    const char* chosen;
  } cases[] = {{Qt::Key_Home, "Cash"}, {Qt::Key_End, "Hogs"},    {Qt::Key_Up, "Cash"},
               {Qt::Key_Down, "Cash"}, {Qt::Key_PageUp, "Cash"}, {Qt::Key_PageDown, "Hogs"}};
  for (const bool framesOnlyTheChoice : {false, true}) {
    list->setFramesOnlyTheChoice(framesOnlyTheChoice);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.key) + (framesOnlyTheChoice ? " framing only the choice" : ""));
      list->Clear();
      for (const char* item : {"Cash", "Farm", "Hogs"}) list->AddItem(item);
      listClicks.clear();
      before->setFocus();
      QTest::keyClick(before, Qt::Key_Tab);
      ASSERT_TRUE(list->hasFocus());
      ASSERT_EQ(list->ListIndex(), -1);
      QTest::keyClick(list, c.key);
      EXPECT_TRUE(listClicks.isEmpty());
      EXPECT_EQ(list->Text(), c.chosen);
      QTest::keyClick(list, Qt::Key_Return);
      EXPECT_EQ(listClicks, QStringList{c.chosen});
    }
  }
}

// A list's keys browse and a key acts: from a chosen item every browsing key (the arrows, the
// page keys, Home, End, typed letters) only marks an item, with no Click; space and Enter choose
// the marked item. A list whose items begin with a word of their own searches what follows it.
TEST_F(ListBoxTest, TheKeysBrowseWithoutChoosingAndSpaceOrEnterChooses) {
  const struct {
    Qt::Key key;
    const char* marked;
    bool chooses;
  } cases[] = {
      {Qt::Key_Space, "Show Farm", true},     {Qt::Key_Return, "Show Farm", true},
      {Qt::Key_Down, "Hide Hogs", false},     {Qt::Key_Up, "Show Cash", false},
      {Qt::Key_End, "Hide Hogs", false},      {Qt::Key_Home, "Show Cash", false},
      {Qt::Key_PageDown, "Hide Hogs", false}, {Qt::Key_PageUp, "Show Cash", false},
      {Qt::Key_H, "Hide Hogs", false},        {Qt::Key_C, "Show Cash", false},
  };
  list->setSearchText([](const QString& item) { return item.mid(5); });
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.key));
    list->Clear();
    for (const char* item : {"Show Cash", "Show Farm", "Hide Hogs"}) list->AddItem(item);
    list->setListIndex(1);  // Farm chosen
    listClicks.clear();
    list->setFocus();
    QTest::keyClick(list, c.key, Qt::NoModifier);
    EXPECT_EQ(list->Text(), c.marked);
    EXPECT_EQ(listClicks, c.chooses ? QStringList{c.marked} : QStringList{});
    if (!c.chooses) {
      QTest::keyClick(list, Qt::Key_Return);
      EXPECT_EQ(listClicks, QStringList{c.marked});
    }
  }
}

// A list with the keyboard focus shows it, also with no item to show it on.
TEST_F(ListBoxTest, AListShowsThatItHasTheFocus) {
  before->setFocus();
  const QImage away = list->viewport()->grab().toImage();
  list->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(list->hasFocus());
  EXPECT_NE(list->viewport()->grab().toImage(), away);
}

TEST_F(ListBoxTest, ListBoxSignalsLostFocus) {
  int lost = 0;
  QObject::connect(list, &ListBox::lostFocus, [&] { ++lost; });
  list->setFocus();
  after->setFocus();
  EXPECT_EQ(lost, 1);
}

TEST_F(ListBoxTest, ListStyleComboChoosesItemsByCodeAndByUser) {
  combo->setComboStyle(ComboBox::Style::DropDownList);
  for (const char* item : {"ADD NEW GROUP", "Farm Checking", "Savings"}) combo->AddItem(item);
  EXPECT_EQ(combo->ListIndex(), -1);
  EXPECT_EQ(combo->Text(), "");

  combo->setListIndex(1);
  EXPECT_EQ(comboClicks, QStringList{"Farm Checking"});
  combo->setText("savings");  // the matching item, without regard to case
  EXPECT_EQ(combo->ListIndex(), 2);
  EXPECT_EQ(comboClicks, (QStringList{"Farm Checking", "Savings"}));

  // The user choosing the item already chosen is a choice too.
  emit combo->activated(2);
  EXPECT_EQ(comboClicks.size(), 3);
  combo->RemoveItem(2);
  EXPECT_EQ(combo->ListIndex(), -1);
}

TEST_F(ListBoxTest, DropDownComboKeepsItsTextAndFiresChangeForTypingAndCode) {
  int changes = 0;
  QObject::connect(combo, &ComboBox::Change, [&] { ++changes; });
  combo->setText("Principle Payable - ST");
  EXPECT_EQ(changes, 1);
  combo->AddItem("Accounts Payable");  // adding keeps the text and chooses nothing
  EXPECT_EQ(combo->Text(), "Principle Payable - ST");
  EXPECT_EQ(combo->ListIndex(), -1);

  combo->setText("Accounts Payable");
  EXPECT_EQ(combo->ListIndex(), 0);
  EXPECT_TRUE(comboClicks.isEmpty());  // text set by code is a change, not a choice

  combo->setFocus();
  combo->lineEdit()->selectAll();
  QTest::keyClicks(combo->lineEdit(), "Notes");
  EXPECT_EQ(combo->Text(), "Notes");
  EXPECT_EQ(changes, 2 + 5);

  combo->setListIndex(0);
  EXPECT_EQ(combo->Text(), "Accounts Payable");
  EXPECT_EQ(comboClicks, QStringList{"Accounts Payable"});
  combo->Clear();
  EXPECT_EQ(combo->Text(), "");
}

TEST_F(ListBoxTest, ComboArrowsMoveThroughTheFieldsWhenAsked) {
  combo->setMovesOnArrows(true);
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_TRUE(after->hasFocus());
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Up);
  EXPECT_TRUE(list->hasFocus());
}

TEST_F(ListBoxTest, ComboSignalsFocusInBothStyles) {
  for (ComboBox::Style style : {ComboBox::Style::DropDownCombo, ComboBox::Style::DropDownList}) {
    combo->setComboStyle(style);
    int got = 0;
    int lost = 0;
    auto a = QObject::connect(combo, &ComboBox::gotFocus, [&] { ++got; });
    auto b = QObject::connect(combo, &ComboBox::lostFocus, [&] { ++lost; });
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);  // past the list into the combo
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_TRUE(combo->hasFocus());
    after->setFocus();
    EXPECT_EQ(got, 1);
    EXPECT_EQ(lost, 1);
    QObject::disconnect(a);
    QObject::disconnect(b);
  }
}
