#include "platform/print/PrinterFonts.h"

#include <QFont>
#include <algorithm>
#include <cmath>

#include "platform/print/Twips.h"

namespace qv::print {

QString PrinterFonts::family(const QString& fontName) {
  struct StandIn {
    const char* name;
    const char* family;
  };
  static const StandIn standIns[] = {
      {"Times New Roman", "Liberation Serif"},
      {"Times", "Liberation Serif"},
      {"Arial", "Liberation Sans"},
      {"Helvetica", "Liberation Sans"},
      {"MS Sans Serif", "Liberation Sans"},
      {"Courier New", "Liberation Mono"},
      {"Courier", "Liberation Mono"},
  };
  const QString name = fontName.trimmed();
  for (const StandIn& s : standIns)
    if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(s.family);
  return name;
}

QFont PrinterFonts::deviceFont(const QString& fontName, double points, bool bold, bool italic) {
  QFont font(family(fontName));
  font.setPointSizeF(points > 0 ? points : 1);
  font.setBold(bold);
  font.setItalic(italic);
  font.setStyleStrategy(QFont::PreferOutline);
  return font;
}

QFont PrinterFonts::measuringFont(const QString& fontName, double points, bool bold, bool italic) {
  QFont font(family(fontName));
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pointsToTwips(points)))));
  font.setBold(bold);
  font.setItalic(italic);
  font.setStyleStrategy(QFont::PreferOutline);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

}  // namespace qv::print
