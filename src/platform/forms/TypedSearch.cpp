#include "platform/forms/TypedSearch.h"

#include <QApplication>
#include <algorithm>

namespace qv::forms {

bool TypedSearch::underway() const {
  return !searched_.isEmpty() && sinceTyped_.isValid() &&
         sinceTyped_.elapsed() <= QApplication::keyboardInputInterval();
}

int TypedSearch::find(const QString& typed, int marked, int count,
                      const std::function<QString(int row)>& textOf) {
  if (!underway()) searched_.clear();
  sinceTyped_.restart();
  searched_ += typed;
  if (count <= 0) return -1;
  const bool repeated =
      searched_.size() > 1 && searched_.count(searched_.at(0)) == searched_.size();
  const QString wanted = repeated ? searched_.left(1) : searched_;
  const int start = wanted.size() == 1 ? marked + 1 : std::max(marked, 0);
  for (int i = 0; i < count; ++i) {
    const int r = (start + i) % count;
    if (textOf(r).startsWith(wanted, Qt::CaseInsensitive)) return r;
  }
  return -1;
}

}  // namespace qv::forms
