#pragma once

#include <QString>
#include <stdexcept>

#include "platform/basic/ListOrder.h"

namespace qv::forms {

// Where AddItem puts a new item among the count items of a list box or combo box: a sorted
// list keeps the order in which a person reads a list (ListOrder.h), the new item going after
// those equal to it without regard to case; an unsorted one takes it at index, or at the end
// when index is negative. An index past the end is std::out_of_range ("Invalid argument").
template <class TextAt>
int addItemPosition(bool sorted, int index, int count, const QString& text, TextAt textAt) {
  if (sorted) {
    int position = count;
    while (position > 0 && QString::compare(textAt(position - 1), text, Qt::CaseInsensitive) != 0 &&
           qv::basic::compareForLists(textAt(position - 1), text) > 0) {
      --position;
    }
    return position;
  }
  if (index < 0) return count;
  if (index > count) throw std::out_of_range("Invalid argument");
  return index;
}

}  // namespace qv::forms
