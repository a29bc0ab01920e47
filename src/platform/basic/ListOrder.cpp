/*
 * Orders names by three keys in turn: a reading key without marks or case, then a case-blind
 * compare, then the exact text. The sort computes positions first and moves names afterwards, and
 * its comparison must stay in step with the pairwise one.
 */
#include "platform/basic/ListOrder.h"

#include <algorithm>
#include <numeric>

namespace qv::basic {

namespace {

// The text without its accents and with its letters folded to one case.
QString readingKey(const QString& text) {
  // Form KD splits "É" into "E" and a combining mark, so the loop can drop the mark alone.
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

std::vector<qsizetype> listOrder(const QStringList& names) {
  // Each name's reading key is made once, not at every comparison.
  std::vector<QString> keys;
  keys.reserve(static_cast<size_t>(names.size()));
  for (const QString& name : names) keys.push_back(readingKey(name));
  std::vector<qsizetype> order(static_cast<size_t>(names.size()));
  std::iota(order.begin(), order.end(), qsizetype{0});
  // Positions are sorted, not names, so each still indexes its key; identical names keep their
  // incoming order.
  std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
    const QString &x = names[a], &y = names[b];
    if (const int c = keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]); c != 0)
      return c < 0;
    if (const int c = x.compare(y, Qt::CaseInsensitive); c != 0) return c < 0;
    return x.compare(y) < 0;
  });
  return order;
}

void sortForLists(QStringList& names, qsizetype from) {
  if (from >= names.size()) return;
  // The copy is read while names is overwritten. Positions count from its start: Frank, Émile,
  // Emile gives 2, 1, 0.
  const QStringList tail = names.mid(from);
  const std::vector<qsizetype> order = listOrder(tail);
  for (size_t i = 0; i < order.size(); ++i)
    names[from + static_cast<qsizetype>(i)] = tail[order[i]];
}

}  // namespace qv::basic
