#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QWidget>

#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"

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
