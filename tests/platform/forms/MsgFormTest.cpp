#include <gtest/gtest.h>

#include "platform/forms/QtPrinting.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>
#include <vector>

#include "platform/basic/DialogOpening.h"
#include "platform/forms/MsgForm.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/ScriptedPrompter.h"
#include "support/qt/Wait.h"

using namespace qv::forms;

namespace {

class MsgFormTest : public ::testing::Test {
 protected:
  void SetUp() override { Screens::reset(); }
  void TearDown() override { Screens::reset(); }
  static QColor textColour(const MsgForm& form) {
    return form.messageLabel->palette().color(QPalette::WindowText);
  }
};

const QColor kCyan(0x00, 0xFF, 0xFF);

}  // namespace

TEST_F(MsgFormTest, LooksAsDesigned) {
  MsgForm& form = Screens::get<MsgForm>();
  EXPECT_EQ(form.windowTitle(), "Please Wait");
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0x00, 0x00, 0xFF));
  EXPECT_TRUE(form.autoFillBackground());
  EXPECT_EQ(form.windowType(), Qt::Tool);  // no task-bar entry
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowSystemMenuHint));

  ASSERT_NE(form.messageLabel, nullptr);
  EXPECT_EQ(form.messageLabel->objectName(), "Label1");
  EXPECT_EQ(form.messageLabel->text(), "Deleting.  Please Wait.");
  EXPECT_EQ(form.messageLabel->font().family(), "Times New Roman");
  EXPECT_EQ(form.messageLabel->font().styleHint(), QFont::Serif);
  EXPECT_EQ(form.messageLabel->font().pointSize(), 24);
  EXPECT_EQ(form.messageLabel->palette().color(QPalette::Window), kCyan);
  EXPECT_TRUE(form.messageLabel->autoFillBackground());
  EXPECT_TRUE(form.messageLabel->alignment().testFlag(Qt::AlignHCenter));

  ASSERT_NE(form.blinkTimer, nullptr);
  EXPECT_EQ(form.blinkTimer->objectName(), "Timer1");
  EXPECT_EQ(form.blinkTimer->interval(), 350);
  EXPECT_TRUE(form.blinkTimer->isActive());
}

TEST_F(MsgFormTest, EachTickSwitchesTheTextColour) {
  MsgForm& form = Screens::get<MsgForm>();
  const QColor buttonText = QApplication::palette().color(QPalette::ButtonText);
  ASSERT_NE(buttonText, kCyan);
  EXPECT_EQ(textColour(form), buttonText);
  form.blink();
  EXPECT_EQ(textColour(form), kCyan);
  form.blink();
  EXPECT_EQ(textColour(form), buttonText);
  form.blink();
  EXPECT_EQ(textColour(form), kCyan);
}

TEST_F(MsgFormTest, ShowWaitSetsTheTextAndShowsAtOnce) {
  MsgForm& form = MsgForm::showWait("Updating.  Please Wait");
  EXPECT_EQ(&form, &Screens::get<MsgForm>());
  EXPECT_EQ(form.messageLabel->text(), "Updating.  Please Wait");
  EXPECT_TRUE(form.isVisible());
  MsgForm::pumpEvents();
  EXPECT_TRUE(form.isVisible());
}

TEST_F(MsgFormTest, TheUserCannotCloseIt) {
  MsgForm& form = MsgForm::showWait("Processing.  Please Wait.");
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(Screens::isLoaded<MsgForm>());
}

TEST_F(MsgFormTest, WaitWindowGoesAwayAfterTheWorkAlsoOnFailure) {
  {
    WaitWindow wait("Calculating.  Please Wait");
    ASSERT_TRUE(Screens::isLoaded<MsgForm>());
    EXPECT_TRUE(Screens::get<MsgForm>().isVisible());
  }
  EXPECT_FALSE(Screens::isLoaded<MsgForm>());

  try {
    WaitWindow wait("Getting Budget Data");
    throw std::runtime_error("disk full");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(Screens::isLoaded<MsgForm>());
}

// A question asked in the middle of the work (the PDF file's name) has no wait window behind or
// before it: the window steps aside while the question is open and comes back with its text.
TEST_F(MsgFormTest, TheWaitWindowStepsAsideForADialog) {
  WaitWindow wait("Updating.  Please Wait");
  MsgForm& form = Screens::get<MsgForm>();
  ASSERT_TRUE(form.isVisible());
  {
    qv::basic::DialogOpening asking;
    EXPECT_FALSE(form.isVisible());
    {
      qv::basic::DialogOpening askingAgain;  // a question asked from the first
      EXPECT_FALSE(form.isVisible());
    }
    EXPECT_FALSE(form.isVisible());
  }
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.messageLabel->text(), "Updating.  Please Wait");
}

// Every message and input box asked while the work goes on has the wait window out of its way,
// whoever asks it: the window steps aside while the box is open and comes back after it.
TEST_F(MsgFormTest, TheWaitWindowStepsAsideForEveryMessageAndInputBox) {
  ScriptedPrompter prompter;
  ScopedPrompter scoped(prompter);
  std::vector<bool> shownWhileAsked;
  prompter.setHook([&shownWhileAsked](const ScriptedPrompter::Prompt&) {
    shownWhileAsked.push_back(Screens::isLoaded<MsgForm>() && Screens::get<MsgForm>().isVisible());
  });
  WaitWindow wait("Processing W2 Info");
  MsgForm& form = Screens::get<MsgForm>();
  ASSERT_TRUE(form.isVisible());
  prompter.queueAnswer(Answer::No);
  EXPECT_EQ(msgBox("Face sheet?", Buttons::YesNo), Answer::No);
  EXPECT_TRUE(form.isVisible());
  msgBox("Told.");
  EXPECT_TRUE(form.isVisible());
  prompter.queueText("1");
  EXPECT_EQ(inputBox("How many?"), "1");
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(shownWhileAsked, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(form.messageLabel->text(), "Processing W2 Info");
}

// The wait window, taken away, gives the activation and the focus back to the window the user
// worked in, whatever the window system does as it goes (without a window manager the focus
// would be left to no window); a box asked while it stands aside changes nothing of that.
TEST_F(MsgFormTest, TakenAwayItGivesTheFocusBackToTheWindowThatHadIt) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  QLineEdit* boxes[2] = {new QLineEdit(&window), new QLineEdit(&window)};
  for (QLineEdit* b : boxes) layout->addWidget(b);
  QWidget elsewhere;
  elsewhere.show();
  window.show();
  for (bool askInBetween : {false, true}) {
    SCOPED_TRACE(askInBetween);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, qv::test::kWaitLimitMs));
    boxes[1]->setFocus();
    {
      WaitWindow wait("Updating.  Please Wait");
      if (askInBetween) {
        ScriptedPrompter prompter;
        Prompter::install(&prompter);
        msgBox("Saved.");
        Prompter::install(nullptr);
      }
      // The window system puts the activation elsewhere as the wait window goes.
      elsewhere.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere, qv::test::kWaitLimitMs));
    }
    EXPECT_TRUE(qv::test::waitFor([&] {
      return QApplication::activeWindow() == &window && QApplication::focusWidget() == boxes[1];
    }));
  }
}
