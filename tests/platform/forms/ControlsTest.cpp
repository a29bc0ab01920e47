/*
 * Checks the helpers that make controls and give them their names, captions, keys and pointer.
 * Each test that needs widgets builds them on a window of its own, which deletes them when the
 * test ends. Tests that depend on the focus show and activate that window and wait for it to
 * become active before they send keys, since a widget gets no keyboard focus in an inactive
 * window. The mouse pointer belongs to the whole application, so its test has to leave it cleared
 * for those that follow.
 */
#include <gtest/gtest.h>

#include "platform/forms/QtPrinting.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "support/qt/Wait.h"

using namespace qv::forms;

TEST(Controls, MadeWithTheirNameAndCaption) {
  QWidget window;
  auto* exit = makeControl<QPushButton>(&window, "cExit", "E&xit");
  auto* frame = makeControl<QGroupBox>(&window, "Frame1", "Use Me for Everyday Entries");
  auto* label = makeControl<QLabel>(&window, "Label1", "<b>Smith & Sons</b>");
  // Made inside the frame and not directly in the window; the findChild below still reaches it
  // because Qt searches children of children.
  auto* check = makeControl<QCheckBox>(frame, "Check1", "Print &Checks");

  EXPECT_EQ(window.findChild<QPushButton*>("cExit"), exit);
  EXPECT_EQ(exit->text(), "E&xit");
  // Qt turns this on by itself only for a button inside a dialog. The window here is a plain
  // QWidget, so it has to come from makeControl.
  EXPECT_TRUE(exit->autoDefault());
  EXPECT_EQ(frame->title(), "Use Me for Everyday Entries");
  EXPECT_EQ(label->text(), "<b>Smith & Sons</b>");
  // As plain text the tags are shown as characters; left to guess the format, a QLabel would take
  // this caption for rich text and print it bold.
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_EQ(window.findChild<QCheckBox*>("Check1"), check);
  EXPECT_EQ(check->text(), "Print &Checks");

  setCaption(&window, "Menu for Sample");
  EXPECT_EQ(window.windowTitle(), "Menu for Sample");
}

TEST(Controls, CaptionGivesTheAccessKeyAndEnterPressesTheButton) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* exit = makeControl<QPushButton>(&window, "cExit", "E&xit");
  auto* other = makeControl<QPushButton>(&window, "Command1", "&Help");
  layout->addWidget(exit);
  layout->addWidget(other);
  int exits = 0;
  int helps = 0;
  QObject::connect(exit, &QPushButton::clicked, [&] { ++exits; });
  QObject::connect(other, &QPushButton::clicked, [&] { ++helps; });
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window, qv::test::kWaitLimitMs));

  // Alt+X presses it (Qt animates that click, so only the key is checked here).
  EXPECT_EQ(exit->shortcut(), QKeySequence("Alt+X"));
  EXPECT_EQ(other->shortcut(), QKeySequence("Alt+H"));
  other->setFocus();
  // Enter goes to the button with the focus, the second one made, so the count of the first must
  // stay at 0.
  QTest::keyClick(other, Qt::Key_Return);
  EXPECT_EQ(helps, 1);
  EXPECT_EQ(exits, 0);
}

// Enter held down reaches the control as one press and the window system's repeats of it:
// a button and a report option (Enter prints as space does) each run their command once.
TEST(Controls, AHeldEnterIsOnePress) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* button = makeControl<QPushButton>(&window, "cCalculator", "Ca&lculator");
  auto* option = makeControl<QRadioButton>(&window, "Option1", "&General");
  clickOnceOnDoubleClick(option);
  layout->addWidget(button);
  layout->addWidget(option);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (QAbstractButton* control : std::initializer_list<QAbstractButton*>{button, option}) {
    int runs = 0;
    const auto counted = QObject::connect(control, &QAbstractButton::clicked, [&] { ++runs; });
    control->setFocus();
    // Qt has two keys here, Return on the main keyboard and Enter on the number pad. Each is held
    // and released once, so a control's command runs twice in all.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
      for (int i = 0; i < 9; ++i) {
        // The last argument marks a repeat: of the nine presses the first is real and the other
        // eight are repeats. The events are built by hand because QTest::keyClick sends a single
        // press and release.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(control, &press);
      }
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
      QApplication::sendEvent(control, &release);
    }
    EXPECT_EQ(runs, 2) << control->objectName().toStdString();
    // The handler holds runs by reference, and runs ends with this pass of the loop while the
    // control lives on, so the connection must go first.
    QObject::disconnect(counted);
  }
}

