#include <gtest/gtest.h>

#include "platform/forms/QtPrinting.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontMetrics>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/ScriptedPrompter.h"
#include "support/qt/Wait.h"

using namespace qv::forms;

TEST(ScriptedPrompter, RecordsEveryBoxInOrder) {
  ScriptedPrompter prompter;
  ScopedPrompter installed(prompter);

  msgBox("Saved.");
  msgBox("Delete this vendor?", Buttons::YesNo, Icon::Question, "Vendors");
  inputBox("Enter the new group name", "", "Cash");

  ASSERT_EQ(prompter.prompts().size(), 3u);
  EXPECT_EQ(prompter.texts(),
            QStringList({"Saved.", "Delete this vendor?", "Enter the new group name"}));
  const auto& first = prompter.prompts()[0];
  EXPECT_EQ(first.kind, ScriptedPrompter::Kind::Message);
  EXPECT_EQ(first.buttons, Buttons::Ok);
  EXPECT_EQ(first.icon, Icon::None);
  EXPECT_EQ(first.title, "Qv Accounting");
  const auto& second = prompter.prompts()[1];
  EXPECT_EQ(second.buttons, Buttons::YesNo);
  EXPECT_EQ(second.icon, Icon::Question);
  EXPECT_EQ(second.title, "Vendors");
  const auto& third = prompter.prompts()[2];
  EXPECT_EQ(third.kind, ScriptedPrompter::Kind::Input);
  EXPECT_EQ(third.title, "Qv Accounting");
  EXPECT_EQ(third.defaultText, "Cash");
}

TEST(ScriptedPrompter, AnswersFromTheQueueAndOkBoxesTakeNothing) {
  ScriptedPrompter prompter;
  ScopedPrompter installed(prompter);
  prompter.queueAnswer(Answer::No);
  prompter.queueText("Forklift");
  prompter.queueAnswer(Answer::Cancel);

  EXPECT_EQ(msgBox("Information only"), Answer::Ok);
  EXPECT_EQ(msgBox("Post it?", Buttons::YesNo), Answer::No);
  EXPECT_EQ(inputBox("Group name"), "Forklift");
  EXPECT_EQ(msgBox("Print?", Buttons::YesNoCancel), Answer::Cancel);

  EXPECT_EQ(prompter.pending(), 0u);
  EXPECT_TRUE(prompter.errors().isEmpty());
  for (const auto& prompt : prompter.prompts()) EXPECT_FALSE(prompt.usedDefault);
  EXPECT_EQ(prompter.prompts()[2].typed, "Forklift");
}

TEST(ScriptedPrompter, EmptyQueueGivesTheFirstButtonOrEmptyText) {
  struct Case {
    Buttons buttons;
    Answer expected;
  };
  const Case cases[] = {
      {Buttons::OkCancel, Answer::Ok},
      {Buttons::YesNo, Answer::Yes},
      {Buttons::YesNoCancel, Answer::Yes},
      {Buttons::RetryCancel, Answer::Retry},
      {Buttons::AbortRetryIgnore, Answer::Abort},
  };
  ScriptedPrompter prompter;
  ScopedPrompter installed(prompter);
  for (const Case& c : cases) {
    EXPECT_EQ(msgBox("question", c.buttons), c.expected);
    EXPECT_TRUE(prompter.last().usedDefault);
  }
  EXPECT_EQ(inputBox("prompt", "", "default"), "");
  EXPECT_TRUE(prompter.last().usedDefault);
  EXPECT_TRUE(prompter.errors().isEmpty());
}

