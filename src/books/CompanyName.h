#pragma once

#include <QString>
#include <QStringList>

// A company name as the register and the company folders keep it. Two names that differ only in
// letter case, in blanks or in characters that show nothing look the same in every list, so they
// are one name: a typed name is tidied before it is compared or stored, and it is cut only
// between whole characters.
namespace qv::books::CompanyName {

// Whether two names are one company's: letter case, blanks and what shows nothing do not count.
bool same(const QString& a, const QString& b);

// The first of the names that is the same company name as `name`; empty when there is none.
QString sameIn(const QStringList& names, const QString& name);

}  // namespace qv::books::CompanyName
