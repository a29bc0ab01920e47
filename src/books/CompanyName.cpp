#include "books/CompanyName.h"

#include <QTextBoundaryFinder>

#include "platform/basic/Invisible.h"

namespace qv::books::CompanyName {

QString tidy(const QString& typed) {
  QString tidied;
  tidied.reserve(typed.size());
  bool blank = false;
  for (const QChar c : qv::basic::withoutInvisibles(typed)) {
    if (c.isSpace()) {
      blank = true;
      continue;
    }
    if (blank && !tidied.isEmpty()) tidied += QLatin1Char(' ');
    blank = false;
    tidied += c;
  }
  return tidied;
}

QString cut(const QString& name, int characters) {
  qsizetype codePoints = 0;
  for (qsizetype i = 0; i < name.size(); ++i)
    if (!name.at(i).isLowSurrogate()) ++codePoints;
  if (codePoints <= characters) return name;

  // The longest run of whole characters (grapheme clusters) within the limit.
  QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, name);
  qsizetype end = 0;
  qsizetype counted = 0;
  for (qsizetype at = boundaries.toNextBoundary(); at > 0; at = boundaries.toNextBoundary()) {
    for (qsizetype i = end; i < at; ++i)
      if (!name.at(i).isLowSurrogate()) ++counted;
    if (counted > characters) break;
    end = at;
  }
  QString kept = name.left(end);
  while (!kept.isEmpty() && kept.back().isSpace()) kept.chop(1);
  return kept;
}

bool same(const QString& a, const QString& b) {
  return QString::compare(tidy(a), tidy(b), Qt::CaseInsensitive) == 0;
}

QString sameIn(const QStringList& names, const QString& name) {
  for (const QString& n : names)
    if (same(n, name)) return n;
  return {};
}

}  // namespace qv::books::CompanyName