TEST(ScriptedPrompter, EmptyQueueGivesTheDefaultButtonTheBoxNames) {
  struct Case {
    Buttons buttons;
    DefaultButton defaultButton;
    Answer expected;
  };
  const Case cases[] = {
      {Buttons::YesNo, DefaultButton::Second, Answer::No},
      {Buttons::YesNoCancel, DefaultButton::Third, Answer::Cancel},
      {Buttons::AbortRetryIgnore, DefaultButton::Second, Answer::Retry},
      {Buttons::OkCancel, DefaultButton::Third, Answer::Cancel},  // past the last: the last
      {Buttons::Ok, DefaultButton::Second, Answer::Ok},
  };
  ScriptedPrompter prompter;
  ScopedPrompter installed(prompter);
  for (const Case& c : cases) {
    EXPECT_EQ(msgBox("question", c.buttons, Icon::None, "", c.defaultButton), c.expected);
    EXPECT_EQ(prompter.last().defaultButton, c.defaultButton);
    EXPECT_EQ(defaultAnswer(c.buttons, c.defaultButton), c.expected);
  }
  // A queued answer still wins over the default.
  prompter.queueAnswer(Answer::Yes);
  EXPECT_EQ(msgBox("question", Buttons::YesNo, Icon::None, "", DefaultButton::Second), Answer::Yes);
  EXPECT_TRUE(prompter.errors().isEmpty());
}

TEST(ScriptedPrompter, WrongKindOrForeignAnswerIsAScriptError) {
  ScriptedPrompter prompter;
  ScopedPrompter installed(prompter);
  prompter.queueText("typed");
  prompter.queueAnswer(Answer::Yes);
  prompter.queueAnswer(Answer::Yes);

  EXPECT_EQ(msgBox("Retry?", Buttons::RetryCancel), Answer::Retry);  // took a text
  EXPECT_EQ(inputBox("Name"), "");                                   // took an answer
  EXPECT_EQ(msgBox("Retry?", Buttons::RetryCancel), Answer::Retry);  // Yes is no button here
  EXPECT_EQ(prompter.errors().size(), 3);
  prompter.clear();
  EXPECT_TRUE(prompter.prompts().empty());
  EXPECT_TRUE(prompter.errors().isEmpty());
}

TEST(ScriptedPrompter, HookSeesEachBoxBeforeItsAnswerGoesBack) {
  ScriptedPrompter prompter;
  ScopedPrompter installed(prompter);
  QStringList seen;
  prompter.setHook([&](const ScriptedPrompter::Prompt& prompt) { seen << prompt.text; });
  prompter.queueAnswer(Answer::Yes);
  msgBox("first", Buttons::YesNo);
  inputBox("second");
  EXPECT_EQ(seen, QStringList({"first", "second"}));
}

TEST(ScopedPrompter, RestoresThePreviousPrompter) {
  Prompter* program = &Prompter::current();
  ScriptedPrompter outer;
  ScriptedPrompter inner;
  {
    ScopedPrompter a(outer);
    {
      ScopedPrompter b(inner);
      msgBox("to inner");
    }
    msgBox("to outer");
  }
  EXPECT_EQ(&Prompter::current(), program);
  EXPECT_EQ(inner.texts(), QStringList{"to inner"});
  EXPECT_EQ(outer.texts(), QStringList{"to outer"});
}

TEST(EndProgram, RunsTheHandlerThenThrowsSoNothingAfterRuns) {
  EndHandler program = endHandler();
  {
    EndRecorder recorder;
    bool after = false;
    try {
      endProgram(2);
      after = true;
    } catch (const ProgramEnded& ended) {
      EXPECT_EQ(ended.exitCode, 2);
    }
    EXPECT_FALSE(after);
    EXPECT_EQ(recorder.calls(), 1);
    EXPECT_EQ(recorder.lastExitCode(), 2);
  }
  EXPECT_EQ(endHandler(), program);
}

TEST(EndProgram, ReachesTheTestThroughAClickHandler) {
  EndRecorder recorder;
  QPushButton exit("E&xit");
  bool after = false;
  QObject::connect(&exit, &QPushButton::clicked, [&] {
    endProgram();
    after = true;
  });
  EXPECT_THROW(exit.click(), ProgramEnded);
  EXPECT_FALSE(after);
  EXPECT_EQ(recorder.calls(), 1);
  EXPECT_EQ(recorder.lastExitCode(), 0);
}

TEST(EndProgramDeathTest, ProgramHandlerExitsWithTheCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(endProgram(3), ::testing::ExitedWithCode(3), "");
}

