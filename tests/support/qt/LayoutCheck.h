#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace qv::test {

// The display the screens are looked at on: a window that opens maximised fills it.
constexpr int kDisplayWidth = 1280;
constexpr int kDisplayHeight = 1024;

// For its life, screens scale what grows with the screen (grid fonts) as on that display.
class OnDisplayScreen {
 public:
  OnDisplayScreen();
  ~OnDisplayScreen();
  OnDisplayScreen(const OnDisplayScreen&) = delete;
  OnDisplayScreen& operator=(const OnDisplayScreen&) = delete;
};

// Shows a screen as it opens on that display (maximised screens fill it, the others keep their
// own size) and lays it out, so that every control has its final place.
void showOnDisplay(QWidget& window);

// What a user would find cut off or covered on the window as it is laid out now, one line per
// fault: a label, button, box, list line or grid cell whose text needs more room than its
// control gives it, a control reaching past the window's edge, and two named controls that
// overlap. `overlays` are laid over other controls on purpose (pick lists, a help frame):
// their own texts are checked, their place is not.
QStringList layoutFaults(const QWidget& window, const std::vector<const QWidget*>& overlays = {});

// Keeps a picture of the window as QV_SCREENSHOT_DIR/<name>.png when that variable is set, for a
// look by eye.
void keepPicture(QWidget& window, const QString& name);

// A text of `length` characters as wide as a user's text of that length is likely to get: the
// longest a field of that size allows, for filling fixtures.
QString widestText(int length, const QString& start = {});

}  // namespace qv::test
