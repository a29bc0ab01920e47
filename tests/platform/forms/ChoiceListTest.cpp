#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QWidget>
#include <algorithm>

#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "support/qt/Wait.h"

using namespace qv::forms;

// A choice list made so from the start is what a user meets in a list made editable first and
// then choice-only: no text field, the same scroll bar, size, focus and choosing.
TEST(ChoiceList, AsAListMadeEditableFirst) {
  QWidget window;
  auto* list = makeChoiceList(&window, QStringLiteral("Combo1"));
  auto* reference = makeControl<ComboBox>(&window, QStringLiteral("Combo2"));
  reference->setComboStyle(ComboBox::Style::DropDownList);
  int clicks = 0;
  QObject::connect(list, &ComboBox::Click, [&clicks] { ++clicks; });
  for (ComboBox* box : {list, reference}) {
    for (int i = 0; i < 40; ++i) box->AddItem(QStringLiteral("Account %1").arg(i));
    box->setListIndex(30);
  }
  window.show();

  EXPECT_EQ(window.findChild<ComboBox*>(QStringLiteral("Combo1")), list);
  EXPECT_EQ(list->comboStyle(), ComboBox::Style::DropDownList);
  EXPECT_FALSE(list->isEditable());
  EXPECT_EQ(list->lineEdit(), nullptr);
  EXPECT_EQ(list->view()->verticalScrollBarPolicy(), reference->view()->verticalScrollBarPolicy());
  EXPECT_EQ(list->sizeHint(), reference->sizeHint());
  EXPECT_EQ(list->focusPolicy(), reference->focusPolicy());
  EXPECT_EQ(list->maxVisibleItems(), reference->maxVisibleItems());
  EXPECT_EQ(list->Text(), QStringLiteral("Account 30"));
  EXPECT_EQ(clicks, 1);
  list->setText(QStringLiteral("account 7"));  // a list chooses its item without regard to case
  EXPECT_EQ(list->ListIndex(), 7);
}

// Typed on a choice list, the text is searched as the grids' pick lists search it, blanks
// included, and the entry it finds is chosen.
TEST(ChoiceList, TypingSearchesTheWholeTextTyped) {
  QWidget window;
  auto* list = makeChoiceList(&window, QStringLiteral("Combo1"));
  for (const char* entry : {"Prepaid Expenses", "Principle Payable", "Principle Payable - LT",
                            "Principle Payable - ST", "Undistributed Cash"})
    list->AddItem(QString::fromLatin1(entry));
  int clicks = 0;
  QObject::connect(list, &ComboBox::Click, [&clicks] { ++clicks; });
  window.show();
  list->setFocus();
  const struct {
    const char* typed;
    const char* chosen;
  } cases[] = {
      {"Principle Payable - S", "Principle Payable - ST"},
      {"principle payable - l", "Principle Payable - LT"},
      {"u", "Undistributed Cash"},
      {"Pre", "Prepaid Expenses"},
  };
  // A pause past the interval between the keys begins a new search: each case's first key comes
  // after one (the interval made short, the pause measured), the keys after it under a long
  // interval, so that a loaded machine delivering them slowly still makes them one search.
  const int interval = QApplication::keyboardInputInterval();
  const auto restore =
      qScopeGuard([interval] { QApplication::setKeyboardInputInterval(interval); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString typed = QString::fromLatin1(c.typed);
    const int before = clicks;
    QApplication::setKeyboardInputInterval(1);
    QElapsedTimer pause;
    pause.start();
    ASSERT_TRUE(qv::test::waitFor([&] { return pause.elapsed() > 1; }));
    QTest::keyClicks(list, typed.left(1));
    QApplication::setKeyboardInputInterval(std::max(interval, 600000));
    QTest::keyClicks(list, typed.mid(1));
    EXPECT_EQ(list->Text(), QString::fromLatin1(c.chosen));
    EXPECT_GT(clicks, before);                // chosen as a click chooses
    EXPECT_FALSE(list->view()->isVisible());  // the blanks opened no list
  }
}