TEST(Controls, ButtonPressedByCodeRunsItsHandlerAtOnce) {
  QWidget window;
  auto* button = makeControl<QPushButton>(&window, "cmdUpdate", "&Update");
  bool ran = false;
  QObject::connect(button, &QPushButton::clicked, [&] { ran = true; });
  button->click();
  EXPECT_TRUE(ran);  // before click() returned, with no event loop
}

TEST(Controls, ControlArrayNamesIndexesAndOneHandler) {
  QWidget window;
  const QStringList captions{"&New Set", "&Add Accounts", "Account &Visibility"};
  auto buttons = makeControlArray<QPushButton>(&window, "Command1", captions);
  // The loop below indexes the buttons, so a wrong count has to end the test here.
  ASSERT_EQ(buttons.size(), 3u);
  std::vector<int> pressed;
  onArrayClick(buttons, &window, [&](int index) { pressed.push_back(index); });
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(window.findChild<QPushButton*>(arrayName("Command1", i)), buttons[i]);
    EXPECT_EQ(buttons[i]->property("index").toInt(), i);
    EXPECT_EQ(buttons[i]->text(), captions[i]);
  }
  EXPECT_EQ(arrayName("Command1", 2), "Command1(2)");
  // Pressed out of order, so the index must come from the button itself and not from a count of
  // the presses.
  buttons[2]->click();
  buttons[0]->click();
  EXPECT_EQ(pressed, (std::vector<int>{2, 0}));
}

TEST(MousePointerTest, OneFunctionSetsAndClearsTheProgramPointer) {
  struct Case {
    MousePointer pointer;
    bool overridden;
    // Compared only where an override is expected; in the Default row there is no cursor to read
    // it from.
    Qt::CursorShape shape;
  };
  // Three pointers follow one another with no Default between them. Qt keeps override cursors on a
  // stack, so if each call pushed one, the Default row would still find an older one below. Arrow
  // differs from Default in that it forces the arrow over every widget, while Default lets each
  // widget show its own cursor. The last row sets a pointer again after a clearing.
  const Case cases[] = {
      {MousePointer::Hourglass, true, Qt::WaitCursor},
      {MousePointer::ArrowHourglass, true, Qt::BusyCursor},
      {MousePointer::Arrow, true, Qt::ArrowCursor},
      {MousePointer::Default, false, Qt::ArrowCursor},
      {MousePointer::Hourglass, true, Qt::WaitCursor},
  };
  for (const Case& c : cases) {
    setMousePointer(c.pointer);
    EXPECT_EQ(mousePointer(), c.pointer);
    const QCursor* cursor = QGuiApplication::overrideCursor();
    ASSERT_EQ(cursor != nullptr, c.overridden);
    if (cursor) {
      EXPECT_EQ(cursor->shape(), c.shape);
    }
  }
  setMousePointer(MousePointer::Default);
  QGuiApplication::restoreOverrideCursor();  // one override at most: this finds none left
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Controls, SendTabFollowsTheTabOrder) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* first = makeControl<QCheckBox>(&window, "Check1", "&One");
  auto* second = makeControl<QPushButton>(&window, "Command1", "&Two");
  auto* third = makeControl<QPushButton>(&window, "Command2", "T&hree");
  layout->addWidget(first);
  layout->addWidget(second);
  layout->addWidget(third);
  // The Tab order is made to differ from the order in which the controls were made and laid out:
  // first, third, second. A sendTab that went by either of those would land on the second control
  // and fail.
  QWidget::setTabOrder(first, third);
  QWidget::setTabOrder(third, second);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window, qv::test::kWaitLimitMs));

  first->setFocus();
  sendTab(first);
  EXPECT_TRUE(third->hasFocus());
  sendTab(third);
  EXPECT_TRUE(second->hasFocus());
  // With true the step goes backwards, as Shift+Tab does.
  sendTab(second, true);
  EXPECT_TRUE(third->hasFocus());
}

