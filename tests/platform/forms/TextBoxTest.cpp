#include <gtest/gtest.h>

#include "platform/forms/QtPrinting.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/forms/Controls.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/ScriptedPrompter.h"
#include "platform/forms/TextBox.h"
#include "support/qt/Wait.h"

using namespace qv::forms;

namespace {

// Three fields in tab order on an active window.
class TextBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    for (int i = 0; i < 3; ++i) {
      boxes[i] = makeControl<TextBox>(&window, QStringLiteral("Text%1").arg(i + 1));
      layout->addWidget(boxes[i]);
    }
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, qv::test::kWaitLimitMs));
  }

  QWidget window;
  TextBox* boxes[3] = {};
};

}  // namespace

TEST_F(TextBoxTest, FocusByCodeTabOrClickSelectsTheWholeText) {
  boxes[1]->setText("Soybeans");
  boxes[1]->setFocus();
  EXPECT_EQ(boxes[1]->selectedText(), "Soybeans");

  boxes[2]->setText("Wheat");
  QTest::keyClick(boxes[1], Qt::Key_Tab);
  ASSERT_TRUE(boxes[2]->hasFocus());
  EXPECT_EQ(boxes[2]->selectedText(), "Wheat");

  boxes[0]->setText("Corn");
  QTest::mouseClick(boxes[0], Qt::LeftButton);
  ASSERT_TRUE(boxes[0]->hasFocus());
  EXPECT_EQ(boxes[0]->selectedText(), "Corn");
  QTest::mouseClick(boxes[0], Qt::LeftButton);  // a second click places the cursor
  EXPECT_EQ(boxes[0]->selectedText(), "");
}

TEST_F(TextBoxTest, SelectAllOnFocusCanBeSwitchedOff) {
  boxes[1]->setSelectAllOnFocus(false);
  boxes[1]->setText("Soybeans");
  boxes[1]->setFocus();
  EXPECT_EQ(boxes[1]->selectedText(), "");
}

TEST_F(TextBoxTest, EnterAndArrowsMoveThroughTheFields) {
  struct Case {
    int from;
    Qt::Key key;
    int to;
  };
  const Case cases[] = {
      {0, Qt::Key_Return, 1}, {1, Qt::Key_Enter, 2}, {2, Qt::Key_Up, 1},
      {1, Qt::Key_Up, 0},     {0, Qt::Key_Down, 1},
  };
  for (const Case& c : cases) {
    boxes[c.from]->setFocus();
    QTest::keyClick(boxes[c.from], c.key);
    EXPECT_TRUE(boxes[c.to]->hasFocus()) << c.from << " key " << c.key;
  }
}

TEST_F(TextBoxTest, EnterStillSignalsReturnPressedAndCanStayPut) {
  QSignalSpy returns(boxes[0], &QLineEdit::returnPressed);
  boxes[0]->setFocus();
  QTest::keyClick(boxes[0], Qt::Key_Return);
  EXPECT_EQ(returns.count(), 1);
  EXPECT_TRUE(boxes[1]->hasFocus());

  boxes[1]->setMovesOnEnter(false);
  QTest::keyClick(boxes[1], Qt::Key_Return);
  QTest::keyClick(boxes[1], Qt::Key_Down);
  EXPECT_TRUE(boxes[1]->hasFocus());
}

TEST_F(TextBoxTest, EmptiedFieldBecomesOneBlank) {
  TextBox* box = boxes[0];
  box->setText("ab");
  boxes[2]->setFocus();
  box->setFocus();
  QStringList changes;
  QObject::connect(box, &QLineEdit::textChanged, [&](const QString& t) { changes << t; });

  QTest::keyClick(box, Qt::Key_Backspace);  // the whole text was selected
  EXPECT_EQ(box->text(), " ");
  EXPECT_EQ(changes, QStringList({"", " "}));  // the change handler sees both, in order
  QTest::keyClicks(box, "x");
  EXPECT_EQ(box->text(), "x");  // the blank was selected, so typing replaced it

  box->setText("");  // code may still empty it
  EXPECT_EQ(box->text(), "");

  boxes[1]->setBlankWhenEmptied(false);
  boxes[1]->setText("c");
  boxes[1]->setFocus();
  QTest::keyClick(boxes[1], Qt::Key_Delete);
  EXPECT_EQ(boxes[1]->text(), "");
}

