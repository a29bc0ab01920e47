#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <vector>

#include "platform/forms/Form.h"
#include "platform/forms/TextBox.h"
#include "support/qt/Wait.h"

using namespace qv::forms;

namespace {

std::vector<int>* gLeaves = nullptr;

// A screen whose box, as it loses the focus, reads what the screen keeps: as a screen's leave
// handlers do (a date checked, a figure read into the screen's rules).
class KeepingScreen : public Form {
 public:
  KeepingScreen() {
    box = new TextBox(this);
    box->setGeometry(10, 10, 120, 24);
    connect(box, &TextBox::lostFocus, this, [this] { gLeaves->push_back(*kept); });
  }
  TextBox* box;
  std::unique_ptr<int> kept = std::make_unique<int>(7);
};

}  // namespace

// A screen closed while its window shows with the focus in a box (the program's end, a
// screen deleted by its owner) runs no leave handler of its own once it is going: what the
// handler reads is gone before the window's boxes are.
TEST(FormTeardown, AScreenGoingRunsNoLeaveHandlerOfItsOwn) {
  std::vector<int> leaves;
  gLeaves = &leaves;
  auto* screen = new KeepingScreen;
  screen->resize(200, 80);
  screen->show();
  screen->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(screen, qv::test::kWaitLimitMs));
  screen->box->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(screen->box->hasFocus());
  // A leave while the screen stands is told as ever.
  screen->clearFocus();
  screen->box->clearFocus();
  EXPECT_EQ(leaves, std::vector<int>{7});
  screen->box->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(screen->box->hasFocus());
  delete screen;
  EXPECT_EQ(leaves, std::vector<int>{7});
  gLeaves = nullptr;
}
