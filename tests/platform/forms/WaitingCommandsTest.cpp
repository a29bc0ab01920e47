// A command pressed while another is still working: the second button's click, let go by the
// timer of its access key while the first's handler lets the event loop run, runs after that
// handler has returned, never inside it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/MsgForm.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "support/qt/Keys.h"
#include "support/qt/Wait.h"

using namespace qv::forms;

namespace {

// A screen of three commands: Save, whose work the test gives, Cancel and Recompute, which
// record that they ran.
class CommandsScreen : public Form {
 public:
  CommandsScreen() {
    save = makeControl<QPushButton>(this, "cSave", "&Save");
    cancel = makeControl<QPushButton>(this, "cCancel", "&Cancel");
    recompute = makeControl<QPushButton>(this, "cRecompute", "&Recompute");
    // The same command as Cancel, where another tab would show it.
    otherCancel = makeControl<QPushButton>(this, "cCancel2", "&Cancel");
    otherCancel->hide();
    auto* layout = new QVBoxLayout(this);
    for (QPushButton* b : {save, cancel.data(), recompute, otherCancel}) layout->addWidget(b);
    connect(save, &QPushButton::clicked, this, [this] {
      ran.push_back("save begins");
      if (saveWork) saveWork();
      ran.push_back("save ends");
    });
    connect(cancel, &QPushButton::clicked, this, [this] { ran.push_back("cancel"); });
    connect(recompute, &QPushButton::clicked, this, [this] { ran.push_back("recompute"); });
    connect(otherCancel, &QPushButton::clicked, this, [this] { ran.push_back("other cancel"); });
  }
  QPushButton* save;
  QPointer<QPushButton> cancel;
  QPushButton* recompute;
  QPushButton* otherCancel;
  std::function<void()> saveWork;
  std::vector<std::string> ran;
};

class WaitingCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screens::reset();
    ASSERT_TRUE(qv::test::activate(&screen_));
  }
  void TearDown() override { Screens::reset(); }

  // Alt+S and Alt+C pressed at once: the Cancel is pressed before the Save's click has come.
  void pressSaveThenCancel() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(screen_.save->isDown());
    ASSERT_TRUE(screen_.cancel->isDown());
  }
  // Runs the events until the Save's handler has returned and what waited for it has had its
  // turn.
  void letTheCommandsRun() {
    ASSERT_TRUE(qv::test::waitFor([&] { return screen_.ran.size() >= 2 && saveEnded(); }));
    bool after = false;
    QMetaObject::invokeMethod(
        qApp, [&] { after = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(qv::test::waitFor([&] { return after; }));
    QCoreApplication::processEvents();
  }
  bool saveEnded() const {
    return std::find(screen_.ran.begin(), screen_.ran.end(), "save ends") != screen_.ran.end();
  }
  // The wait window up for long work, blinking by the layer's pumps until the Cancel's click
  // has come.
  void waitWindowUntilCancelClicks() {
    const WaitWindow wait(QStringLiteral("Saving.  Please Wait"));
    QElapsedTimer waited;
    waited.start();
    while (screen_.cancel && screen_.cancel->isDown() &&
           waited.elapsed() < qv::test::kWaitLimitMs) {
      MsgForm::pumpEvents();
      QThread::msleep(1);
    }
    EXPECT_FALSE(screen_.cancel && screen_.cancel->isDown());
  }

  CommandsScreen screen_;
};

}  // namespace

// However the handler lets the loop run (the wait window's pumps, a message box the user
// answers), the Cancel runs after it; the box's own button answers it.
TEST_F(WaitingCommandsTest, ACommandPressedWhileAnotherWorksRunsAfterIt) {
  const struct {
    const char* name;
    bool box;  // a message box the user answers, or the wait window's pumps
  } cases[] = {{"wait window", false}, {"message box", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen_.ran.clear();
    Answer answered = Answer::Cancel;
    QTimer user;
    screen_.saveWork = [&] {
      if (!c.box) {
        waitWindowUntilCancelClicks();
        return;
      }
      // The user answers the box with Enter once the Cancel's click has come.
      QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || screen_.cancel->isDown()) return;
        user.stop();
        QTest::keyClick(box, Qt::Key_Return);
      });
      user.start(5);
      answered = msgBox(QStringLiteral("Saved."), Buttons::OkCancel);
    };
    ASSERT_NO_FATAL_FAILURE(pressSaveThenCancel());
    ASSERT_NO_FATAL_FAILURE(letTheCommandsRun());
    EXPECT_EQ(screen_.ran, (std::vector<std::string>{"save begins", "save ends", "cancel"}));
    if (c.box) {
      EXPECT_EQ(answered, Answer::Ok);
    }
    ASSERT_TRUE(qv::test::activate(&screen_));
  }
}

// A button the handler's own code presses runs its handler at once, before the handler goes
// on, also while a command pressed by the user waits.
TEST_F(WaitingCommandsTest, AButtonTheHandlerPressesRunsAtOnce) {
  screen_.saveWork = [&] {
    waitWindowUntilCancelClicks();
    screen_.recompute->click();
  };
  ASSERT_NO_FATAL_FAILURE(pressSaveThenCancel());
  ASSERT_NO_FATAL_FAILURE(letTheCommandsRun());
  EXPECT_EQ(screen_.ran,
            (std::vector<std::string>{"save begins", "recompute", "save ends", "cancel"}));
}

// A command pressed by its access key runs as the key does once the handler has returned: by
// the button that has the key then, shown and enabled; when none has it (the button greyed,
// taken away, its window closed) it runs nothing, as a greyed button takes no key.
TEST_F(WaitingCommandsTest, ACommandRunsByTheButtonThatHasItsKeyOnceTheHandlerHasReturned) {
  const std::vector<std::string> nothing{"save begins", "save ends"};
  const struct {
    const char* name;
    std::function<void(CommandsScreen&)> after;
    std::vector<std::string> ran;
  } cases[] = {
      {"greyed", [](CommandsScreen& s) { s.cancel->setEnabled(false); }, nothing},
      {"its window closed", [](CommandsScreen& s) { s.hide(); }, nothing},
      {"hidden, the same command shown",
       [](CommandsScreen& s) {
         s.cancel->hide();
         s.otherCancel->show();
       },
       {"save begins", "save ends", "other cancel"}},
      {"taken away", [](CommandsScreen& s) { delete s.cancel; }, nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen_.ran.clear();
    screen_.saveWork = [&] {
      waitWindowUntilCancelClicks();
      c.after(screen_);
    };
    ASSERT_NO_FATAL_FAILURE(pressSaveThenCancel());
    ASSERT_NO_FATAL_FAILURE(letTheCommandsRun());
    EXPECT_EQ(screen_.ran, c.ran);
    if (!screen_.cancel) break;
    screen_.cancel->setEnabled(true);
    screen_.cancel->show();
    screen_.otherCancel->hide();
    ASSERT_TRUE(qv::test::activate(&screen_));
  }
}
