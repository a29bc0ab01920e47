#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Screens.h"

class QWidget;

namespace qv::test {

// The display the screens are looked at on: a window that opens maximised fills it.
constexpr int kDisplayWidth = 1280;
constexpr int kDisplayHeight = 1024;

// The screens open on a display of that size while it lives (a maximised screen takes its room
// before its load runs, as on a real display); 1280 x 1024 without one.
class ScopedDisplay {
 public:
  ScopedDisplay(int width, int height);
  ~ScopedDisplay();
  ScopedDisplay(const ScopedDisplay&) = delete;
  ScopedDisplay& operator=(const ScopedDisplay&) = delete;
};
// The displays a screen is looked at on: 1600 x 1200 and 1280 x 1024.
struct DisplaySize {
  int width, height;
};
inline constexpr DisplaySize kDisplays[] = {{1600, 1200}, {kDisplayWidth, kDisplayHeight}};
// "1600 x 1200", for a failure to name the display.
std::string displayName(const DisplaySize& display);
// Where a control stands in its window, with its size.
QRect placeIn(const QWidget* control, const QWidget& window);

// Shows a screen as it opens on that display (maximised screens fill it, the others keep their
// own size) and lays it out, so that every control has its final place.
void showOnDisplay(QWidget& window);
// The screen, loaded, shown and laid out on the display.
template <class Screen>
Screen& openOnDisplay() {
  Screen& screen = qv::forms::Screens::get<Screen>();
  screen.showForm();
  showOnDisplay(screen);
  return screen;
}
// Lets the windows lay out and paint what changed.
void settle();
// The controls that stand elsewhere, or have another size, after the change than before it:
// one line each, as one text.
std::string movedBy(const QWidget& window, const std::vector<const QWidget*>& controls,
                    const std::function<void()>& change);

// What a user would find cut off or covered on the window as it is laid out now, one line per
// fault: a label, button, box, list line or grid cell whose text needs more room than its
// control gives it, a control reaching past the window's edge, and two named controls that
// overlap. `overlays` are laid over other controls on purpose (pick lists, a help frame):
// their own texts are checked, their place is not.
QStringList layoutFaults(const QWidget& window, const std::vector<const QWidget*>& overlays = {});

// The faults of layoutFaults() that are texts cut in the named controls (a grid is named by
// its own name, the grid's view by the grid's), one line per fault, as one text.
std::string cutTextsIn(const QWidget& window, const QStringList& controls);

// Keeps a picture of the window as QV_SCREENSHOT_DIR/<name>.png when that variable is set, for a
// look by eye.
void keepPicture(QWidget& window, const QString& name);
// The same, named by what it shows and the display's width.
void keepPicture(QWidget& window, const char* what, const DisplaySize& display);

// A text of `length` characters as wide as a user's text of that length is likely to get: the
// longest a field of that size allows, for filling fixtures.
QString widestText(int length, const QString& start = {});

}  // namespace qv::test
