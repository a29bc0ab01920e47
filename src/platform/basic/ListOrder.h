#pragma once

#include <QString>

namespace qv::basic {

// The order in which a person reads a list of names: letter case does not count and an
// accented letter stands beside its plain one ("Émile" beside "Emile", both before "Frank").
// Names equal so are ordered plain before accented, then capitals before small letters, so
// that the order is total. Texts of plain letters, digits and signs alone keep the order of a
// case-blind compare.
int compareForLists(const QString& a, const QString& b);
inline bool listsBefore(const QString& a, const QString& b) { return compareForLists(a, b) < 0; }

}  // namespace qv::basic
