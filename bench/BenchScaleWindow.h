#pragma once

// bench_scale's windows, made the same way on both sides: what the display paints, and an empty
// window of a screen's size, which a side that opens a window pays for as the program does.

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QLabel>
#include <QWidget>

namespace {

// Paints what the screen has pending, as the user's display would: the events delivered, the
// pending regions painted into the window and shown. No grab: a grab renders the whole window
// once more into a picture, which no user waits for. A pending update is painted once the
// platform's idle time has passed; the children run with none (QT_QPA_UPDATE_IDLE_TIME=0), so
// that the events delivered twice paint it.
void finish(QWidget*) {
  QApplication::processEvents();
  QApplication::processEvents();
}

// An empty window of a screen's size (every screen here is maximized) and font, shown and
// painted; with a line of text in it, for the first window of a process (the fonts are found
// when the first text is laid out). It stays shown until the caller hides it.
QWidget* emptyWindow(bool withText = false) {
  auto* w = new QWidget;
  w->setWindowState(Qt::WindowMaximized);
  QFont f(QStringLiteral("Times New Roman"));
  f.setPointSizeF(8.25);
  w->setFont(f);
  if (withText) new QLabel(QStringLiteral("Qv Accounting"), w);
  w->show();
  finish(w);
  return w;
}

}  // namespace