TEST(Controls, TwipsBecomePixelsAtNinetySixToTheInch) {
  struct Case {
    int twips;
    int pixels;
  };
  // An inch is 1440 twips, so at 96 pixels to the inch a pixel is 15 twips. The result is rounded
  // to the nearest pixel: 7 / 15 is 0.47 and gives 0, 8 / 15 is 0.53 and gives 1, and 4815 / 15 is
  // 321. No whole number of twips falls exactly on half a pixel.
  const Case cases[] = {{0, 0}, {15, 1}, {1440, 96}, {7, 0}, {8, 1}, {4815, 321}, {-15, -1}};
  for (const Case& c : cases) EXPECT_EQ(fromTwips(c.twips), c.pixels) << c.twips;
}

// A group of option buttons is one Tab stop, as radio groups are everywhere: Tab and Shift+Tab
// pass it whole whatever is chosen (nothing, one option) and whether its options exclude one
// another or each runs a command; the arrows move among its options.
TEST(Controls, AGroupOfOptionsIsOneTabStop) {
  struct Case {
    const char* what;
    bool exclusive;
    int chosen;  // -1: none
  } cases[] = {{"exclusive, none chosen", true, -1},
               {"exclusive, the second chosen", true, 1},
               {"commands", false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = makeControl<QCheckBox>(&window, "Check1", "&Before");
    auto* frame = makeControl<QGroupBox>(&window, "Frame1", "Choices");
    auto* inFrame = new QVBoxLayout(frame);
    std::vector<QRadioButton*> options =
        makeControlArray<QRadioButton>(frame, "Option1", {"&One", "&Two", "T&hree"});
    for (QRadioButton* o : options) {
      // Qt makes radio buttons of one parent exclude one another by default; turned off, each
      // option stands for a command of its own.
      o->setAutoExclusive(c.exclusive);
      inFrame->addWidget(o);
    }
    if (c.chosen >= 0) options[static_cast<size_t>(c.chosen)]->setChecked(true);
    auto* after = makeControl<QCheckBox>(&window, "Check2", "&After");
    layout->addWidget(before);
    layout->addWidget(frame);
    layout->addWidget(after);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, qv::test::kWaitLimitMs));
    // Tab enters the group on the chosen option, or on the first when none is chosen.
    const QWidget* landing = c.chosen >= 0 ? options[static_cast<size_t>(c.chosen)] : options[0];
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), landing);
    // Sent to whichever widget holds the focus, as a real key would be. One Tab must leave the
    // group, however many options come after the one it landed on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    // Back into the group: on the option chosen, or on one of them.
    if (c.chosen >= 0) {
      EXPECT_EQ(QApplication::focusWidget(), options[static_cast<size_t>(c.chosen)]);
    } else {
      EXPECT_EQ(QApplication::focusWidget()->parentWidget(), frame);
    }
    // Going backwards, one step must also leave the whole group, even from an option that has
    // others before it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
    // The arrows move among the options; a command runs only by space or Enter.
    options[0]->setFocus();
    QTest::keyClick(options[0], Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), options[1]);
    if (!c.exclusive) {
      // Moving onto a command with an arrow must not choose it, or passing through the group would
      // run it.
      EXPECT_FALSE(options[1]->isChecked());
    }
  }
}
