#pragma once

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QString>
#include <QTest>
#include <QWidget>

namespace qv::test {

// Pastes a text over the whole text of a box as a user does: the text on the clipboard, the box
// given the focus, Ctrl+A and Ctrl+V; then the events the paste left run, so that what the box
// tells after a change has been told.
inline void pasteInto(QWidget* box, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  box->setFocus();
  QTest::keySequence(box, QKeySequence::SelectAll);
  QTest::keySequence(box, QKeySequence::Paste);
  QCoreApplication::processEvents();
}

}  // namespace qv::test
