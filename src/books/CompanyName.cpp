#include "books/CompanyName.h"

#include "platform/basic/Invisible.h"

namespace qv::books::CompanyName {

QString tidy(const QString& typed) { return qv::basic::tidyName(typed); }

QString cut(const QString& name, int characters) { return qv::basic::cutName(name, characters); }

bool same(const QString& a, const QString& b) {
  return QString::compare(tidy(a), tidy(b), Qt::CaseInsensitive) == 0;
}

QString sameIn(const QStringList& names, const QString& name) {
  for (const QString& n : names)
    if (same(n, name)) return n;
  return {};
}

}  // namespace qv::books::CompanyName
