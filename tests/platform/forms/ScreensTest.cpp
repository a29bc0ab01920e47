#include <gtest/gtest.h>

#include "platform/forms/QtPrinting.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <stdexcept>

#include "platform/forms/Controls.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"

using namespace qv::forms;

namespace {

struct Counts {
  int loads = 0;
  int unloads = 0;
  int exits = 0;
};

// A menu-like screen and a screen that returns to it through its exit button.
class MenuScreen : public Form {
 public:
  static inline Counts counts;
  MenuScreen() { setWindowTitle("Menu"); }

 protected:
  void load() override { ++counts.loads; }
  void onUnload() override { ++counts.unloads; }
};

class WorkScreen : public Form {
 public:
  static inline Counts counts;
  TextBox* Text1;
  QPushButton* cExit;

  WorkScreen() {
    Text1 = makeControl<TextBox>(this, "Text1");
    cExit = makeControl<QPushButton>(this, "cExit", "E&xit");
    connect(cExit, &QPushButton::clicked, this, [this] { cExit_Click(); });
  }

 protected:
  void load() override { ++counts.loads; }
  void onUnload() override { ++counts.unloads; }

 private:
  void cExit_Click() {
    ++counts.exits;
    Screens::get<MenuScreen>().showForm();
    unloadForm();
  }
};

// A screen whose load unloads it again.
class SelfUnloadingScreen : public Form {
 protected:
  void load() override { unloadForm(); }
};

class FailingScreen : public Form {
 public:
  static inline int attempts = 0;

 protected:
  void load() override {
    ++attempts;
    throw std::runtime_error("no company");
  }
};

// A screen whose unload code fails, and one whose unload code unloads it again.
class BadUnloadScreen : public Form {
 protected:
  void onUnload() override { throw std::runtime_error("database busy"); }
};

class ReentrantUnloadScreen : public Form {
 public:
  static inline int unloads = 0;

 protected:
  void onUnload() override {
    ++unloads;
    unloadForm();
  }
};

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screens::reset();
    MenuScreen::counts = {};
    WorkScreen::counts = {};
  }
  void TearDown() override { Screens::reset(); }
  static void finishDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

}  // namespace

TEST_F(ScreensTest, LoadsOnFirstUseAndOnlyOnce) {
  EXPECT_FALSE(Screens::isLoaded<WorkScreen>());
  EXPECT_EQ(Screens::find<WorkScreen>(), nullptr);
  WorkScreen& first = Screens::get<WorkScreen>();
  WorkScreen& again = Screens::get<WorkScreen>();
  EXPECT_EQ(&first, &again);
  EXPECT_TRUE(first.showForm());
  EXPECT_EQ(WorkScreen::counts.loads, 1);
  EXPECT_TRUE(Screens::isLoaded<WorkScreen>());
  EXPECT_TRUE(first.isVisible());
}

TEST_F(ScreensTest, HideKeepsTheScreenAndItsState) {
  WorkScreen& screen = Screens::get<WorkScreen>();
  screen.showForm();
  screen.Text1->setText("Corn");
  screen.hideForm();
  EXPECT_FALSE(screen.isVisible());
  EXPECT_TRUE(Screens::isLoaded<WorkScreen>());

  WorkScreen& shown = Screens::get<WorkScreen>();
  EXPECT_TRUE(shown.showForm());
  EXPECT_EQ(&shown, &screen);
  EXPECT_EQ(shown.Text1->text(), "Corn");
  EXPECT_EQ(WorkScreen::counts.loads, 1);
  EXPECT_EQ(WorkScreen::counts.unloads, 0);
}

TEST_F(ScreensTest, UnloadThenShowRunsLoadAgainOnAFreshScreen) {
  WorkScreen& screen = Screens::get<WorkScreen>();
  screen.showForm();
  screen.Text1->setText("Corn");
  QPointer<WorkScreen> old(&screen);

  Screens::unload<WorkScreen>();
  EXPECT_EQ(WorkScreen::counts.unloads, 1);
  EXPECT_FALSE(Screens::isLoaded<WorkScreen>());
  EXPECT_TRUE(old->isGone());
  EXPECT_FALSE(old->isVisible());
  EXPECT_FALSE(old->showForm());  // a gone screen never comes back

  WorkScreen& fresh = Screens::get<WorkScreen>();
  fresh.showForm();
  EXPECT_EQ(WorkScreen::counts.loads, 2);
  EXPECT_EQ(fresh.Text1->text(), "");
  finishDeletes();
  EXPECT_TRUE(old.isNull());
  Screens::unload<WorkScreen>();
  Screens::unload<WorkScreen>();  // not loaded: nothing happens
  EXPECT_EQ(WorkScreen::counts.unloads, 2);
}

