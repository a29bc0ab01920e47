#include "platform/forms/ScreenScale.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/forms/Form.h"

namespace qv::forms {

double screenHeightRatio(const QWidget* widget) {
  int height = displaySizeSet() ? displaySizeSet()->height() : 0;
  if (height <= 0) {
    const QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return 1;
    height = screen->geometry().height();
  }
  return static_cast<double>(height) / DesignScreenHeight;
}

int scaledPointSize(double points, double ratio) {
  // A product that falls a hair under a whole number by the doubles' rounding counts as it:
  // 9 points at 1024 over 768 is 12, not 11.
  return std::max(1, static_cast<int>(std::floor(points * ratio + 1e-9)));
}

void scaleFontToScreen(QWidget* widget, double ratio) {
  // From the design size each time, so that laying a screen out again scales it once.
  QFont font = widget->font();
  font.setPointSize(scaledPointSize(QApplication::font(widget).pointSizeF(), ratio));
  widget->setFont(font);
}

}  // namespace qv::forms
