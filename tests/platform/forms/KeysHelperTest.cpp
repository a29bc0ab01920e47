// The keys of the screen tests as a user presses them, on a machine too busy to run a timer on
// time: a key the tests press is done before the next, however late the window system's part of
// it comes.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "support/qt/Keys.h"

namespace {

// Holds back the timer events of a widget for a while, as a loaded machine runs them late.
class LateTimers : public QObject {
 public:
  LateTimers(QObject* target, int lateMs) : lateMs_(lateMs) {
    target->installEventFilter(this);
    since_.start();
  }
  bool eventFilter(QObject*, QEvent* event) override {
    return event->type() == QEvent::Timer && since_.elapsed() < lateMs_;
  }

 private:
  int lateMs_;
  QElapsedTimer since_;
};

// A button's access key shows it pressed and clicks it when a timer releases it: the key is
// done once the click has run, however late that timer runs.
TEST(PressKey, AnAccessKeysClickIsWaitedForHoweverLateItComes) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* box = new QLineEdit(&window);
  auto* exit = new QPushButton(QStringLiteral("E&xit"), &window);
  layout->addWidget(box);
  layout->addWidget(exit);
  int clicks = 0;
  QObject::connect(exit, &QPushButton::clicked, [&clicks] { ++clicks; });
  ASSERT_TRUE(qv::test::activate(&window));
  box->setFocus();
  LateTimers late(exit, 1500);
  qv::test::pressKey(Qt::Key_X, Qt::AltModifier);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(exit->isDown());
  // A key that presses no button is done at once.
  qv::test::pressKey(Qt::Key_Q, Qt::AltModifier);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