// The program's prompter, driven through the dialog it opens.
TEST(QtPrompter, MessageBoxShowsTextTitleAndButtonsAndGivesTheAnswer) {
  QString seenTitle;
  QString seenText;
  Qt::TextFormat seenFormat = Qt::AutoText;
  int buttonCount = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seenTitle = box->windowTitle();
    seenText = box->text();
    seenFormat = box->textFormat();
    buttonCount = static_cast<int>(box->buttons().size());
    box->button(QMessageBox::No)->click();
  });
  Answer answer = msgBox("Delete <b>Smith</b>?\rSure?", Buttons::YesNoCancel, Icon::Question);
  EXPECT_EQ(answer, Answer::No);
  EXPECT_EQ(seenTitle, "Qv Accounting");
  EXPECT_EQ(seenText, "Delete <b>Smith</b>?\nSure?");
  EXPECT_EQ(seenFormat, Qt::PlainText);
  EXPECT_EQ(buttonCount, 3);
}

TEST(QtPrompter, ShowsTheArrowWhileAskingThenTheScreensPointer) {
  setMousePointer(MousePointer::Hourglass);
  Qt::CursorShape whileAsking = Qt::WaitCursor;
  QTimer::singleShot(0, [&] {
    whileAsking = QGuiApplication::overrideCursor()->shape();
    QApplication::activeModalWidget()->close();
  });
  msgBox("Saved.");
  EXPECT_EQ(whileAsking, Qt::ArrowCursor);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  setMousePointer(MousePointer::Default);
}

TEST(QtPrompter, InputBoxGivesTheTypedTextOrEmptyOnCancel) {
  struct Case {
    bool accept;
    QString expected;
  };
  const Case cases[] = {{true, "Trailer"}, {false, ""}};
  for (const Case& c : cases) {
    QString seenTitle;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      seenTitle = dialog->windowTitle();
      dialog->findChild<QLineEdit*>()->setText("Trailer");
      if (c.accept)
        dialog->accept();
      else
        dialog->reject();
    });
    EXPECT_EQ(inputBox("Group name", "Groups", "Cash"), c.expected);
    EXPECT_EQ(seenTitle, "Groups");
  }
}

namespace {

// The width a title takes in the bold face a title bar draws it in.
int titleText(const QString& title) {
  QFont font = QApplication::font();
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(title);
}

}  // namespace

// The input box's prompt is plain text: an "&" of a name in it shows, and marks no access key
// (the prompt's label takes the text box as its buddy, which would read "&" as one).
TEST(QtBoxes, AnInputPromptShowsEveryAmpersand) {
  for (const QString& prompt :
       {QStringLiteral("Enter the units for Entity\rFarm\rCap Pur Machinery & Equip"),
        QStringLiteral("Smith && Sons"), QStringLiteral("&Exit")}) {
    SCOPED_TRACE(prompt.toStdString());
    const auto box = qv::forms::makeInputBox(prompt, QString(), QString());
    box->show();
    QApplication::processEvents();
    const auto* label = box->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->buddy(), nullptr);
    EXPECT_TRUE(QKeySequence::mnemonic(label->text()).isEmpty());
    EXPECT_EQ(label->text(), plainCaption(withLineBreaks(prompt)));
    box->hide();
  }
  EXPECT_EQ(plainCaption(QStringLiteral("Smith & Sons && Co")),
            QStringLiteral("Smith && Sons &&&& Co"));
}

// A box whose prompt is shorter than its title is still as wide as the whole title: the input
// box of a new tracking number showed "This is... mber.".
TEST(QtBoxes, AreAsWideAsTheirWholeTitle) {
  const QString title = QStringLiteral("This is used to set up a new tracking number.");
  const auto input =
      qv::forms::makeInputBox(QStringLiteral("Enter a New Tracking Number"), title, QString());
  input->show();
  QApplication::processEvents();
  EXPECT_EQ(input->windowTitle(), title);
  EXPECT_GE(input->width(), titleText(title) + 100);
  input->hide();

  const QString longTitle = QStringLiteral("Deleting is Permanent, but can be reversed with Add.");
  const auto box = qv::forms::makeMessageBox(QStringLiteral("Do you want to Delete Barn ?"),
                                             qv::forms::Buttons::YesNo, qv::forms::Icon::Critical,
                                             longTitle, qv::forms::DefaultButton::Second);
  box->show();
  QApplication::processEvents();
  EXPECT_GE(box->width(), titleText(longTitle) + 100);
  box->hide();
}

