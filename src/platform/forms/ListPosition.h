#pragma once

#include <QString>
#include <stdexcept>

namespace qv::forms {

// Where AddItem puts a new item among the count items of a list box or combo box: a sorted
// list keeps ascending order without regard to case, the new item going after those equal to
// it; an unsorted one takes it at index, or at the end when index is negative. An index past
// the end is std::out_of_range ("Invalid argument").
template <class TextAt>
int addItemPosition(bool sorted, int index, int count, const QString& text, TextAt textAt) {
  if (sorted) {
    int position = count;
    while (position > 0 && QString::compare(textAt(position - 1), text, Qt::CaseInsensitive) > 0) {
      --position;
    }
    return position;
  }
  if (index < 0) return count;
  if (index > count) throw std::out_of_range("Invalid argument");
  return index;
}

}  // namespace qv::forms
