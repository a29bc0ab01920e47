#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace qv::test {

// Keys as a user presses them: each goes to the widget that has the focus now (where the last
// key left it), with the shortcuts and access keys of its window taken as the window system
// takes them; then the events the key left run.
inline QWidget* keyFocus() {
  QWidget* focus = QApplication::focusWidget();
  EXPECT_NE(focus, nullptr) << "no widget has the keyboard focus";
  return focus;
}

inline void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  if (QWidget* focus = keyFocus())
    QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
  QCoreApplication::processEvents();
}

// Presses `key` `times` times.
inline void pressKeys(int key, int times, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  for (int i = 0; i < times; ++i) pressKey(key, modifiers);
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
  return QTest::qWaitForWindowActive(window);
}

}  // namespace qv::test
