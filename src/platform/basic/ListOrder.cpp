#include "platform/basic/ListOrder.h"

namespace qv::basic {

namespace {

// The text without its accents and with its letters folded to one case.
QString readingKey(const QString& text) {
  const QString decomposed = text.normalized(QString::NormalizationForm_KD);
  QString key;
  key.reserve(decomposed.size());
  for (QChar c : decomposed)
    if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining &&
        c.category() != QChar::Mark_Enclosing)
      key += c;
  return key.toCaseFolded();
}

}  // namespace

int compareForLists(const QString& a, const QString& b) {
  if (const int c = readingKey(a).compare(readingKey(b)); c != 0) return c;
  if (const int c = a.compare(b, Qt::CaseInsensitive); c != 0) return c;
  return a.compare(b);
}

}  // namespace qv::basic