TEST_F(ScreensTest, ExitButtonReturnsToTheMenuAndUnloadsItself) {
  Screens::get<MenuScreen>().hideForm();
  WorkScreen& screen = Screens::get<WorkScreen>();
  screen.showForm();
  QPointer<WorkScreen> guard(&screen);

  screen.cExit->click();  // runs the handler at once, even though it unloads the screen
  EXPECT_EQ(WorkScreen::counts.exits, 1);
  EXPECT_EQ(WorkScreen::counts.unloads, 1);
  EXPECT_FALSE(Screens::isLoaded<WorkScreen>());
  EXPECT_TRUE(Screens::get<MenuScreen>().isVisible());
  EXPECT_EQ(MenuScreen::counts.loads, 1);  // it was only hidden
  finishDeletes();
  EXPECT_TRUE(guard.isNull());
}

TEST_F(ScreensTest, WindowBoxUnloadsWithoutTheReturnPath) {
  Screens::get<MenuScreen>().hideForm();
  WorkScreen& screen = Screens::get<WorkScreen>();
  screen.showForm();

  EXPECT_TRUE(screen.close());
  EXPECT_EQ(WorkScreen::counts.unloads, 1);
  EXPECT_EQ(WorkScreen::counts.exits, 0);
  EXPECT_FALSE(Screens::isLoaded<WorkScreen>());
  EXPECT_FALSE(Screens::get<MenuScreen>().isVisible());
  EXPECT_TRUE(Screens::isLoaded<MenuScreen>());
}

TEST_F(ScreensTest, ScreenThatUnloadsItselfWhileLoadingIsNotShown) {
  SelfUnloadingScreen& screen = Screens::get<SelfUnloadingScreen>();
  EXPECT_TRUE(screen.isGone());
  EXPECT_FALSE(screen.showForm());
  EXPECT_FALSE(screen.isVisible());
  EXPECT_FALSE(Screens::isLoaded<SelfUnloadingScreen>());
}

TEST_F(ScreensTest, FailedLoadIsDiscardedAndReachesTheCaller) {
  FailingScreen::attempts = 0;
  EXPECT_THROW(Screens::get<FailingScreen>(), std::runtime_error);
  EXPECT_FALSE(Screens::isLoaded<FailingScreen>());
  EXPECT_THROW(Screens::get<FailingScreen>(), std::runtime_error);
  EXPECT_EQ(FailingScreen::attempts, 2);
}

TEST_F(ScreensTest, UnloadCodeFailingOrUnloadingAgainStillUnloadsOnce) {
  Screens::get<BadUnloadScreen>().showForm();
  EXPECT_THROW(Screens::unload<BadUnloadScreen>(), std::runtime_error);
  EXPECT_FALSE(Screens::isLoaded<BadUnloadScreen>());

  ReentrantUnloadScreen::unloads = 0;
  Screens::get<ReentrantUnloadScreen>().showForm();
  Screens::unload<ReentrantUnloadScreen>();
  EXPECT_EQ(ReentrantUnloadScreen::unloads, 1);
  EXPECT_FALSE(Screens::isLoaded<ReentrantUnloadScreen>());
}

TEST_F(ScreensTest, ResetDestroysEveryScreen) {
  QPointer<MenuScreen> menu(&Screens::get<MenuScreen>());
  QPointer<WorkScreen> work(&Screens::get<WorkScreen>());
  EXPECT_EQ(Screens::count(), 2);
  Screens::reset();
  EXPECT_EQ(Screens::count(), 0);
  EXPECT_TRUE(menu.isNull());
  EXPECT_TRUE(work.isNull());
  EXPECT_EQ(MenuScreen::counts.unloads, 0);
}

TEST(FreeForm, UnloadOutsideTheRegistryOnlyHidesAndAllowsLoadingAgain) {
  struct Screen : Form {
    int loads = 0;
    void load() override { ++loads; }
  } screen;
  screen.showForm();
  screen.unloadForm();
  EXPECT_FALSE(screen.isLoaded());
  EXPECT_FALSE(screen.isVisible());
  EXPECT_TRUE(screen.showForm());
  EXPECT_EQ(screen.loads, 2);
}
