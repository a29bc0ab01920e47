/*
 * Compares company names with both sides tidied and case ignored; the list search returns the
 * entry as the list spells it.
 */
#include "books/CompanyName.h"

#include "platform/basic/Invisible.h"

namespace qv::books::CompanyName {

bool same(const QString& a, const QString& b) {
  return QString::compare(qv::basic::tidyName(a), qv::basic::tidyName(b), Qt::CaseInsensitive) == 0;
}

QString sameIn(const QStringList& names, const QString& name) {
  for (const QString& n : names)
    if (same(n, name)) return n;
  return {};
}

}  // namespace qv::books::CompanyName
