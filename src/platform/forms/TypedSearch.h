#pragma once

#include <QElapsedTimer>
#include <QString>
#include <functional>

namespace qv::forms {

// The search of a list by what is typed on it, the same in the grids' pick lists and in the
// choice lists: the characters typed in quick succession, blanks included, are searched as one
// text ("Principle Payable - S" finds "Principle Payable - ST" rather than the first "P"), letter
// case ignored; after a pause a new search begins. One letter pressed again and again steps
// through the entries that begin with it; more letters narrow the search from the entry marked
// now.
class TypedSearch {
 public:
  // Adds `typed` to the search and returns the row found, or -1 when no entry begins with the
  // text searched. `marked` is the row marked now (-1: none).
  int find(const QString& typed, int marked, int count,
           const std::function<QString(int row)>& textOf);
  // True while what is typed next goes on with the search (no pause since the last key).
  bool underway() const;
  // The next key begins a new search.
  void clear() { searched_.clear(); }

 private:
  QString searched_;
  QElapsedTimer sinceTyped_;
};

}  // namespace qv::forms