namespace {

// A window of two boxes that asks, shown beside a second window of the program (as the menu
// beside a screen), on which the window system puts the activation as a box goes.
struct AskingWindow {
  AskingWindow() {
    auto* layout = new QVBoxLayout(&window);
    for (QLineEdit*& box : boxes) {
      box = new QLineEdit(&window);
      layout->addWidget(box);
    }
    other.show();
    window.show();
  }
  // The window is the active one again with the focus on its second box, and the next keys
  // reach that box.
  void expectFocusBackOnTheSecondBox() {
    EXPECT_TRUE(qv::test::waitFor([&] {
      return QApplication::activeWindow() == &window && QApplication::focusWidget() == boxes[1];
    }));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClicks(focus, "12");
    EXPECT_EQ(boxes[1]->text(), "12");
  }

  QWidget window;
  QLineEdit* boxes[2] = {};
  QWidget other;
};

}  // namespace

// After a message, a question or an input box, the window that asked is the active one again
// with the focus where it was, so the next keys reach it, whatever the window system does
// with a closed box (without a window manager it gives the focus to no window).
TEST(QtPrompter, TheWindowThatAskedTakesTheFocusBack) {
  AskingWindow asking;
  const struct {
    const char* what;
    std::function<void()> ask;
  } cases[] = {
      {"message", [] { msgBox("Backup of Sample Farm is finished."); }},
      {"question answered No",
       [] {
         msgBox("Do you want to backup company\rSample Farm", Buttons::YesNo, Icon::Critical, {},
                DefaultButton::Second);
       }},
      {"input box", [] { inputBox("Group name", "Groups", "Cash"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    asking.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&asking.window, qv::test::kWaitLimitMs));
    asking.boxes[1]->setFocus();
    asking.boxes[1]->clear();
    bool asked = false;
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      asked = true;
      // The window system puts the activation elsewhere as the box goes.
      asking.other.activateWindow();
      box->close();
    });
    c.ask();
    EXPECT_TRUE(asked);
    ASSERT_NO_FATAL_FAILURE(asking.expectFocusBackOnTheSecondBox());
  }
}

// A box that comes right after another, before the window system has handed the activation back
// (the work between them ran no events), is the same window's and gives it back in its turn.
TEST(QtPrompter, ABoxRightAfterAnotherGivesTheFocusBackToo) {
  AskingWindow asking;
  asking.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&asking.window, qv::test::kWaitLimitMs));
  asking.boxes[1]->setFocus();
  QList<QPointer<QWidget>> answered;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || answered.contains(box)) return;
    answered << box;
    asking.other.activateWindow();
    box->close();
  });
  answer.start(10);
  msgBox("Do you want to backup company\rSample Farm", Buttons::YesNo, Icon::Critical, {},
         DefaultButton::Second);
  msgBox("Folder Sample Farm was backed up to /media/stick: 3 files were copied.");
  answer.stop();
  EXPECT_EQ(answered.size(), 2);
  asking.expectFocusBackOnTheSecondBox();
}

// A question shows the question mark, also one written with the stop sign; a message keeps its
// icon.
TEST(QtBoxes, AQuestionShowsTheQuestionMark) {
  struct Case {
    Buttons buttons;
    Icon icon;
    QMessageBox::Icon shown;
  };
  const Case cases[] = {
      {Buttons::YesNo, Icon::Critical, QMessageBox::Question},
      {Buttons::YesNoCancel, Icon::Critical, QMessageBox::Question},
      {Buttons::YesNo, Icon::Question, QMessageBox::Question},
      {Buttons::YesNo, Icon::Exclamation, QMessageBox::Warning},
      {Buttons::Ok, Icon::Critical, QMessageBox::Critical},
      {Buttons::RetryCancel, Icon::Critical, QMessageBox::Critical},
      {Buttons::Ok, Icon::Information, QMessageBox::Information},
  };
  for (const Case& c : cases) {
    const auto box = makeMessageBox("Do you want to backup company\rSample Farm", c.buttons, c.icon,
                                    {}, DefaultButton::Second);
    EXPECT_EQ(box->icon(), c.shown)
        << static_cast<int>(c.buttons) << " " << static_cast<int>(c.icon);
  }
}
