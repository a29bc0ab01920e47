#include "platform/forms/MousePointer.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>

namespace qv::forms {
namespace {

MousePointer current = MousePointer::Default;

Qt::CursorShape shapeOf(MousePointer pointer) {
  switch (pointer) {
    case MousePointer::Arrow:
      return Qt::ArrowCursor;
    case MousePointer::Hourglass:
      return Qt::WaitCursor;
    case MousePointer::ArrowHourglass:
      return Qt::BusyCursor;
    case MousePointer::Default:
      break;
  }
  return Qt::ArrowCursor;
}

}  // namespace

void setMousePointer(MousePointer pointer) {
  current = pointer;
  if (!qApp) return;
  // One override cursor at most: the pointer is a setting, not a stack.
  if (pointer == MousePointer::Default) {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  } else if (QGuiApplication::overrideCursor()) {
    QGuiApplication::changeOverrideCursor(QCursor(shapeOf(pointer)));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(shapeOf(pointer)));
  }
}

MousePointer mousePointer() { return current; }

}  // namespace qv::forms
