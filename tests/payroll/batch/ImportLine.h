#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

namespace qv::test {

// A line of a time-sheet import file: 30 fields, the given ones (numbered from 1) filled.
inline QString importLine(std::initializer_list<std::pair<int, const char*>> fields) {
  QStringList f;
  for (int i = 0; i < 30; ++i) f << QString();
  for (const auto& [n, text] : fields) f[n - 1] = QString::fromLatin1(text);
  return f.join(QLatin1Char(','));
}

}  // namespace qv::test
