#pragma once

class QWidget;

namespace qv::forms {

// The screens were designed on a screen of 1024 x 768 pixels. What the design scales with the
// screen (the fonts of the grids whose columns share a maximised window's width) grows by the
// current screen's height over the design screen's.
inline constexpr int DesignScreenHeight = 768;

// The current screen's height in pixels over DesignScreenHeight: of the display set for the
// screens (setDisplaySize), else of the screen `widget` is on, or of the primary screen; 1 when
// there is no screen.
double screenHeightRatio(const QWidget* widget = nullptr);

// The point size of a font of `points` on the current screen: points times the ratio, cut
// down to a whole number (at least 1).
int scaledPointSize(double points, double ratio);

// Gives `widget` its font at the scaled size; the design size is the program's font for that
// kind of widget.
void scaleFontToScreen(QWidget* widget, double ratio);

}  // namespace qv::forms