TEST_F(TextBoxTest, TypedNamesStopAtThirtyCharacters) {
  const QString typed(35, QLatin1Char('n'));
  boxes[0]->setNameLimit(true);
  EXPECT_TRUE(boxes[0]->nameLimit());
  boxes[0]->setFocus();
  QTest::keyClicks(boxes[0], typed);
  EXPECT_EQ(boxes[0]->text(), QString(30, QLatin1Char('n')));

  boxes[1]->setFocus();
  QTest::keyClicks(boxes[1], typed);
  EXPECT_EQ(boxes[1]->text(), typed);
  boxes[0]->setNameLimit(false);
  EXPECT_FALSE(boxes[0]->nameLimit());
}

TEST_F(TextBoxTest, TextSetByCodeFiresTheChangeHandler) {
  QSignalSpy changes(boxes[2], &QLineEdit::textChanged);
  boxes[2]->setText("1/1/2007");
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes.at(0).at(0).toString(), "1/1/2007");
}

TEST_F(TextBoxTest, LostFocusRunsBeforeTheClickThatTookTheFocus) {
  auto* update = makeControl<QPushButton>(&window, "cmdUpdate", "&Update");
  window.layout()->addWidget(update);
  update->show();
  boxes[1]->setFocus();
  QStringList order;
  QObject::connect(boxes[0], &TextBox::gotFocus, [&] { order << "got"; });
  QObject::connect(boxes[0], &TextBox::lostFocus, [&] { order << "lost"; });
  QObject::connect(update, &QPushButton::clicked, [&] { order << "click"; });
  boxes[0]->setFocus();  // unchanged text: still both focus signals
  QTest::mouseClick(update, Qt::LeftButton);
  EXPECT_EQ(order, QStringList({"got", "lost", "click"}));
}

// A box with a refusal rule, left with a text the rule refuses, tells it once and takes back
// what it held; the focus passing it again, by Tab or by a click elsewhere, says nothing, and
// the lost-focus handlers meet the held text. A taken text is what the box holds from then on.
TEST_F(TextBoxTest, ARefusedTextIsToldOnceAndTheBoxTakesBackWhatItHeld) {
  ScriptedPrompter prompter;
  Prompter::install(&prompter);
  boxes[1]->setRefusal(TextBox::Kind::Amount, [](const QString& text) {
    return text == "1.5" || text == "2.0" ? QString() : "Factor: \"" + text + "\" is no factor.";
  });
  boxes[1]->setText("1.5");
  QStringList seen;
  QObject::connect(boxes[1], &TextBox::lostFocus, [&] { seen << boxes[1]->text(); });
  struct Case {
    const char* typed;
    const char* held;
    int told;
  };
  const Case cases[] = {{"1,5", "1.5", 1}, {"1e3", "1.5", 1}, {"2.0", "2.0", 0}, {"x8", "2.0", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    prompter.clear();
    seen.clear();
    boxes[1]->setFocus();
    QTest::keyClicks(boxes[1], c.typed);
    QTest::keyClick(boxes[1], Qt::Key_Tab);
    ASSERT_TRUE(boxes[2]->hasFocus());
    for (int pass = 0; pass < 3; ++pass) {
      QTest::keyClick(boxes[2], Qt::Key_Backtab);
      ASSERT_TRUE(boxes[1]->hasFocus());
      QTest::keyClick(boxes[1], pass % 2 ? Qt::Key_Tab : Qt::Key_Backtab);
      boxes[2]->setFocus();
    }
    EXPECT_EQ(boxes[1]->text(), c.held);
    EXPECT_EQ(prompter.texts().size(), c.told) << prompter.texts().join(" | ").toStdString();
    if (c.told) {
      EXPECT_EQ(prompter.texts().value(0), QString("Factor: \"%1\" is no factor.").arg(c.typed));
    }
    EXPECT_EQ(seen.value(0), c.held);
  }
  Prompter::install(nullptr);
}
