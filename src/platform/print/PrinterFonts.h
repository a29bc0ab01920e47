#pragma once

#include <QString>

class QFont;

namespace qv::print {

// The fonts the printing code names, and the installed fonts that stand in for them. The
// checks and forms are laid out for Times New Roman; Liberation Serif has the same metrics.
class PrinterFonts {
 public:
  // The installed family for a font name the program uses ("Times New Roman" gives
  // "Liberation Serif"); a name without a stand-in comes back as it is.
  static QString family(const QString& fontName);

  // The font for drawing on a device: its size in points, so the device's resolution applies.
  static QFont deviceFont(const QString& fontName, double points, bool bold, bool italic);
  // The same font sized in twips-as-pixels, for measuring text in twips whatever the device.
  static QFont measuringFont(const QString& fontName, double points, bool bold, bool italic);
};

}  // namespace qv::print
