#pragma once

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QWidget>
#include <algorithm>

#include "support/qt/Wait.h"

namespace qv::test {

// Keys as a user presses them: each goes to the widget that has the focus now (where the last
// key left it), with the shortcuts and access keys of its window taken as the window system
// takes them; then the events the key left run.
inline QWidget* keyFocus() {
  QWidget* focus = QApplication::focusWidget();
  EXPECT_NE(focus, nullptr) << "no widget has the keyboard focus";
  return focus;
}

// The buttons shown pressed now.
inline QList<QPointer<QAbstractButton>> buttonsDown() {
  QList<QPointer<QAbstractButton>> down;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isDown())
      down << button;
  return down;
}

inline void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QList<QPointer<QAbstractButton>> downBefore = buttonsDown();
  if (QWidget* focus = keyFocus()) QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
  // A button's access key presses it the way the window system shows it, released by a timer a
  // moment later: the click runs then, however late a loaded machine runs the timer.
  QList<QPointer<QAbstractButton>> pressed = buttonsDown();
  pressed.removeIf([&](const QPointer<QAbstractButton>& b) { return downBefore.contains(b); });
  if (!pressed.isEmpty()) {
    const bool released = waitFor([&] {
      return std::all_of(pressed.cbegin(), pressed.cend(),
                         [](const QPointer<QAbstractButton>& b) { return !b || !b->isDown(); });
    });
    EXPECT_TRUE(released) << "a button pressed by its access key never clicked";
    // What the click left, windows it closed for good among them.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return;
  }
  QCoreApplication::processEvents();
}

// Presses `key` `times` times.
inline void pressKeys(int key, int times, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  for (int i = 0; i < times; ++i) pressKey(key, modifiers);
}

// Presses Tab (back: Shift+Tab) until `target` (or a widget inside it) has the focus, as a user
// tabs through a screen to a control; false when it is not reached within `most` presses.
inline bool tabTo(const QWidget* target, bool back = false, int most = 40) {
  for (int i = 0; i < most; ++i) {
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == target || target->isAncestorOf(focus))) return true;
    pressKey(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
  }
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == target || target->isAncestorOf(focus));
}

// Types a text character by character, each to the widget that has the focus then.
inline void typeKeys(const QString& text) {
  for (const QChar c : text) {
    QWidget* focus = keyFocus();
    if (!focus) return;
    QTest::keyClick(focus, c.toLatin1());
    QCoreApplication::processEvents();
  }
}

// Shows a window and makes it the active one, so that keys go to its focus widget.
inline bool activate(QWidget* window) {
  window->show();
  window->activateWindow();
  window->raise();
  return QTest::qWaitForWindowActive(window, qv::test::kWaitLimitMs);
}

}  // namespace qv::test
