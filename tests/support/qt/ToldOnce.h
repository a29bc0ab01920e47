#pragma once

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <functional>

namespace qv::test {

// What a box's refusal is tried by: `typed` goes into `box`, Tab leaves it, and the focus then
// passes through the box three times more, by Tab and Shift+Tab (`elsewhere`, when given, takes
// the focus away after each pass), so that a refusal told more than once shows in the messages.
inline void typeAndPassTheFocus(QLineEdit* box, const QString& typed,
                                const std::function<void()>& elsewhere = {}) {
  QTest::keyClicks(box, typed);
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_FALSE(box->hasFocus());
  for (int pass = 0; pass < 3; ++pass) {
    box->setFocus();
    QTest::keyClick(box, pass % 2 ? Qt::Key_Backtab : Qt::Key_Tab);
    if (elsewhere) elsewhere();
  }
}

}  // namespace qv::test
